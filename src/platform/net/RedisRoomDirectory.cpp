/*
 * Keeps one lobby of rooms in Redis for several server processes, each known by its advertised
 * address. Changes to the lobby are Lua scripts sent through Run, and Redis runs a script as one
 * step, so two servers cannot both take a room's last place. Open comes first; Tick then keeps
 * this process marked alive and returns true when its rooms must be handed to Relist. A player
 * sent to another server's room carries a ticket, which that server turns into a counted place
 * with Claim. All calls share the one connection in context_ and block on it, with no locking
 * here.
 */
#include "platform/net/RedisRoomDirectory.h"

#include <hiredis.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/core/Log.h"

namespace engine::net {

namespace {

// Shared by every script: ARGV[1] is the key prefix.
const char* kPrelude = R"lua(
local P = ARGV[1]
local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function drop_room(id)
  local rk = P .. 'room:' .. id
  local r = redis.call('HMGET', rk, 'host', 'version')
  if r[1] then
    redis.call('ZREM', P .. 'open:' .. r[2], id)
    redis.call('SREM', P .. 'host:' .. r[1], id)
  end
  redis.call('DEL', rk, P .. 'pending:' .. id)
end
local function forget_host(h)
  local ids = redis.call('SMEMBERS', P .. 'host:' .. h)
  for _, id in ipairs(ids) do drop_room(id) end
  redis.call('DEL', P .. 'host:' .. h)
  redis.call('SREM', P .. 'hosts', h)
  return #ids
end
)lua";

// ARGV: prefix, game version, size wanted (0 any), this host, ticket, ticket ms, then key/value pairs.
// Returns {room id, host} or nil. Held places count against the size until claimed or expired.
const char* kJoin = R"lua(
local version, want, me, ticket, ttl = ARGV[2], tonumber(ARGV[3]), ARGV[4], ARGV[5], tonumber(ARGV[6])
local open = P .. 'open:' .. version
local now = now_ms()
local start = 0
while true do
  local ids = redis.call('ZRANGE', open, start, start + 255)
  if #ids == 0 then return false end
  for _, id in ipairs(ids) do
    local rk = P .. 'room:' .. id
    local r = redis.call('HMGET', rk, 'host', 'max', 'players')
    if r[1] then
      local max, players = tonumber(r[2]), tonumber(r[3])
      local fits = want == 0 or max == want
      local i = 7
      while fits and i < #ARGV do
        if redis.call('HGET', rk, 'p:' .. ARGV[i]) ~= ARGV[i + 1] then fits = false end
        i = i + 2
      end
      if fits then
        local pk = P .. 'pending:' .. id
        redis.call('ZREMRANGEBYSCORE', pk, '-inf', now)
        if max == 0 or players + redis.call('ZCARD', pk) < max then
          if r[1] == me then
            players = players + 1
            redis.call('HSET', rk, 'players', players)
            if max ~= 0 and players >= max then redis.call('ZREM', open, id) end
          else
            redis.call('ZADD', pk, now + ttl, ticket)
          end
          return {id, r[1]}
        end
      end
    end
  end
  start = start + 256
end
)lua";

// ARGV: prefix, room id, ticket, this host. 1 when the held place was there and is now taken.
const char* kClaim = R"lua(
local id, ticket, me = ARGV[2], ARGV[3], ARGV[4]
local rk = P .. 'room:' .. id
local r = redis.call('HMGET', rk, 'host', 'max', 'players', 'version')
if r[1] ~= me then return 0 end
local pk = P .. 'pending:' .. id
redis.call('ZREMRANGEBYSCORE', pk, '-inf', now_ms())
if redis.call('ZREM', pk, ticket) == 0 then return 0 end
local max, players = tonumber(r[2]), tonumber(r[3]) + 1
redis.call('HSET', rk, 'players', players)
if max ~= 0 and players >= max then redis.call('ZREM', P .. 'open:' .. r[4], id) end
return 1
)lua";

