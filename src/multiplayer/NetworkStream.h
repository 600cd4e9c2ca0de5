#pragma once
// The typed values a networked component writes and reads, in order: floats, 3-vectors (x, y, z),
// rotations (x, y, z, w) and booleans. Booleans written one after another share bytes, eight to a
// byte from the lowest bit (a car's seven switches take one byte, not seven); the bits a group
// leaves unused are zero. A reader that runs short, meets a value that is not a finite number or a
// set unused bit reports it and the whole update is dropped.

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

    void Send(float v) {
        bitsOut_ = 8;
        w_.F32(v);
    }
    void Send(bool v) {
        if (bitsOut_ == 8) {
            w_.U8(0);
            bitsOut_ = 0;
        }
        if (v) w_.bytes().back() = static_cast<uint8_t>(w_.bytes().back() | (1u << bitsOut_));
        ++bitsOut_;
    }
    void Send(const engine::Vector3& v) {
        bitsOut_ = 8;
        w_.F32(v.x);
        w_.F32(v.y);
        w_.F32(v.z);
    }
    void Send(const engine::Quaternion& q) {
        bitsOut_ = 8;
        w_.F32(q.x);
        w_.F32(q.y);
        w_.F32(q.z);
        w_.F32(q.w);
    }

    bool Receive(float& v) { return ok_ = EndBits() && reader_.F32(v); }
    bool Receive(bool& v) {
        v = false;
        if (!ok_) return false;
        if (bitsIn_ == 8) {
            if (!reader_.U8(byteIn_)) return ok_ = false;
            bitsIn_ = 0;
        }
        v = (byteIn_ >> bitsIn_) & 1u;
        ++bitsIn_;
        return true;
    }
    bool Receive(engine::Vector3& v) { return ok_ = EndBits() && reader_.F32(v.x) && reader_.F32(v.y) && reader_.F32(v.z); }
    bool Receive(engine::Quaternion& q) {
        ok_ = EndBits() && reader_.F32(q.x) && reader_.F32(q.y) && reader_.F32(q.z) && reader_.F32(q.w);
        // A rotation must have a length to normalise; huge components are scaled first.
        if (ok_) {
            const float m = std::max(std::max(std::abs(q.x), std::abs(q.y)), std::max(std::abs(q.z), std::abs(q.w)));
            if (!(m > 1e-6f)) return ok_ = false;
            q = engine::Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
            q = glm::normalize(q);
        }
        return ok_;
    }

    bool ok() const { return ok_ && (bitsIn_ == 8 || (byteIn_ >> bitsIn_) == 0); }
    bool atEnd() const { return reader_.AtEnd(); }
    const std::vector<uint8_t>& bytes() const { return w_.bytes(); }

  private:
    engine::net::Writer w_;
    std::vector<uint8_t> bytes_;
    engine::net::Reader reader_{nullptr, 0};
    bool reading_ = false;
    bool ok_ = true;
    int bitsOut_ = 8;  // bits used in the last byte written, 8 when it holds no booleans
    int bitsIn_ = 8;   // bits taken from byteIn_
    uint8_t byteIn_ = 0;

    // A group of booleans ends: its unused bits must be clear.
    bool EndBits() {
        if (!ok_) return false;
        const bool clean = bitsIn_ == 8 || (byteIn_ >> bitsIn_) == 0;
        bitsIn_ = 8;
        return clean;
    }
};
