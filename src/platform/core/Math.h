#pragma once
// Vector, rotation and colour types shared by the engine and the game (glm underneath).

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <string>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // note: glm's constructor order is (w, x, y, z)
using Color = glm::vec4;       // r, g, b, a in 0..1
using Matrix4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Quaternion IdentityRotation() { return Quaternion(1.f, 0.f, 0.f, 0.f); }
// Builds a quaternion from stored component order x, y, z, w.
inline Quaternion QuaternionXYZW(float x, float y, float z, float w) { return Quaternion(w, x, y, z); }

// Euler angles in degrees, applied z first, then x, then y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// The inverse of Euler: each angle read back in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation that looks along forward (+z) with the given up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Rotation by `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Right() { return {1, 0, 0}; }

float Repeat(float t, float length);
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

// "(1.0, 2.0, 3.0)" and "RGBA(1.000, 0.000, 0.000, 1.000)" as the log prints them.
std::string ToString(const Vector3& v);
std::string ColorToString(const Color& c);

}  // namespace engine
