/*
 * Turns values into the room protocol's bytes and back. A Writer appends to one growing buffer,
 * while a Reader moves a cursor over bytes it doesn't own and returns false at the first value
 * that doesn't fit. Apart from property kinds the bytes carry no tags, so reads must follow the
 * order of the writes exactly. AppendToBatch frames finished messages into a packet, and
 * SplitBatch finds them again.
 */
#include "platform/net/Wire.h"

#include <cmath>
#include <cstring>

namespace engine::net {

std::string ToText(const PropertyValue& v) {
    struct Visitor {
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void Writer::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void Writer::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void Writer::F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
}

void Writer::Text(const std::string& s) {
    // The length is cut together with the bytes so that the two agree; uncut, 65536 bytes would be
    // announced as 0.
    const size_t n = std::min<size_t>(s.size(), 65535);
    U16(static_cast<uint16_t>(n));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

void Writer::Bytes(const std::vector<uint8_t>& b) {
    const size_t n = std::min<size_t>(b.size(), 65535);
    U16(static_cast<uint16_t>(n));
    bytes_.insert(bytes_.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

void Writer::Props(const Properties& p) {
    // The count has to fit its byte. The map is sorted, so a larger table keeps its first 255 keys
    // in key order.
    const size_t n = std::min<size_t>(p.size(), 255);
    U8(static_cast<uint8_t>(n));
    size_t i = 0;
    for (const auto& [k, v] : p) {
        if (i++ == n) break;
        Text(k);
        // The kind is the variant's index, so the order of types in PropertyValue is part of the
        // wire format and must match the cases in Reader::Props.
        U8(static_cast<uint8_t>(v.index()));
        if (auto* a = std::get_if<int32_t>(&v)) I32(*a);
        else if (auto* f = std::get_if<float>(&v)) F32(*f);
        else if (auto* b = std::get_if<bool>(&v)) U8(*b ? 1 : 0);
        else Text(std::get<std::string>(v));
    }
}

void Writer::PoseOf(const Pose& p) {
    for (float f : {p.px, p.py, p.pz, p.rx, p.ry, p.rz, p.rw}) F32(f);
}

bool Reader::U8(uint8_t& v) {
    if (left() < 1) return false;
    v = *p_++;
    return true;
}

bool Reader::U16(uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return true;
}

bool Reader::U32(uint32_t& v) {
    if (left() < 4) return false;
    v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) | (static_cast<uint32_t>(p_[2]) << 16) |
        (static_cast<uint32_t>(p_[3]) << 24);
    p_ += 4;
    return true;
}

bool Reader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool Reader::F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    // On a NaN or infinity the cursor has already moved and v is already set, so a caller must not
    // use v after false.
    return std::isfinite(v);
}

bool Reader::Text(std::string& s, size_t maxBytes) {
    uint16_t n;
    // The length is checked before any text is copied, so s keeps its old value on failure, though
    // the cursor may be past the length.
    if (!U16(n) || n > left() || n > maxBytes) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
}

bool Reader::Bytes(std::vector<uint8_t>& b, size_t maxBytes) {
    uint16_t n;
    if (!U16(n) || n > left() || n > maxBytes) return false;
    b.assign(p_, p_ + n);
    p_ += n;
    return true;
}

// A failure part way leaves the entries read so far in p. When a key comes twice, the later value
// wins.
bool Reader::Props(Properties& p) {
    uint8_t n;
    if (!U8(n)) return false;
    p.clear();
    for (uint8_t i = 0; i < n; ++i) {
        std::string key;
        uint8_t kind;
        if (!Text(key, 255) || !U8(kind)) return false;
        switch (kind) {
            case 0: {
                int32_t v;
                if (!I32(v)) return false;
                p[key] = v;
                break;
            }
            case 1: {
                float v;
                if (!F32(v)) return false;
                p[key] = v;
                break;
            }
            case 2: {
                uint8_t v;
                // Only 0 and 1 are accepted, so a bool has a single encoding.
                if (!U8(v) || v > 1) return false;
                p[key] = v == 1;
                break;
            }
            case 3: {
                std::string v;
                if (!Text(v, 1024)) return false;
                p[key] = std::move(v);
                break;
            }
            // An unknown kind has an unknown size, so nothing after it could be located.
            default: return false;
        }
    }
    return true;
}

bool Reader::PoseOf(Pose& p) {
    return F32(p.px) && F32(p.py) && F32(p.pz) && F32(p.rx) && F32(p.ry) && F32(p.rz) && F32(p.rw);
}

// The entries point into data without copying, so data must outlive them. For example, 02 00 08 07
// 01 00 04 gives one message of two bytes and one of one byte. An empty packet returns false.
bool SplitBatch(const uint8_t* data, size_t size, std::vector<std::pair<const uint8_t*, size_t>>& out) {
    out.clear();
    size_t at = 0;
    while (at < size) {
        if (size - at < 2) return false;
        const size_t n = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        if (n == 0 || n > size - at) return false;
        out.emplace_back(data + at, n);
        at += n;
    }
    return !out.empty();
}

// The message must not be empty: SplitBatch refuses a zero length and, with it, the rest of the
// packet.
void AppendToBatch(std::vector<uint8_t>& batch, const std::vector<uint8_t>& message) {
    const size_t n = std::min<size_t>(message.size(), 65535);
    batch.push_back(static_cast<uint8_t>(n));
    batch.push_back(static_cast<uint8_t>(n >> 8));
    batch.insert(batch.end(), message.begin(), message.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine::net
