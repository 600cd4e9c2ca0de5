#pragma once
// One number plate: the text on it and its backing. Either may be unset; a setter whose target
// is unset does nothing. The text is shown as given (no length limit, no character filter).

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Sprite.h"

class CarNumber : public engine::Behaviour {
  public:
    engine::Ref<engine::render::TextMesh> numberText;
    // The plate's backing; its picture is the material's main texture, its tint the "_Color".
    engine::Ref<engine::render::MeshRenderer> numberBackground;

    void SetText(const std::string& text);
    void SetTextColor(const engine::Color& color);
    void SetBackground(const std::shared_ptr<engine::ui::Sprite>& sprite);
    void SetBackgroundColor(const engine::Color& color);

    static void Reflect(engine::TypeBuilder<CarNumber>& t);
};
