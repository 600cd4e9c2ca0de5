#pragma once
// Turns a networked car copy into the local player's own car or another player's car: on another
// player's copy it hides `objectsToDisable`, moves `objectsToChangeLayer` to `targetLayer`, swaps
// the listed materials and shows the name tag with his nickname; only the own copy reads the local
// controls. Every copy is painted and labelled from its owner's published car colour and plate.

#include <vector>

#include "multiplayer/NetworkView.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"

namespace engine::render {
class MeshRenderer;
}
class ProfileHolder;

class MultiplayerSpawnController : public engine::Behaviour, public NetworkInstantiateListener {
  public:
    struct OpponentMaterial {
        engine::Ref<engine::render::MeshRenderer> renderer;
        std::shared_ptr<engine::render::Material> material;
    };
    std::vector<engine::Ref<engine::GameObject>> objectsToDisable;
    int targetLayer = 0;
    std::vector<engine::Ref<engine::GameObject>> objectsToChangeLayer;
    std::vector<OpponentMaterial> renderersToChangeMaterial;
    engine::Ref<ProfileHolder> profile;

    static void Reflect(engine::TypeBuilder<MultiplayerSpawnController>& t);
    void OnNetworkInstantiate(NetworkView& view) override;
};
