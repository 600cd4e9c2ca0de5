// The screens' slide show: fade in, hold, fade out, a different random picture next.

#include <gtest/gtest.h>

#include <set>

#include "environment/TVImageChanger.h"
#include "platform/core/Engine.h"

using engine::Engine;
using engine::GameObject;
namespace ui = engine::ui;

namespace {

// A complete slide show with its own engine. The pointers refer to objects created in that engine,
// so they are good only as long as this struct lives.
struct Screens {
    Engine e;
    TVImageChanger* tv = nullptr;
    std::vector<ui::Image*> images;
    std::vector<ui::CanvasGroup*> groups;
    std::vector<std::shared_ptr<ui::Sprite>> pictures;

    explicit Screens(int pictureCount, int screenCount = 2) {
        // No texture is needed: the tests tell pictures apart by their sprite pointers.
        for (int i = 0; i < pictureCount; ++i)
            pictures.push_back(ui::Sprite::FromTexture(nullptr, "picture" + std::to_string(i)));
        GameObject* go = e.CreateGameObject("TV");
        // Inactive until the screens, pictures and times are filled in, so the component first
        // runs with its final settings.
        go->SetActive(false);
        tv = go->AddComponent<TVImageChanger>();
        for (int i = 0; i < screenCount; ++i) {
            GameObject* screen = e.CreateGameObject("Screen");
            auto* group = screen->AddComponent<ui::CanvasGroup>();
            group->alpha = 0;
            auto* image = screen->AddComponent<ui::Image>();
            images.push_back(image);
            groups.push_back(group);
            tv->televisors.push_back({image, group});
        }
        tv->televisors.push_back({});  // an empty holder is skipped
        tv->sprites = pictures;
        tv->fadeSeconds = 0.5f;
        tv->holdSeconds = 1.f;
        go->SetActive(true);
    }
    // Index of the picture on the given screen, or -1 when its sprite is none of ours.
    int Showing(size_t screen) const {
        for (size_t i = 0; i < pictures.size(); ++i)
            if (images[screen]->sprite == pictures[i]) return static_cast<int>(i);
        return -1;
    }
};

TEST(TVImageChanger, HoldsTheFirstPictureThenFadesOutAndInANewOne) {
    Screens s(3);
    const double dt = 0.125;
    s.e.Step(dt);  // Start: the step runs, then the routine moves straight to HOLD
    EXPECT_EQ(s.tv->stage, TVStage::HOLD);
    EXPECT_EQ(s.Showing(0), 0);
    EXPECT_EQ(s.Showing(1), 0);
    // The alpha of the first step is remembered instead of assuming 1, since the first hold begins
    // before a full fade-in has run.
    const float heldAlpha = s.groups[0]->alpha;
    EXPECT_GT(heldAlpha, 0.f);
    s.e.RunFrames(7, dt);  // 1.0 s
    EXPECT_EQ(s.groups[0]->alpha, heldAlpha) << "nothing changes while holding";
    s.e.Step(dt);
    EXPECT_EQ(s.tv->stage, TVStage::FADE_OUT);
    // Four steps of 0.125 s are exactly fadeSeconds, so alpha arrives at 0 here and the stage
    // moves on.
    s.e.RunFrames(4, dt);
    EXPECT_EQ(s.groups[0]->alpha, 0.f) << "faded out and clamped";
    EXPECT_EQ(s.tv->stage, TVStage::FADE_IN);
    // The next number is already drawn when the fade-in starts; what the screens show is checked
    // once it is over.
    EXPECT_NE(s.tv->spriteNumber, 0) << "the next picture differs";
    s.e.RunFrames(4, dt);
    EXPECT_EQ(s.Showing(0), s.tv->spriteNumber);
    EXPECT_EQ(s.Showing(1), s.tv->spriteNumber);
    EXPECT_FLOAT_EQ(s.groups[1]->alpha, 1.f) << "faded in over fadeSeconds, clamped at 1";
}

TEST(TVImageChanger, NeverShowsTheSamePictureTwiceInARow) {
    Screens s(3, 1);
    std::vector<int> shown;
    for (int i = 0; i < 400; ++i) {
        s.e.Step(0.1);
        // Only changes are recorded, so a picture that stayed for two cycles would shorten the
        // list, not add an equal neighbour. That is why the length is checked below.
        if (shown.empty() || shown.back() != s.tv->spriteNumber) shown.push_back(s.tv->spriteNumber);
    }
    // Each cycle is 2 s; 40 s gives about 20 pictures, each differing from the one before.
    EXPECT_GE(shown.size(), 15u);
    std::set<int> distinct(shown.begin(), shown.end());
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(TVImageChanger, WithoutPicturesFadesWithoutChangingThePicture) {
    Screens s(0);
    auto own = ui::Sprite::FromTexture(nullptr, "own");
    s.images[0]->sprite = own;
    // Started at the opposite ends, so both values have to come from alphas really seen. The 4 s
    // below cover two cycles of fade in, hold and fade out.
    float low = 1, high = 0;
    for (int i = 0; i < 40; ++i) {
        s.e.Step(0.1);
        low = std::min(low, s.groups[0]->alpha);
        high = std::max(high, s.groups[0]->alpha);
    }
    EXPECT_EQ(s.images[0]->sprite, own);
    EXPECT_EQ(s.tv->targetSprite, nullptr);
    EXPECT_EQ(low, 0.f);
    EXPECT_EQ(high, 1.f);
}

TEST(TVImageChanger, OnePictureKeepsShowing) {
    Screens s(1);
    // 6 s is three full cycles, so the choice of a next picture comes up repeatedly with just one
    // to choose from.
    s.e.RunFrames(60, 0.1);  // would never finish if it insisted on a different picture
    EXPECT_EQ(s.Showing(0), 0);
    EXPECT_EQ(s.tv->spriteNumber, 0);
}

}  // namespace
