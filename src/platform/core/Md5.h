#pragma once
// MD5 message digest (RFC 1321). Used for stored-value checks, not for security.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
  public:
    using Digest = std::array<uint8_t, 16>;

    Md5();
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // Finishes the digest; the object starts over afterwards.
    Digest Finish();

    static Digest Of(std::string_view bytes);
    // 32 lower-case hexadecimal characters.
    static std::string Hex(const Digest& digest);

  private:
    void Reset();
    void Transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t length_ = 0;  // bytes hashed so far
    uint8_t buffer_[64];
};

}  // namespace engine
