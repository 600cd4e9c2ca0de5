/*
 * Runs the small UI and scene helpers one at a time in a bare engine and checks their effect after
 * a counted number of frames. The fixture's Make builds an object inactive, lets the test fill in
 * the component and add its neighbours, and then activates it, so enabling sees the final
 * settings. Frames then moves game time on in steps of 0.1 s unless told otherwise. Some effects
 * are checked before any frame has run, which pins down that they happen on enabling, on disabling
 * or inside the call itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "environment/AnimatorSplineMove.h"
#include "environment/BillboardObject.h"
#include "environment/BringToTop.h"
#include "environment/CanvasBillboard.h"
#include "environment/CanvasGroupFader.h"
#include "environment/CanvasGroupShower.h"
#include "environment/GuiDoScale.h"
#include "environment/InputFieldController.h"
#include "environment/RandomIdleAnimationController.h"
#include "environment/RandomImage.h"
#include "environment/destroyAfter.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

// Each test gets a new fixture and with it a new engine, so objects and time never carry over from
// one test to the next.
struct Helpers : ::testing::Test {
    // The setup callback runs after the component is added but before the object is active.
    // Anything the component looks up or reads on being enabled, such as a CanvasGroup or a
    // duration, has to be supplied there.
    template <class C>
    C* Make(const std::string& name, std::function<void(GameObject&, C&)> setup = {}) {
        GameObject* go = engine.CreateGameObject(name);
        go->SetActive(false);
        auto* c = go->AddComponent<C>();
        if (setup) setup(*go, *c);
        go->SetActive(true);
        return c;
    }
    void Frames(int n, double dt = 0.1) { engine.RunFrames(n, dt); }
    // Inside the tests a plain "engine" means this member and not the namespace, because class
    // scope is searched first.
    Engine engine;
};

}  // namespace

TEST_F(Helpers, CanvasGroupFaderReachesFullAlphaAfterItsDurationOnEveryEnable) {
    ui::CanvasGroup* group = nullptr;
    auto* f = Make<CanvasGroupFader>("Panel", [&](GameObject& go, CanvasGroupFader& c) {
        group = go.AddComponent<ui::CanvasGroup>();
        c.fadeDuration = 1.f;
    });
    EXPECT_EQ(group->alpha, 0.f);
    Frames(5);
    // The tolerance is just over one step of 0.1, so it does not matter whether the first frame
    // already counts.
    EXPECT_NEAR(group->alpha, 0.5f, 0.11f);
    // Eleven frames make 1.1 s, a little past the duration, and alpha must stop at 1.
    Frames(6);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    f->gameObject().SetActive(false);
    f->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.1f);  // back to 0, and the routine's first step runs at once
    // From 0.1, three more steps of 0.1 lead to about 0.4, so the second fade runs at the same
    // pace as the first.
    Frames(3);
    EXPECT_NEAR(group->alpha, 0.4f, 0.11f);
}

TEST_F(Helpers, CanvasGroupShowerEasesAndRestartsFromItsStartValue) {
    ui::CanvasGroup* group = nullptr;
    auto* s = Make<CanvasGroupShower>("Hint", [&](GameObject& go, CanvasGroupShower& c) {
        group = go.AddComponent<ui::CanvasGroup>();
        c.startValue = 0.2f;
        c.endValue = 1.f;
        c.durationTime = 0.5f;
    });
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    Frames(1);
    const float first = group->alpha;
    EXPECT_GT(first, 0.2f);
    Frames(3);
    EXPECT_GT(group->alpha, first);
    // 6 s is twelve times durationTime. The eased value closes in on its target gradually, hence
    // the long run and the small tolerance.
    Frames(60);
    EXPECT_NEAR(group->alpha, 1.f, 1e-3);
    EXPECT_LE(group->alpha, 1.f);  // never past the target
    s->SetEnabled(false);
    // Disabling itself puts the start value back, with no frame in between, so the next enable
    // begins there.
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    s->SetEnabled(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
}

TEST_F(Helpers, GuiDoScalePulsesUntilPaused) {
    auto* pulse = Make<GuiDoScale>("Badge", [](GameObject& go, GuiDoScale& c) {
        go.AddComponent<ui::RectTransform>();
        go.AddComponent<ui::Image>();
        // The value is added to the scale rather than replacing it: x goes from 1 to 1.5 at the
        // peak.
        c.scale = Vector3(0.5f, 0.5f, 0);
    });
    Frames(10);  // one second: at the peak
    EXPECT_NEAR(pulse->transform().localScale().x, 1.5f, 0.02f);
    Frames(10);  // and back
    EXPECT_NEAR(pulse->transform().localScale().x, 1.f, 0.02f);
    // Stops halfway up the next rise, so that the held scale is clearly neither the resting size
    // nor the peak.
    Frames(5);
    // The method is found by its name in a string, so renaming it would not show up as a compile
    // error.
    pulse->gameObject().SendMessage("Pause");
    const float held = pulse->transform().localScale().x;
    EXPECT_GT(held, 1.05f);
    Frames(7);
    EXPECT_FLOAT_EQ(pulse->transform().localScale().x, held);
}

TEST_F(Helpers, BringToTopMovesTheElementLastAmongItsSiblings) {
    GameObject* parent = engine.CreateGameObject("Panel");
    GameObject* a = engine.CreateGameObject("a", &parent->transform());
    engine.CreateGameObject("b", &parent->transform());
    engine.CreateGameObject("c", &parent->transform());
    a->SetActive(false);
    a->AddComponent<BringToTop>();
    a->SetActive(true);
    // Three siblings have the indices 0 to 2. The element began at 0 and is last as soon as it is
    // activated.
    EXPECT_EQ(a->transform().GetSiblingIndex(), 2);
}

TEST_F(Helpers, InputFieldControllerEnablesTheButtonOnlyForNonEmptyText) {
    auto* ui = new ui::UiSystem(engine);
    // The shared pointer takes over ownership; the raw pointer must not be deleted. The name
    // before :: still means the namespace, although a local variable called ui hides it elsewhere.
    engine.RegisterSubsystem(std::shared_ptr<ui::UiSystem>(ui));
    GameObject* buttonGo = engine.CreateGameObject("Ok");
    auto* button = buttonGo->AddComponent<ui::Button>();
    ui::InputField* field = nullptr;
    Make<InputFieldController>("Name", [&](GameObject& go, InputFieldController& c) {
        field = go.AddComponent<ui::InputField>();
        c.button = button;
    });
    // The field starts out empty, so after one frame the button has to be off. Later changes show
    // at once, inside SetText.
    Frames(1);
    EXPECT_FALSE(button->interactable);
    field->SetText("Rex");
    EXPECT_TRUE(button->interactable);
    field->SetText("");
    EXPECT_FALSE(button->interactable);
}

TEST_F(Helpers, BillboardsFaceTheirTarget) {
    GameObject* cam = engine.CreateGameObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    auto* b = Make<BillboardObject>(
        "Sign", [&](GameObject&, BillboardObject& c) { c.lookTransform = &cam->transform(); });
    // Sign and camera differ only in x, 10 against 0, so the direction to the camera is (-1, 0,
    // 0), and the sign's +z has to point along it.
    b->transform().SetPosition({10, 0, -10});
    Frames(1);
    EXPECT_NEAR(glm::length(b->transform().forward() - Vector3(-1, 0, 0)), 0, 1e-4);
    auto* tag = Make<CanvasBillboard>(
        "Tag", [&](GameObject&, CanvasBillboard& c) { c.lookTransform = &cam->transform(); });
    // With the camera at z = -10 the direction away from it is (0, 0, 1), the reverse of what the
    // sign above does.
    tag->transform().SetPosition({0, 0, 0});
    Frames(1);
    // The canvas's front (seen along its +z) faces the camera: +z points away from it.
    EXPECT_NEAR(glm::length(tag->transform().forward() - Vector3(0, 0, 1)), 0, 1e-4);
    EXPECT_NEAR(glm::length(tag->transform().up() - Vector3(0, 1, 0)), 0, 1e-4);
}

TEST_F(Helpers, RandomImageShowsOneOfItsPicturesAndLeavesTheImageWithoutAny) {
    auto sprite = [](const char* n) {
        return ui::Sprite::FromTexture(render::Texture::FromRGBA(1, 1, {0, 0, 0, 255}), n);
    };
    const auto own = sprite("own");
    ui::Image* img = nullptr;
    Make<RandomImage>("Empty", [&](GameObject& go, RandomImage&) {
        img = go.AddComponent<ui::Image>();
        img->sprite = own;
    });
    EXPECT_EQ(img->sprite, own);
    std::vector<std::shared_ptr<ui::Sprite>> pics = {sprite("a"), sprite("b"), sprite("c")};
    std::set<ui::Sprite*> seen;
    auto* r = Make<RandomImage>("Ad", [&](GameObject& go, RandomImage& c) {
        img = go.AddComponent<ui::Image>();
        c.images = pics;
    });
    // Each round enables the component again and so draws again. If the three pictures are equally
    // likely, the chance of missing a given one 40 times is (2/3)^40, less than one in a million.
    for (int i = 0; i < 40; ++i) {
        r->SetEnabled(false);
        r->SetEnabled(true);
        ASSERT_NE(img->sprite, nullptr);
        seen.insert(img->sprite.get());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Helpers, IdleAnimationPicksStatesAtIntervalsAndStopsWhenDisabled) {
    Animator* anim = nullptr;
    auto* idle =
        Make<RandomIdleAnimationController>("Walker", [&](GameObject& go, RandomIdleAnimationController& c) {
            anim = go.AddComponent<Animator>();
            c.duration = 1.f;
            c.maxStates = 1;
        });
    Frames(1);
    EXPECT_EQ(anim->setCount, 1);
    // One state is set at the start and another after each further second, so 2.6 s give three.
    Frames(25);  // 2.6 s
    EXPECT_EQ(anim->setCount, 3);
    EXPECT_EQ(anim->GetInteger("state"), 0);  // one state: always 0
    idle->SetEnabled(false);
    idle->SetEnabled(true);  // not restarted: it is set up once, at start
    // Another 3 s would have added about three more changes if the routine were still running.
    Frames(30);
    EXPECT_EQ(anim->setCount, 3);
}

TEST_F(Helpers, DestroyAfterRemovesItsObjectInTime) {
    // A Ref turns false once its object is destroyed, whereas a raw pointer would be left dangling
    // and could not be asked.
    Ref<GameObject> now(
        &Make<destroyAfter>("Now", [](GameObject&, destroyAfter& d) { d.destroyTime = 0; })->gameObject());
    Ref<GameObject> later(
        &Make<destroyAfter>("Later", [](GameObject&, destroyAfter& d) { d.destroyTime = 1; })->gameObject());
    Frames(1);
    EXPECT_FALSE(now);
    EXPECT_TRUE(later);
    // Nine frames in all, 0.9 s, are still short of destroyTime; the two after that bring it to
    // 1.1 s.
    Frames(8);
    EXPECT_TRUE(later);
    Frames(2);
    EXPECT_FALSE(later);
}

TEST_F(Helpers, AnimatorSplineMoveFeedsItsSpeed) {
    Animator* anim = nullptr;
    auto* mover = Make<AnimatorSplineMove>("Pedestrian", [&](GameObject& go, AnimatorSplineMove& m) {
        anim = go.AddComponent<Animator>();
        m.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        m.speed = 1.5f;
    });
    Frames(1);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 1.5f);
    // The new speed reaches the animator inside the call, without waiting for a frame.
    mover->SetSpeed(3.f);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 3.f);
}
