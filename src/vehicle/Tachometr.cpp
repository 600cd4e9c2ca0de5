/*
 * Turns a needle each frame to an angle worked out from an rpm value. The rpm is read from the
 * current car's sound component when that is enabled and found, and Speedometr's static helpers do
 * the angle arithmetic and the rotation.
 */
#include "vehicle/Tachometr.h"

#include "vehicle/DrivingSceneController.h"
#include "vehicle/Speedometr.h"
#include "vehicle/VehicleAudioExt.h"

void Tachometr::Start() {
    image = GetComponent<engine::ui::Image>();
    car = Speedometr::PlayerCar(engine(), "Tachometr");
    main_ = DrivingSceneController::Find(engine());
}

void Tachometr::Update() {
    if (main_ && main_->car && main_->car != car) car = main_->car;
    if (rpmFromCarSound && car) {
        // The component is looked up once per car. A null result is remembered too, so a car
        // without the component is not searched again every frame.
        if (soundOf_ != car) {
            soundOf_ = car.get();
            sound_ = car->gameObject().GetComponent<VehicleAudioExt>();
        }
        if (sound_) currentRPM_ = sound_->simulatedEngineRpm();
    }
    Speedometr::SetNeedle(transform(),
                          Speedometr::NeedleAngle(currentRPM_, topRPM, minAnglePointer, maxAnglePointer));
}

void Tachometr::Reflect(engine::TypeBuilder<Tachometr>& t) {
    t.Field("topRPM", &Tachometr::topRPM)
        .Field("minAnglePointer", &Tachometr::minAnglePointer)
        .Field("maxAnglePointer", &Tachometr::maxAnglePointer)
        .Field("car", &Tachometr::car)
        .Property<float>(
            "CurrentRPM", [](const Tachometr& t) { return t.CurrentRPM(); },
            [](Tachometr& t, const float& v) { t.SetCurrentRPM(v); })
        .Field("rpmFromCarSound", &Tachometr::rpmFromCarSound);
}
