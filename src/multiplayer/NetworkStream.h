#pragma once
// The typed values a networked component writes and reads, in order: floats, 3-vectors (x, y, z),
// rotations (x, y, z, w) and booleans. A reader that runs short or meets a value that is not a
// finite number reports it and the whole update is dropped.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/net/Wire.h"

class NetworkStream {
  public:
    // Writing.
    NetworkStream() = default;
    // Reading `bytes`.
    explicit NetworkStream(const std::vector<uint8_t>& bytes) : bytes_(bytes), reader_(bytes_.data(), bytes_.size()), reading_(true) {}

    NetworkStream(const NetworkStream&) = delete;
    NetworkStream& operator=(const NetworkStream&) = delete;

    bool isWriting() const { return !reading_; }
    bool isReading() const { return reading_; }

    void Send(float v) { w_.F32(v); }
    void Send(bool v) { w_.U8(v ? 1 : 0); }
    void Send(const engine::Vector3& v) {
        w_.F32(v.x);
        w_.F32(v.y);
        w_.F32(v.z);
    }
    void Send(const engine::Quaternion& q) {
        w_.F32(q.x);
        w_.F32(q.y);
        w_.F32(q.z);
        w_.F32(q.w);
    }

    bool Receive(float& v) { return ok_ = ok_ && reader_.F32(v); }
    bool Receive(bool& v) {
        uint8_t b = 0;
        ok_ = ok_ && reader_.U8(b) && b <= 1;
        v = b == 1;
        return ok_;
    }
    bool Receive(engine::Vector3& v) { return ok_ = ok_ && reader_.F32(v.x) && reader_.F32(v.y) && reader_.F32(v.z); }
    bool Receive(engine::Quaternion& q) {
        ok_ = ok_ && reader_.F32(q.x) && reader_.F32(q.y) && reader_.F32(q.z) && reader_.F32(q.w);
        // A rotation must have a length to normalise; huge components are scaled first.
        if (ok_) {
            const float m = std::max(std::max(std::abs(q.x), std::abs(q.y)), std::max(std::abs(q.z), std::abs(q.w)));
            if (!(m > 1e-6f)) return ok_ = false;
            q = engine::Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
            q = glm::normalize(q);
        }
        return ok_;
    }

    bool ok() const { return ok_; }
    bool atEnd() const { return reader_.AtEnd(); }
    const std::vector<uint8_t>& bytes() const { return w_.bytes(); }

  private:
    engine::net::Writer w_;
    std::vector<uint8_t> bytes_;
    engine::net::Reader reader_{nullptr, 0};
    bool reading_ = false;
    bool ok_ = true;
};
