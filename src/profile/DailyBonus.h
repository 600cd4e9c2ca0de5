#pragma once
// The day timer of a time-locked paint colour. It sits on the colour's setting object and names the
// car and colour; the first time it runs for an unlocked car it stores the local time one day
// ahead under "LastPlayTime_<car>_<colour>", and every later check reads that moment back (it never
// moves later). The remaining waiting time is read from it.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Reflection.h"

class DailyBonus : public engine::Behaviour {
  public:
    static inline const std::string LAST_PLAY_TIME_PREFIX = "LastPlayTime_";

    int32_t carNum = 0;
    int32_t colorNum = 0;
    engine::Ref<engine::GameObject> timer;  // display labels; not written here
    engine::Ref<engine::GameObject> timer2;
    int64_t dateNow = 0;   // local ticks of the last check
    int64_t dateLate = 0;  // local ticks at which the colour's day is over
    std::string formattedTime;
    bool isWorked = true;

    static void Reflect(engine::TypeBuilder<DailyBonus>& t);

    void Awake() override;
    void Start() override;

    // dateLate minus now: negative once the day is over.
    engine::TimeSpan GetRemainingTime() const;
    bool IsReached() const { return isWorked; }
    // The player got the car: the timer applies from now on.
    void PlayerBuyedCar();

    std::string LastPlayTimeKey() const;

  private:
    void Check();
};
