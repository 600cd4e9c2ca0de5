// Base64 (RFC 4648) and MD5 (RFC 1321) against the standards' own test vectors.

#include <gtest/gtest.h>

#include "platform/core/Base64.h"
#include "platform/core/Md5.h"

namespace {

using engine::Base64;
using engine::Md5;

// A view built from a C string ends at its first NUL, so the tables here hold only text without
// embedded zeros.
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    // Lengths 0 to 6 pass twice through each remainder modulo 3: one leftover byte gives two
    // padding signs, two give one, and a full group gives none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
        std::vector<uint8_t> out;
        ASSERT_TRUE(Base64::Decode(encoded, out)) << encoded;
        EXPECT_EQ(out, Bytes(plain));
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    // The values run downwards, so even the one-byte prefix is 0xFF, which has its high bit set
    // and encodes as "/w==". A signed-char mistake would show there.
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
    // Lengths 1, 100 and 256 leave one byte over after groups of three, 2 leaves two, and 3 leaves
    // none.
    for (size_t len : {size_t{1}, size_t{2}, size_t{3}, size_t{100}, size_t{256}}) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(len));
        const std::string text = Base64::Encode(part);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        std::vector<uint8_t> back;
        ASSERT_TRUE(Base64::Decode(text, back));
        EXPECT_EQ(back, part);
    }
}

TEST(Base64, RejectsTextOutsideTheFormat) {
    // The list covers incomplete groups, padding in the wrong place, a second group after padding,
    // whitespace, the URL-safe letters - and _, and bytes outside ASCII. Decoding is strict, so no
    // character is skipped.
    for (const char* bad : {"A", "AB", "ABC", "AB=C", "=ABC", "A===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9-",
                            "Zm9_", "Z\xC3\xA9=", "Zg=A"}) {
        // The output starts non-empty so that the check below proves a failed Decode clears it and
        // leaves no partial result.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(Base64::Decode(bad, out)) << bad;
        EXPECT_TRUE(out.empty()) << bad;
    }
}

TEST(Md5, MatchesTheRfcTestSuiteAndBlockBoundaries) {
    // The 80-digit text runs into a second 64-byte block. The last text is 9 bytes of UTF-8 (2 + 3
    // + 4), which shows that the digest is taken over bytes and not characters.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Padding edges: 55 bytes fit one block, 56 need a second, 64 fill one exactly.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "3b07a39fef0ac5d7ef21575e7315a482"},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(Md5::Hex(Md5::Of(text)), hex) << text.size() << " bytes";
}

TEST(Md5, PiecewiseUpdatesGiveTheSameDigest) {
    std::string text;
    // The text is 300 bytes, four full blocks and 44 more. Its 75-character cycle does not line up
    // with 64, so swapped or repeated blocks would change the digest.
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('0' + i % 75));
    const Md5::Digest whole = Md5::Of(text);
    // Sizes 63 and 65 make the block edge drift through the pieces, 64 hits it exactly, and 1 and
    // 7 fill the buffer slowly.
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65}}) {
        Md5 md5;
        // substr shortens the last piece: with chunks of 63, four pieces cover 252 bytes and the
        // fifth has 48.
        for (size_t i = 0; i < text.size(); i += chunk) md5.Update(std::string_view(text).substr(i, chunk));
        EXPECT_EQ(md5.Finish(), whole) << "chunk " << chunk;
        // Finish starts over.
        md5.Update("abc");
        EXPECT_EQ(Md5::Hex(md5.Finish()), "900150983cd24fb0d6963f7d28e17f72");
    }
}

}  // namespace
