/*
 * Checks the wallet component, which keeps the balance in Prefs beside a salted digest of it, and
 * two helpers from Utilities. A starting wallet compares the two; on a mismatch the balance drops
 * to zero and both entries are rewritten. AddMoney then changes the balance, saves amount and
 * digest together and may play a click. Wallets share the stored balance, and the click hook is
 * static, so it has to be set before a wallet starts and removed afterwards.
 */
#include <climits>
#include <functional>

#include "ProfileFixture.h"
#include "platform/core/Engine.h"
#include "profile/PlayerMoney.h"
#include "profile/Utilities.h"

namespace {

using engine::Prefs;

class PlayerMoneyTest : public ProfileTest {
  protected:
    void TearDown() override {
        // The hook outlives a test, and the one set in the click test refers to that test's local
        // variables, so it must be gone before the next test starts a wallet.
        PlayerMoney::SetClickSoundSetup(nullptr);
        ProfileTest::TearDown();
    }

    PlayerMoney* Make(bool withSound = false) {
        auto* go = engine.CreateGameObject("Wallet");
        // The object stays inactive until withSound is set, so the component starts with the
        // wanted value and not with its default.
        go->SetActive(false);
        auto* m = go->AddComponent<PlayerMoney>();
        m->withSound = withSound;
        go->SetActive(true);
        engine.Step(0.02);  // Start
        return m;
    }

    // The fallback can't be mistaken for a digest, which is 32 hex digits.
    std::string Digest() const { return Prefs::GetString(Utilities::moneyVerifyField, "<none>"); }

