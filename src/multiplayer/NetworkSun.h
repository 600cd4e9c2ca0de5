#pragma once
// The sun's place in the sky, shared by the room: the owner writes its rotation as Euler degrees
// each in [0, 360) (rotation about z, then x, then y); the others turn their sun to it.

#include "multiplayer/NetworkObject.h"

class NetworkSun : public NetworkObject {
  public:
    void OnSerialize(NetworkStream& stream) override;
};
