/*
 * Keeps the amount in the component's field and mirrors it to the store together with a digest of
 * its decimal text. Start prepares the sound and loads the amount; from then on each AddMoney
 * changes the field, saves it and may play the click.
 */
#include "profile/PlayerMoney.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "profile/Utilities.h"

using engine::Prefs;

namespace {

// A local static is built on first use, so the hook can be registered during another file's static
// initialisation. All instances share it.
PlayerMoney::ClickSoundSetup& SoundSetup() {
    static PlayerMoney::ClickSoundSetup setup;
    return setup;
}

}  // namespace

void PlayerMoney::Reflect(engine::TypeBuilder<PlayerMoney>& t) {
    t.Field("preface", &PlayerMoney::preface)
        .Field("withSound", &PlayerMoney::withSound)
        .Field("money", &PlayerMoney::money)
        .Field("clickSound", &PlayerMoney::clickSound);
}

void PlayerMoney::SetClickSoundSetup(ClickSoundSetup setup) {
    SoundSetup() = std::move(setup);
}

void PlayerMoney::Start() {
    // The hook is consulted only here, so it must be set before Start runs; otherwise playClick_
    // stays empty.
    if (withSound && SoundSetup()) playClick_ = SoundSetup()(gameObject(), clickSound);
    Load();
}

void PlayerMoney::AddMoney(int amount, bool sound) {
    // Widened before adding, so 2147483647 + 1 gives 2147483648 instead of overflowing, and is
    // then held at 2147483647.
    const int64_t sum = int64_t{money} + amount;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (sum < lo || sum > hi) {
        engine::Log::Warning("Money would leave the 32-bit range (" + std::to_string(sum) + "); kept at " +
                             std::to_string(sum < lo ? lo : hi));
    }
    money = static_cast<int32_t>(sum < lo ? lo : (sum > hi ? hi : sum));
    Save();
    if (withSound && sound && playClick_) playClick_();
}

bool PlayerMoney::Save() {
    // The amount and its digest land together: a crash between two writes would leave a digest
    // that no longer matches, and the next start would take the money away.
    return Prefs::SetMany({{MONEY_TAG, money}, {Utilities::moneyVerifyField, Utilities::Md5Sum(std::to_string(money))}});
}

void PlayerMoney::Load() {
    // With nothing stored, the field keeps the value it already had.
    if (!Prefs::HasKey(MONEY_TAG)) return;
    money = Prefs::GetInt(MONEY_TAG);
    const std::string expected = Utilities::Md5Sum(std::to_string(money));
    const bool hasDigest = Prefs::HasKey(Utilities::moneyVerifyField);
    if (!hasDigest || Prefs::GetString(Utilities::moneyVerifyField) != expected) {
        money = 0;
        // Saving the 0 writes a matching digest, so the next load accepts it.
        Save();
    }
}
