/*
 * Bridges the room client and the scene: network callbacks create, update and destroy scene
 * objects, and the state of locally owned objects is sent back. OnInput services the client;
 * announced objects go through Spawn into views_, a map keyed by owner and id, and incoming bytes
 * reach their components through Deliver. At frame end the local actor's objects are serialized
 * into streams. Connect comes before any room use, and starts an in-process server if no address
 * was given.
 */
#include "multiplayer/MultiplayerService.h"

#include <cstdlib>

#include "multiplayer/NetworkObject.h"
#include "multiplayer/NetworkView.h"
#include "platform/core/Log.h"

using engine::Log;
namespace net = engine::net;

MultiplayerService::MultiplayerService(engine::Engine& engine) : engine_(engine) {
    auto& c = client_.callbacks;
    c.connectedToMaster = [this] {
        if (listener.connectedToMaster) listener.connectedToMaster();
    };
    // The copies are despawned before the listener hears of it, so its handler finds no networked
    // objects left in views_; leaving a room keeps the same order.
    c.disconnected = [this](net::DisconnectCause cause) {
        Log::Info(std::string("Rooms: disconnected (") + net::Name(cause) + ")");
        DespawnAll();
        if (listener.disconnected) listener.disconnected(cause);
    };
    c.joinedRoom = [this] {
        if (listener.joinedRoom) listener.joinedRoom();
    };
    c.leftRoom = [this] {
        DespawnAll();
        if (listener.leftRoom) listener.leftRoom();
    };
    c.joinRandomFailed = [this](int32_t code, const std::string& m) {
        if (listener.joinRandomFailed) listener.joinRandomFailed(code, m);
    };
    c.createRoomFailed = [this](int32_t code, const std::string& m) {
        if (listener.createRoomFailed) listener.createRoomFailed(code, m);
    };
    c.playerEntered = [this](const net::NetPlayer& p) {
        if (listener.playerEntered) listener.playerEntered(p);
    };
    c.playerLeft = [this](const net::NetPlayer& p) {
        if (listener.playerLeft) listener.playerLeft(p);
    };
    c.roomPropertiesChanged = [this] {
        if (listener.roomPropertiesChanged) listener.roomPropertiesChanged();
    };
    c.playerPropertiesChanged = [this](const net::NetPlayer& p) {
        if (listener.playerPropertiesChanged) listener.playerPropertiesChanged(p);
    };
    c.objectCreated = [this](const net::NetObject& o) { Spawn(o); };
    c.objectDestroyed = [this](const net::NetObject& o) { Despawn(o.owner, o.id); };
    c.stream = [this](const net::NetObject& o, const std::vector<uint8_t>& bytes) { Deliver(o, bytes); };
}

MultiplayerService::~MultiplayerService() {
    // The client disconnects while an embedded server is still running; the server's thread is
    // stopped after that.
    client_.Disconnect();
    if (embedded_) embedded_->StopThread();
}

MultiplayerService* MultiplayerService::Of(engine::Engine& engine) {
    return engine.GetSubsystem<MultiplayerService>();
}

// An already installed service is returned as it is, and `server` is then ignored. For a new one
// an explicit address wins over BOULEVARD_ROOMS, which is read just when the argument is empty.
MultiplayerService* MultiplayerService::Install(engine::Engine& engine, const std::string& server) {
    if (MultiplayerService* s = Of(engine)) return s;
    auto s = std::make_shared<MultiplayerService>(engine);
    s->server_ = server;
    if (s->server_.empty())
        if (const char* env = std::getenv("BOULEVARD_ROOMS"); env && *env) s->server_ = env;
    MultiplayerService* raw = s.get();
    engine.RegisterSubsystem(s);
    return raw;
}

bool MultiplayerService::Connect(const std::string& gameVersion) {
    // True also covers an attempt still under way, so it does not mean that the connection is up;
    // connectedToMaster reports that.
    if (client_.connected() || client_.connecting()) return true;
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    if (!server_.empty()) {
        // The last colon splits host from port, so a bracketed IPv6 address works: "[::1]:5000"
        // gives host "::1" and port 5000.
        const size_t colon = server_.rfind(':');
        host = server_.substr(0, colon);
        if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
        port = static_cast<uint16_t>(std::atoi(server_.c_str() + colon + 1));
    } else {
        if (!embedded_) {
            embedded_ = std::make_unique<net::RoomServer>();
            std::string error;
            if (!embedded_->Start(&error)) {
                Log::Error("Rooms: cannot start the game's own room server: " + error);
                // Dropping the failed server lets the next Connect try afresh; one that started is
                // kept and reused by later calls.
                embedded_.reset();
                return false;
            }
            embedded_->RunInThread();
            Log::Info("Rooms: the game's own room server runs on 127.0.0.1:" + std::to_string(embedded_->port()) +
                      " (BOULEVARD_ROOMS=127.0.0.1:" + std::to_string(embedded_->port()) + " lets a second game join it)");
        }
        port = embedded_->port();
    }
    Log::Info("Rooms: connecting to " + host + ":" + std::to_string(port));
    return client_.Connect(host, port, gameVersion);
}

void MultiplayerService::Disconnect() {
    client_.Disconnect();
}

