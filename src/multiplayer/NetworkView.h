#pragma once
// Marks a scene object as the local copy of a networked object: who owns it and its id in the
// room. Components of the object that implement NetworkObject write its stream on the owner's
// copy and read it on the others.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

class NetworkView : public engine::Component {
  public:
    int32_t owner = 0;
    uint32_t id = 0;
    bool isMine = false;
    std::string prefab;
};

// A component of a networked object that hears of its creation by the room service.
class NetworkInstantiateListener {
  public:
    virtual ~NetworkInstantiateListener() = default;
    virtual void OnNetworkInstantiate(NetworkView& view) = 0;
};
