/*
 * Registers the interface and scene helper components by name, one call per type. A new helper
 * needs both its include and a line in this function. Most calls stand alone, but the path types
 * must be registered before AnimatorSplineMove, which builds on one of them.
 */
#include "environment/RegisterUi.h"

#include "environment/Animator.h"
#include "environment/AnimatorSplineMove.h"
#include "environment/BillboardObject.h"
#include "environment/BringToTop.h"
#include "environment/CanvasBillboard.h"
#include "environment/CanvasGroupFader.h"
#include "environment/CanvasGroupShower.h"
#include "environment/GuiDoScale.h"
#include "environment/InputFieldController.h"
#include "environment/RandomIdleAnimationController.h"
#include "environment/RandomImage.h"
#include "environment/StaticSoundManager.h"
#include "environment/destroyAfter.h"
#include "platform/paths/Register.h"

void RegisterEnvironmentUiTypes() {
    engine::RegisterType<Animator>("Animator");
    engine::RegisterType<CanvasGroupFader>("CanvasGroupFader");
    engine::RegisterType<CanvasGroupShower>("CanvasGroupShower");
    engine::RegisterType<GuiDoScale>("GuiDoScale");
    engine::RegisterType<BringToTop>("BringToTop");
    engine::RegisterType<InputFieldController>("InputFieldController");
    engine::RegisterType<BillboardObject>("BillboardObject");
    engine::RegisterType<CanvasBillboard>("CanvasBillboard");
    engine::RegisterType<RandomImage>("RandomImage");
    engine::RegisterType<RandomIdleAnimationController>("RandomIdleAnimationController");
    engine::RegisterPathTypes();  // the mover's own settings first
    // The second template argument names SplineMove as the base, which is why this line must stay
    // below RegisterPathTypes.
    engine::RegisterType<AnimatorSplineMove, engine::SplineMove>("AnimatorSplineMove");
    // The string keeps the lower-case first letter of the class; documents have to spell it the
    // same way.
    engine::RegisterType<destroyAfter>("destroyAfter");
    engine::RegisterType<StaticSoundManager>("StaticSoundManager");
}
