#include "vehicle/Tachometr.h"

#include "vehicle/Speedometr.h"

void Tachometr::Start() {
    image = GetComponent<engine::ui::Image>();
    car = Speedometr::PlayerCar(engine(), "Tachometr");
}

void Tachometr::Update() {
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
            [](Tachometr& t, const float& v) { t.SetCurrentRPM(v); });
}
