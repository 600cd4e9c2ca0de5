#pragma once
// An alpha group: fades, disables and hides from the pointer everything below it.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    // The combined state of the groups from `go` up (stopping at one that ignores its parents).
    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Effective(const GameObject& go);
};

}  // namespace engine::ui
