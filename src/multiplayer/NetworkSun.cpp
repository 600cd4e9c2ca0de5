/*
 * Writes and reads the transform state of two kinds of networked object: rotation alone for one,
 * position and then rotation for the other.
 */
#include "multiplayer/NetworkSun.h"

#include "multiplayer/NetworkTransform.h"
#include "platform/core/GameObject.h"

void NetworkSun::OnSerialize(NetworkStream& stream) {
    engine::Transform& t = gameObject().transform();
    if (stream.isWriting()) {
        stream.Send(t.eulerAngles());  // each angle in [0, 360)
        return;
    }
    engine::Vector3 euler;
    if (stream.Receive(euler)) t.SetEulerAngles(euler);
}

void NetworkTransform::OnSerialize(NetworkStream& stream) {
    engine::Transform& t = gameObject().transform();
    if (stream.isWriting()) {
        stream.Send(t.position());
        stream.Send(t.eulerAngles());
        return;
    }
    engine::Vector3 p, euler;
    // Both reads may run before the check: once one Receive fails, later ones fail too, so a
    // position is not applied without its rotation.
    stream.Receive(p);
    stream.Receive(euler);
    if (!stream.ok()) return;
    t.SetPosition(p);
    t.SetEulerAngles(euler);
}
