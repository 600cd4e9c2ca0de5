#pragma once
// A tuning option that swaps a texture: while selected, the main texture of `texturingModel`'s
// own material instance is `tuningTexture` (lamp lenses, for example), and its emission mask
// `tuningIlluminTexture` when one is set. Deselection changes nothing: the option selected next
// applies its own texture.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

class TexturedPart : public engine::Behaviour {
  public:
    std::shared_ptr<engine::render::Texture> tuningTexture;
    std::shared_ptr<engine::render::Texture> tuningIlluminTexture;
    engine::Ref<engine::GameObject> texturingModel;

    void Awake() override;
    void OnBtnPart(bool selected);
    static void Reflect(engine::TypeBuilder<TexturedPart>& t);
};
