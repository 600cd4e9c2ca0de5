#pragma once
// The steering modes of VehicleMobileInput: small objects owned by the component, each giving a
// steer value. Their references to scene controls are settings of the control template, written as
// nested objects: "wheelInput": {"wheel": "./Wheel"}, "arrowsInput": {"arrowsInput": "./Arrows"},
// "accelerometerInput": {"accelerationFactor": 1.2}.

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class SteeringWheel;
class ArrowsInput;

class InputMode {
  public:
    virtual ~InputMode() = default;
    virtual float GetSteerInput() const { return 0; }
};

// Tilt: the device's acceleration along its x axis (in g) times `accelerationFactor`, unfiltered.
class AcceleromenerInputMode : public InputMode {
  public:
    float accelerationFactor = 1;
    engine::Engine* engine = nullptr;  // whose input state is read (set by the owning component)
    float GetSteerInput() const override;
};

// The on-screen steering wheel; 0 without one.
class WheelInputMode : public InputMode {
  public:
    engine::Ref<SteeringWheel> wheel;
    float GetSteerInput() const override;
};

// The arrow buttons' smoothed value; 0 without them.
class ArrowsInputMode : public InputMode {
  public:
    engine::Ref<ArrowsInput> arrowsInput;
    float GetSteerInput() const override;
};

namespace engine {

template <>
struct FieldTraits<AcceleromenerInputMode> {
    static Json ToJson(const AcceleromenerInputMode& m);
    static bool FromJson(const Json& j, AcceleromenerInputMode& m, const ObjectMap& map);
    static void Copy(const AcceleromenerInputMode& src, AcceleromenerInputMode& dst, const ObjectMap& map);
};

template <>
struct FieldTraits<WheelInputMode> {
    static Json ToJson(const WheelInputMode& m);
    static bool FromJson(const Json& j, WheelInputMode& m, const ObjectMap& map);
    static void Copy(const WheelInputMode& src, WheelInputMode& dst, const ObjectMap& map);
};

template <>
struct FieldTraits<ArrowsInputMode> {
    static Json ToJson(const ArrowsInputMode& m);
    static bool FromJson(const Json& j, ArrowsInputMode& m, const ObjectMap& map);
    static void Copy(const ArrowsInputMode& src, ArrowsInputMode& dst, const ObjectMap& map);
};

}  // namespace engine
