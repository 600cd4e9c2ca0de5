/*
 * Ties each component class of this folder to the text name it is registered under; the names
 * match the classes.
 */
#include "ads/Register.h"

#include "ads/AdsDelayHost.h"
#include "ads/AdsManager.h"
#include "ads/AdsRunAtStart.h"
#include "ads/NativeShare.h"
#include "platform/core/Reflection.h"

void RegisterAdsTypes() {
    engine::RegisterType<AdsManager>("AdsManager");
    engine::RegisterType<AdsDelayHost>("AdsDelayHost");
    engine::RegisterType<AdsRunAtStart>("AdsRunAtStart");
    engine::RegisterType<NativeShare>("NativeShare");
}
