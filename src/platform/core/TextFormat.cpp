/*
 * Turns format strings and typed arguments into display text. Composite copies literal text and
 * hands each item's argument and specifier to FormatOne, which sends numbers on to FormatNumber.
 * Apart from "D", numbers become a Decimal, so rounding and layout work on decimal digits and not
 * on binary fractions. Standard specifiers end in Fixed, Scientific or General; other specifiers
 * are split into sections, parsed into tokens and written by Emit. Malformed input throws
 * FormatError from deep inside, and the two public functions at the end catch it, log it and
 * return the input text. Nothing is kept between calls.
 */
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Significant digits taken from a double. Stopping at 15 hides binary noise: 0.1 + 0.2 is
// 0.30000000000000004, which becomes 0.3.
constexpr int kDoubleDigits = 15;
// The same limit for a float widened to double: 0.1f holds 0.100000001490116, and seven digits
// bring back 0.1.
constexpr int kFloatDigits = 7;
// Upper bound for argument numbers and widths in an item. It is tested after each digit, so the
// int being built stays far below overflow.
constexpr int kMaxAlignment = 100000;
constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // ‰ in UTF-8

// A decimal number: value = 0.d1 d2 d3 ... x 10^scale. `digits` has no leading or trailing zeros;
// empty means zero.
struct Decimal {
    // May stay set after a value has been rounded to zero, so code that prints a sign must test
    // zero() as well.
    bool negative = false;
    std::string digits;
    // Position of the decimal point relative to the first digit: 12.5 is "125" with scale 2, and
    // 0.05 is "5" with scale -1. It must be 0 for zero, or IntegerDigits would invent digits.
    int scale = 0;

    bool zero() const { return digits.empty(); }
};

// Restores the no-trailing-zeros rule. The scale counts from the front, so dropping zeros at the
// end leaves it alone: "1200" with scale 4 becomes "12" with scale 4. If no other digit is left,
// the value becomes zero and the scale is reset.
void Trim(Decimal& n) {
    size_t end = n.digits.find_last_not_of('0');
    if (end == std::string::npos) {
        n.digits.clear();
        n.scale = 0;
        return;
    }
    n.digits.resize(end + 1);
}

// Exact for the whole 64-bit range, because the sign travels apart from the unsigned magnitude.
Decimal FromInteger(bool negative, uint64_t magnitude) {
    Decimal n;
    n.negative = negative && magnitude != 0;
    if (magnitude == 0) return n;
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
    Trim(n);
    return n;
}

// Lets snprintf round to `precision` significant digits and reads the result back. 0.05 prints as
// 5.00...e-02, giving "5" and scale -1. The value must be finite; FormatNumber deals with NaN and
// infinities first.
Decimal FromReal(double v, int precision) {
    Decimal n;
    n.negative = std::signbit(v);
    if (v == 0) {
        // Minus zero is treated as plain zero and gets no sign.
        n.negative = false;
        return n;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
    // d.ddddde[+-]xx
    const char* p = buf;
    // Picking out digits only also steps over the decimal separator, whatever character the C
    // locale uses for it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') n.digits.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // %e puts one digit before the point and Decimal puts none, hence the extra one.
    n.scale = exponent + 1;
    // Leading zeros cannot occur for a nonzero value in %e form.
    Trim(n);
    return n;
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void RoundDigits(Decimal& n, int keep) {
    if (n.zero()) return;
    // The cut lies at least one place before the first digit, so the value is under a tenth of the
    // last shown unit and cannot round up. With keep equal to 0 it still can: 0.6 shown without
    // decimals becomes 1.
    if (keep < 0) {
        n.digits.clear();
        n.scale = 0;
        return;
    }
    if (static_cast<size_t>(keep) >= n.digits.size()) return;
    const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
    n.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through nines. 9.96 kept to two digits goes from "99" to "00", then gets a '1'
        // in front and a larger scale; after trimming it is "1" with scale 2, which is 10.
        int i = keep - 1;
        while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9') {
            n.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++n.digits[static_cast<size_t>(i)];
        } else {
            n.digits.insert(n.digits.begin(), '1');
            ++n.scale;
        }
    }
    // Removes zeros left by the carry, and turns an empty result into a proper zero.
    Trim(n);
}

