/*
 * Refreshes the light buttons and the lap read-out once per frame, after the scene's normal
 * updates. Start prepares the lap line, the halfway mark and any stored record; until that
 * succeeds, the lap text is left alone while the tints still work. Each late update finds the
 * current car, reads its light state, feeds its position to the lap timer and writes a new record
 * to the preferences.
 */
#include "modes/DrivingHud.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/TextFormat.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/DrivingSceneController.h"

std::string DrivingHud::FormatLapTime(const std::optional<double>& seconds) {
    // A missing, infinite, undefined or negative time shows as dashes.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return "-:--.---";
    // Rounded to the millisecond first, so 59.9996 s reads 1:00.000, not 0:60.000.
    const double ms = std::round(*seconds * 1000.0);
    // For 62.345 s, ms is 62345: one whole minute, and the remaining 2345 ms print as 02.345.
    const long minutes = static_cast<long>(ms / 60000.0);
    return engine::Format("{0}:{1:00.000}", {minutes, (ms - static_cast<double>(minutes) * 60000.0) / 1000.0});
}

void DrivingHud::Start() { SetupLap(); }

void DrivingHud::SetupLap() {
    if (!lapText || !startLine) return;
    engine::GameObject* waypoints = engine().Find("Waypoints");
    // Returning here leaves lapReady_ false, so LateUpdate never touches the lap text.
    if (!waypoints || waypoints->transform().childCount() < 2) {
        engine::Log::Warning("DrivingHud: no waypoints, so no lap timer");
        return;
    }
    lap_.lineForward = startLine->forward();
    // The direction is normalised so that lapLineAhead is a true distance, whatever the length of
    // the forward vector.
    lap_.linePoint = startLine->position() + glm::normalize(lap_.lineForward) * lapLineAhead;
    lap_.lineHalfWidth = lapLineHalfWidth;
    // Starts below any possible distance, so the first waypoint is always taken, even one lying
    // exactly on the line point.
    float farthest = -1;
    for (engine::Transform* w : waypoints->transform().children()) {
        const float d = glm::distance(w->position(), lap_.linePoint);
        if (d > farthest) farthest = d, lap_.halfway = w->position();
    }
    if (!bestLapKey.empty() && engine::Prefs::HasKey(bestLapKey)) {
        const float best = engine::Prefs::GetFloat(bestLapKey, 0);
        // A stored value that is zero, negative or not finite is ignored, since it could never be
        // a real lap to beat.
        if (best > 0 && std::isfinite(best)) lap_.SetBestLap(best);
    }
    lapReady_ = true;
}

void DrivingHud::LateUpdate() {
    DrivingSceneController* main = DrivingSceneController::Find(engine());
    engine::Transform* car = main ? main->car.get() : nullptr;
    // The component is looked up again only when none is held or the car object has changed, so a
    // replaced car does not leave the buttons reading the old one.
    if (car && (!behaviour_ || &behaviour_->gameObject() != &car->gameObject()))
        behaviour_ = car->gameObject().GetComponent<CarBehaviour>();
    // Tints from the car's state; with no car every button shows off.
    const CarBehaviour* b = car ? behaviour_.get() : nullptr;
    auto tint = [&](engine::ui::Image* image, bool on, const engine::Color& onColor) {
        if (image) image->color = on ? onColor : inactiveBtnColor;
    };
    tint(emergencyBtn.get(), b && b->emergencyOn, emergencyBtnColor);
    tint(leftLightBtn.get(), b && b->leftLightOn, turnLightBtnColor);
    tint(rightLightBtn.get(), b && b->rightLightOn, turnLightBtnColor);
    tint(frontLightBtn.get(), b && b->frontLightOn, frontLightBtnColor);

    if (!lapReady_ || !lapText) return;
    const double now = engine().time().timeSinceLevelLoad;
    // The order of the tests matters: the timer has to be updated in every frame with a car, even
    // when there is no key to save under. Best equal to last means the latest lap set or matched
    // the record, so a slower lap writes nothing.
    if (car && lap_.Update(car->position(), now) && !bestLapKey.empty() && lap_.bestLap() == lap_.lastLap())
        engine::Prefs::SetFloat(bestLapKey, static_cast<float>(*lap_.bestLap()));
    // The running lap shows dashes while the timer is not running.
    lapText->text = "LAP " + FormatLapTime(lap_.running() ? std::optional<double>(lap_.currentLap(now)) : std::nullopt) +
                    "   LAST " + FormatLapTime(lap_.lastLap()) + "   BEST " + FormatLapTime(lap_.bestLap());
}

void DrivingHud::Reflect(engine::TypeBuilder<DrivingHud>& t) {
    t.Field("emergencyBtn", &DrivingHud::emergencyBtn)
        .Field("leftLightBtn", &DrivingHud::leftLightBtn)
        .Field("rightLightBtn", &DrivingHud::rightLightBtn)
        .Field("frontLightBtn", &DrivingHud::frontLightBtn)
        .Field("emergencyBtnColor", &DrivingHud::emergencyBtnColor)
        .Field("turnLightBtnColor", &DrivingHud::turnLightBtnColor)
        .Field("frontLightBtnColor", &DrivingHud::frontLightBtnColor)
        .Field("inactiveBtnColor", &DrivingHud::inactiveBtnColor)
        .Field("lapText", &DrivingHud::lapText)
        .Field("startLine", &DrivingHud::startLine)
        .Field("lapLineAhead", &DrivingHud::lapLineAhead)
        .Field("lapLineHalfWidth", &DrivingHud::lapLineHalfWidth)
        .Field("bestLapKey", &DrivingHud::bestLapKey);
}
