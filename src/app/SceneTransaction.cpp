/*
 * Holds the one process-wide store, built on first use, and logs integers that Put refuses, such
 * as 3000000000.
 */
#include "app/SceneTransaction.h"

#include "platform/core/Log.h"

SceneTransaction& SceneTransaction::Instance() {
    static SceneTransaction instance;
    return instance;
}

void SceneTransaction::RefuseWideInteger(const std::string& key) {
    engine::Log::Error("SceneTransaction: the number put under '" + key +
                       "' does not fit a 32-bit integer; it was not stored");
}
