#pragma once
// Base64 text (standard alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
  public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // Strict: the length must be a multiple of four, only the alphabet is allowed, and "=" may only
    // pad the last group. Returns false (and leaves `out` empty) on anything else.
    static bool Decode(std::string_view text, std::vector<uint8_t>& out);
};

}  // namespace engine