// Yields an empty string for values below 1, and callers decide whether to show a "0". Zeros
// trimmed earlier are put back: "12" with scale 4 gives "1200".
std::string IntegerDigits(const Decimal& n) {
    std::string out;
    for (int i = 0; i < n.scale; ++i)
        out.push_back(static_cast<size_t>(i) < n.digits.size() ? n.digits[static_cast<size_t>(i)] : '0');
    return out;
}

// Fraction digits that carry information (no trailing zeros).
std::string FractionDigits(const Decimal& n) {
    std::string out;
    const int len = static_cast<int>(n.digits.size());
    // With a negative scale the loop starts before the first digit and supplies the zeros after
    // the point: "5" with scale -1 gives "05".
    for (int i = n.scale; i < len; ++i) out.push_back(i < 0 ? '0' : n.digits[static_cast<size_t>(i)]);
    return out;
}

std::string Group(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        // Digits still to come. A comma goes in when that is a nonzero multiple of three, so
        // 1234567 becomes 1,234,567 with no comma at the end.
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string Fixed(Decimal n, int decimals, bool grouping) {
    // The scale turns a count of decimals into a count of digits. 1234.567 with one decimal keeps
    // 4 + 1 digits and becomes 1234.6.
    RoundDigits(n, n.scale + decimals);
    std::string intPart = IntegerDigits(n);
    if (intPart.empty()) intPart = "0";
    if (grouping) intPart = Group(intPart);
    std::string frac = FractionDigits(n);
    // This can only pad, since rounding left at most `decimals` fraction digits.
    frac.resize(static_cast<size_t>(decimals), '0');
    // A negative value that rounded to zero loses its sign: -0.001 with two decimals gives "0.00".
    std::string out = n.zero() || !n.negative ? "" : "-";
    out += intPart;
    if (decimals > 0) out += "." + frac;
    return out;
}

// `minDigits` is a minimum: 5 with three digits gives "005", while longer exponents are written in
// full.
std::string Exponent(int exponent, char letter, bool forceSign, int minDigits) {
    std::string out(1, letter);
    if (exponent < 0)
        out.push_back('-');
    else if (forceSign)
        out.push_back('+');
    std::string digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return out + digits;
}

std::string Scientific(Decimal n, int decimals, char letter) {
    // One digit before the point plus the decimals. 1234.5 with two decimals keeps "123" and gives
    // 1.23E+003.
    RoundDigits(n, decimals + 1);
    std::string mantissa(1, n.zero() ? '0' : n.digits[0]);
    if (decimals > 0) {
        mantissa.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            mantissa.push_back(static_cast<size_t>(i) < n.digits.size() ? n.digits[static_cast<size_t>(i)]
                                                                        : '0');
    }
    const int exponent = n.zero() ? 0 : n.scale - 1;
    return (n.negative && !n.zero() ? "-" : "") + mantissa + Exponent(exponent, letter, true, 3);
}

std::string General(Decimal n, int precision, char letter) {
    // Rounding comes first because a carry can change the notation: 99.6 with two digits becomes
    // 100, whose exponent 2 no longer fits the precision, so it prints as 1E+02.
    RoundDigits(n, precision);
    if (n.zero()) return "0";
    const int exponent = n.scale - 1;
    std::string out = n.negative ? "-" : "";
    // Plain notation covers exponents from -4 up to precision - 1: 0.0001 stays plain, while
    // 0.00001 becomes 1E-05.
    if (exponent > -5 && exponent < precision) {
        std::string intPart = IntegerDigits(n);
        out += intPart.empty() ? "0" : intPart;
        const std::string frac = FractionDigits(n);
        if (!frac.empty()) out += "." + frac;
        return out;
    }
    out.push_back(n.digits[0]);
    if (n.digits.size() > 1) out += "." + n.digits.substr(1);
    return out + Exponent(exponent, letter, true, 2);
}

// Thrown by the helpers and caught by type in Format and FormatValue. It has no standard base
// class, so it must not escape them.
struct FormatError {
    std::string reason;
};

// ---- custom numeric formats ----

struct Token {
    // One element of a custom format, kept in source order so that Emit can replay it. The fields
    // after `text` matter for Exp only.
    enum Kind { Zero, Hash, Point, Percent, PerMille, Exp, Literal } kind;
    explicit Token(Kind k, std::string t = {}) : kind(k), text(std::move(t)) {}
    std::string text;   // Literal
    char letter = 'E';  // Exp
    bool forceSign = false;
    // Number of zeros after the E, used as the minimum exponent length.
    int expDigits = 0;
};

// Result of ParseSection. FormatSection uses the shift and the place counts to scale and round,
// then Emit walks the tokens.
struct Section {
    std::vector<Token> tokens;
    int intPlaces = 0;  // digit placeholders before the decimal point
    int minInt = 0;     // integer digits always shown (from the first '0')
    // Digit placeholders after the point, which is also the number of decimals the value is
    // rounded to outside scientific formats.
    int fracPlaces = 0;
    int minFrac = 0;  // fraction digits always shown (up to the last '0')
    bool grouping = false;
    int scaleShift = 0;  // decimal exponent added by %, ‰ and scaling commas
    bool scientific = false;
};

// Splits at ";" outside quotes and escapes.
std::optional<std::vector<std::string_view>> SplitSections(std::string_view spec, std::string& error) {
    // Checks escapes and quotes on the way, which lets ParseSection read past them without bounds
    // tests. The views point into `spec`, so its text must outlive them.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        const char c = spec[i];
        if (c == '\\') {
            if (++i >= spec.size()) {
                error = "escape at the end of the format";
                return std::nullopt;
            }
        } else if (c == '\'' || c == '"') {
            const size_t close = spec.find(c, i + 1);
            if (close == std::string_view::npos) {
                error = "unterminated quoted text";
                return std::nullopt;
            }
            i = close;
        } else if (c == ';') {
            out.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section is added even when empty, so the result has at least one entry.
    out.push_back(spec.substr(start));
    return out;
}

// Collects tokens and place counts in one pass. "#,##0.0#" gives four integer places with one
// always shown, two fraction places with one always shown, and grouping.
Section ParseSection(std::string_view s) {
    Section sec;
    bool afterPoint = false;
    bool afterExp = false;
    int digitCount = 0;  // placeholders before the point
    int firstZero = -1;
    int commaPos = -1;  // digitCount at the last comma
    int commaRun = 0;
    // Joins neighbouring literal characters into one token.
    auto literal = [&](std::string text) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == Token::Literal)
            sec.tokens.back().text += text;
        else
            sec.tokens.emplace_back(Token::Literal, std::move(text));
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '0':
            case '#':
                // Once the exponent has been read, digit characters are plain text.
                if (afterExp) {
                    literal(std::string(1, c));
                    break;
                }
                if (!afterPoint) {
                    // Only the first '0' counts: integer placeholders after it show a digit even
                    // when written '#', so 5 with "0#" gives "05".
                    if (c == '0' && firstZero < 0) firstZero = digitCount;
                    ++digitCount;
                } else {
                    ++sec.fracPlaces;
                    if (c == '0') sec.minFrac = sec.fracPlaces;
                }
                sec.tokens.emplace_back(c == '0' ? Token::Zero : Token::Hash);
                break;
            case '.':
                // Further points are dropped without output.
                if (!afterPoint && !afterExp) {
                    afterPoint = true;
                    sec.tokens.emplace_back(Token::Point);
                }
                break;
            case ',':
                // Commas before the first placeholder, after the point or after the exponent have
                // no effect.
                if (!afterPoint && !afterExp && digitCount > 0) {
                    // A comma's meaning depends on what follows. Commas at the same spot form a
                    // run; a comma at a new spot proves that digits followed the earlier one,
                    // making it a grouping comma. "#,##0,," therefore groups and divides by a
                    // million: 1234567890 gives 1,235.
                    if (commaPos >= 0 && commaPos == digitCount) {
                        ++commaRun;
                    } else {
                        if (commaPos >= 0) sec.grouping = true;
                        commaPos = digitCount;
                        commaRun = 1;
                    }
                }
                break;
            case '%':
                // Each percent sign multiplies the value by 100.
                sec.scaleShift += 2;
                sec.tokens.emplace_back(Token::Percent);
                break;
            case '\\':
                literal(std::string(1, s[++i]));  // SplitSections made sure a character follows
                break;
            case '\'':
            case '"': {
                const size_t close = s.find(c, i + 1);
                literal(std::string(s.substr(i + 1, close - i - 1)));
                i = close;
                break;
            }
            case 'E':
            case 'e': {
                // An E starts an exponent only if a zero follows, directly or after a sign;
                // otherwise it is text. "E-0" behaves like "E0", since negative exponents show
                // their minus anyway.
                size_t j = i + 1;
                bool sign = false;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
                    sign = s[j] == '+';
                    ++j;
                }
                if (!afterExp && j < s.size() && s[j] == '0') {
                    Token t(Token::Exp);
                    t.letter = c;
                    t.forceSign = sign;
                    while (j < s.size() && s[j] == '0') {
                        ++t.expDigits;
                        ++j;
                    }
                    sec.tokens.push_back(t);
                    sec.scientific = true;
                    afterExp = true;
                    // The loop's own increment then moves to the character after the last zero.
                    i = j - 1;
                } else {
                    literal(std::string(1, c));
                }
                break;
            }
            default:
                // The sign is three bytes long in UTF-8, so it is compared as a whole and skipped
                // as a whole.
                if (s.substr(i, kPerMille.size()) == kPerMille) {
                    sec.scaleShift += 3;
                    sec.tokens.emplace_back(Token::PerMille);
                    i += kPerMille.size() - 1;
                } else {
                    literal(std::string(1, c));
                }
        }
    }
    sec.intPlaces = digitCount;
    sec.minInt = firstZero < 0 ? 0 : digitCount - firstZero;
    if (commaPos >= 0) {
        // Commas right before the point (or the end of the digits) divide by 1000 each.
        if (commaPos == digitCount)
            sec.scaleShift -= 3 * commaRun;
        else
            sec.grouping = true;
    }
    return sec;
}

