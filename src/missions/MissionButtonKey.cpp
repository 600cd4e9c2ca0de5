/*
 * Lets a key or gamepad button press the UI button on the same object. Update keeps the hint
 * matched to the connected device, then drops the press if the button is not interactable,
 * something else owns the keys, or a button of higher priority is enabled. LateUpdate remembers
 * the pause state for the next frame.
 */
#include "missions/MissionButtonKey.h"

#include "modes/GameController3.h"
#include "modes/GuiController3.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

using engine::input::GamepadButton;
using engine::input::InputSystem;
using engine::input::Key;

namespace {
bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

void MissionButtonKey::Start() {
    label_ = gameObject().GetComponentInChildren<engine::ui::Text>(true);
    if (auto* l = label_.get()) text_ = l->text;
}

void MissionButtonKey::ShowHint(bool pad) {
    // shownPad_ starts at -1, which matches neither device, so the first call writes the hint;
    // later calls write only when the device changes.
    if (shownPad_ == static_cast<int>(pad)) return;
    shownPad_ = pad;
    if (auto* l = label_.get()) l->SetText(text_ + "  (" + (pad ? padHint : keyHint) + ")");
}

bool MissionButtonKey::KeysTakenElsewhere() {
    if (InputSystem::ModalOpen(engine())) return true;
    const GameController3* gc = GameController3::Find(engine());
    if (!gc) return false;
    // Paused now or at the end of the last frame: the Return that closes the pause menu is its.
    if (gc->isPause || pausedLastFrame_) return true;
    const GuiController3* gui = gc->guiCtrl.get();
    return gui && (Shown(gui->pauseGui) || Shown(gui->refuelWithCansDialog) || Shown(gui->helpWhenFuelEnded));
}

void MissionButtonKey::LateUpdate() {
    // Recorded after the frame's Update calls, so the next Update still sees a pause that ended in
    // between.
    const GameController3* gc = GameController3::Find(engine());
    pausedLastFrame_ = gc && gc->isPause;
}

void MissionButtonKey::Update() {
    const auto& in = InputSystem::Of(engine());
    const bool pad = in.gamepadConnected();
    ShowHint(pad);
    if (!in.GetKeyDown(Key::Return) && !(pad && in.GetButtonDown(GamepadButton::South))) return;
    auto* button = GetComponent<engine::ui::Button>();
    if (!button || !button->IsInteractable() || KeysTakenElsewhere()) return;
    for (const MissionButtonKey* other : engine().FindObjectsOfType<MissionButtonKey>())
        if (other != this && other->enabled() && other->priority > priority) return;
    button->Press();
}
