#pragma once
// A plain moving object shared by the room: position, then rotation as Euler degrees in [0, 360).

#include "multiplayer/NetworkObject.h"

class NetworkTransform : public NetworkObject {
  public:
    void OnSerialize(NetworkStream& stream) override;
};
