#pragma once
// Shows a UI picture on a screen in the world: copies the image's sprite and its alpha group's
// fade to the screen renderer's material every frame (the TV in the showcase street).

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {

class ShowcaseScreen : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::CanvasGroup> group;
    engine::Ref<engine::render::MeshRenderer> screen;
    float brightness = 1.6f;  // emission of a fully faded-in picture

    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<ShowcaseScreen>& t) {
        t.Field("image", &ShowcaseScreen::image)
            .Field("group", &ShowcaseScreen::group)
            .Field("screen", &ShowcaseScreen::screen)
            .Field("brightness", &ShowcaseScreen::brightness);
    }
};

}  // namespace game
