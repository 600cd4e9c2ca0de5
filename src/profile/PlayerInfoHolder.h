#pragma once
// A panel with one player's summary: car icon, name, rating, level, wins, losses, win rate and a
// ready mark. Scenes fill it; Clear() gives it back its empty look. Every field may be unset.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class PlayerInfoHolder : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> placeholderObject;  // shown while no player is assigned
    engine::Ref<engine::ui::Image> CarIcon;
    engine::Ref<engine::ui::Text> NameText;
    engine::Ref<engine::ui::Image> ratingStar;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> wins;
    engine::Ref<engine::ui::Text> looses;
    engine::Ref<engine::ui::Text> winLooseRate;
    engine::Ref<engine::GameObject> readyObject;

    void Clear();

    static void Reflect(engine::TypeBuilder<PlayerInfoHolder>& t);
};
