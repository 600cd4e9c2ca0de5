/*
 * Builds quaternions from angles and directions, reads them back as angles, and steps scalar
 * values over time. Rotations go through a matrix whose axis order Euler and EulerAngles must
 * share, or one would no longer undo the other. The scalar helpers hold no state, so SmoothDamp's
 * caller keeps its velocity between calls.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = degrees * kDeg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
// std::fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here. A tiny negative
// can round up to exactly 360 in the addition, hence the second test.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    // Values a hair below zero would print as 360.
    if (d > 359.9999f || d == 0.f) d = 0.f;  // and no negative zero
    return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; R = Ry * Rx * Rz.
    auto R = [&](int row, int col) { return m[col][row]; };
    // R(1, 2) is -sin x; rounding can push it just past 1, where asin gives NaN. Since asin covers
    // only -90 to 90, Euler(100, 0, 0) reads back as (80, 180, 180), the same rotation.
    const float sx = std::clamp(-R(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Near x = 90 or -90, y and z turn about the same axis, so z is fixed at 0 and y takes the
        // whole turn: (90, 50, 20) reads back as (90, 30, 0).
        z = 0.f;
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = glm::length(forward) < 1e-6f ? Vector3(0, 0, 1) : glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so the x axis stands in for up:
    // forward (0, 1, 0) gives r = (0, 0, 1).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

// Flooring wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }

// Shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is 340 -
// 360 = -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// A critically damped spring; pass the same velocity variable on successive calls. e approximates
// exp(-x), which keeps large time steps stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step passed the target: the output snaps to it and velocity becomes 0.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / std::max(deltaTime, 1e-6f);
    }
    return output;
}

std::string ToString(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return buf;
}

std::string ColorToString(const Color& c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace engine
