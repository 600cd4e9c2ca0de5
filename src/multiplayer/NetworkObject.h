#pragma once
// A component whose object is networked: on the owner's copy it writes its state into the
// object's stream; on every other copy it reads the same values in the same order. At start, on a
// copy this client does not own, the components listed in `componentsToDisable` are switched off
// (what only the owner may run is template data).

#include <vector>

#include "multiplayer/NetworkStream.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class NetworkView;

class NetworkObject : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Component>> componentsToDisable;

    static void Reflect(engine::TypeBuilder<NetworkObject>& t) {
        t.Field("componentsToDisable", &NetworkObject::componentsToDisable);
    }

    void Start() override;
    // Owner: write the state. Others: read it (only called with a complete, valid update).
    virtual void OnSerialize(NetworkStream& stream) = 0;
    // Whether this client owns the object (true when it is not networked at all).
    bool isMine() const;
    NetworkView* view() const;
};
