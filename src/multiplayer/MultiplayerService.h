#pragma once
// The room service inside the game: one client for the whole run, serviced once per frame on the
// main thread (so every callback of the matchmaker and of networked objects runs there), and the
// networked objects of the current room as scene objects.
//
// With no server configured (`--server HOST:PORT`), the first Connect starts a room server inside
// this process on 127.0.0.1 at a free port, so online play works on one machine with no setup;
// a second game on the same machine finds it through BOULEVARD_ROOMS (set it to the printed
// HOST:PORT) or joins its own.
//
// Networked objects: Instantiate asks the server to make a copy of a template ("Cars/Saloon") on
// every client in the room, this one included; each copy becomes a scene object with a
// NetworkView naming its owner, and the components implementing NetworkObject write (on the
// owner's copy) and read (on every other copy) its stream.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomServer.h"

class NetworkView;

class MultiplayerService : public engine::Subsystem {
  public:
    explicit MultiplayerService(engine::Engine& engine);
    ~MultiplayerService() override;

    // The engine's service, or none when the game runs without one.
    static MultiplayerService* Of(engine::Engine& engine);
    // Installs the service on the engine (once); `server` is HOST:PORT or empty for the embedded one.
    static MultiplayerService* Install(engine::Engine& engine, const std::string& server = {});

    engine::net::RoomClient& client() { return client_; }
    const std::string& serverAddress() const { return server_; }
    // The port of the game's own room server, 0 when none runs.
    uint16_t embeddedPort() const { return embedded_ ? embedded_->port() : 0; }

    // Connects with the game version; starts the embedded server first when none is configured.
    bool Connect(const std::string& gameVersion);
    void Disconnect();

    // Makes a networked copy of `prefab` (a template path) on every client of the room.
    uint32_t Instantiate(const std::string& prefab, const engine::Vector3& position, const engine::Quaternion& rotation);
    // The same, with this client's own copy made at once (the server's echo of it is then taken
    // as already there); none when not in a room.
    engine::GameObject* InstantiateLocal(const std::string& prefab, const engine::Vector3& position,
                                         const engine::Quaternion& rotation);
    // The local copies of networked objects, by owner and id.
    NetworkView* Find(int32_t owner, uint32_t id) const;

    // The matchmaker's side of the client's callbacks (connected, joined, players...). The service
    // handles objects and streams itself, then passes every callback on to these.
    engine::net::RoomClient::Callbacks listener;

    // Raised when a networked copy has been made (after its components heard OnNetworkInstantiate).
    engine::Event<engine::GameObject&, const engine::net::NetObject&> onObjectSpawned;

    void OnInput() override;     // reads the network (callbacks run here)
    void OnFrameEnd() override;  // owners write their streams
    void OnSceneUnloading() override;
    int order() const override { return -50; }

  private:
    engine::GameObject* Spawn(const engine::net::NetObject& o);
    void Despawn(int32_t owner, uint32_t id);
    void DespawnAll();
    void Deliver(const engine::net::NetObject& o, const std::vector<uint8_t>& bytes);

    engine::Engine& engine_;
    engine::net::RoomClient client_;
    std::string server_;
    std::unique_ptr<engine::net::RoomServer> embedded_;
    std::map<std::pair<int32_t, uint32_t>, engine::Ref<engine::GameObject>> views_;
};
