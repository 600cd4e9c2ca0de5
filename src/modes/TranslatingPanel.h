#pragma once
// A HUD panel that slides down into its resting place (local origin) when shown, and, after
// `delayBeforeHide` seconds, back up by 60 units when hidden. It stays enabled while out of place.
// A slide always starts from its fixed end point, so showing a half-hidden panel drops it again
// from the top. With the default speed a slide takes 0.6 s.
//
// On a UI element the canvas lays positions out every frame, so there the slide offsets the
// element's anchored position from where the layout file put it (its resting place).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

class TranslatingPanel : public engine::Behaviour {
  public:
    // Settings.
    bool movingImmediatly = false;  // slide in as soon as the panel is enabled
    float delayBeforeHide = 0;      // s of game time before sliding out
    float speed = 100;              // local units per second

    // State.
    engine::Vector3 start{0.f};
    engine::Vector3 end{0.f};
    bool isMoving = false;
    float startTime = 0;
    float journeyLength = 0;

    static constexpr float kTravel = 60;

    void Show(bool show);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TranslatingPanel>& t);

  private:
    void Begin(const engine::Vector3& from, const engine::Vector3& to);
    engine::Routine HideAfterDelay();
    void Place(const engine::Vector3& offset);
    engine::RoutineId hide_{};
    engine::Vector2 rest_{0.f};
};