// ARGV: prefix, this host, game version, size, the highest id this host knows, then key/value
// pairs. Returns the new room's id (above the known one, should Redis have forgotten the count).
const char* kCreate = R"lua(
local me, version, max, floor = ARGV[2], ARGV[3], tonumber(ARGV[4]), tonumber(ARGV[5])
if tonumber(redis.call('GET', P .. 'next_room') or '0') < floor then redis.call('SET', P .. 'next_room', floor) end
local id, rk
repeat
  id = redis.call('INCR', P .. 'next_room')
  rk = P .. 'room:' .. id
until redis.call('EXISTS', rk) == 0
redis.call('HSET', rk, 'host', me, 'version', version, 'max', max, 'players', 1)
for i = 6, #ARGV - 1, 2 do redis.call('HSET', rk, 'p:' .. ARGV[i], ARGV[i + 1]) end
redis.call('SADD', P .. 'host:' .. me, id)
redis.call('SADD', P .. 'hosts', me)
if max == 0 or max > 1 then redis.call('ZADD', P .. 'open:' .. version, id, id) end
return id
)lua";

// ARGV: prefix, room id, this host. Returns the players left (0: the room is gone).
const char* kLeave = R"lua(
local id, me = ARGV[2], ARGV[3]
local rk = P .. 'room:' .. id
local r = redis.call('HMGET', rk, 'host', 'max', 'players', 'version')
if r[1] ~= me then return -1 end
local max, players = tonumber(r[2]), tonumber(r[3]) - 1
if players <= 0 then
  drop_room(id)
  return 0
end
redis.call('HSET', rk, 'players', players)
if max == 0 or players < max then redis.call('ZADD', P .. 'open:' .. r[4], id, id) end
return players
)lua";

// ARGV: prefix, room id, this host, then key/value pairs replacing the listed ones.
const char* kUpdate = R"lua(
local rk = P .. 'room:' .. ARGV[2]
if redis.call('HGET', rk, 'host') ~= ARGV[3] then return 0 end
for _, f in ipairs(redis.call('HKEYS', rk)) do
  if string.sub(f, 1, 2) == 'p:' then redis.call('HDEL', rk, f) end
end
for i = 4, #ARGV - 1, 2 do redis.call('HSET', rk, 'p:' .. ARGV[i], ARGV[i + 1]) end
return 1
)lua";

// ARGV: prefix, this host, this process's token, ms to live, "open" or "beat".
// Returns {state, rooms swept}: state -1 another live process has this address (open), 1 this
// process had been taken for dead (beat), 0 otherwise.
const char* kBeat = R"lua(
local me, token, ttl, mode = ARGV[2], ARGV[3], tonumber(ARGV[4]), ARGV[5]
local alive = P .. 'alive:' .. me
local was = redis.call('GET', alive)
if mode == 'open' then
  if was and was ~= token then return {-1, 0} end
  forget_host(me)
end
redis.call('SET', alive, token, 'PX', ttl)
redis.call('SADD', P .. 'hosts', me)
local swept = 0
for _, h in ipairs(redis.call('SMEMBERS', P .. 'hosts')) do
  if redis.call('EXISTS', P .. 'alive:' .. h) == 0 then swept = swept + forget_host(h) end
end
local lost = 0
if mode == 'beat' and was ~= token then lost = 1 end
return {lost, swept}
)lua";

// ARGV: prefix, this host, this process's token. This process's rooms leave with it.
const char* kBye = R"lua(
if redis.call('GET', P .. 'alive:' .. ARGV[2]) == ARGV[3] then
  forget_host(ARGV[2])
  redis.call('DEL', P .. 'alive:' .. ARGV[2])
end
return 1
)lua";

