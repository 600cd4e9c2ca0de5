#pragma once
// Composite format strings for display texts, in the style the game's documents use:
//   Format("{0:0.0} km/h", speed)  Format("{0:00}:{1:0.000}", minutes, seconds)  Format("{0} / {1} laps", a,
//   b)
// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces. Numbers take custom
// formats (0 # . , % ‰ E0 'quoted' \x and up to three ";" sections) or the standard specifiers
// F, N, D, P, E, G with an optional precision. Rounding is to the nearest shown digit with midpoints
// away from zero, on the value's first 15 significant digits (7 for a float). The culture is
// invariant: "." decimal point, "," groups of three, "-" minus, "NaN", "Infinity".
// A bad format string is logged at error level and returned unchanged.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class FormatArg {
  public:
    enum class Kind { Integer, Real, Text, Boolean };

    FormatArg(bool v) : kind_(Kind::Boolean), boolean_(v) {}
    FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) FormatArg(T v)
        : kind_(Kind::Integer) {
        if constexpr (std::is_signed_v<T>) {
            negative_ = v < 0;
            magnitude_ = negative_ ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
            magnitude_ = static_cast<uint64_t>(v);
        }
    }
    FormatArg(float v) : kind_(Kind::Real), real_(v), single_(true) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}

    Kind kind() const { return kind_; }
    bool negative() const { return negative_; }
    uint64_t magnitude() const { return magnitude_; }
    double real() const { return real_; }
    bool single() const { return single_; }
    const std::string& text() const { return text_; }
    bool boolean() const { return boolean_; }

  private:
    Kind kind_;
    bool negative_ = false;
    uint64_t magnitude_ = 0;
    double real_ = 0;
    bool single_ = false;
    std::string text_;
    bool boolean_ = false;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return Format(format, {FormatArg(args)...});
}

// One value with one format specifier (the part after ":" in an item), like ToString("0.0").
// A bad specifier is logged and the specifier text is returned.
std::string FormatValue(const FormatArg& value, std::string_view spec);

}  // namespace engine
