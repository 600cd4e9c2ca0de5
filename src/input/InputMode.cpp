/*
 * Supplies the steer value of the tilt, wheel and arrow schemes, and their JSON form. Each reads
 * its own source and falls back to 0 when that is absent, so callers need no check. The three
 * FromJson functions share one strict reader, ReadObject, and parse into a temporary, so a failed
 * read leaves the mode as it was and an absent key keeps the present value.
 */
#include "input/InputMode.h"

#include "input/ArrowsInput.h"
#include "input/SteeringWheel.h"
#include "platform/input/InputSystem.h"

float AcceleromenerInputMode::GetSteerInput() const {
    // The engine set by the owner comes first and the current one is the fallback.
    engine::Engine* e = engine ? engine : engine::Engine::Current();
    if (!e) return 0;
    // The product is not clamped: with a factor of 1.2, a tilt of 0.5 gives 0.6 and a tilt of 1
    // gives 1.2.
    return engine::input::InputSystem::Of(*e).acceleration().x * accelerationFactor;
}

float WheelInputMode::GetSteerInput() const {
    return wheel ? wheel->GetInput() : 0.f;
}

float ArrowsInputMode::GetSteerInput() const {
    return arrowsInput ? arrowsInput->GetInput() : 0.f;
}

namespace engine {

namespace {

// Every key of a mode's object is one of its settings; anything else is refused.
template <class F>
bool ReadObject(const Json& j, const char* key, F read) {
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != key) return false;
    // An empty object succeeds without calling read.
    return !j.contains(key) || read(j[key]);
}

}  // namespace

Json FieldTraits<AcceleromenerInputMode>::ToJson(const AcceleromenerInputMode& m) {
    return Json{{"accelerationFactor", m.accelerationFactor}};
}
bool FieldTraits<AcceleromenerInputMode>::FromJson(const Json& j, AcceleromenerInputMode& m,
                                                   const ObjectMap& map) {
    AcceleromenerInputMode out = m;
    if (!ReadObject(j, "accelerationFactor", [&](const Json& v) {
            return FieldTraits<float>::FromJson(v, out.accelerationFactor, map);
        }))
        return false;
    m.accelerationFactor = out.accelerationFactor;
    return true;
}
void FieldTraits<AcceleromenerInputMode>::Copy(const AcceleromenerInputMode& src, AcceleromenerInputMode& dst,
                                               const ObjectMap&) {
    // The engine pointer is left out: it belongs to the owner of dst, and taking the source's
    // would tie the copy to the source's engine.
    dst.accelerationFactor = src.accelerationFactor;
}

Json FieldTraits<WheelInputMode>::ToJson(const WheelInputMode& m) {
    return Json{{"wheel", FieldTraits<Ref<SteeringWheel>>::ToJson(m.wheel)}};
}
bool FieldTraits<WheelInputMode>::FromJson(const Json& j, WheelInputMode& m, const ObjectMap& map) {
    // Starts from the present reference, so an object without the key writes the same one back.
    Ref<SteeringWheel> wheel = m.wheel;
    if (!ReadObject(j, "wheel",
                    [&](const Json& v) { return FieldTraits<Ref<SteeringWheel>>::FromJson(v, wheel, map); }))
        return false;
    m.wheel = wheel;
    return true;
}
void FieldTraits<WheelInputMode>::Copy(const WheelInputMode& src, WheelInputMode& dst, const ObjectMap& map) {
    // The reference's own Copy receives the map, which a plain assignment would bypass.
    FieldTraits<Ref<SteeringWheel>>::Copy(src.wheel, dst.wheel, map);
}

Json FieldTraits<ArrowsInputMode>::ToJson(const ArrowsInputMode& m) {
    return Json{{"arrowsInput", FieldTraits<Ref<ArrowsInput>>::ToJson(m.arrowsInput)}};
}
bool FieldTraits<ArrowsInputMode>::FromJson(const Json& j, ArrowsInputMode& m, const ObjectMap& map) {
    Ref<ArrowsInput> arrows = m.arrowsInput;
    if (!ReadObject(j, "arrowsInput",
                    [&](const Json& v) { return FieldTraits<Ref<ArrowsInput>>::FromJson(v, arrows, map); }))
        return false;
    m.arrowsInput = arrows;
    return true;
}
void FieldTraits<ArrowsInputMode>::Copy(const ArrowsInputMode& src, ArrowsInputMode& dst,
                                        const ObjectMap& map) {
    FieldTraits<Ref<ArrowsInput>>::Copy(src.arrowsInput, dst.arrowsInput, map);
}

}  // namespace engine
