#pragma once
// Values handed from one scene to the next; survives scene changes, not a restart.
// Every entry remembers the exact type it was put with: Get<T> answers only for that type.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/GameType.h"

class SceneTransaction {
public:
    static inline const std::string GAME_TYPE_TAG = "game_type";

    static SceneTransaction& Instance();

    bool ContainsKey(const std::string& key) const { return data_.count(key) > 0; }

    template <class T>
    void Put(const std::string& key, T value) {
        data_.erase(key);
        data_.emplace(key, std::any(std::move(value)));
    }
    // Text literals are stored as strings.
    void Put(const std::string& key, const char* value) { Put(key, std::string(value ? value : "")); }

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
    std::map<std::string, std::any> data_;
};
