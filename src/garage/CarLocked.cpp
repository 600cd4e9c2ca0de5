/*
 * Exposes both tuning values as named fields, so data can set them.
 */
#include "garage/CarLocked.h"

void CarLocked::Reflect(engine::TypeBuilder<CarLocked>& t) {
    t.Field("carLocked", &CarLocked::carLocked).Field("carIndex", &CarLocked::carIndex);
}
