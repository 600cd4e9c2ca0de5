/*
 * Shows, restores and changes the engine's quality level, which the engine's settings hold and
 * both labels read from there. QualityPreference moves the level between the stored profile and
 * the engine, checking it on the way in and clamping it on the way out. QualityOption reacts to
 * its two button messages by applying a level, storing it and redrawing its row.
 */
#include "app/GraphicQuality.h"

#include <climits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/QualitySettings.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/Text.h"

void GraphicQuality::OnEnable() {
    auto* label = GetComponent<engine::ui::Text>();
    if (!label) {
        engine::Log::Warning("GraphicQuality on '" + gameObject().name() + "' has no text label");
        return;
    }
    label->SetText(isShown
                       ? engine::Format("Quality level : {0}", {engine::QualitySettings::GetQualityLevel()})
                       : std::string());
}

namespace {
int LevelCount() {
    return static_cast<int>(engine::QualitySettings::names().size());
}
}  // namespace

int QualityPreference::Load() {
    const int fallback = static_cast<int>(engine::QualitySettings::kDefault);
    if (!engine::Prefs::HasKey(kKey)) return fallback;
    // INT_MIN can never be a level, so if GetInt falls back to its default the range check below
    // rejects it.
    const int stored = engine::Prefs::GetInt(kKey, INT_MIN);
    if (stored < 0 || stored >= LevelCount()) {
        engine::Log::Error("Stored quality level '" + kKey + "' is not one of the " + std::to_string(LevelCount()) +
                           " levels; using " + engine::QualitySettings::names()[fallback]);
        return fallback;
    }
    return stored;
}

bool QualityPreference::Store(int level) {
    const int last = LevelCount() - 1;
    // Out-of-range levels go to the nearest end: with three levels, 7 is stored as 2 and -1 as 0.
    return engine::Prefs::SetInt(kKey, level < 0 ? 0 : (level > last ? last : level));
}

void QualityPreference::Apply(int commandLineLevel) {
    // Level 0 counts as a choice; only a negative argument reads the stored level.
    engine::QualitySettings::SetQualityLevel(commandLineLevel >= 0 ? commandLineLevel : Load());
}

void QualityOption::Awake() {
    RegisterMessage("OnBtnQualityDown", [this](const std::any&) { Step(-1); });
    RegisterMessage("OnBtnQualityUp", [this](const std::any&) { Step(1); });
}

void QualityOption::OnEnable() {
    Show();
}

void QualityOption::Step(int delta) {
    const int n = LevelCount();
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: with three levels, stepping down from 0 gives -1, then 2.
    const int level = ((engine::QualitySettings::GetQualityLevel() + delta) % n + n) % n;
    engine::QualitySettings::SetQualityLevel(level);
    // The new level is already in force here, so a refused write only loses it for later runs.
    if (!QualityPreference::Store(level)) engine::Log::Warning("The quality level could not be stored");
    Show();
}

void QualityOption::Show() {
    if (engine::ui::Text* t = label.get())
        t->SetText("QUALITY (Q)   " + engine::QualitySettings::names()[engine::QualitySettings::GetQualityLevel()]);
}
