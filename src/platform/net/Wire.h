#pragma once
// The room service's wire format, shared by client and server.
//
// A packet is a batch: one or more messages, each a 16-bit little-endian length and that many bytes.
// A message starts with its type byte. Numbers are little-endian; a text is a 16-bit length and
// UTF-8 bytes; a property table is a count byte and (key text, value) pairs, a value being a kind
// byte (0 int32, 1 float, 2 bool, 3 text) and its data. Readers check every length against what is
// left, so a truncated or padded message is refused, never read past.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::net {

constexpr uint16_t kProtocolVersion = 2;  // 2: redirects to the process hosting a room
constexpr size_t kMaxPacketBytes = 8 * 1024;  // client and server refuse anything larger
constexpr int kControlChannel = 0;            // reliable, ordered
constexpr int kStreamChannel = 1;             // unreliable, sequenced

using PropertyValue = std::variant<int32_t, float, bool, std::string>;
using Properties = std::map<std::string, PropertyValue>;

std::string ToText(const PropertyValue& v);

enum class MessageType : uint8_t {
    // client -> server
    Hello = 1,          // u16 protocol, text game version
    JoinRandom = 2,     // props expected, u8 max players (0: any)
    CreateRoom = 3,     // props, u8 count + texts lobby keys, u8 max players (0: no limit)
    LeaveRoom = 4,      //
    SetRoomProps = 5,   // props (merged into the room's)
    SetPlayerProps = 6, // props (merged into the sender's)
    Instantiate = 7,    // u32 object id, text prefab, 7 floats pose, bytes data
    Destroy = 8,        // u32 object id
    Stream = 9,         // u32 object id, bytes
    JoinHeld = 10,      // u32 room id, text ticket: the place a Redirect held
    // server -> client
    Welcome = 32,          // i32 actor number
    Joined = 33,           // u32 room id, u8 max players, props room, u16 count + (i32 actor, props)
    JoinRandomFailed = 34, // i32 code, text message
    CreateFailed = 35,     // i32 code, text message
    Left = 36,             //
    PlayerEntered = 37,    // i32 actor, props
    PlayerLeft = 38,       // i32 actor
    RoomProps = 39,        // props (the whole table after the change)
    PlayerProps = 40,      // i32 actor, props (the whole table)
    Instantiated = 41,     // i32 owner, u32 object id, text prefab, 7 floats pose, bytes data
    Destroyed = 42,        // i32 owner, u32 object id
    StreamFrom = 43,       // i32 owner, u32 object id, bytes
    Refused = 44,          // i32 code, text message (the server then closes the connection)
    Redirect = 45,         // text host, u16 port, u32 room id, text ticket: the room is on that server
};

// Causes carried by Refused and reported by the client as disconnect causes.
enum class RefuseCode : int32_t {
    None = 0,
    ProtocolMismatch = 1,
    Malformed = 2,
    Flooding = 3,
    NoHello = 4,
    ServerFull = 5,
    TooManyConnections = 6,  // from one address
};

struct Pose {
    float px = 0, py = 0, pz = 0;
    float rx = 0, ry = 0, rz = 0, rw = 1;
};

class Writer {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Text(const std::string& s);  // cut at 65535 bytes
    void Bytes(const std::vector<uint8_t>& b);
    void Props(const Properties& p);  // at most 255 entries are written
    void PoseOf(const Pose& p);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);  // refuses NaN and infinities
    bool Text(std::string& s, size_t maxBytes = 65535);
    bool Bytes(std::vector<uint8_t>& b, size_t maxBytes = kMaxPacketBytes);
    bool Props(Properties& p);
    bool PoseOf(Pose& p);
    bool AtEnd() const { return p_ == end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Splits a batch into its messages; false when the framing is broken (a length past the end, an
// empty message). `out` then holds what came before the fault.
bool SplitBatch(const uint8_t* data, size_t size, std::vector<std::pair<const uint8_t*, size_t>>& out);
// Appends one message to a batch.
void AppendToBatch(std::vector<uint8_t>& batch, const std::vector<uint8_t>& message);

}  // namespace engine::net
