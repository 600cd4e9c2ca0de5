#pragma once
// Creates, each time it is enabled, the on-screen control template that matches the player's
// stored input type, as a child of its own object (local placement kept), and announces the new
// controls' VehicleMobileInput.
//
// A template is written as an object reference or as a resource path ("Inputs/Arrows"):
//   "prefabs": [{"type": 0, "prefab": "arrowsRight"}, {"type": 2, "prefab": "Inputs/Tilt"}]

#include <vector>

#include "input/InputType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class VehicleMobileInput;

struct TypedPrefab {
    InputType type = InputType::ACCELEROMETER;
    engine::Ref<engine::GameObject> prefab;
};

class InputContainer : public engine::Behaviour {
  public:
    std::vector<TypedPrefab> prefabs;
    engine::Event<VehicleMobileInput*> onMobileInputCreated;

    // The controls made at the last enable, if any.
    engine::GameObject* created() const { return created_.get(); }

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<InputContainer>& t);

  private:
    engine::Ref<engine::GameObject> created_;
};

namespace engine {

template <>
struct FieldTraits<TypedPrefab> {
    static Json ToJson(const TypedPrefab& p);
    static bool FromJson(const Json& j, TypedPrefab& p, const ObjectMap& map);
    static void Copy(const TypedPrefab& src, TypedPrefab& dst, const ObjectMap& map);
};

}  // namespace engine