uint32_t MultiplayerService::Instantiate(const std::string& prefab, const engine::Vector3& position,
                                         const engine::Quaternion& rotation) {
    net::Pose pose{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    return client_.Instantiate(prefab, pose);
}

// An entry can remain after its object has gone, so an empty reference counts as not found.
NetworkView* MultiplayerService::Find(int32_t owner, uint32_t id) const {
    auto it = views_.find({owner, id});
    if (it == views_.end() || !it->second) return nullptr;
    return it->second->GetComponent<NetworkView>();
}

engine::GameObject* MultiplayerService::InstantiateLocal(const std::string& prefab, const engine::Vector3& position,
                                                         const engine::Quaternion& rotation) {
    const uint32_t id = Instantiate(prefab, position, rotation);
    if (id == 0) return nullptr;
    // Describes the object under the same owner and id as the server's echo, so that Spawn finds
    // the entry in views_ when the echo arrives and returns this copy instead of making a second
    // one.
    net::NetObject o;
    o.owner = client_.localActor();
    o.id = id;
    o.prefab = prefab;
    o.pose = net::Pose{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    o.mine = true;
    return Spawn(o);
}

// Returns the existing copy if the key is known and its object still lives; an entry with an empty
// reference is replaced by a new copy. Without a template nothing is registered, so later streams
// for the object are ignored by Deliver.
engine::GameObject* MultiplayerService::Spawn(const net::NetObject& o) {
    if (auto it = views_.find({o.owner, o.id}); it != views_.end() && it->second) return it->second.get();  // made here already
    engine::GameObject* original = engine_.resources().Load(o.prefab);
    if (!original) {
        Log::Error("Rooms: no template \"" + o.prefab + "\" for a networked object of actor " + std::to_string(o.owner));
        return nullptr;
    }
    const engine::Vector3 pos(o.pose.px, o.pose.py, o.pose.pz);
    // The quaternion constructor takes w first, while Pose lists it last.
    engine::Quaternion rot(o.pose.rw, o.pose.rx, o.pose.ry, o.pose.rz);
    // The pose comes from the network and may not be of unit length: w = 2 with x, y, z = 0
    // becomes w = 1. A length near zero cannot be normalized, so it turns into no rotation.
    rot = glm::length(rot) > 1e-6f ? glm::normalize(rot) : engine::Quaternion(1.f, 0.f, 0.f, 0.f);
    // The view goes on before the copy wakes, so its components know whose copy they are.
    engine::GameObject* go = engine_.Instantiate(*original, pos, rot);
    auto* view = go->GetComponent<NetworkView>();
    if (!view) view = go->AddComponent<NetworkView>();
    view->owner = o.owner;
    view->id = o.id;
    view->isMine = o.mine;
    view->prefab = o.prefab;
    // The view is filled in and registered before the listeners run, so they can read its owner
    // and reach the copy through Find.
    views_[{o.owner, o.id}] = go;
    for (auto& c : go->components())
        if (auto* l = dynamic_cast<NetworkInstantiateListener*>(c.get())) l->OnNetworkInstantiate(*view);
    onObjectSpawned.Invoke(*go, o);
    return go;
}

void MultiplayerService::Despawn(int32_t owner, uint32_t id) {
    auto it = views_.find({owner, id});
    if (it == views_.end()) return;
    if (engine::GameObject* go = it->second.get()) engine_.Destroy(go);
    views_.erase(it);
}

void MultiplayerService::DespawnAll() {
    for (auto& [key, ref] : views_)
        if (engine::GameObject* go = ref.get()) engine_.Destroy(go);
    views_.clear();
}

// The components read one shared stream in component order, skipping disabled ones, just as
// OnFrameEnd writes it. The owner's copy and this one therefore need the same enabled
// NetworkObjects in the same order, or one component would read another's bytes.
void MultiplayerService::Deliver(const net::NetObject& o, const std::vector<uint8_t>& bytes) {
    auto it = views_.find({o.owner, o.id});
    if (it == views_.end() || !it->second) return;
    NetworkStream stream(bytes);
    for (auto& c : it->second->components()) {
        auto* n = dynamic_cast<NetworkObject*>(c.get());
        if (!n || !n->enabled()) continue;
        n->OnSerialize(stream);
        // After a failed read the position in the stream means nothing to the components that
        // follow, so they are not called.
        if (!stream.ok()) {
            Log::Warning("Rooms: a broken update for " + it->second->name() + " from actor " + std::to_string(o.owner) +
                         "; dropped");
            return;
        }
    }
}

void MultiplayerService::OnInput() {
    client_.Service();
}

void MultiplayerService::OnFrameEnd() {
    if (!client_.inRoom()) return;
    for (auto& [key, ref] : views_) {
        engine::GameObject* go = ref.get();
        // Another actor's copies are skipped, as their state comes from their owner's stream.
        if (!go || key.first != client_.localActor()) continue;
        NetworkStream stream;
        bool any = false;
        for (auto& c : go->components())
            if (auto* n = dynamic_cast<NetworkObject*>(c.get()); n && n->enabled()) {
                n->OnSerialize(stream);
                any = true;
            }
        // An object without an enabled NetworkObject sets no stream at all, rather than an empty
        // one.
        if (any) client_.SetStream(key.second, stream.bytes());
    }
}

void MultiplayerService::OnSceneUnloading() {
    // Unlike DespawnAll this destroys nothing itself; streams that still arrive for the old ids
    // find no entry and are ignored.
    views_.clear();  // the scene's objects go; the room stays
}
