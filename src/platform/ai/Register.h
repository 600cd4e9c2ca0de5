#pragma once

namespace engine {
// Registers the computer-driver component.
void RegisterAiTypes();
}  // namespace engine
