#pragma once
// The graphics quality level: `GraphicQuality` shows the engine's current level in its label
// ("Quality level : 2"), for checking builds; `QualityPreference` keeps the player's choice in the
// profile (read at start; `--quality` overrides it for one run without storing it); `QualityOption`
// is the options screen's row that steps through the levels and stores the choice at once.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class GraphicQuality : public engine::Behaviour {
  public:
    bool isShown = false;

    static void Reflect(engine::TypeBuilder<GraphicQuality>& t) {
        t.Field("isShown", &GraphicQuality::isShown);
    }

    void OnEnable() override;
};

class QualityPreference {
  public:
    // The stored level: an int, the index of one of QualitySettings' levels.
    static inline const std::string kKey = "QualityLevel";

    // The stored level; the default level when none is stored, and (logged as an error, the entry
    // left as it is) when what is stored is no level.
    static int Load();
    // Stores a level (clamped to the known ones); false when the store refused it.
    static bool Store(int level);
    // At start: the command line's level for this run when it gave one (>= 0), else the stored one.
    static void Apply(int commandLineLevel);
};

// The options screen's quality row: its label shows the level in force ("QUALITY  High"); Step
// moves to the next or previous level (wrapping round), applies it and stores it.
class QualityOption : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> label;

    static void Reflect(engine::TypeBuilder<QualityOption>& t) { t.Field("label", &QualityOption::label); }

    void Awake() override;
    void OnEnable() override;
    void Step(int delta);
    void Show();
};
