/*
 * Collects its children as candidate positions on creation, then serves random ones on request,
 * even while its object is inactive.
 */
#include "vehicle/SirenSpherePlace.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SirenSpherePlace::Awake() {
    for (engine::Transform* child : transform().children()) places.emplace_back(child);
    gameObject().SetActive(false);
}

engine::Vector3 SirenSpherePlace::GetRandomPlace() {
    // Only places that still exist take part, so the draw stays even among those left.
    std::vector<engine::Transform*> alive;
    for (const auto& p : places)
        if (p) alive.push_back(p.get());
    if (alive.empty()) {
        engine::Log::Warning("SirenSpherePlace '" + gameObject().name() + "' has no places");
        return transform().position();
    }
    // The upper bound has to be exclusive: with three places the index must be 0, 1 or 2.
    return alive[static_cast<size_t>(engine().RandomRange(0, static_cast<int>(alive.size())))]->position();
}

void SirenSpherePlace::Reflect(engine::TypeBuilder<SirenSpherePlace>& t) {
    t.Field("places", &SirenSpherePlace::places);
}