// ARGV: prefix, this host, room id, game version, size, players, then key/value pairs. 0 when the id
// has meanwhile gone to another process's room (which is left alone).
const char* kRelist = R"lua(
local me, id, version, max, players = ARGV[2], ARGV[3], ARGV[4], tonumber(ARGV[5]), tonumber(ARGV[6])
local rk = P .. 'room:' .. id
local owner = redis.call('HGET', rk, 'host')
if owner and owner ~= me then return 0 end
redis.call('DEL', rk)
redis.call('HSET', rk, 'host', me, 'version', version, 'max', max, 'players', players)
for i = 7, #ARGV - 1, 2 do redis.call('HSET', rk, 'p:' .. ARGV[i], ARGV[i + 1]) end
redis.call('SADD', P .. 'host:' .. me, id)
redis.call('SADD', P .. 'hosts', me)
if max == 0 or players < max then redis.call('ZADD', P .. 'open:' .. version, id, id) end
if tonumber(redis.call('GET', P .. 'next_room') or '0') < tonumber(id) then
  redis.call('SET', P .. 'next_room', id)
end
return 1
)lua";

// The position is the script's number: Run indexes this array and sha_ with the same Script value,
// so a new script must be added at the matching place in both lists. Inside the member functions
// kJoin, kBeat and the rest name those Script values, not the strings above.
const char* const kScripts[] = {kJoin, kClaim, kCreate, kLeave, kUpdate, kBeat, kBye, kRelist};

// Gives 32 hex characters from four 32-bit draws. The result serves as the process's token in its
// alive key and as a ticket in a room's pending set, and both uses rely on two results not being
// equal.
std::string RandomToken() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const uint32_t v = rd();
        // Lowest four bits first, so 0x1A becomes "a1000000"; the order is of no matter, as tokens
        // are compared only as whole strings.
        for (int b = 0; b < 8; ++b) s.push_back(hex[(v >> (b * 4)) & 15]);
    }
    return s;
}

// A steady clock, so setting the system time disturbs neither the heartbeat nor the pause between
// connection attempts. It means nothing to other machines; ticket expiry uses Redis's own TIME
// inside the scripts.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long long Ms(double seconds) {
    return static_cast<long long>(std::llround(seconds * 1000));
}

}  // namespace

// Frees nested elements too, so text taken from a reply must be copied before its Reply goes out
// of scope.
void RedisRoomDirectory::ReplyFree::operator()(redisReply* r) const {
    freeReplyObject(r);
}

RedisRoomDirectory::RedisRoomDirectory(RedisDirectoryOptions options)
    : options_(std::move(options)), token_(RandomToken()) {}

// Closes the connection but leaves the rooms listed. Close takes them out at once; without it they
// stay until the alive key expires and some server's beat sweeps them.
RedisRoomDirectory::~RedisRoomDirectory() {
    if (context_) redisFree(context_);
}

// The leading letter keeps kinds apart, because the join script compares encoded values as plain
// strings: whole number 1 is "i1", float 1 is "f1", true is "b1" and the text "1" is "s1".
// Changing the form would stop servers running the old and the new form from matching each other's
// rooms.
std::string RedisRoomDirectory::Encode(const PropertyValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return "i" + std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        // Nine digits tell every float apart; -0 equals 0 as the in-process lobby compares them.
        const float v = *f == 0.0f ? 0.0f : *f;
        char text[32];
        std::snprintf(text, sizeof text, "f%.9g", static_cast<double>(v));
        return text;
    }
    if (auto* b = std::get_if<bool>(&value)) return *b ? "b1" : "b0";
    return "s" + std::get<std::string>(value);
}

