#pragma once
// What the room server accepts as custom properties from a client. Keys are short printable names;
// a table holds at most 16 of them. Texts must be valid UTF-8; control characters are removed and
// they are cut to a length (the nickname to 20 characters, the number plate to 12, other texts to
// 64). Keys the game knows have a fixed kind ("player_car", "car_color", "room_type": whole
// numbers; "nickname", "car_number", "room_map": texts). An update that breaks a rule is refused
// whole.

#include <string>

#include "platform/net/Wire.h"

namespace engine::net {

constexpr size_t kMaxProperties = 16;
constexpr size_t kMaxKeyBytes = 32;

// Cleans `props` in place (texts filtered and cut); false with `why` when it must be refused.
bool CleanProperties(Properties& props, std::string& why);
// `merged` = `stored` with `update` applied; false when the result would hold too many keys.
bool MergeProperties(const Properties& stored, const Properties& update, Properties& merged, std::string& why);
// Removes control characters and cuts to `maxChars` code points; false if `s` is not valid UTF-8.
bool CleanText(std::string& s, size_t maxChars);

}  // namespace engine::net
