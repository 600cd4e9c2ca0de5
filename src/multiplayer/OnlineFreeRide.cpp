/*
 * Runs online free ride from matchmaker events. StartOnline connects, a failed or empty join shows
 * the nickname panel, and OnNicknameEntered publishes the player's properties before it asks for a
 * room. ROOM_JOINED then picks a spawn point and passes it to the game controller. The controller
 * is held by a reference that may be empty, so the handlers fetch it again and return when it is
 * gone.
 */
#include "multiplayer/OnlineFreeRide.h"

#include "app/RkScene.h"
#include "app/SceneLoader.h"
#include "garage/TuningController.h"
#include "modes/GameController3.h"
#include "modes/GuiController3.h"
#include "modes/SpawnPointController.h"
#include "multiplayer/MultiplayerService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/InputField.h"
#include "profile/PlayerInfo.h"

using engine::Log;

namespace {
// Panels are optional: an empty reference is skipped.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void OnlineFreeRide::Awake() {
    RegisterMessage("OnNicknameEntered", [this](const std::any&) { OnNicknameEntered(); });
    game_ = gameObject().GetComponent<GameController3>();
}

bool OnlineFreeRide::StartOnline(GameController3& game) {
    game_ = &game;
    if (!service()) return false;  // a game without the room service plays offline
    // The driving screen's "players around" count: the other players in the room.
    engine::Engine* e = &engine();
    // The callback captures the engine, not this component, and looks up the service on each call,
    // so it follows room changes. It gives -1 when there is no service or no room.
    GuiController3::PlayersInRoom() = [e]() -> int {
        MultiplayerService* s = MultiplayerService::Of(*e);
        return s && s->client().room() ? s->client().room()->playerCount() : -1;
    };
    return Connect();
}

void OnlineFreeRide::StopOnline() {
    Disconnect();
}

engine::GameObject* OnlineFreeRide::CreateOnlineCar(engine::GameObject& carTemplate, const engine::Vector3& position,
                                                    const engine::Quaternion& rotation) {
    MultiplayerService* s = service();
    if (!s || !s->client().inRoom()) {
        Log::Error("Online free ride: not in a room; the car is made here only");
        return engine().Instantiate(carTemplate, position, rotation);
    }
    // The service takes a path, not the template itself: a template named "Truck" is requested as
    // "Cars/Truck".
    return s->InstantiateLocal("Cars/" + carTemplate.name(), position, rotation);
}

void OnlineFreeRide::OnNicknameEntered() {
    GameController3* g = game();
    if (!g) return;
    // Stored first, because the publishing below reads the nickname back from PlayerInfo and not
    // from the field.
    if (auto* field = g->nicknameField.get()) PlayerInfo::SetNickname(field->text());
    MultiplayerService* s = service();
    if (!s) return;
    // Published before the join is requested. While the client is not connected there is no
    // holder, so this step is skipped but JoinRace still runs.
    if (auto holder = RoomMatchmaker::Player(s->client())) {
        holder->nickname = PlayerInfo::Nickname();
        holder->carIndex = PlayerInfo::CurrentCarIndex();
        holder->carColorIndex = PlayerInfo::CurrentCarColorIndex();
        holder->carNumber = PlayerInfo::CurrentCarNumber();
        // Looked up by the holder's carIndex, which must already be set above.
        holder->carTuning = TuningController::StoredConfig(holder->carIndex);
        holder->Save(s->client());
    }
    // The scene name becomes the room's map property, so the join asks for rooms of this same
    // scene. The limit travels as a uint8_t, so freeRidePlayers must lie within 0 to 255.
    JoinRace(RoomType::FREE_RIDE, engine().scenes().activeScene().name, static_cast<uint8_t>(g->freeRidePlayers));
    Show(g->preloader, true);
}

void OnlineFreeRide::OnMatchmakerEvent(MatchmakerEventType e, const std::any& arg) {
    RoomMatchmakerBehaviour::OnMatchmakerEvent(e, arg);
    GameController3* g = game();
    if (!g) return;
    switch (e) {
        case MatchmakerEventType::FAIL_TO_JOIN_ROOM:
        case MatchmakerEventType::FAIL_TO_CREATE_ROOM:
            // Undoes the preloader shown by OnNicknameEntered, so the player can confirm the
            // nickname again and retry.
            Show(g->preloader, false);
            Show(g->nicknameUI, true);
            break;
        case MatchmakerEventType::ROOM_JOINED: {
            Show(g->multiplayerCanvas, false);
            Show(g->commonCanvas, true);
            Show(g->nicknameUI, false);
            engine::Transform* points = g->multiplayerSpawnPoints.get();
            engine::Vector3 pos(0.f);
            engine::Quaternion rot = engine::IdentityRotation();
            if (points && points->childCount() > 0) {
                const auto& children = points->children();
                // A free point, drawn at random; when every point is taken, any point (the car is
                // put on the nearest road if it lands on another).
                engine::Transform* chosen = nullptr;
                // Draws can repeat, so the cap of 64 ends the search even when no point is free. A
                // point without a SpawnPointController counts as free.
                for (int attempt = 0; attempt < 64 && !chosen; ++attempt) {
                    engine::Transform* t = children[static_cast<size_t>(engine().RandomRange(0, static_cast<int>(children.size())))];
                    auto* sp = t->gameObject().GetComponent<SpawnPointController>();
                    if (!sp || !sp->IsOccupied()) chosen = t;
                }
                if (!chosen) {
                    Log::Warning("Online free ride: every spawn point is taken; starting on one of them");
                    chosen = children[0];
                }
                pos = chosen->position();
                rot = chosen->rotation();
            } else {
                Log::Error("Online free ride: the level has no online spawn points; starting at the origin");
            }
            g->InitializeOnlinePlayer(pos, rot);
            break;
        }
        case MatchmakerEventType::SWITCH_ROOM_STARTED:
            Show(g->multiplayerCanvas, true);
            Show(g->commonCanvas, false);
            Show(g->preloader, true);
            Show(g->nicknameUI, false);
            break;
        // The base class reports DISCONNECTED whatever the cause, so a chosen disconnect and a
        // lost connection both load the garage.
        case MatchmakerEventType::DISCONNECTED:
            Rk::SceneLoader::LoadScene(Rk::RkScene::GARAGE, true, true);
            break;
        default: break;
    }
}

void OnlineFreeRide::OnDestroy() {
    // The callback belongs to the class, not to an instance, so it would stay set after this
    // component is gone.
    GuiController3::PlayersInRoom() = nullptr;
}
