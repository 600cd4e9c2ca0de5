#pragma once
// A key for a mission's button (a start prompt's START, a result panel's CLOSE): Return, or the
// gamepad's South button, presses the button while it shows. The key's name is added to the
// button's label ("START  (Enter)", or "(A)" with a gamepad). The key waits while the free ride is
// paused, while a fuel dialog or a full-screen advert takes the keys, and while the button is not
// interactable. When buttons with keys show together (a result panel over the start prompt, when
// the mission ends at its start point), only those of the highest `priority` answer: the result
// panels' CLOSE has 1, a prompt's START 0.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class MissionButtonKey : public engine::Behaviour {
  public:
    std::string keyHint = "Enter";
    std::string padHint = "A";
    int priority = 0;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MissionButtonKey>& t) {
        t.Field("keyHint", &MissionButtonKey::keyHint)
            .Field("padHint", &MissionButtonKey::padHint)
            .Field("priority", &MissionButtonKey::priority);
    }

  private:
    void ShowHint(bool pad);
    bool KeysTakenElsewhere();

    engine::Ref<engine::ui::Text> label_;
    std::string text_;  // the label without the hint
    int shownPad_ = -1;
    bool pausedLastFrame_ = false;
};