// Expects a value already scaled and rounded by FormatSection, and writes no minus sign;
// CustomFormat adds that.
std::string Emit(const Section& sec, const Decimal& n, int exponent) {
    std::string intDigits = IntegerDigits(n);
    // Without a '0' placeholder nothing is padded, so 0.5 with "#.0" prints as ".5".
    if (static_cast<int>(intDigits.size()) < sec.minInt)
        intDigits.insert(0, static_cast<size_t>(sec.minInt) - intDigits.size(), '0');
    std::string frac = FractionDigits(n);
    if (static_cast<int>(frac.size()) < sec.minFrac) frac.resize(static_cast<size_t>(sec.minFrac), '0');

    const int places = sec.intPlaces;
    const int count = static_cast<int>(intDigits.size());
    std::string out;
    auto putDigit = [&](int position) {  // position counted from the units digit
        out.push_back(intDigits[static_cast<size_t>(count - 1 - position)]);
        // The comma follows the digit at position 3, 6 and so on, so the thousands digit of 1234
        // is written as "1,".
        if (sec.grouping && position > 0 && position % 3 == 0) out.push_back(',');
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool leadingDone = false;
    bool pastPoint = false;
    for (const Token& t : sec.tokens) {
        // Runs once, at the first integer placeholder or at the point. With "00-00" and 12345 the
        // surplus "1" goes out here, then the placeholders give "23-45", for "123-45" in all.
        if (!leadingDone &&
            (t.kind == Token::Point || ((t.kind == Token::Zero || t.kind == Token::Hash) && !pastPoint))) {
            // Digits beyond the placeholders go in front of the first one.
            for (int p = count - 1; p >= places; --p) putDigit(p);
            leadingDone = true;
        }
        switch (t.kind) {
            case Token::Zero:
            case Token::Hash:
                if (!pastPoint) {
                    // The leftmost placeholder stands for the highest position. Those above the
                    // available digits print nothing; '0' places always have a digit thanks to the
                    // padding above.
                    const int position = places - 1 - intSeen++;
                    if (position < count) putDigit(position);
                } else {
                    // Only '#' places can run out here, because the fraction was padded up to the
                    // last '0'.
                    if (fracSeen < static_cast<int>(frac.size()))
                        out.push_back(frac[static_cast<size_t>(fracSeen)]);
                    ++fracSeen;
                }
                break;
            case Token::Point:
                pastPoint = true;
                // No point is written without fraction digits, so 5 with "0.##" is "5".
                if (!frac.empty()) out.push_back('.');
                break;
            case Token::Percent:
                out.push_back('%');
                break;
            case Token::PerMille:
                out += kPerMille;
                break;
            case Token::Exp:
                out += Exponent(exponent, t.letter, t.forceSign, t.expDigits);
                break;
            case Token::Literal:
                out += t.text;
                break;
        }
    }
    return out;
}

// Formats n with one section; returns false when the value rounded to zero (so the caller may
// switch to the zero section).
bool FormatSection(const Section& sec, Decimal n, std::string& out) {
    // Tells a true zero from a value that becomes zero by rounding; only the latter makes the
    // function return false.
    const bool wasZero = n.zero();
    // Shifting before rounding makes the cut fall at the digits shown: 0.1256 with "0.0%" becomes
    // 12.56 and then 12.6%.
    if (!n.zero()) n.scale += sec.scaleShift;
    int exponent = 0;
    if (sec.scientific) {
        // In scientific formats the placeholders on both sides of the point count as significant
        // digits.
        const int total = sec.intPlaces + sec.fracPlaces;
        RoundDigits(n, total > 0 ? total : 1);
        if (!n.zero()) {
            // Taken after rounding so that a carry reaches the exponent: 9.96 with "0.0E+0" gives
            // 1.0E+1. Setting the scale to the integer places fills each of them.
            exponent = n.scale - sec.intPlaces;
            n.scale = sec.intPlaces;
        }
    } else {
        RoundDigits(n, n.scale + sec.fracPlaces);
    }
    // `out` is left untouched here, and the caller formats again as zero.
    if (n.zero() && !wasZero) return false;
    out = Emit(sec, n, exponent);
    return true;
}

std::string CustomFormat(Decimal n, std::string_view spec) {
    std::string error;
    auto parts = SplitSections(spec, error);
    if (!parts) throw FormatError{error};
    const auto& sections = *parts;
    // An empty section counts as absent, so the first section is used instead.
    auto nonEmpty = [&](size_t i) { return sections.size() > i && !sections[i].empty(); };
    size_t which = 0;
    if (n.negative && !n.zero() && nonEmpty(1))
        which = 1;
    else if (n.zero() && nonEmpty(2))
        which = 2;

    std::string out;
    const Section sec = ParseSection(sections[which]);
    if (FormatSection(sec, n, out)) {
        // Only the first section gets an automatic minus, placed before any literal text. A
        // negative section must write its own sign if it wants one.
        if (which == 0 && n.negative && !n.zero()) out.insert(0, "-");
        return out;
    }
    // Rounded to zero: shown as a zero, by the zero section when there is one.
    const size_t zeroSection = nonEmpty(2) ? 2 : 0;
    // A fresh Decimal is a true zero, so this call cannot return false and its result needs no
    // check. It also carries no sign: -0.001 with "0.00" gives "0.00".
    FormatSection(zeroSection == which ? sec : ParseSection(sections[zeroSection]), Decimal{}, out);
    return out;
}

// ---- standard specifiers ----

bool IsStandard(std::string_view spec, char& letter, int& precision) {
    // Accepts one letter with at most two digits, so "F2" is standard while "0.0" and "E+0" go to
    // the custom path. A precision of -1 means none was given, which differs from an explicit 0.
    if (spec.empty() || spec.size() > 3) return false;
    const char c = spec[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    precision = -1;
    if (spec.size() > 1) {
        precision = 0;
        for (char d : spec.substr(1)) {
            if (d < '0' || d > '9') return false;
            precision = precision * 10 + (d - '0');
        }
    }
    letter = c;
    return true;
}

std::string FormatNumber(const FormatArg& v, std::string_view spec) {
    const bool integer = v.kind() == FormatArg::Kind::Integer;
    // Handled before the specifier is looked at, so these values print the same under any format,
    // and FromReal never meets them.
    if (!integer && !std::isfinite(v.real())) {
        if (std::isnan(v.real())) return "NaN";
        return v.real() < 0 ? "-Infinity" : "Infinity";
    }
    const int digits = v.single() ? kFloatDigits : kDoubleDigits;
    auto decimal = [&] {
        return integer ? FromInteger(v.negative(), v.magnitude()) : FromReal(v.real(), digits);
    };

    char letter = 0;
    int precision = -1;
    if (spec.empty()) spec = "G";
    if (!IsStandard(spec, letter, precision)) return CustomFormat(decimal(), spec);

    // Clearing this bit makes an ASCII letter upper case; IsStandard has already ruled out
    // everything but letters.
    const char upper = static_cast<char>(letter & ~0x20);
    switch (upper) {
        case 'D': {
            // Reals are refused even when they hold a whole number.
            if (!integer) throw FormatError{"\"D\" needs an integer"};
            std::string out = std::to_string(v.magnitude());
            // The precision is a minimum digit count without the sign: -5 with "D3" gives "-005".
            if (precision > static_cast<int>(out.size()))
                out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
            return (v.negative() ? "-" : "") + out;
        }
        case 'F':
            return Fixed(decimal(), precision < 0 ? 2 : precision, false);
        case 'N':
            return Fixed(decimal(), precision < 0 ? 2 : precision, true);
        case 'P': {
            Decimal n = decimal();
            // Multiplies by 100 by moving the point. Zero is left out because a scale of 2 without
            // digits would print as "00".
            if (!n.zero()) n.scale += 2;
            return Fixed(n, precision < 0 ? 2 : precision, true) + " %";
        }
        case 'E':
            return Scientific(decimal(), precision < 0 ? 6 : precision, upper == letter ? 'E' : 'e');
        case 'G': {
            Decimal n = decimal();
            // Integers show every digit unless a precision asks for fewer.
            const int p = precision > 0 ? precision : (integer ? std::max(n.scale, 1) : digits);
            return General(n, p, upper == letter ? 'E' : 'e');
        }
        default:
            throw FormatError{"unknown format specifier \"" + std::string(spec) + "\""};
    }
}

// Text and booleans ignore the specifier, so even a malformed one goes unreported for them.
std::string FormatOne(const FormatArg& v, std::string_view spec) {
    switch (v.kind()) {
        case FormatArg::Kind::Text:
            return v.text();
        case FormatArg::Kind::Boolean:
            return v.boolean() ? "True" : "False";
        case FormatArg::Kind::Integer:
        case FormatArg::Kind::Real:
            return FormatNumber(v, spec);
    }
    return {};
}

void ReportBad(std::string_view format, const std::string& reason) {
    Log::Error("Bad format string \"" + std::string(format) + "\": " + reason);
}

// Scans once with the shared index `i`, which the two lambdas also advance. Any error throws and
// abandons the output built so far.
std::string Composite(std::string_view f, std::initializer_list<FormatArg> args) {
    std::string out;
    const FormatArg* argv = args.begin();
    const size_t n = f.size();
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < n && f[i] == ' ') ++i;
    };
    // Returns false without moving when no digit is there, so each caller can raise its own error.
    auto readNumber = [&](int& value) {
        if (i >= n || f[i] < '0' || f[i] > '9') return false;
        value = 0;
        while (i < n && f[i] >= '0' && f[i] <= '9') {
            value = value * 10 + (f[i] - '0');
            if (value > kMaxAlignment) throw FormatError{"number too large in a format item"};
            ++i;
        }
        return true;
    };
    while (i < n) {
        const char c = f[i];
        // Outside an item a closing brace is valid only when doubled.
        if (c == '}') {
            if (i + 1 < n && f[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw FormatError{"unmatched \"}\""};
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        int index = 0;
        if (!readNumber(index)) throw FormatError{"a format item needs an argument number"};
        skipSpaces();
        int width = 0;
        bool left = false;
        if (i < n && f[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && f[i] == '-') {
                left = true;
                ++i;
            }
            if (!readNumber(width)) throw FormatError{"bad alignment"};
            skipSpaces();
        }
        std::string_view spec;
        if (i < n && f[i] == ':') {
            // The specifier runs to the first closing brace, even inside quotes, so it cannot
            // contain a brace.
            const size_t start = ++i;
            while (i < n && f[i] != '}') {
                if (f[i] == '{') throw FormatError{"\"{\" inside a format item"};
                ++i;
            }
            spec = f.substr(start, i - start);
        }
        if (i >= n || f[i] != '}') throw FormatError{"unterminated format item"};
        ++i;
        // Must come before `argv` is indexed. Arguments that no item uses are not reported.
        if (index < 0 || static_cast<size_t>(index) >= args.size())
            throw FormatError{"argument {" + std::to_string(index) + "} is missing (" +
                              std::to_string(args.size()) + " given)"};
        std::string text = FormatOne(argv[index], spec);
        // The width is a minimum counted in bytes, and longer text is not cut. "{0,5}" with 42
        // gives three spaces and then 42; a negative width puts the spaces after it.
        if (static_cast<int>(text.size()) < width) {
            const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    try {
        return Composite(format, args);
    } catch (const FormatError& e) {
        // Logs the whole format, since the reason alone does not show which text was at fault.
        ReportBad(format, e.reason);
        return std::string(format);
    }
}

// Goes straight to FormatOne, so `spec` is taken without braces, argument number or alignment.
std::string FormatValue(const FormatArg& value, std::string_view spec) {
    try {
        return FormatOne(value, spec);
    } catch (const FormatError& e) {
        ReportBad(spec, e.reason);
        return std::string(spec);
    }
}

}  // namespace engine
