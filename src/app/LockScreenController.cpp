/*
 * Applies the sleep policy once, in Awake; changing useSystemSettings later does nothing by
 * itself.
 */
#include "app/LockScreenController.h"

#include "platform/system/Application.h"

void LockScreenController::Awake() {
    engine::Application::SetSleepTimeout(useSystemSettings ? engine::Application::kSystemSetting
                                                           : engine::Application::kNeverSleep);
}
