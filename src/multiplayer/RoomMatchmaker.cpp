/*
 * Turns matchmaking data into room-service properties and back. The generate functions build the
 * type and map pair used both to search for rooms and to create them, and the holders read
 * properties through typed lookups that fall back to defaults. A holder is a snapshot with a
 * pointer: With copies the published values into fields, callers edit the fields, and Save
 * publishes them. The pointer is not owned, so a holder must not be used through it once the room
 * or player it points at is gone.
 */
#include "multiplayer/RoomMatchmaker.h"

#include "platform/core/TextFormat.h"

using engine::net::Properties;

// A number outside the enum can arrive here, since RoomHolder::Type casts the stored integer
// unchecked: a stored 9 prints as UNDEFINED.
const char* RoomTypeName(RoomType t) {
    switch (t) {
        case RoomType::FREE_RIDE: return "FREE_RIDE";
        case RoomType::SPRINT_RACE: return "SPRINT_RACE";
        case RoomType::LAP_RACE: return "LAP_RACE";
        case RoomType::PURSUIT: return "PURSUIT";
        case RoomType::TIME_TRIAL: return "TIME_TRIAL";
        default: return "UNDEFINED";
    }
}

Properties RoomMatchmaker::GenerateRoomProperties(RoomType roomType, const std::string& map) {
    // The type is stored as int32_t because RoomHolder::Type looks for exactly that alternative
    // and reads anything else as UNDEFINED.
    return {{ROOM_TYPE_PROPERTY, static_cast<int32_t>(roomType)}, {ROOM_MAP_PROPERTY, map}};
}

engine::net::RoomOptions RoomMatchmaker::GenerateRoomOptions(RoomType type, const std::string& map, uint8_t maxPlayers) {
    engine::net::RoomOptions o;
    o.props = GenerateRoomProperties(type, map);
    // These must name the keys set by GenerateRoomProperties, which JoinRace also uses as its
    // search filter; a new search key has to be added in both places.
    o.lobbyKeys = {ROOM_TYPE_PROPERTY, ROOM_MAP_PROPERTY};
    o.maxPlayers = maxPlayers;
    return o;
}

std::optional<RoomHolder> RoomMatchmaker::Room(const engine::net::RoomClient& client) {
    if (!client.room()) return std::nullopt;
    return RoomHolder::With(*client.room());
}

std::optional<RoomPlayerHolder> RoomMatchmaker::Player(engine::net::RoomClient& client) {
    if (!client.connected()) return std::nullopt;
    // Static because the returned holder keeps a pointer to it after this call ends. The next call
    // on the same thread overwrites it, so an older holder's getters then see the new values while
    // its copied fields stay as they were.
    static thread_local engine::net::NetPlayer local;
    local.actor = client.localActor();
    local.props = client.localProperties();
    local.isLocal = true;
    if (const auto* room = client.room()) {
        // In a room, the properties in the room's player list replace the client's own; if the
        // local actor is not listed, the client's own remain.
        auto it = room->players.find(client.localActor());
        if (it != room->players.end()) local.props = it->second.props;
    }
    return RoomPlayerHolder::With(local);
}

RoomHolder RoomHolder::With(const engine::net::RoomInfo& room) {
    RoomHolder h;
    h.ServiceRoom = &room;
    h.type = h.Type();
    h.map = h.Map();
    return h;
}

RoomType RoomHolder::Type() const {
    if (!ServiceRoom) return RoomType::UNDEFINED;
    auto it = ServiceRoom->props.find(RoomMatchmaker::ROOM_TYPE_PROPERTY);
    if (it == ServiceRoom->props.end()) return RoomType::UNDEFINED;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? static_cast<RoomType>(*v) : RoomType::UNDEFINED;
}

