/*
 * Places the pointer over the car each frame, writes the distance and turns the screen arrow. It
 * works in LateUpdate, after the frame's Update calls have moved things. The direction is read
 * from the billboard child, whose look target also serves as the end point for the distance.
 */
#include "missions/MissionPointer.h"

#include <cmath>

#include "environment/BillboardObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/render/Camera.h"

namespace {
// Compass heading of a direction on the ground: 0 north (+z), 90 east (+x).
float Heading(const engine::Vector3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
}  // namespace

// With threshold 500, 499.9 gives "499 m" and 500 gives "0.5 km".
std::string FormatMissionDistance(float metres, float threshold) {
    if (metres < threshold) return engine::Format("{0} m", static_cast<long long>(std::trunc(metres)));
    return engine::Format("{0:0.0} km", metres / 1000.f);
}

void MissionPointer::Reflect(engine::TypeBuilder<MissionPointer>& t) {
    t.Field("height", &MissionPointer::height)
        .Field("distanceTreshold", &MissionPointer::distanceTreshold)
        .Field("distanceText", &MissionPointer::distanceText)
        .Field("screenArrow", &MissionPointer::screenArrow);
}

void MissionPointer::Awake() { billboard_ = gameObject().GetComponentInChildren<BillboardObject>(true); }

engine::Transform* MissionPointer::target() const {
    const BillboardObject* b = billboard_.get();
    return b ? b->lookTransform.get() : nullptr;
}

void MissionPointer::LateUpdate() {
    const engine::Transform* c = car.get();
    if (!c) return;
    transform().SetPosition(c->position() + engine::Vector3(0, height, 0));
    const engine::Transform* to = target();
    if (auto* text = distanceText.get(); text && to)
        text->text = FormatMissionDistance(glm::distance(c->position(), to->position()), distanceTreshold);

    engine::GameObject* arrow = screenArrow.get();
    const BillboardObject* b = billboard_.get();
    const engine::render::Camera* cam = engine::render::Camera::main(engine());
    // The arrow is optional; without it ScreenAngle() keeps its last value.
    if (!arrow || !b || !cam) return;
    float a = Heading(b->transform().forward()) - Heading(cam->transform().forward());
    // Brings the difference into -180 to 180, the shorter way round: headings 170 and -170 differ
    // by 340, which becomes -20, a turn to the left.
    a = std::remainder(a, 360.f);
    screenAngle_ = a;
    // The image points up; a turn to the right is clockwise on the screen.
    arrow->transform().SetLocalEulerAngles({0, 0, -a});
}
