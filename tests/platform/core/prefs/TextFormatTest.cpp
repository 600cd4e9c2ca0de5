/*
 * Checks composite formatting, where a placeholder holds an argument index, an optional width and
 * an optional format after a colon. Each table calls the formatter while it is being built, and
 * the loop after it only compares the texts. Numbers take either picture formats made of 0 and #
 * or letter specifiers such as F2. A bad format is logged as an error and comes back as its own
 * text, so callers still get a string.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

namespace {

using engine::Format;
using engine::LogLevel;

// The result is computed when the table is initialised. A mismatch prints both texts but not the
// format that led to them.
struct Case {
    std::string got;
    const char* want;
};

TEST(TextFormat, GameTextsAndLayout) {
    // A positive width pads on the left and a negative one on the right, and a width shorter than
    // the text cuts nothing: {0,1} still gives 42. In {{{0}}} the outer pairs are literal braces
    // around a placeholder, giving {7}.
    const Case cases[] = {
        {Format("{0:0.0} km/h", 27.77f * 3.6f), "100.0 km/h"},
        {Format("{0:00}:{1:0.000}", 3, 7.5), "03:7.500"},
        {Format("{0} / {1} laps", 1, 3), "1 / 3 laps"},
        {Format("players around : {0}", 12), "players around : 12"},
        {Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        {Format("{0,5}|{0,-5}|{0,1}", 42), "   42|42   |42"},
        {Format("{0 , 4 :0}", 1), "   1"},
        {Format("{{0}} {{{0}}}", 7), "{0} {7}"},
        {Format("{0} {1}", true, false), "True False"},
        {Format("{0:0.0}", "text ignores formats"), "text ignores formats"},
        {Format("{0}", 'x'), "x"},
        {Format("no items"), "no items"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A 0 in a picture prints a digit even when it is zero, while # drops it, so 0 under #.## gives no
// text at all. Digits before the point are kept however short the picture is: 123 under 00 stays
// 123.
TEST(TextFormat, CustomNumericFormats) {
    // A comma between digit places groups thousands, while each comma at the end divides by 1000:
    // 1234567890 under 0,, becomes 1234.56789 and prints 1235. The zero section is chosen after
    // rounding, so -0.01 at one decimal prints "zero". An empty negative section falls back to the
    // first one with a minus sign.
    const Case cases[] = {
        {Format("{0:0.0}", 12.345), "12.3"},
        {Format("{0:0.##}", 1.5), "1.5"},
        {Format("{0:0.##}", 2), "2"},
        {Format("{0:#.##}", 0.5), ".5"},
        {Format("[{0:#.##}]", 0), "[]"},
        {Format("{0:#0.0#}", 3.14159), "3.14"},
        {Format("{0:00}", 123), "123"},
        {Format("{0:000}", -7), "-007"},
        {Format("{0:#,##0}", 1234567), "1,234,567"},
        {Format("{0:#,#}", 999), "999"},
        {Format("{0:0,}", 12345), "12"},
        {Format("{0:0,,}", 1234567890), "1235"},
        {Format("{0:#,##0,}", 1234567890), "1,234,568"},
        {Format("{0:0%}", 0.25), "25%"},
        {Format("{0:0.0\xE2\x80\xB0}", 0.0123), "12.3\xE2\x80\xB0"},
        {Format("{0:(###) ###-####}", 1234567890LL), "(123) 456-7890"},
        {Format("{0:\\#0}", 5), "#5"},
        {Format("{0:'#'0 \"pts\"}", 5), "#5 pts"},
        {Format("{0:00.00E+0}", 12345), "12.35E+3"},
        {Format("{0:0.00e0}", 0.000123), "1.23e-4"},
        {Format("{0:0.0E+00}", 0), "0.0E+00"},
        // Sections: positive; negative; zero.
        {Format("{0:0.0;(0.0);zero}", 1.25), "1.3"},
        {Format("{0:0.0;(0.0);zero}", -1.25), "(1.3)"},
        {Format("{0:0.0;(0.0);zero}", 0), "zero"},
        {Format("{0:0.0;(0.0);zero}", -0.01), "zero"},
        {Format("{0:0.0;(0.0)}", -0.01), "0.0"},
        {Format("{0:0.0;;z}", -2), "-2.0"},
        {Format("{0:+0;-0}", 3), "+3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextFormat, RoundsMidpointsAwayFromZeroOnShownDigits) {
    // Rounding works on the decimal digits the type can show, not on the exact binary value. The
    // percent scaling comes first, so 0.125 becomes 12.5 and prints 13%. A result that rounds to
    // zero loses its minus sign (-0.4 gives 0), and a carry may add a digit (9.995 gives 10.00).
    const Case cases[] = {
        {Format("{0:0}", 2.5), "3"},
        {Format("{0:0}", -0.5), "-1"},
        {Format("{0:0}", -0.4), "0"},
        {Format("{0:0.00}", 0.125), "0.13"},
        {Format("{0:0.00}", 2.675), "2.68"},  // 2.67499999... in binary; its 15 digits end in 5
        {Format("{0:0.0}", 0.05), "0.1"},
        {Format("{0:0.0}", 0.15f), "0.2"},  // a float rounds on its 7 digits
        {Format("{0:0%}", 0.125f), "13%"},
        {Format("{0:F0}", 0.5), "1"},
        {Format("{0:F0}", -0.5), "-1"},
        {Format("{0:F2}", -0.001), "0.00"},
        {Format("{0:F3}", 1.0005), "1.001"},
        {Format("{0:0.00}", 9.995), "10.00"},
        {Format("{0:0.0}", 1e-9), "0.0"},
        {Format("{0:0.0}", -0.0), "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Without a format, a double shows at most 15 significant digits, and small or large magnitudes
// switch to an exponent: 0.0001 stays plain but 0.00001 becomes 1E-05. The 64-bit limits print in
// full, which a detour through double would not allow.
TEST(TextFormat, StandardSpecifiersAndDefaults) {
    // D5 counts digits without the sign, so -42 becomes -00042. E writes at least three exponent
    // digits and G at least two. Infinities and NaN ignore the format given.
    const Case cases[] = {
        {Format("{0:F}", 3), "3.00"},
        {Format("{0:F3}", 2.0f), "2.000"},
        {Format("{0:f1}", 1234.56), "1234.6"},
        {Format("{0:N}", 1234.5), "1,234.50"},
        {Format("{0:N0}", -1234567.5), "-1,234,568"},
        {Format("{0:D5}", 42), "00042"},
        {Format("{0:D5}", -42), "-00042"},
        {Format("{0:D}", 0), "0"},
        {Format("{0:P}", 0.5), "50.00 %"},
        {Format("{0:P1}", 0.1234), "12.3 %"},
        {Format("{0:E2}", 12345.0), "1.23E+004"},
        {Format("{0:e}", -0.5), "-5.000000e-001"},
        {Format("{0:G2}", 12345), "1.2E+04"},
        {Format("{0:G}", 1000), "1000"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 1.0 / 3), "0.333333333333333"},
        {Format("{0}", 1e20), "1E+20"},
        {Format("{0}", 0.0001), "0.0001"},
        {Format("{0}", 0.00001), "1E-05"},
        {Format("{0}", 123456789012345680.0), "1.23456789012346E+17"},
        {Format("{0}", -0.0), "0"},
        {Format("{0}", LLONG_MIN), "-9223372036854775808"},
        {Format("{0}", ULLONG_MAX), "18446744073709551615"},
        {Format("{0:0.0}", 1.0 / 0.0), "Infinity"},
        {Format("{0}", -1.0 / 0.0), "-Infinity"},
        {Format("{0:F2}", 0.0 / 0.0), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(engine::FormatValue(0.25, "0.0"), "0.3");
}

TEST(TextFormat, BadFormatsAreLoggedAndReturnedUnchanged) {
    // These calls run before the log capture below starts, so their errors are not part of its
    // count. The space in { 0} is refused although spaces after the index are accepted elsewhere,
    // and D is refused for 1.5 because it needs an integer.
    const std::pair<const char*, std::string> bad[] = {
        {"{0", Format("{0", 1)},
        {"{1}", Format("{1}", 1)},
        {"a}b", Format("a}b", 1)},
        {"{}", Format("{}", 1)},
        {"{x}", Format("{x}", 1)},
        {"{ 0}", Format("{ 0}", 1)},
        {"{0,}", Format("{0,}", 1)},
        {"{0:D}", Format("{0:D}", 1.5)},
        {"{0:X}", Format("{0:X}", 5)},
        {"{0:'abc}", Format("{0:'abc}", 1)},
        {"{0:0\\}", Format("{0:0\\}", 1)},
        {"{0:{}", Format("{0:{}", 1)},
        {"{0,9999999}", Format("{0,9999999}", 1)},
    };
    for (const auto& [format, result] : bad) EXPECT_EQ(result, format);

    engine::ScopedLogCapture log;
    EXPECT_EQ(Format("{2} laps", 1), "{2} laps");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Bad format string \"{2} laps\": argument {2} is missing (1 given)"));
    // Here the format stands alone without braces, so the text handed back is just "D".
    EXPECT_EQ(engine::FormatValue(1.5, "D"), "D");
    // One entry comes from each of the two bad calls made since the capture began.
    EXPECT_EQ(log.Entries().size(), 2u);
}

}  // namespace
