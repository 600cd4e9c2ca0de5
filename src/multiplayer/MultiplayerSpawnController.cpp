/*
 * Dresses a freshly made networked car according to whose it is. MultiplayerService::Spawn calls
 * OnNetworkInstantiate once the NetworkView is filled in; view.isMine then decides between local
 * controls and the opponent's look. The owner's published properties are read through a
 * RoomPlayerHolder and applied to the name tag, paint, plate and tuning parts. The name tag is
 * finally pointed at the vehicle camera, if the scene has one.
 */
#include "multiplayer/MultiplayerSpawnController.h"

#include "environment/BillboardObject.h"
#include "garage/AvailableColors.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "garage/TuningController.h"
#include "input/VehicleStandardInput.h"
#include "multiplayer/MultiplayerService.h"
#include "multiplayer/RoomMatchmaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "profile/ProfileHolder.h"

using engine::Log;

void MultiplayerSpawnController::Reflect(engine::TypeBuilder<MultiplayerSpawnController>& t) {
    t.Field("objectsToDisable", &MultiplayerSpawnController::objectsToDisable)
        .Field("targetLayer", &MultiplayerSpawnController::targetLayer)
        .Field("objectsToChangeLayer", &MultiplayerSpawnController::objectsToChangeLayer)
        .Field("profile", &MultiplayerSpawnController::profile);
}

void MultiplayerSpawnController::OnNetworkInstantiate(NetworkView& view) {
    Log::Info("Instantiate " + gameObject().name());
    auto* camera = engine().FindObjectOfType<engine::VehicleCameraController>();
    const bool other = !view.isMine;
    if (other) {
        for (auto& go : objectsToDisable)
            if (go) go->SetActive(false);
        for (auto& go : objectsToChangeLayer)
            if (go) go->SetLayer(targetLayer);
        for (auto& swap : renderersToChangeMaterial)
            if (swap.renderer && swap.material) swap.renderer->SetSharedMaterial(swap.material);
    }
    if (profile) profile->SetEnabled(other);

    // The owner's published car: nickname, colour and plate.
    engine::net::NetPlayer owner;
    // Set first so that the holder has at least the actor number when there is no service or room,
    // or the player is not in the room's list.
    owner.actor = view.owner;
    if (MultiplayerService* s = MultiplayerService::Of(engine())) {
        if (const auto* room = s->client().room()) {
            auto it = room->players.find(view.owner);
            if (it != room->players.end()) owner = it->second;
        }
        // For the own car the client's local properties replace those from the room's player list.
        if (view.isMine) owner.props = s->client().localProperties();
    }
    const RoomPlayerHolder holder = RoomPlayerHolder::With(owner);
    if (profile && profile->nicknameText) profile->nicknameText->text = holder.Nickname();

    // A copy of another player's car must not react to this player's controls; its inputs come in
    // through NetworkCar.
    if (auto* input = gameObject().GetComponent<VehicleStandardInput>()) input->SetEnabled(view.isMine);

    auto* colors = gameObject().GetComponent<AvailableColors>();
    auto* painter = gameObject().GetComponent<CarPainter>();
    if (colors && painter && !colors->colors.empty()) {
        int index = holder.CarColor();
        // With five colours, indices 0 to 4 are kept, while -1 and 5 both become 0. The empty list
        // was ruled out above, so index 0 exists.
        if (index < 0 || index >= static_cast<int>(colors->colors.size())) index = 0;  // absent or unknown: the first colour
        painter->SetColor(colors->colors[static_cast<size_t>(index)]);
    }
    if (auto* plate = gameObject().GetComponent<CarNumberController>()) plate->SetNumber(holder.CarNumber());
    // Someone else's car wears his parts; yours was fitted from the store as it was made.
    if (!view.isMine) TuningController::FitParts(gameObject(), holder.CarTuning());

    // The camera is needed just for the name tag, so this check stands last: without one the car
    // is still painted, labelled and fitted.
    if (!camera) {
        Log::Info(gameObject().name() + " : Cannot find VehicleCameraController!");
        return;
    }
    if (profile && profile->billboardCanvas)
        if (auto* b = profile->billboardCanvas->GetComponent<BillboardObject>()) b->lookTransform = &camera->gameObject().transform();
}
