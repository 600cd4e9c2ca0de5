/*
 * Walks from an object to its root, multiplying clamped alphas (0.5 under 0.5 gives 0.25) and
 * and-ing flags; a disabled group is skipped along with its ignoreParentGroups.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace engine::ui {

CanvasGroup::State CanvasGroup::Effective(const GameObject& go) {
    State s;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        s.alpha *= Clamp01(g->alpha);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

}  // namespace engine::ui
