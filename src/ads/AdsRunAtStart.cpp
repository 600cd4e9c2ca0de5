/*
 * Calls ShowAds once at start, or does nothing when no manager lives.
 */
#include "ads/AdsRunAtStart.h"

#include "ads/AdsManager.h"

void AdsRunAtStart::Start() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowAds();
}
