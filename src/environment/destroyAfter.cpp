#include "environment/destroyAfter.h"

#include "platform/core/Engine.h"

// Sums frame times, so removal comes on the first frame at or past the limit; a `destroyTime` of
// zero goes at the first Update.
void destroyAfter::Update() {
    timer += engine().time().deltaTime;
    if (timer >= destroyTime) engine().Destroy(&gameObject());
}
