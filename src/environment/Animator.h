#pragma once
// The animation state parameters of an object: named integers, floats and booleans that animation
// logic (and the tests) read. The helpers of this folder set them.

#include <string>
#include <unordered_map>

#include "platform/core/Component.h"

class Animator : public engine::Behaviour {
  public:
    void SetInteger(const std::string& name, int value) {
        ints_[name] = value;
        ++setCount;
    }
    void SetFloat(const std::string& name, float value) {
        floats_[name] = value;
        ++setCount;
    }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    int GetInteger(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.f : it->second;
    }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    int setCount = 0;  // how often a parameter was written (for checks)

  private:
    std::unordered_map<std::string, int> ints_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
};
