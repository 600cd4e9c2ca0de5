/*
 * Start can open a lock but never close one: the completion entry is read only for buttons marked
 * locked, and only direct children are searched for "Lock".
 */
#include "app/Level.h"

#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Button.h"

void Level::Start() {
    if (isLocked) isLocked = engine::Prefs::GetInt(openingLevelName + "Complete", 0) != 1;
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name() == "Lock") child->gameObject().SetActive(isLocked);
    if (auto* button = GetComponent<engine::ui::Button>()) button->interactable = !isLocked;
}
