#pragma once
// A group of settings written as one nested object in scene and template files:
//
//   "engine": { "idleSource": "./Sounds/EngineIdle", "gears": 6 }
//
// A group type lists its settings once, by their document names and members:
//
//   struct Wind {
//       static constexpr const char* kGroupName = "wind";
//       engine::Ref<engine::audio::AudioSource> windAudioSource;
//       float minSpeed = 3;
//       static constexpr auto Fields() {
//           return std::tuple{std::pair{"windAudioSource", &Wind::windAudioSource},
//                             std::pair{"minSpeed", &Wind::minSpeed}};
//       }
//   };
//
// Keys missing from a file keep their values; an unknown key or a bad value is logged and skipped,
// and the group's other settings still apply. Copying a template copies every setting (references
// into the copied tree are remapped like any other reference).

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace engine {

template <class G>
concept SettingsGroup = requires {
    { G::kGroupName } -> std::convertible_to<const char*>;
    G::Fields();
};

template <class G>
requires SettingsGroup<G>
struct FieldTraits<G> {
    static Json ToJson(const G& g) {
        Json out = Json::object();
        std::apply(
            [&](const auto&... f) {
                ((out[f.first] = FieldTraits<MemberType<decltype(f.second)>>::ToJson(g.*(f.second))), ...);
            },
            G::Fields());
        return out;
    }

    static bool FromJson(const Json& j, G& g, const ObjectMap& map) {
        if (!j.is_object()) return false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool known = false;
            bool ok = true;
            std::apply(
                [&](const auto&... f) {
                    ((key == f.first ? (known = true, ok = ReadOne(it.value(), g.*(f.second), map)) : false),
                     ...);
                },
                G::Fields());
            if (!known)
                Log::Warning(std::string("Settings group '") + G::kGroupName + "' has no setting '" + key +
                             "'");
            else if (!ok)
                Log::Error(std::string("Settings group '") + G::kGroupName + "': bad value for '" + key +
                           "': " + it.value().dump());
        }
        return true;
    }

    static void Copy(const G& src, G& dst, const ObjectMap& map) {
        std::apply(
            [&](const auto&... f) {
                (FieldTraits<MemberType<decltype(f.second)>>::Copy(src.*(f.second), dst.*(f.second), map),
                 ...);
            },
            G::Fields());
    }

  private:
    template <class P>
    struct MemberOf;
    template <class C, class M>
    struct MemberOf<M C::*> {
        using type = M;
    };
    template <class P>
    using MemberType = typename MemberOf<std::remove_cvref_t<P>>::type;

    template <class F>
    static bool ReadOne(const Json& value, F& field, const ObjectMap& map) {
        try {
            return FieldTraits<F>::FromJson(value, field, map);
        } catch (const std::exception&) {
            return false;
        }
    }
};

}  // namespace engine
