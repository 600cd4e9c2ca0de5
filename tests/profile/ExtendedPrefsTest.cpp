/*
 * Pins down how ExtendedPrefs lays typed arrays, single vectors, longs and booleans over the plain
 * int and string entries of Prefs. The cases often go in through one layer and out through the
 * other: a setter followed by a raw Prefs read fixes the stored form, and a raw Prefs write
 * followed by a getter fixes how damaged or foreign entries are treated. Setters and getters meet
 * in the shared store alone, which the fixture makes fresh for each case, so short keys can be
 * reused. Error counts cover the whole case unless the log sink is cleared midway.
 */
#include <cmath>
#include <limits>

#include "ProfileFixture.h"
#include "profile/ExtendedPrefs.h"

namespace {

using engine::Color;
using engine::Prefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

using ExtendedPrefsTest = ProfileTest;

// Reading the raw text catches a change made to writer and reader alike, which a round trip would
// miss. Entries saved earlier stay readable only while these texts hold.
TEST_F(ExtendedPrefsTest, StoredTextsAreByteExact) {
    ASSERT_TRUE(ExtendedPrefs::SetIntArray("ints", {1, 256}));
    ASSERT_TRUE(ExtendedPrefs::SetBoolArray("bools", {true, false, true}));
    ASSERT_TRUE(ExtendedPrefs::SetStringArray("strings", std::vector<std::string>{"ab", "c"}));
    // Empty arrays are stored too, with a type marker and, for strings, the separator. That is
    // what lets a reader tell an empty array from an absent key.
    ASSERT_TRUE(ExtendedPrefs::SetColorArray("no colours", {}));
    ASSERT_TRUE(ExtendedPrefs::SetStringArray("no strings", std::vector<std::string>{}));
    ASSERT_TRUE(ExtendedPrefs::SetFloatArray("floats", {1.0f, -2.5f}));
    ASSERT_TRUE(
        ExtendedPrefs::SetStringArray("accent", std::vector<std::string>{"\xC3\xA9", "\xF0\x9F\x98\x80"}));
    // Eight flags share a byte, so nine are the fewest that need a second one.
    ASSERT_TRUE(ExtendedPrefs::SetBoolArray("nine", {true, true, true, true, true, true, true, true, true}));
    ASSERT_TRUE(ExtendedPrefs::SetVector2("v2", {1.f, 2.f}));

    EXPECT_EQ(Prefs::GetString("ints"), "AQEAAAAAAQAA");
    EXPECT_EQ(Prefs::GetString("bools"), "AgMAAAAF");
    EXPECT_EQ(Prefs::GetString("strings"), "AwIB|abc");
    EXPECT_EQ(Prefs::GetString("no colours"), "Bw==");
    EXPECT_EQ(Prefs::GetString("no strings"), "Aw==|");
    // 00 | 00 00 80 3F | 00 00 20 C0
    EXPECT_EQ(Prefs::GetString("floats"), "AAAAgD8AACDA");
    // Lengths count UTF-16 units: é is one, the emoji two.
    EXPECT_EQ(Prefs::GetString("accent"), "AwEC|\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Prefs::GetString("nine"), "AgkAAAD/AQ==");
    EXPECT_EQ(Prefs::GetString("v2"), "AAAAgD8AAABA");
}

TEST_F(ExtendedPrefsTest, LongsLiveInTwoHalvesAndRoundTrip) {
    ExtendedPrefs::SetLong("big", 5'000'000'000);
    // 5,000,000,000 is 1 * 4,294,967,296 + 705,032,704, which gives the two halves checked here.
    EXPECT_EQ(Prefs::GetInt("big_lowBits"), 705032704);
    EXPECT_EQ(Prefs::GetInt("big_highBits"), 1);
    // The plain key stays unused, so HasKey on it can't tell whether a long was saved; the
    // suffixed keys can.
    EXPECT_FALSE(Prefs::HasKey("big"));
    ExtendedPrefs::SetLong("minus", -1);
    // All 64 bits of -1 are set, so each half is itself -1 as a 32-bit int.
    EXPECT_EQ(Prefs::GetInt("minus_lowBits"), -1);
    EXPECT_EQ(Prefs::GetInt("minus_highBits"), -1);

    // The values aim at the join of the halves. 2^31 and 2^32 - 1 have a low half that reads back
    // as a negative int; if its sign were extended while joining, the set bits would spill over
    // the high half and turn both results negative.
    for (int64_t v : {int64_t{0}, int64_t{1} << 31, (int64_t{1} << 32) - 1, int64_t{-5'000'000'000},
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                      int64_t{638'000'000'000'000'000}}) {
        ExtendedPrefs::SetLong("v", v);
        EXPECT_EQ(ExtendedPrefs::GetLong("v"), v);
    }
    EXPECT_EQ(ExtendedPrefs::GetLong("absent"), 0);
    EXPECT_EQ(ExtendedPrefs::GetLong("absent", -7), -7);
    // A missing half takes the matching half of the default.
    Prefs::SetInt("half_lowBits", 5);
    // The low half is the stored 5 and the high half is the 3 of the default: 3 * 2^32 + 5 =
    // 12,884,901,893.
    EXPECT_EQ(ExtendedPrefs::GetLong("half", int64_t{3} << 32), (int64_t{3} << 32) | 5);
}

TEST_F(ExtendedPrefsTest, BooleansAreOneOrNothing) {
    EXPECT_TRUE(ExtendedPrefs::SetBool("on", true));
    EXPECT_TRUE(ExtendedPrefs::SetBool("off", false));
    EXPECT_EQ(Prefs::GetInt("on"), 1);
    // The default of 9 proves that a 0 was written; an absent key would read as 9.
    EXPECT_EQ(Prefs::GetInt("off", 9), 0);
    EXPECT_TRUE(ExtendedPrefs::GetBool("on"));
    EXPECT_FALSE(ExtendedPrefs::GetBool("off", true));
    Prefs::SetInt("two", 2);
    // A stored 2 is false because just 1 counts as true, unlike the usual C++ conversion of a
    // non-zero int.
    EXPECT_FALSE(ExtendedPrefs::GetBool("two"));
    EXPECT_FALSE(ExtendedPrefs::GetBool("absent"));
    EXPECT_TRUE(ExtendedPrefs::GetBool("absent", true));
}

TEST_F(ExtendedPrefsTest, ArraysRoundTrip) {
    // Negative zero, a denormal and infinity come back unchanged only if the bits of each float
    // are kept as they are.
    const std::vector<float> floats{0.f, -0.f, 1e-45f, std::numeric_limits<float>::infinity(), 3.25f};
    ASSERT_TRUE(ExtendedPrefs::SetFloatArray("f", floats));
    const auto f = ExtendedPrefs::GetFloatArray("f");
    ASSERT_EQ(f.size(), floats.size());
    // 0.f and -0.f compare equal, so the vector comparison below can't see a lost sign; the sign
    // bits are checked apart.
    for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(std::signbit(f[i]), std::signbit(floats[i]));
    EXPECT_EQ(f, floats);

    const std::vector<int32_t> ints{std::numeric_limits<int32_t>::min(), -1, 0, 7,
                                    std::numeric_limits<int32_t>::max()};
    ASSERT_TRUE(ExtendedPrefs::SetIntArray("i", ints));
    EXPECT_EQ(ExtendedPrefs::GetIntArray("i"), ints);

    const std::vector<Vector2> v2{{1, 2}, {-3, 4.5f}};
    const std::vector<Vector3> v3{{1, 2, 3}, {4, 5, 6}};
    const std::vector<Quaternion> q{engine::QuaternionXYZW(0.1f, 0.2f, 0.3f, 0.9f),
                                    engine::IdentityRotation()};
    const std::vector<Color> c{{1, 0, 0, 1}, {0.25f, 0.5f, 0.75f, 0.f}};
    ASSERT_TRUE(ExtendedPrefs::SetVector2Array("v2", v2));
    ASSERT_TRUE(ExtendedPrefs::SetVector3Array("v3", v3));
    ASSERT_TRUE(ExtendedPrefs::SetQuaternionArray("q", q));
    ASSERT_TRUE(ExtendedPrefs::SetColorArray("c", c));
    EXPECT_EQ(ExtendedPrefs::GetVector2Array("v2"), v2);
    EXPECT_EQ(ExtendedPrefs::GetVector3Array("v3"), v3);
    EXPECT_EQ(ExtendedPrefs::GetQuaternionArray("q"), q);
    EXPECT_EQ(ExtendedPrefs::GetColorArray("c"), c);

    // The sizes sit around the byte edges: 0, 1, 8, 9 and 17 flags need 0, 1, 1, 2 and 3 data
    // bytes.
    for (size_t n : {size_t{0}, size_t{1}, size_t{8}, size_t{9}, size_t{17}}) {
        std::vector<bool> bools(n);
        // Every third flag is set, starting with the first. Three doesn't divide eight, so
        // neighbouring bytes differ (flags 0, 3, 6 and then 9, 12, 15) and a mixed-up byte or bit
        // order would show.
        for (size_t i = 0; i < n; ++i) bools[i] = (i * 7) % 3 == 0;
        ASSERT_TRUE(ExtendedPrefs::SetBoolArray("b", bools));
        EXPECT_EQ(ExtendedPrefs::GetBoolArray("b"), bools) << n;
    }

    // Elements may contain the separator. The Base64 alphabet has no '|', so the first one in an
    // entry ends the header and later ones belong to the strings, which are cut by their stored
    // lengths.
    const std::vector<std::string> strings{"", "a|b", "||", std::string(255, 'x'),
                                           "\xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x97"};
    ASSERT_TRUE(ExtendedPrefs::SetStringArray("s", strings));
    EXPECT_EQ(ExtendedPrefs::GetStringArray("s"), strings);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ExtendedPrefsTest, SingleValuesAreFloatArraysInComponentOrder) {
    ASSERT_TRUE(ExtendedPrefs::SetQuaternion("q", engine::QuaternionXYZW(1, 2, 3, 4)));
    // Reading the entry as plain floats exposes the order x, y, z, w, which a quaternion round
    // trip alone would not.
    EXPECT_EQ(ExtendedPrefs::GetFloatArray("q"), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(ExtendedPrefs::GetQuaternion("q"), engine::QuaternionXYZW(1, 2, 3, 4));
    ASSERT_TRUE(ExtendedPrefs::SetVector3("p", {5, 6, 7}));
    EXPECT_EQ(ExtendedPrefs::GetVector3("p"), Vector3(5, 6, 7));
    EXPECT_EQ(ExtendedPrefs::GetVector2("p", {9, 9}), Vector2(5, 6));  // extra elements are ignored

    // Colour: a 4-element Float array, not a Color array.
    ASSERT_TRUE(ExtendedPrefs::SetColor("car_colors", {1, 0, 0, 1}));
    EXPECT_EQ(ExtendedPrefs::GetFloatArray("car_colors"), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(ExtendedPrefs::GetColor("car_colors"), Color(1, 0, 0, 1));
    // Four floats would fill one colour exactly, so it is the stored type and not the size that
    // makes this read fail.
    EXPECT_TRUE(ExtendedPrefs::GetColorArray("car_colors").empty());
    EXPECT_TRUE(Logged("car_colors is not a Color array"));

    // Absent or too short: the fallbacks; the default only for an absent key.
    ASSERT_TRUE(ExtendedPrefs::SetFloatArray("short", {1, 2}));
    EXPECT_EQ(ExtendedPrefs::GetVector3("short"), Vector3(0));
    // The key exists, so the caller's default of ones is passed over and the too short entry still
    // gives zeros.
    EXPECT_EQ(ExtendedPrefs::GetVector3("short", {1, 1, 1}), Vector3(0));
    // Without a default an absent rotation is the identity and not four zeros, which would be no
    // rotation at all.
    EXPECT_EQ(ExtendedPrefs::GetQuaternion("absent"), engine::IdentityRotation());
    EXPECT_EQ(ExtendedPrefs::GetColor("absent"), Color(0, 0, 0, 0));
    EXPECT_EQ(ExtendedPrefs::GetColor("absent", {0.5f, 0.5f, 0.5f, 1}), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ExtendedPrefs::GetVector2("absent", {3, 4}), Vector2(3, 4));
}

TEST_F(ExtendedPrefsTest, MistypedEntriesAreLoggedAndReadAsEmpty) {
    // Four ints take as many bytes as one quaternion, so a size check alone would let the
    // quaternion read below through.
    ASSERT_TRUE(ExtendedPrefs::SetIntArray("ints", {1, 2, 3, 4}));
    ASSERT_TRUE(ExtendedPrefs::SetStringArray("strings", std::vector<std::string>{"abcd"}));
    ASSERT_TRUE(ExtendedPrefs::SetFloatArray("floats", {1, 2, 3, 4}));
    EXPECT_TRUE(ExtendedPrefs::GetFloatArray("ints").empty());
    EXPECT_TRUE(ExtendedPrefs::GetQuaternionArray("ints").empty());
    EXPECT_TRUE(ExtendedPrefs::GetBoolArray("ints").empty());
    Prefs::SetString("fake", "AQIDBA==|abcd");  // a header whose type byte is Int32
    EXPECT_TRUE(ExtendedPrefs::GetStringArray("fake").empty());
    // Three fives here would mean that a type mismatch had been taken for an absent key.
    EXPECT_TRUE(ExtendedPrefs::GetIntArray("floats", 5, 3).empty());  // present: not the default
    EXPECT_TRUE(Logged("ints is not a Float array"));
    EXPECT_TRUE(Logged("ints is not a Quaternion array"));
    EXPECT_TRUE(Logged("ints is not a boolean array"));
    EXPECT_TRUE(Logged("fake is not a string array"));
    EXPECT_TRUE(Logged("floats is not a Int32 array"));
    // Five mistyped reads and five errors: each failing call logs once.
    EXPECT_EQ(Errors(), 5u);
}

TEST_F(ExtendedPrefsTest, CorruptEntriesAreLoggedAndReadAsEmpty) {
    using Getter = size_t (*)(const std::string&);
    // Lambdas without captures convert to plain function pointers, so getters with different
    // element types fit in one table. They return the size alone because each row expects an empty
    // result.
    const Getter ints = [](const std::string& k) { return ExtendedPrefs::GetIntArray(k).size(); };
    const Getter colors = [](const std::string& k) { return ExtendedPrefs::GetColorArray(k).size(); };
    const Getter bools = [](const std::string& k) { return ExtendedPrefs::GetBoolArray(k).size(); };
    const Getter strings = [](const std::string& k) { return ExtendedPrefs::GetStringArray(k).size(); };
    // Asks for four default flags, so a size of 4 instead of 0 would show that a corrupt entry was
    // treated as absent.
    const Getter defaulted = [](const std::string& k) {
        return ExtendedPrefs::GetBoolArray(k, true, 4).size();
    };
    // Each row gives the broken rule, the text planted directly through Prefs, past the setters,
    // and the getter that has to reject it. A new rule of the format needs a row here.
    const struct {
        const char* what;
        std::string stored;
        Getter get;
    } cases[] = {
        {"not Base64", "@@@@", ints},
        {"Base64 with a bad length", "AQEAAAAAAQA", ints},
        {"empty text", "", ints},
        {"block not a whole number of elements", "AQEA", ints},
        {"colour block of 5 floats", "BwAAgD8AAIA/AACAPwAAgD8AAIA/", colors},
        {"bool block under 5 bytes", "AgMA", bools},
        {"negative bool count", "Av////8=", bools},
        {"bool count beyond any stored entry", "Av///38=", bools},
        {"string array without separator", "AwIBabc", strings},
        {"separator too early", "AwI|abc", strings},
        {"header not Base64", "Aw!B|abc", strings},
        {"header wants more text than there is", "AwIB|ab", strings},
        {"length ends inside a surrogate pair", "AwE=|\xF0\x9F\x98\x80", strings},
        {"present but corrupt ignores the default", "AgMA", defaulted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows use the key k and expect the same message, so an error left from the previous
        // row would satisfy the log check and spoil the count.
        log.sink().Clear();
        Prefs::SetString("k", c.stored);
        EXPECT_EQ(c.get("k"), 0u);
        EXPECT_TRUE(Logged("Corrupt preference file for k"));
        EXPECT_EQ(Errors(), 1u);
    }
    // An int entry where a string is expected reads as corrupt too.
    Prefs::SetInt("number", 3);
    EXPECT_TRUE(ExtendedPrefs::GetFloatArray("number").empty());
    EXPECT_TRUE(Logged("Corrupt preference file for number"));
}

TEST_F(ExtendedPrefsTest, BoolArrayCountRules) {
    // Count 10 with one data byte: the two missing bits read false.
    Prefs::SetString("short", "AgoAAAD/");
    EXPECT_EQ(ExtendedPrefs::GetBoolArray("short"),
              (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));
    // Count 2 with bits set beyond it: ignored.
    Prefs::SetString("extra", "AgIAAAD/");
    EXPECT_EQ(ExtendedPrefs::GetBoolArray("extra"), (std::vector<bool>{true, true}));
    // A count that disagrees with the data is tolerated in both directions without an error,
    // unlike a block too short to hold its count and a negative or huge count, which are corrupt.
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ExtendedPrefsTest, StringArrayLimitsCountUtf16Units) {
    // The old value is the witness for the refused writes below: each must leave it in place.
    ASSERT_TRUE(ExtendedPrefs::SetStringArray("s", std::vector<std::string>{"old"}));
    const std::string e = "\xC3\xA9", emoji = "\xF0\x9F\x98\x80";
    std::string e255, emoji127;
    // 255 times é is 510 bytes but 255 units. The 127 emoji built next are 508 bytes and 254
    // units, and one more letter brings them to exactly 255. A limit counted in bytes would refuse
    // both.
    for (int i = 0; i < 255; ++i) e255 += e;
    for (int i = 0; i < 127; ++i) emoji127 += emoji;
    EXPECT_TRUE(ExtendedPrefs::SetStringArray("ok", std::vector<std::string>{e255, emoji127 + "x"}));
    EXPECT_EQ(ExtendedPrefs::GetStringArray("ok"), (std::vector<std::string>{e255, emoji127 + "x"}));

    // Each string has 256 units, one too many, reached in a different way: 256 letters, 255 + 1,
    // and 254 + 2 for a whole surrogate pair.
    for (const std::string& tooLong : {std::string(256, 'x'), e255 + "x", emoji127 + emoji}) {
        log.sink().Clear();
        // The first element is acceptable, yet it must not be saved alone: the array is written
        // whole or not at all.
        EXPECT_FALSE(ExtendedPrefs::SetStringArray("s", std::vector<std::string>{"fine", tooLong}));
        EXPECT_TRUE(Logged("Strings cannot be longer than 255 characters when setting s"));
        EXPECT_EQ(ExtendedPrefs::GetStringArray("s"), std::vector<std::string>{"old"});
    }
    const std::vector<std::optional<std::string>> withNone{"a", std::nullopt};
    EXPECT_FALSE(ExtendedPrefs::SetStringArray("s", withNone));
    EXPECT_TRUE(Logged("Can't save null entries in the string array when setting s"));
    EXPECT_EQ(ExtendedPrefs::GetStringArray("s"), std::vector<std::string>{"old"});
}

TEST_F(ExtendedPrefsTest, DefaultsApplyOnlyToAbsentKeys) {
    // The last two arguments are the fill value and the count, so 7 and 3 give three sevens.
    EXPECT_EQ(ExtendedPrefs::GetIntArray("absent", 7, 3), (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(ExtendedPrefs::GetStringArray("absent", "PLAYER", 2),
              (std::vector<std::string>{"PLAYER", "PLAYER"}));
    EXPECT_EQ(ExtendedPrefs::GetColorArray("absent", {1, 1, 1, 1}, 1), std::vector<Color>{Color(1)});
    EXPECT_EQ(ExtendedPrefs::GetQuaternionArray("absent", engine::IdentityRotation(), 1),
              std::vector<Quaternion>{engine::IdentityRotation()});
    EXPECT_EQ(ExtendedPrefs::GetBoolArray("absent", true, 2), (std::vector<bool>{true, true}));
    EXPECT_TRUE(ExtendedPrefs::GetFloatArray("absent", 1.f, 0).empty());
    // A negative count gives an empty array, as zero does, and must not turn into a huge unsigned
    // size.
    EXPECT_TRUE(ExtendedPrefs::GetVector3Array("absent", Vector3(1), -4).empty());
    // A saved empty array counts as present, so the default stays out.
    ASSERT_TRUE(ExtendedPrefs::SetIntArray("present", {}));
    EXPECT_TRUE(ExtendedPrefs::GetIntArray("present", 7, 3).empty());
}

TEST_F(ExtendedPrefsTest, ShowArrayTypeNamesTheStoredType) {
    ExtendedPrefs::SetColorArray("c", {});
    ExtendedPrefs::SetStringArray("s", std::vector<std::string>{"a|b"});
    Prefs::SetString("odd", "CQ==");
    Prefs::SetString("bad", "*");
    // Five keys leave four log entries: three type lines and one error. The absent key adds
    // nothing, and a stored type without a name is shown by its number.
    for (const char* key : {"c", "s", "odd", "bad", "absent"}) ExtendedPrefs::ShowArrayType(key);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "c is a Color array"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "s is a String array"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "odd is a 9 array"));
    EXPECT_TRUE(Logged("Corrupt preference file for bad"));
    EXPECT_EQ(log.Entries().size(), 4u);
}

}  // namespace
