/*
 * Numbers objects from 1 and clears their life token on destruction.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeToken>()) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