std::string RoomHolder::Map() const {
    if (!ServiceRoom) return RoomMatchmaker::MAP_PROPERTY_UNDEFINED;
    auto it = ServiceRoom->props.find(RoomMatchmaker::ROOM_MAP_PROPERTY);
    if (it == ServiceRoom->props.end()) return RoomMatchmaker::MAP_PROPERTY_UNDEFINED;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : RoomMatchmaker::MAP_PROPERTY_UNDEFINED;
}

bool RoomHolder::Full() const {
    if (!ServiceRoom) return false;
    // Tests equality: a limit of 20 with 20 players is full, while a limit of 0
    // (MAX_PLAYERS_NO_LIMIT) with 3 players is not.
    return ServiceRoom->maxPlayers == ServiceRoom->playerCount();
}

RoomHolder& RoomHolder::Save(engine::net::RoomClient& client) {
    client.SetRoomProperties(RoomMatchmaker::GenerateRoomProperties(type, map));
    return *this;
}

std::string RoomHolder::ToString() const {
    return engine::Format("ServiceRoom={0}, Type={1}, Map={2}",
                          {ServiceRoom ? ServiceRoom->ToString() : std::string("none"), std::string(RoomTypeName(type)), map});
}

namespace {
// Gives null for no player, a missing key or a value of another type, so each getter needs a
// single test before its default. The pointer leads into the player's own properties and must not
// be kept.
template <class T>
const T* Prop(const engine::net::NetPlayer* p, const std::string& key) {
    if (!p) return nullptr;
    auto it = p->props.find(key);
    return it == p->props.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

RoomPlayerHolder RoomPlayerHolder::With(const engine::net::NetPlayer& player) {
    RoomPlayerHolder h;
    // Must be set before the getters run: they read through it and would otherwise return only
    // defaults.
    h.Player = &player;
    h.carIndex = h.Car();
    h.carColorIndex = h.CarColor();
    h.nickname = h.Nickname();
    h.carNumber = h.CarNumber();
    h.carTuning = h.CarTuning();
    return h;
}

int RoomPlayerHolder::Car() const {
    const auto* v = Prop<int32_t>(Player, RoomMatchmaker::PLAYER_CAR_PROPERTY);
    // An unpublished car reads as -1, so a holder made by With can carry -1 where a
    // default-constructed one has 0.
    return v ? *v : -1;
}
int RoomPlayerHolder::CarColor() const {
    const auto* v = Prop<int32_t>(Player, RoomMatchmaker::PLAYER_CAR_COLOR_PROPERTY);
    return v ? *v : -1;
}
std::string RoomPlayerHolder::Nickname() const {
    const auto* v = Prop<std::string>(Player, RoomMatchmaker::PLAYER_NICKNAME_PROPERTY);
    return v ? *v : "Blaster!";
}
std::string RoomPlayerHolder::CarNumber() const {
    const auto* v = Prop<std::string>(Player, RoomMatchmaker::PLAYER_CARNUMBER_PROPERTY);
    return v ? *v : "PLAYER";
}

std::string RoomPlayerHolder::CarTuning() const {
    const auto* v = Prop<std::string>(Player, RoomMatchmaker::PLAYER_CAR_TUNING_PROPERTY);
    return v ? *v : "000000000";
}

RoomPlayerHolder& RoomPlayerHolder::Save(engine::net::RoomClient& client) {
    // The explicit int32_t picks the alternative that Car and CarColor look up.
    client.SetPlayerProperties({{RoomMatchmaker::PLAYER_CAR_PROPERTY, int32_t{carIndex}},
                                {RoomMatchmaker::PLAYER_CAR_COLOR_PROPERTY, int32_t{carColorIndex}},
                                {RoomMatchmaker::PLAYER_NICKNAME_PROPERTY, nickname},
                                {RoomMatchmaker::PLAYER_CARNUMBER_PROPERTY, carNumber},
                                {RoomMatchmaker::PLAYER_CAR_TUNING_PROPERTY, carTuning}});
    return *this;
}
