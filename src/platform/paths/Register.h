#pragma once

namespace engine {
// Registers the path-following mover.
void RegisterPathTypes();
}  // namespace engine
