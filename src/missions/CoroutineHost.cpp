#include "missions/CoroutineHost.h"

void CoroutineHost::OnDisable() {
    if (!enabled()) SetEnabled(true);
}
