#pragma once
// The paint colours a car offers, in the order of the garage's colour buttons, each with the rule
// that locks it and the reward records that lift the lock. Entry 0 is the fallback colour and is
// never locked.
//
// Lock rules, with times in 100 ns ticks of the local clock:
//   None    always available
//   ByAd    available for good once one rewarded advert was watched for this car and colour
//   ByTime  available once `lockHours` whole hours have passed since the game's first launch
//   Timed   available for `unlockedMinutes` whole minutes after each watched rewarded advert
//
// The reward records live in the profile (PlayerInfo), keyed by the stored current car and the
// colour number; they are read again every time the car is enabled.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/EnumField.h"
#include "platform/render/Material.h"
#include "platform/ui/Sprite.h"

enum class LockType : int32_t { None = 0, ByAd = 1, ByTime = 2, Timed = 4 };

const engine::render::EnumNames<LockType, 4>& LockTypeNames();
BOULEVARD_ENUM_FIELD(LockType, LockTypeNames)

class AvailableColors : public engine::Behaviour {
  public:
    struct ColorState {
        // Settings of the car template.
        std::shared_ptr<engine::render::Material> material;  // the body material for this colour
        engine::Color color{1.f, 1.f, 1.f, 1.f};             // the paint, also the button's tint
        std::shared_ptr<engine::ui::Sprite> sprite;          // the button's picture
        LockType lockType = LockType::None;
        float lockHours = 0.f;        // ByTime: hours after the first launch
        float unlockedMinutes = 1.f;  // Timed: minutes of use per advert

        // Loaded from the profile at every enable.
        int64_t lastRewardTime = 0;     // Timed: when the last advert was watched
        bool isRewardRecieved = false;  // ByAd: whether the advert was watched
        int32_t colorNumber = -1;       // the entry's index in `colors`

        // Remembers its index and loads its reward records for the stored current car.
        void Init(int number);
        bool IsAvailable() const;
        // After a watched rewarded advert: records the reward (ByAd, Timed); other locks ignore it.
        void MakeAvailable();

        // The whole hours of `lockHours` and whole minutes of `unlockedMinutes`, in ticks.
        int64_t LockTicks() const;
        int64_t UnlockedTicks() const;
    };

    std::vector<ColorState> colors;

    // The game's first-launch time, shared by all cars; refreshed whenever a car is enabled.
    static inline int64_t firstLaunchTime = 0;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<AvailableColors>& t);
};

// Colour entries in car files:
//   {"material": "materials/CarPaint", "color": [r, g, b], "sprite": ..., "lockType": "ByTime",
//    "lockHours": 24, "unlockedMinutes": 30}
// Missing keys keep their defaults; the reward fields are runtime state and are not read.
template <>
struct engine::FieldTraits<AvailableColors::ColorState> {
    static Json ToJson(const AvailableColors::ColorState& s);
    static bool FromJson(const Json& j, AvailableColors::ColorState& s, const ObjectMap& map);
    static void Copy(const AvailableColors::ColorState& src, AvailableColors::ColorState& dst,
                     const ObjectMap&) {
        dst = src;
    }
};
