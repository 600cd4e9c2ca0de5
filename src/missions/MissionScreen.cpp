/*
 * Keeps a canvas switched on only while at least one of its direct children is. With no `screen`
 * set, Start takes the first child that has a Canvas.
 */
#include "missions/MissionScreen.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

void MissionScreen::Reflect(engine::TypeBuilder<MissionScreen>& t) { t.Field("screen", &MissionScreen::screen); }

void MissionScreen::Start() {
    if (!screen)
        for (engine::Transform* child : transform().children())
            if (child->gameObject().GetComponent<engine::ui::Canvas>()) {
                screen = &child->gameObject();
                break;
            }
    Follow();
}

void MissionScreen::LateUpdate() { Follow(); }

void MissionScreen::Follow() {
    engine::GameObject* s = screen.get();
    if (!s) return;
    bool shown = false;
    // Reads each panel's own flag, because in a hidden canvas no panel counts as active in the
    // hierarchy and the canvas would never return.
    for (const engine::Transform* panel : s->transform().children()) shown |= panel->gameObject().activeSelf();
    if (shown != s->activeSelf()) s->SetActive(shown);
}
