#pragma once
// Shared helpers: the stored-money digest and the layer-mask test used by trigger components.

#include <string>
#include <string_view>

#include "platform/core/LayerMask.h"

class Utilities {
  public:
    // Preference key of the money digest.
    static inline const std::string moneyVerifyField = "2sQtVhi5L4";
    // Salt appended before hashing. Every build that reads another's stored money uses this value.
    static inline const std::string randomString = "vKpRzXqLmT";

    // MD5 of text + salt (UTF-8) as 32 lower-case hexadecimal characters.
    static std::string Md5Sum(std::string_view strToEncrypt);
    // True when bit (layer mod 32) of the mask is set.
    static bool IsMaskContainsLayer(engine::LayerMask mask, int layer);
};
