/*
 * Passes the driver component to RegisterType under its class name.
 */
#include "platform/ai/Register.h"

#include "platform/ai/AICarController.h"

namespace engine {

void RegisterAiTypes() {
    RegisterType<AICarController>("AICarController");
}

}  // namespace engine
