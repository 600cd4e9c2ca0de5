#include "platform/render/GpuHandle.h"

#include <utility>

namespace engine::render {

namespace {
std::mutex& GarbageMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::pair<GpuGarbage::Kind, uint32_t>>& GarbageList() {
    static std::vector<std::pair<GpuGarbage::Kind, uint32_t>> v;
    return v;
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
