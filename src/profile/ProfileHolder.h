#pragma once
// The floating name tag above a car. While this component is enabled the tag's billboard object
// is shown; disabling it hides the tag. Online play enables it on other players' cars and writes
// their nickname into `nicknameText`.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"

class ProfileHolder : public engine::Behaviour {
  public:
    engine::Ref<engine::render::TextMesh> nicknameText;
    engine::Ref<engine::ui::Image> avatarImage;
    // The object of the tag's billboard (it carries the BillboardObject that faces the camera).
    engine::Ref<engine::GameObject> billboardCanvas;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<ProfileHolder>& t);
};
