/*
 * Ties the name "SplineMove" to the SplineMove type through RegisterType.
 */
#include "platform/paths/Register.h"

#include "platform/paths/SplineMove.h"

namespace engine {

void RegisterPathTypes() {
    RegisterType<SplineMove>("SplineMove");
}

}  // namespace engine
