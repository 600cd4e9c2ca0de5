/*
 * Runs two kinds of short-lived message text, one that grows and one that rises, both fading as
 * they go. Start centres the object on its parent and starts a routine that destroys it after
 * lifeTime seconds. The fade has its own fixed rate, so lifeTime does not stretch it.
 */
#include <algorithm>

#include "platform/core/Engine.h"
#include "missions/ExpandingMessages.h"
#include "missions/FloatingMessages.h"

namespace {
// Holds a reference across the wait, so the component must outlive it.
template <class M>
engine::Routine LiveThenDestroy(M& m, float lifeTime) {
    co_await engine::WaitForSeconds{lifeTime};
    m.engine().Destroy(&m.gameObject());
}
}  // namespace

void ExpandingMessages::Start() {
    text_ = GetComponent<engine::ui::Text>();
    transform().SetLocalPosition({0, 0, 0});
    StartRoutine(Live());
}

engine::Routine ExpandingMessages::Live() { return LiveThenDestroy(*this, lifeTime); }

void ExpandingMessages::Update() {
    const float dt = engine().time().deltaTime;
    transform().SetLocalScale(transform().localScale() + engine::Vector3(speed * dt));
    // From alpha 1 the text is gone after two seconds; the floating kind takes one.
    alpha = std::max(0.f, alpha - 0.5f * dt);
    if (auto* t = text_.get()) t->color = engine::Color(color.r, color.g, color.b, alpha);
}

void FloatingMessages::Start() {
    text_ = GetComponent<engine::ui::Text>();
    transform().SetLocalPosition({0, 0, 0});
    StartRoutine(Live());
}

engine::Routine FloatingMessages::Live() { return LiveThenDestroy(*this, lifeTime); }

void FloatingMessages::Update() {
    const float dt = engine().time().deltaTime;
    transform().SetLocalPosition(transform().localPosition() + engine::Vector3(0, speed * dt, 0));
    alpha = std::max(0.f, alpha - dt);
    if (auto* t = text_.get()) t->color = engine::Color(1, 1, 1, alpha);
}
