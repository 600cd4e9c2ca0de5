#pragma once
// Renderer-private GPU handles stored on CPU-side assets. A copy of an asset starts without a GPU
// copy (it is uploaded again), so two assets never share one buffer. Destroyed assets hand their
// handles to a queue that the renderer frees on its own thread.

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine::render {

template <class T>
class GpuHandle {
  public:
    GpuHandle() = default;
    GpuHandle(T v) : value_(v) {}
    GpuHandle(const GpuHandle&) {}
    GpuHandle& operator=(const GpuHandle&) { return *this; }
    GpuHandle& operator=(T v) {
        value_ = v;
        return *this;
    }
    operator T() const { return value_; }

  private:
    T value_{};
};

// The asset version last uploaded: a copy, or an asset assigned over, is uploaded again.
class GpuStamp {
  public:
    GpuStamp() = default;
    GpuStamp(uint64_t v) : value_(v) {}
    GpuStamp(const GpuStamp&) {}
    GpuStamp& operator=(const GpuStamp&) {
        value_ = 0;
        return *this;
    }
    GpuStamp& operator=(uint64_t v) {
        value_ = v;
        return *this;
    }
    operator uint64_t() const { return value_; }

  private:
    uint64_t value_ = 0;
};

// Buffers, vertex arrays and textures whose owners are gone.
class GpuGarbage {
  public:
    enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer };
    static void Push(Kind kind, uint32_t handle);
    // Takes everything queued so far.
    static std::vector<std::pair<Kind, uint32_t>> Take();
};

}  // namespace engine::render
