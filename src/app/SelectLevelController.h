#pragma once
// The level choice: one button per level, each loading its scene through the loading screen; the
// title says the kind of play the garage handed over under "game_type" (free ride or race).
// Buttons call "OnBtnLevelPressed" with their index; an index outside `levels` loads the first.

#include <string>
#include <vector>

#include <cstdint>
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class SelectLevelController : public engine::Behaviour {
  public:
    std::vector<int32_t> levels;  // build indices, RkScene numbering
    engine::Ref<engine::GameObject> selectPanel;
    engine::Ref<engine::ui::Text> label;
    std::string freeRideLabel = "Free ride";
    std::string raceLabel = "Select level";

    static void Reflect(engine::TypeBuilder<SelectLevelController>& t);

    void Awake() override;
    void Start() override;
    void OnBtnLevelPressed(int level);
};
