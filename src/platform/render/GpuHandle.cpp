#include "platform/render/GpuHandle.h"

#include <utility>

namespace engine::render {

namespace {
// Never destroyed: textures and meshes held by other static caches (fonts) are freed during exit,
// after function-local statics made later would already be gone.
std::mutex& GarbageMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::vector<std::pair<GpuGarbage::Kind, uint32_t>>& GarbageList() {
    static auto* v = new std::vector<std::pair<GpuGarbage::Kind, uint32_t>>;
    return *v;
}
}  // namespace

void GpuGarbage::Push(Kind kind, uint32_t handle) {
    std::lock_guard lock(GarbageMutex());
    GarbageList().emplace_back(kind, handle);
}

std::vector<std::pair<GpuGarbage::Kind, uint32_t>> GpuGarbage::Take() {
    std::lock_guard lock(GarbageMutex());
    return std::exchange(GarbageList(), {});
}

}  // namespace engine::render
