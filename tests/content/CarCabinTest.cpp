// Every body style has a cabin a driver could sit in: open above the seats, the eye inside the
// glasshouse behind the wheel, seats, dashboard and mirrors in front of the driver camera.
#include <gtest/gtest.h>

#include <optional>

#include "content/CarBodyBuilder.h"

using namespace game;
using engine::Vector3;

namespace {

// Distance along the ray to the nearest triangle of the mesh it crosses (Möller–Trumbore).
std::optional<float> Hit(const engine::render::Mesh& m, const Vector3& from, const Vector3& dir, float maxDist,
                         const engine::Matrix4& place = engine::Matrix4(1.f)) {
    std::optional<float> best;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a(place * engine::Vector4(m.positions[m.indices[i]], 1));
        const Vector3 b(place * engine::Vector4(m.positions[m.indices[i + 1]], 1));
        const Vector3 c(place * engine::Vector4(m.positions[m.indices[i + 2]], 1));
        const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 t = from - a;
        const float u = glm::dot(t, p) / det;
        if (u < 0 || u > 1) continue;
        const Vector3 q = glm::cross(t, e1);
        const float v = glm::dot(dir, q) / det;
        if (v < 0 || u + v > 1) continue;
        const float dist = glm::dot(e2, q) / det;
        if (dist > 0 && dist < maxDist && (!best || dist < *best)) best = dist;
    }
    return best;
}

const BodyPart* PartNamed(const CarBody& body, const std::string& name) {
    for (const BodyPart& p : body.parts)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(CarCabinTest, EveryStyleSeatsTheDriverInAnOpenCabinBehindTheWheel) {
    const struct {
        const char* name;
        BodyStyle style;
        bool rearBench;
    } styles[] = {{"saloon", BodyStyle::Saloon, true},
                  {"hatchback", BodyStyle::Hatchback, true},
                  {"coupe", BodyStyle::Coupe, true},
                  {"pickup", BodyStyle::Pickup, false}};
    for (const auto& s : styles) {
        SCOPED_TRACE(s.name);
        CarDimensions d;
        d.style = s.style;
        const CarBody body = BuildCarBody(d);
        const BodyPart* paint = PartNamed(body, "Body");
        const BodyPart* cabin = PartNamed(body, "Cabin");
        ASSERT_TRUE(paint && cabin && body.steeringWheelMesh);
        EXPECT_EQ(cabin->role, BodyPartRole::Interior);
        const Vector3 eye = body.driverEye;
        // The eye is inside the body, between the bulkheads, above the waist and under the roof.
        EXPECT_GT(eye.z, body.cabinRear);
        EXPECT_LT(eye.z, body.cabinFront);
        EXPECT_GT(eye.y, d.beltline);
        EXPECT_LT(eye.y, d.height - 0.1f);
        EXPECT_LT(std::fabs(eye.x), d.width * 0.5f - 0.2f);
        // Looking down from the eye, the first thing met is the seat, not a painted lid.
        const Vector3 down(0, -1, 0);
        EXPECT_FALSE(Hit(*paint->mesh, eye, down, eye.y));
        const auto seat = Hit(*cabin->mesh, eye, down, eye.y);
        ASSERT_TRUE(seat);
        EXPECT_GT(eye.y - *seat, d.groundClearance + 0.15f);  // a cushion, well above the floor
        EXPECT_LT(*seat, 0.85f);
        // Straight ahead and a little down, over the wheel: the dashboard before the windscreen's foot.
        const Vector3 ahead = glm::normalize(Vector3(0, -0.4f, 1));
        const auto dash = Hit(*cabin->mesh, eye, ahead, 3.f);
        ASSERT_TRUE(dash);
        EXPECT_LT(eye.z + ahead.z * *dash, body.cabinFront + 0.1f);
        // The wheel is within reach in front of the eye and below it, and its rim is met looking
        // at its top.
        const Vector3 toWheel = body.steeringWheel - eye;
        EXPECT_GT(toWheel.z, 0.3f);
        EXPECT_LT(glm::length(toWheel), 0.75f);
        EXPECT_LT(toWheel.y, -0.05f);
        const engine::Matrix4 wheelPlace =
            glm::translate(engine::Matrix4(1.f), body.steeringWheel) * glm::mat4_cast(body.steeringWheelRotation);
        const Vector3 rimTop(wheelPlace * engine::Vector4(0, body.steeringWheelRadius, 0, 1));
        EXPECT_TRUE(Hit(*body.steeringWheelMesh, eye, glm::normalize(rimTop - eye), 1.f, wheelPlace));
        // The rear passengers' bench, looking down just behind the driver's headrest.
        const Vector3 behind(0, eye.y, eye.z - 0.85f);
        const auto bench = Hit(*cabin->mesh, behind, down, eye.y);
        EXPECT_EQ(bench.has_value() && eye.y - *bench > d.groundClearance + 0.15f, s.rearBench);
    }
}

}  // namespace
