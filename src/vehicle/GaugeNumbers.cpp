/*
 * Works out where a dial's numbers belong and creates one text object for each. Marks is pure
 * calculation and takes its angles from Speedometr::NeedleAngle, so the labels follow the same
 * scale as the needle. Awake feeds it the component's settings once; changing them afterwards does
 * not move existing labels.
 */
#include "vehicle/GaugeNumbers.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/Speedometr.h"

std::vector<GaugeNumbers::Mark> GaugeNumbers::Marks(float top, float step, float divisor, int minAngle,
                                                    int maxAngle, float distance) {
    std::vector<Mark> marks;
    // Written as negated comparisons so that NaN is refused too. The limit of 200 steps keeps a
    // tiny step from flooding the dial with labels.
    if (!(step > 0) || !(top > 0) || !std::isfinite(top) || top / step > 200) return marks;
    const float shownAs = divisor > 0 ? divisor : 1;
    // The small addition keeps the last label when the division lands just under a whole number.
    // For 240 and 20 the count is 12, which gives 13 labels including zero.
    const int count = static_cast<int>(std::floor(top / step + 1e-4f));
    for (int i = 0; i <= count; ++i) {
        const float value = step * static_cast<float>(i);
        // The needle's angle for this value; the needle turns by -angle, so it points along
        // (sin angle, cos angle) from straight up.
        const float a = glm::radians(Speedometr::NeedleAngle(value, top, minAngle, maxAngle));
        marks.push_back({engine::Format("{0:0.#}", {value / shownAs}),
                         engine::Vector2(std::sin(a), std::cos(a)) * distance});
    }
    return marks;
}

void GaugeNumbers::Awake() {
    auto* dial = GetComponent<engine::ui::RectTransform>();
    // The shorter side decides, so the ring of numbers fits a dial that is not square: 200 by 160
    // gives a half size of 80, and a radius of 0.66 puts labels 52.8 from the centre.
    const float half = dial ? std::min(dial->sizeDelta.x, dial->sizeDelta.y) * 0.5f : 50.f;
    for (const Mark& m : Marks(top, step, divisor, minAnglePointer, maxAnglePointer, half * radius)) {
        engine::GameObject* label = engine().CreateGameObject("Number " + m.label, &transform());
        label->SetLayer(gameObject().layer());
        auto* rt = label->AddComponent<engine::ui::RectTransform>();
        rt->SetSizeDelta(engine::Vector2(fontSize * 2.6f, fontSize * 1.4f));
        rt->SetAnchoredPosition(m.position);
        auto* text = label->AddComponent<engine::ui::Text>();
        text->text = m.label;
        text->fontSize = fontSize;
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->color = color;
        text->raycastTarget = false;
    }
}

void GaugeNumbers::Reflect(engine::TypeBuilder<GaugeNumbers>& t) {
    t.Field("top", &GaugeNumbers::top)
        .Field("step", &GaugeNumbers::step)
        .Field("divisor", &GaugeNumbers::divisor)
        .Field("minAnglePointer", &GaugeNumbers::minAnglePointer)
        .Field("maxAnglePointer", &GaugeNumbers::maxAnglePointer)
        .Field("radius", &GaugeNumbers::radius)
        .Field("fontSize", &GaugeNumbers::fontSize)
        .Field("color", &GaugeNumbers::color);
}
