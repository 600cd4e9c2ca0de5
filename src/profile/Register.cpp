#include "profile/Register.h"

#include "platform/core/Reflection.h"
#include "profile/DailyBonus.h"
#include "profile/PlayerMoney.h"

void RegisterProfileTypes() {
    engine::RegisterType<PlayerMoney>("PlayerMoney");
    engine::RegisterType<DailyBonus>("DailyBonus");
}
