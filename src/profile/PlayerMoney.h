#pragma once
// The player's money in a scene: one 32-bit amount in the preference store under "money", with an
// MD5 digest of it beside it (key Utilities::moneyVerifyField). A digest that does not match on
// loading resets the amount to 0, which catches hand-edited stored values.
// Its operations are meant for scene wiring (buttons and scene events).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class PlayerMoney : public engine::Behaviour {
  public:
    static inline const std::string MONEY_TAG = "money";

    std::string preface;  // setting; not used by the behaviour
    bool withSound = false;
    int32_t money = 0;
    std::string clickSound = "coin_bay";

    static void Reflect(engine::TypeBuilder<PlayerMoney>& t);

    // The audio package fills this hook: it attaches an audio source with the clip loaded from
    // `clipPath` to `owner` (not playing on start) and returns how to play it once; an empty
    // function when there is no such clip. Without a hook, money is added without a sound.
    using ClickSoundSetup =
        std::function<std::function<void()>(engine::GameObject& owner, const std::string& clipPath)>;
    static void SetClickSoundSetup(ClickSoundSetup setup);

    void Start() override;

    int GetMoney() const { return money; }
    // Adds (or, when negative, subtracts) and saves; plays the click when `sound` and `withSound`.
    // The amount stays within the 32-bit range.
    void AddMoney(int amount, bool sound);

    void Load();
    // False (logged) when the store refused the write.
    bool Save();

  private:
    std::function<void()> playClick_;
};
