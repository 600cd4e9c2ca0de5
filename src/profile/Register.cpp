/*
 * Maps document names to the profile component types; a name has to stay the same as long as
 * documents refer to it.
 */
#include "profile/Register.h"

#include "platform/core/Reflection.h"
#include "profile/DailyBonus.h"
#include "profile/PlayerInfoHolder.h"
#include "profile/PlayerMoney.h"
#include "profile/ProfileHolder.h"

void RegisterProfileTypes() {
    engine::RegisterType<PlayerMoney>("PlayerMoney");
    engine::RegisterType<DailyBonus>("DailyBonus");
    engine::RegisterType<ProfileHolder>("ProfileHolder");
    engine::RegisterType<PlayerInfoHolder>("PlayerInfoHolder");
}
