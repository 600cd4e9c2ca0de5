#include "profile/Utilities.h"

#include "platform/core/Md5.h"

std::string Utilities::Md5Sum(std::string_view strToEncrypt) {
    engine::Md5 md5;
    md5.Update(strToEncrypt);
    md5.Update(randomString);
    std::string hex = engine::Md5::Hex(md5.Finish());
    if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
    return hex;
}

bool Utilities::IsMaskContainsLayer(engine::LayerMask mask, int layer) {
    // The shift count wraps like a 32-bit shift does (layer 33 tests bit 1, layer -1 bit 31).
    const uint32_t bits = static_cast<uint32_t>(mask.value);
    return bits == (bits | (1u << (static_cast<unsigned>(layer) & 31u)));
}
