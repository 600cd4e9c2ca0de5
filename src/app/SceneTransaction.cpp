/*
 * Holds the single process-wide store, created on the first call.
 */
#include "app/SceneTransaction.h"

SceneTransaction& SceneTransaction::Instance() {
    static SceneTransaction instance;
    return instance;
}
