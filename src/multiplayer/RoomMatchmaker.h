#pragma once
// Matchmaking on the room service: the property keys shared by rooms and players, the room
// properties and options the game asks for, and typed views of the current room and player.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/RoomClient.h"

enum class RoomType : int32_t { UNDEFINED = 0, FREE_RIDE = 1, SPRINT_RACE = 2, LAP_RACE = 3, PURSUIT = 4, TIME_TRIAL = 5 };
const char* RoomTypeName(RoomType t);

enum class MatchmakerEventType {
    FAIL_TO_JOIN_ROOM = 0,
    FAIL_TO_CREATE_ROOM = 1,
    ROOM_JOINED = 2,
    PLAYER_CONNECTED = 3,
    PLAYER_DISCONNECTED = 4,
    SWITCH_ROOM_STARTED = 5,
    SWITCH_ROOM_FAIL = 6,
    CONNECTED = 7,
    DISCONNECTED = 8,
    CONNECTION_LOST = 9,
};

class RoomHolder;
class RoomPlayerHolder;

class RoomMatchmaker {
  public:
    static inline const std::string PLAYER_CAR_PROPERTY = "player_car";
    static inline const std::string PLAYER_CAR_COLOR_PROPERTY = "car_color";
    static inline const std::string PLAYER_NICKNAME_PROPERTY = "nickname";
    static inline const std::string PLAYER_CARNUMBER_PROPERTY = "car_number";
    // The fitted tuning parts, one digit per category ("000000000" is the stock car).
    static inline const std::string PLAYER_CAR_TUNING_PROPERTY = "car_tuning";
    static inline const std::string ROOM_TYPE_PROPERTY = "room_type";
    static inline const std::string ROOM_MAP_PROPERTY = "room_map";
    static inline const std::string MAP_PROPERTY_UNDEFINED = "map_undefined";
    static constexpr uint8_t MAX_PLAYERS_NO_LIMIT = 0;
    static constexpr uint8_t FREE_RIDE_PLAYERS_COUNT = 20;
    static inline const std::string FREE_RIDE_MAP = "0000.Free_Ride";
    static inline const std::string GAME_VERSION = "2.0";

    static engine::net::Properties GenerateRoomProperties(RoomType roomType, const std::string& map);
    static engine::net::RoomOptions GenerateRoomOptions(RoomType type, const std::string& map, uint8_t maxPlayers);
    // The client's current room and local player, when there are.
    static std::optional<RoomHolder> Room(const engine::net::RoomClient& client);
    static std::optional<RoomPlayerHolder> Player(engine::net::RoomClient& client);
};

class RoomHolder {
  public:
    const engine::net::RoomInfo* ServiceRoom = nullptr;
    RoomType type = RoomType::UNDEFINED;
    std::string map = RoomMatchmaker::MAP_PROPERTY_UNDEFINED;

    static RoomHolder With(const engine::net::RoomInfo& room);
    RoomType Type() const;      // the room's "room_type", or UNDEFINED
    std::string Map() const;    // the room's "room_map", or "map_undefined"
    bool Full() const;
    // Writes the holder's type and map as the room's properties.
    RoomHolder& Save(engine::net::RoomClient& client);
    std::string ToString() const;  // "ServiceRoom={0}, Type={1}, Map={2}"
};

class RoomPlayerHolder {
  public:
    int carIndex = 0;
    int carColorIndex = 0;
    std::string nickname = "Blaster!";
    std::string carNumber = "PLAYER";
    std::string carTuning = "000000000";
    const engine::net::NetPlayer* Player = nullptr;

    static RoomPlayerHolder With(const engine::net::NetPlayer& player);
    // The published values (not the holder's fields), or the defaults when absent.
    int Car() const;
    int CarColor() const;
    std::string Nickname() const;
    std::string CarNumber() const;
    std::string CarTuning() const;
    // Publishes the holder's five fields as the player's properties.
    RoomPlayerHolder& Save(engine::net::RoomClient& client);
};
