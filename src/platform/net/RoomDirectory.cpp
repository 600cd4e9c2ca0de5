/*
 * Keeps the lobby of one server process in memory, beside two free functions that parse addresses
 * and match properties. Create opens an entry with its creator already counted, JoinRandom picks
 * one through ListedMatch and counts the caller in, and Left counts players out until the entry
 * goes.
 */
#include "platform/net/RoomDirectory.h"

#include <cstdlib>

namespace engine::net {

bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port) {
    const auto colon = text.rfind(':');
    // The last colon splits, so "a:b:80" gives host "a:b" and port 80, while ":80" and "a:" are
    // refused.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep strtol far from overflow, and the digits-only test shuts out the
    // signs and blanks it would accept.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long n = std::strtol(digits.c_str(), nullptr, 10);
    if (n < 1 || n > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(n);
    return true;
}

bool ListedMatch(const Properties& listed, const Properties& expected) {
    for (const auto& [key, value] : expected) {
        auto it = listed.find(key);
        if (it == listed.end() || !(it->second == value)) return false;
    }
    return true;
}

uint32_t InProcessRoomDirectory::Create(const std::string& gameVersion, uint8_t maxPlayers, const Properties& listed) {
    const uint32_t id = nextId_++;
    rooms_[id] = Entry{gameVersion, maxPlayers, listed, 1};
    return id;
}

std::optional<RoomPlacement> InProcessRoomDirectory::JoinRandom(const std::string& gameVersion,
                                                                const Properties& expected, uint8_t maxPlayers) {
    for (auto& [id, room] : rooms_) {
        if (room.gameVersion != gameVersion) continue;
        if (room.maxPlayers != 0 && room.players >= room.maxPlayers) continue;
        if (maxPlayers != 0 && room.maxPlayers != maxPlayers) continue;
        if (!ListedMatch(room.listed, expected)) continue;
        // The place is taken in the call that finds it, so the next caller sees the room one
        // fuller.
        ++room.players;
        RoomPlacement placement;
        placement.room = id;
        return placement;
    }
    return std::nullopt;
}

void InProcessRoomDirectory::Left(uint32_t room) {
    auto it = rooms_.find(room);
    if (it == rooms_.end()) return;
    if (--it->second.players <= 0) rooms_.erase(it);
}

void InProcessRoomDirectory::Update(uint32_t room, const Properties& listed) {
    auto it = rooms_.find(room);
    if (it != rooms_.end()) it->second.listed = listed;
}

}  // namespace engine::net