// Expects context_ to be null, since it is overwritten without being freed. The attempt time is
// noted before anything can fail, so a failed attempt also starts the one-second pause that Run
// observes. On success sha_ holds the digest of each loaded script; on failure context_ is null
// again.
bool RedisRoomDirectory::Connect(std::string* error) {
    lastConnectTry_ = Seconds();
    const auto usec = static_cast<long>(options_.timeoutSeconds * 1e6);
    // Splits into whole seconds and the rest: 1.5 s is 1500000, giving 1 s and 500000
    // microseconds.
    timeval timeout{usec / 1000000, usec % 1000000};
    context_ = redisConnectWithTimeout(options_.redisHost.c_str(), options_.redisPort, timeout);
    const std::string where = options_.redisHost + ":" + std::to_string(options_.redisPort);
    if (!context_ || context_->err) {
        // The message is built before the context is freed, because errstr lives inside it.
        // hiredis reports most connection failures through a context with err set, which still has
        // to be freed.
        const std::string why = "cannot reach Redis at " + where + ": " + (context_ ? context_->errstr : "out of memory");
        if (context_) redisFree(context_);
        context_ = nullptr;
        if (error) *error = why;
        return false;
    }
    // The timeout given above covers connecting; this one bounds the reads and writes of later
    // commands, so a silent Redis cannot hold the caller forever.
    redisSetTimeout(context_, timeout);
    for (int s = 0; s < kScriptCount; ++s) {
        // The helpers are joined to every script because a Redis script cannot call functions
        // defined in another. Run must send exactly the same text with EVAL, or the digest kept
        // here would not match it.
        Reply r = Command({"SCRIPT", "LOAD", std::string(kPrelude) + kScripts[s]});
        if (!r || r->type != REDIS_REPLY_STRING) {
            const std::string why = "Redis at " + where + " refused the lobby scripts" +
                                    (r && r->type == REDIS_REPLY_ERROR ? std::string(": ") + r->str : std::string());
            // Does nothing if Command has already dropped the connection, which is the case when
            // the reply is null.
            Disconnect(why);
            if (error) *error = why;
            return false;
        }
        sha_[s] = r->str;
    }
    return true;
}

// Logs once per loss, as later calls find no context and return. Rooms already being played are
// not touched here; Run tries to connect again.
void RedisRoomDirectory::Disconnect(const std::string& why) {
    if (!context_) return;
    Log::Error("Rooms: lost the room directory (" + why + "); joins and new rooms fail until it is back");
    redisFree(context_);
    context_ = nullptr;
}

// Null means no connection or one that broke during the call; an error answered by Redis comes
// back as a non-null reply of type REDIS_REPLY_ERROR. Lengths are passed along with the pointers,
// so spaces and zero bytes in a text stay within one argument. The pointers refer into args, which
// must stay unchanged until the call returns.
RedisRoomDirectory::Reply RedisRoomDirectory::Command(const std::vector<std::string>& args) {
    if (!context_) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // After such a failure hiredis does not allow the context to be used again, so it is dropped.
    // The const std::string& parameter makes a copy of errstr, which therefore outlives the freed
    // context.
    if (!raw) {
        Disconnect(context_->errstr);
        return nullptr;
    }
    return Reply(raw);
}

// Runs one script and returns its reply, or null when there is no connection, the connection
// breaks or Redis answers with an error. A call cut off by a broken connection is not sent again,
// since the script may already have run and a repeated join or leave would count twice.
RedisRoomDirectory::Reply RedisRoomDirectory::Run(Script script, const std::vector<std::string>& args) {
    // Connecting can block for the whole timeout, so while Redis is down it is tried at most once
    // a second and calls in between fail at once.
    if (!context_ && Seconds() - lastConnectTry_ >= 1) {
        std::string error;
        if (Connect(&error)) Log::Info("Rooms: the room directory is back");
    }
    if (!context_) return nullptr;
    // The "0" says that no key names follow, so everything lands in ARGV: the prefix is ARGV[1]
    // and the first entry of args is ARGV[2].
    std::vector<std::string> call{"EVALSHA", sha_[script], "0", options_.prefix};
    call.insert(call.end(), args.begin(), args.end());
    Reply r = Command(call);
    // Sending again is harmless in this case, because NOSCRIPT means that nothing was run.
    if (r && r->type == REDIS_REPLY_ERROR && std::string(r->str).rfind("NOSCRIPT", 0) == 0) {
        // Redis restarted and forgot the scripts: send the source, which loads it again.
        call[0] = "EVAL";
        call[1] = std::string(kPrelude) + kScripts[script];
        r = Command(call);
    }
    if (r && r->type == REDIS_REPLY_ERROR) {
        Log::Error(std::string("Rooms: the room directory refused a call: ") + r->str);
        return nullptr;
    }
    return r;
}

