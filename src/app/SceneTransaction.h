#pragma once
// Values handed from one scene to the next; survives scene changes, not a restart.
// Every entry remembers the exact type it was put with: Get<T> answers only for that type.
//
// Numbers are kept by the game's own types, whatever the caller's literal was: a whole number as a
// 32-bit int (one that does not fit is refused and logged, and the store is left as it was), any
// other number as a float, so Put("x", 2.5) is read back by GetFloat. Texts are strings; vectors,
// quaternions, GameType and any other object keep their own type.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/GameType.h"
#include "platform/core/Math.h"

class SceneTransaction {
public:
    static inline const std::string GAME_TYPE_TAG = "game_type";

    static SceneTransaction& Instance();

    bool ContainsKey(const std::string& key) const { return data_.count(key) > 0; }

    void Put(const std::string& key, int32_t value) { Store(key, value); }
    void Put(const std::string& key, float value) { Store(key, value); }
    void Put(const std::string& key, std::string value) { Store(key, std::move(value)); }
    void Put(const std::string& key, std::string_view value) { Store(key, std::string(value)); }
    void Put(const std::string& key, const char* value) { Store(key, std::string(value ? value : "")); }
    void Put(const std::string& key, GameType value) { Store(key, value); }
    void Put(const std::string& key, const engine::Vector3& value) { Store(key, value); }
    void Put(const std::string& key, const engine::Quaternion& value) { Store(key, value); }

    // Other numbers (long, unsigned, double, char, ...): stored as int or float, see above.
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    void Put(const std::string& key, T value) {
        if constexpr (std::is_integral_v<T>) {
            if (!std::in_range<int32_t>(value)) {
                RefuseWideInteger(key);
                return;
            }
            Store(key, static_cast<int32_t>(value));
        } else {
            Store(key, static_cast<float>(value));
        }
    }
    // Anything else keeps its own type (a stored null reads as missing).
    template <class T>
        requires(!std::is_arithmetic_v<T> || std::is_same_v<T, bool>)
    void Put(const std::string& key, T value) {
        Store(key, std::move(value));
    }

    template <class T>
    T Get(const std::string& key, T def) const {
        auto it = data_.find(key);
        if (it == data_.end() || !it->second.has_value()) return def;
        if (it->second.type() != typeid(T)) return def;
        return std::any_cast<T>(it->second);
    }

    template <class T>
    T Pop(const std::string& key, T def) {
        T value = Get<T>(key, std::move(def));
        data_.erase(key);
        return value;
    }

    int32_t GetInt(const std::string& key, int32_t def) const { return Get<int32_t>(key, def); }
    std::string GetString(const std::string& key, const std::string& def) const { return Get<std::string>(key, def); }
    float GetFloat(const std::string& key, float def) const { return Get<float>(key, def); }

    void Clear() { data_.clear(); }
    bool Remove(const std::string& key) { return data_.erase(key) > 0; }

private:
    template <class T>
    void Store(const std::string& key, T value) {
        data_.erase(key);
        data_.emplace(key, std::any(std::move(value)));
    }
    static void RefuseWideInteger(const std::string& key);

    std::map<std::string, std::any> data_;
};
