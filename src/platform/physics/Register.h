#pragma once

namespace engine {
// Registers the physics components (colliders, Rigidbody) for scene and template files.
void RegisterPhysicsTypes();
}  // namespace engine