// Adds key, value, key, value, which the scripts read in steps of two, so pairs must come last in
// args. The scripts store them as "p:" fields, which keeps a property called "host" apart from the
// room's own host field.
void RedisRoomDirectory::AppendPairs(std::vector<std::string>& args, const Properties& props) const {
    for (const auto& [key, value] : props) {
        args.push_back(key);
        args.push_back(Encode(value));
    }
}

// Claims the advertised address for this process. The script refuses while the alive key holds
// another token, and otherwise drops whatever rooms an earlier run left under that address. The
// token is new in each object, so a server restarted after a crash is refused until the old key
// runs out, up to deadAfterSeconds. Calling this again with rooms open would drop them from the
// lobby.
bool RedisRoomDirectory::Open(std::string* error) {
    std::string host;
    uint16_t port = 0;
    if (!ParseHostPort(options_.advertise, host, port)) {
        if (error) *error = "the advertised address must be HOST:PORT, not '" + options_.advertise + "'";
        return false;
    }
    if (!context_ && !Connect(error)) return false;
    Reply r = Run(kBeat, {options_.advertise, token_, std::to_string(Ms(options_.deadAfterSeconds)), "open"});
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) {
        if (error) *error = "the room directory did not answer";
        return false;
    }
    if (r->element[0]->integer == -1) {
        if (error) *error = "another live server already advertises " + options_.advertise;
        return false;
    }
    // The script has just set the alive key, so the first beat is due one full interval from now.
    lastBeat_ = Seconds();
    opened_ = true;
    Log::Info("Rooms: sharing the lobby through Redis at " + options_.redisHost + ":" +
              std::to_string(options_.redisPort) + " as " + options_.advertise);
    return true;
}

// Lists a new room and returns its id, or 0 on failure. The room starts with one player, so its
// creator must not be counted again, and a room for one is never put on the open list. highestId_
// guards against a Redis that lost its counter: with 41 known here and no counter there, the
// script sets 41 and hands out 42.
uint32_t RedisRoomDirectory::Create(const std::string& gameVersion, uint8_t maxPlayers, const Properties& listed) {
    std::vector<std::string> args{options_.advertise, gameVersion, std::to_string(maxPlayers),
                                  std::to_string(highestId_)};
    AppendPairs(args, listed);
    Reply r = Run(kCreate, args);
    if (!r || r->type != REDIS_REPLY_INTEGER || r->integer <= 0 || r->integer > UINT32_MAX) return 0;
    highestId_ = std::max<uint32_t>(highestId_, static_cast<uint32_t>(r->integer));
    return static_cast<uint32_t>(r->integer);
}

// Takes the first room that fits, by lowest id, among the open rooms of this version; maxPlayers 0
// accepts every size. The room must have all the expected values but may have others. Held places
// count: a room for 4 with 2 players and 1 ticket has space, and with 2 tickets it is passed over.
std::optional<RoomPlacement> RedisRoomDirectory::JoinRandom(const std::string& gameVersion, const Properties& expected,
                                                            uint8_t maxPlayers) {
    RoomPlacement placement;
    placement.ticket = RandomToken();
    std::vector<std::string> args{gameVersion, std::to_string(maxPlayers), options_.advertise, placement.ticket,
                                  std::to_string(Ms(options_.ticketSeconds))};
    // The pairs must start at ARGV[7], right after the prefix and the five values above, because
    // the script begins reading there.
    AppendPairs(args, expected);
    Reply r = Run(kJoin, args);
    // When no room fits, the script's false arrives as a nil reply and fails this test, so the
    // caller cannot tell "no room" from "no directory".
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[0]->type != REDIS_REPLY_STRING ||
        r->element[1]->type != REDIS_REPLY_STRING)
        return std::nullopt;
    placement.room = static_cast<uint32_t>(std::strtoul(r->element[0]->str, nullptr, 10));
    placement.host = r->element[1]->str;
    // For a room of this server the script has already counted the player and stored no ticket.
    // The empty host and ticket tell the caller so, and Claim must not follow.
    if (placement.host == options_.advertise) {
        placement.host.clear();
        placement.ticket.clear();
    }
    return placement;
}

