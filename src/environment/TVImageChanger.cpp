/*
 * Shows the same picture on all televisors and changes it in a cycle of fading in, holding and
 * fading out. The Stages routine decides when the stage changes, while Step, called from Update,
 * moves the alpha a little each frame according to that stage. They share only the stage, the
 * target sprite and the fade time.
 */
#include "environment/TVImageChanger.h"

#include <algorithm>

#include "platform/core/Engine.h"

void TVImageChanger::Start() {
    spriteNumber = 0;
    targetSprite = sprites.empty() ? nullptr : sprites[0];
    Step();
    StartRoutine(Stages());
}

void TVImageChanger::Update() {
    Step();
}

void TVImageChanger::Step() {
    if (stage == TVStage::HOLD) return;
    const float dt = engine().time().deltaTime;
    // The share of a full fade for this frame: 0.02 s of a 0.5 s fade gives 0.04. A fade time of 0
    // or less finishes in one step.
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.f;
    for (TVHolder& tv : televisors) {
        if (stage == TVStage::FADE_IN) {
            // The sprite is assigned only while fading in, so the old picture stays during the
            // fade-out.
            if (tv.image && targetSprite) tv.image->sprite = targetSprite;
            if (tv.group) tv.group->alpha = std::clamp(tv.group->alpha + step, 0.f, 1.f);
        } else if (tv.group) {
            tv.group->alpha = std::clamp(tv.group->alpha - step, 0.f, 1.f);
        }
    }
}

void TVImageChanger::PickNext() {
    const int count = static_cast<int>(sprites.size());
    if (count == 0) return;
    int next = 0;
    if (count >= 2) {
        // Draws again until the number differs from the current one, so two pictures alternate.
        do next = engine().RandomRange(0, count);
        while (next == spriteNumber);
    }
    // One picture: it simply shows again.
    spriteNumber = next;
    targetSprite = sprites[static_cast<size_t>(next)];
}

engine::Routine TVImageChanger::Stages() {
    while (true) {
        // Each case names the stage that has just ended, sets the next one and waits for its
        // length. A full cycle lasts holdSeconds plus twice fadeSeconds.
        switch (stage) {
            case TVStage::FADE_IN:
                stage = TVStage::HOLD;
                co_await engine::WaitForSeconds{holdSeconds};
                break;
            case TVStage::HOLD:
                stage = TVStage::FADE_OUT;
                co_await engine::WaitForSeconds{fadeSeconds};
                break;
            case TVStage::FADE_OUT:
                stage = TVStage::FADE_IN;
                // Picks before the wait, so the next Step already fades in the new picture.
                PickNext();
                co_await engine::WaitForSeconds{fadeSeconds};
                break;
        }
    }
}

void TVImageChanger::Reflect(engine::TypeBuilder<TVImageChanger>& t) {
    t.Field("televisors", &TVImageChanger::televisors)
        .Field("sprites", &TVImageChanger::sprites)
        .Field("fadeSeconds", &TVImageChanger::fadeSeconds)
        .Field("holdSeconds", &TVImageChanger::holdSeconds);
}