    engine::Engine engine;
};

TEST(Utilities, DigestIsSaltedLowerCaseMd5) {
    // Pinned values: a change of salt would make every stored balance read as tampered.
    EXPECT_EQ(Utilities::randomString.size(), 10u);
    // The hashed text is the balance in decimal, with its sign when negative.
    EXPECT_EQ(Utilities::Md5Sum("0"), "5c7a6633714241519975011f0a7a5339");
    EXPECT_EQ(Utilities::Md5Sum("500"), "97d65c24d260ac6a508d4198cea77470");
    EXPECT_EQ(Utilities::Md5Sum("-20"), "9d67aee60d03b92047cc964bb049a28f");
}

TEST(Utilities, MaskTestWrapsTheLayerNumber) {
    // Layers count modulo 32: 33 tests bit 1, and -1 tests bit 31. INT_MIN has bit 31 alone and
    // INT_MAX has all the others, so they give opposite answers for layer 31.
    const struct {
        int32_t mask;
        int layer;
        bool expected;
    } cases[] = {
        {0b10, 1, true}, {0b10, 33, true},    {0b10, 0, false},    {0b10, 32, false},    {0, 5, false},
        {-1, 17, true},  {INT_MIN, 31, true}, {INT_MIN, -1, true}, {INT_MAX, 31, false}, {1 << 8, 8, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::IsMaskContainsLayer(c.mask, c.layer), c.expected)
            << c.mask << " layer " << c.layer;
}

TEST_F(PlayerMoneyTest, FreshInstallHoldsNothingAndWritesNothing) {
    PlayerMoney* m = Make();
    EXPECT_EQ(m->GetMoney(), 0);
    // Having no balance is not a mismatch, so no reset is written.
    EXPECT_FALSE(Prefs::HasKey("money"));
    EXPECT_FALSE(Prefs::HasKey(Utilities::moneyVerifyField));
}

TEST_F(PlayerMoneyTest, AValidDigestKeepsTheAmount) {
    Prefs::SetInt("money", 500);
    // The key is spelled out instead of taken from moneyVerifyField, so a changed constant fails
    // here; with it, balances saved under the old key would be reset.
    Prefs::SetString("2sQtVhi5L4", "97d65c24d260ac6a508d4198cea77470");
    EXPECT_EQ(Make()->GetMoney(), 500);
    EXPECT_EQ(Prefs::GetInt("money"), 500);
}

TEST_F(PlayerMoneyTest, AMissingOrWrongDigestResetsToZero) {
    // Each row pairs a balance of 500 with a digest that must be refused. The upper-case row has
    // the right digits, so the comparison has to respect case.
    const struct {
        const char* what;
        std::function<void()> plantDigest;
    } cases[] = {
        {"missing", [] {}},
        {"upper case",
         [] { Prefs::SetString(Utilities::moneyVerifyField, "97D65C24D260AC6A508D4198CEA77470"); }},
        {"digest of another amount",
         [] { Prefs::SetString(Utilities::moneyVerifyField, "5c7a6633714241519975011f0a7a5339"); }},
        {"stored as another kind", [] { Prefs::SetInt(Utilities::moneyVerifyField, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty store, or the digest rewritten in the row before would
        // carry over.
        Prefs::DeleteAll();
        Prefs::SetInt("money", 500);
        c.plantDigest();
        EXPECT_EQ(Make()->GetMoney(), 0);
        // The default of -1 proves that a zero was written and the key not merely removed.
        EXPECT_EQ(Prefs::GetInt("money", -1), 0);
        EXPECT_EQ(Digest(), "5c7a6633714241519975011f0a7a5339");
    }
}

TEST_F(PlayerMoneyTest, AddMoneySavesAmountAndDigest) {
    PlayerMoney* m = Make();
    m->AddMoney(20, false);
    EXPECT_EQ(Prefs::GetInt("money"), 20);
    m->AddMoney(-50, false);
    EXPECT_EQ(m->GetMoney(), -30);  // no lower bound
    m->AddMoney(10, false);
    EXPECT_EQ(m->GetMoney(), -20);
    EXPECT_EQ(Prefs::GetInt("money"), -20);
    EXPECT_EQ(Digest(), "9d67aee60d03b92047cc964bb049a28f");
    // A second wallet in the next scene reads the same balance.
    EXPECT_EQ(Make()->GetMoney(), -20);
}

TEST_F(PlayerMoneyTest, TheAmountStaysInThe32BitRange) {
    PlayerMoney* m = Make();
    m->AddMoney(10, false);
    // 10 + 2,147,483,647 is one step too far for an int, so the sum is held at the upper limit and
    // doesn't wrap to a negative balance.
    m->AddMoney(INT_MAX, false);
    EXPECT_EQ(m->GetMoney(), INT_MAX);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Money would leave the 32-bit range (2147483657); kept at 2147483647"));
    // The first call lands on 2,147,483,647 - 2,147,483,648 = -1, which fits; the second would
    // pass the lower limit and is held there.
    m->AddMoney(INT_MIN, false);
    m->AddMoney(INT_MIN, false);
    EXPECT_EQ(m->GetMoney(), INT_MIN);
    EXPECT_EQ(Make()->GetMoney(), INT_MIN);  // and the saved digest matches it
}

TEST_F(PlayerMoneyTest, ClickPlaysOnlyWithSoundSettingAndRequest) {
    int setups = 0, clicks = 0;
    std::string clip;
    // The hook runs once as a wallet with sound starts and returns the function that is called for
    // each click, hence two counters.
    PlayerMoney::SetClickSoundSetup([&](engine::GameObject& owner, const std::string& path) {
        ++setups;
        clip = owner.name() + ":" + path;
        return std::function<void()>([&] { ++clicks; });
    });
    PlayerMoney* silent = Make(false);
    EXPECT_EQ(setups, 0);
    silent->AddMoney(5, true);
    EXPECT_EQ(clicks, 0);

    PlayerMoney* loud = Make(true);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(clip, "Wallet:coin_bay");
    loud->AddMoney(5, false);
    EXPECT_EQ(clicks, 0);
    loud->AddMoney(5, true);
    EXPECT_EQ(clicks, 1);
    // The loud wallet started from the 5 saved by the silent one and added 5 twice; the call
    // without a click counts too.
    EXPECT_EQ(loud->GetMoney(), 15);

    // Without an audio hook money still works, silently.
    PlayerMoney::SetClickSoundSetup(nullptr);
    Make(true)->AddMoney(1, true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Prefs::GetInt("money"), 16);
}

}  // namespace