// Run by the server that hosts the room when a player arrives with a ticket. Expired tickets are
// removed before the lookup, so a late one fails, and a successful claim removes the ticket, so it
// works once. The player is counted here and not in JoinRandom, and the room leaves the open list
// once full.
bool RedisRoomDirectory::Claim(uint32_t room, const std::string& ticket) {
    Reply r = Run(kClaim, {std::to_string(room), ticket, options_.advertise});
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

// Takes one player off the count. A full room for 4 drops to 3 and goes back on the open list; a
// room that reaches 0 is deleted with its held places, so tickets still out for it can no longer
// be claimed.
void RedisRoomDirectory::Left(uint32_t room) {
    Run(kLeave, {std::to_string(room), options_.advertise});
}

// Replaces the whole listed set: the script deletes every "p:" field before writing, so a property
// left out of listed disappears from the lobby.
void RedisRoomDirectory::Update(uint32_t room, const Properties& listed) {
    std::vector<std::string> args{std::to_string(room), options_.advertise};
    AppendPairs(args, listed);
    Run(kUpdate, args);
}

// Sends a beat once heartbeatSeconds have passed by the steady clock; the argument is not used.
// Each beat renews this server's alive key and clears the rooms of servers whose key has expired.
// True means this server's own key was gone or held another token, so its rooms have to go through
// Relist. That is reported once, since the same beat writes the token back.
bool RedisRoomDirectory::Tick(double) {
    if (!opened_) return false;
    const double now = Seconds();
    if (now - lastBeat_ < options_.heartbeatSeconds) return false;
    // Set before the call, so a failed beat waits a full interval instead of being repeated on
    // every tick.
    lastBeat_ = now;
    // The key's life must be longer than the interval, or it would lapse between beats. With beats
    // 5 s apart and 20 s to live, two missed in a row still leave it alive at the third.
    Reply r = Run(kBeat, {options_.advertise, token_, std::to_string(Ms(options_.deadAfterSeconds)), "beat"});
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) return false;
    if (r->element[1]->integer > 0)
        Log::Info("Rooms: cleared " + std::to_string(r->element[1]->integer) + " rooms of servers that stopped answering");
    if (r->element[0]->integer != 1) return false;
    Log::Warning("Rooms: the room directory had lost this server (" + options_.advertise + "); listing its rooms again");
    return true;
}

// Writes this server's rooms back from its own records after Tick returned true; player counts and
// properties come from the caller, not from Redis. A room is listed as open only if it has space
// or no limit.
void RedisRoomDirectory::Relist(const std::vector<HostedRoom>& rooms) {
    for (const HostedRoom& room : rooms) {
        // Raised even if the listing then fails, so that a later Create cannot hand out the id of
        // a room still running here.
        highestId_ = std::max(highestId_, room.id);
        std::vector<std::string> args{options_.advertise, std::to_string(room.id), room.gameVersion,
                                      std::to_string(room.maxPlayers), std::to_string(room.players)};
        AppendPairs(args, room.listed);
        Reply r = Run(kRelist, args);
        if (r && r->type == REDIS_REPLY_INTEGER && r->integer == 0)
            Log::Error("Rooms: room " + std::to_string(room.id) +
                       " was given to another server's room meanwhile; it stays out of the lobby");
    }
}

// Takes this server and its rooms out of the lobby. Clearing opened_ first makes a second call
// harmless and stops Tick, whose next beat would set the alive key again. The script compares the
// token, so if another process has since taken over the address, its rooms are left alone.
void RedisRoomDirectory::Close() {
    if (!opened_) return;
    opened_ = false;
    Run(kBye, {options_.advertise, token_});
}

}  // namespace engine::net
