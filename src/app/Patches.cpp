#include "app/Patches.h"

#include "app/Constants.h"
#include "platform/core/Prefs.h"

void Patches::Start() {
    if (engine::Prefs::HasKey(Constants::VERSION_CODE_PREF))
        oldVersionCode = engine::Prefs::GetInt(Constants::VERSION_CODE_PREF, 0);
    engine::Prefs::SetInt(Constants::VERSION_CODE_PREF, newVersionCode);  // a refused write is logged by the store
}
