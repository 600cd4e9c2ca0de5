/*
 * Feeds mouse and touch events into the input system and checks which elements react and in what
 * order. Injected events wait for the next engine step, so the mouse helpers run a frame each and
 * a click takes two. A press picks its element by position; where the pointer is released, how far
 * it has moved and whether the element still exists then decide between a click, a drag and
 * nothing.
 */
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"

namespace uitest {

TEST_F(UiFixture, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    Image* img = ImageElement("button", {0, 0}, {100, 40});
    auto* button = img->gameObject().AddComponent<Button>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    Frame();
    Click(Screen({10, 5}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui->PointerUsed());
    // Pressed on it, released elsewhere: no click.
    MouseDown(Screen({0, 0}));
    MouseMove(Screen({200, 0}));
    MouseUp(Screen({200, 0}));
    EXPECT_EQ(clicks, 1);
    // Pressed elsewhere, released on it: no click either.
    MouseDown(Screen({200, 0}));
    MouseUp(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // A child graphic without handlers passes the press up to the button.
    ImageElement("label", {0, 0}, {50, 20}, &img->gameObject());
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 2);
    button->interactable = false;
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 2);
    button->interactable = true;
    // The group overrules the button: the button's own flag is true again, yet the click is still
    // refused.
    img->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ButtonTintFollowsPressAndDisabledStates) {
    Image* img = ImageElement("button", {0, 0}, {100, 40});
    auto* button = img->gameObject().AddComponent<Button>();
    Frame();
    EXPECT_EQ(img->tint, button->colors.normalColor);
    MouseDown(Screen({0, 0}));
    EXPECT_EQ(img->tint, button->colors.pressedColor);
    MouseUp(Screen({0, 0}));
    EXPECT_EQ(img->tint, button->colors.highlightedColor);  // the mouse still hovers
    MouseMove(Screen({300, 0}));
    EXPECT_EQ(img->tint, button->colors.normalColor);
    // No pointer event follows this change, so the button needs the Frame() below to pick up the
    // flag.
    button->interactable = false;
    Frame();
    EXPECT_EQ(img->tint, button->colors.disabledColor);
    EXPECT_EQ(img->color, Color(1.f));  // the game's own colour is left alone
}

TEST_F(UiFixture, SceneBoundClickSendsTheNamedMessageWithItsArgument) {
    ScopedLogCapture log;
    GameObject* target = engine.CreateGameObject("links");
    struct Receiver : Behaviour {
        std::vector<std::string> got;
        void Awake() override {
            RegisterMessage("OpenLink",
                            [this](const std::any& a) { got.push_back(std::any_cast<std::string>(a)); });
        }
    };
    auto* rx = target->AddComponent<Receiver>();
    auto* button = ImageElement("button", {0, 0}, {100, 40})->gameObject().AddComponent<Button>();
    // An entry holds a target, a message name and an argument. The text has to reach the handler
    // as a std::string, since any_cast throws std::bad_any_cast for another type.
    button->onClickCalls.push_back({target, "OpenLink", "https://example.org/boulevard"});
    // A missing handler costs a warning that names the message and the object; the entry before it
    // is still delivered.
    button->onClickCalls.push_back({target, "NoSuchHandler", nullptr});
    Frame();
    Click(Screen({0, 0}));
    ASSERT_EQ(rx->got.size(), 1u);
    EXPECT_EQ(rx->got[0], "https://example.org/boulevard");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UI event: no handler 'NoSuchHandler' on object 'links'"));
}

TEST_F(UiFixture, EventTriggerGetsDownDragAndEndDragAfterTheThreshold) {
    Image* img = ImageElement("wheel", {0, 0}, {200, 200});
    auto* trigger = img->gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    std::vector<Vector2> dragAt;
    auto s1 = trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        // Use() is what makes PointerUsed() true for the frame of the press.
        e.Use();
        seen.push_back("down");
    });
    auto s2 = trigger->AddListener(EventTriggerType::Drag, [&](PointerEventData& e) {
        seen.push_back("drag");
        dragAt.push_back(e.position);
    });
    auto s3 =
        trigger->AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { seen.push_back("end"); });
    Frame();
    MouseDown(Screen({0, 0}));
    EXPECT_TRUE(ui->PointerUsed());
    MouseMove(Screen({5, 0}));  // under the 10-pixel threshold
    EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
    // 12 pixels from the press point passes the threshold, so this move gives the first drag; the
    // 5-pixel move is not reported afterwards. The release adds an end but no third drag.
    MouseMove(Screen({12, 0}));
    MouseMove(Screen({400, 0}));  // a drag goes on outside the element
    MouseUp(Screen({400, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag", "drag", "end"}));
    EXPECT_EQ(dragAt.back(), Screen({400, 0}));
    EXPECT_FALSE(ui->PointerUsed());  // nothing used the mouse in the last frame
    // A press released without moving never ends a drag.
    seen.clear();
    Click(Screen({0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
    // Dropping the subscription removes the listener, so s1 to s3 have to stay in scope for as
    // long as their callbacks are wanted.
    s1.Reset();
    EXPECT_EQ(trigger->ListenerCount(EventTriggerType::PointerDown), 0u);
}

TEST_F(UiFixture, TouchesAreRoutedPerFinger) {
    using T = InputEvent::Type;
    auto* left = ImageElement("left", {-300, 0}, {100, 100})->gameObject().AddComponent<Button>();
    auto* right = ImageElement("right", {300, 0}, {100, 100})->gameObject().AddComponent<Button>();
    int l = 0, r = 0;
    auto a = left->onClick.Subscribe([&] { ++l; });
    auto b = right->onClick.Subscribe([&] { ++r; });
    Frame();
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 0, Screen({-300, 0})));
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 1, Screen({300, 0})));
    // Both presses are handled in this one frame and kept apart by finger id, so lifting finger 1
    // clicks the right button while finger 0 still holds the left.
    Frame();
    EXPECT_TRUE(ui->IsPointerOverGameObject(0));
    EXPECT_TRUE(ui->IsPointerOverGameObject(1));
    input->Inject(InputEvent::TouchEvent(T::TouchUp, 1, Screen({300, 0})));
    Frame();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(l, 0);
    // The left button spans x -350 to -250 from the centre, so at 0 finger 0 is no longer over it.
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 0, Screen({0, 0})));
    input->Inject(InputEvent::TouchEvent(T::TouchUp, 0, Screen({0, 0})));
    Frame();
    EXPECT_EQ(l, 0);  // lifted away from the button
    // A tap (down and up in one frame) still clicks.
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 2, Screen({-300, 0})));
    input->Inject(InputEvent::TouchEvent(T::TouchUp, 2, Screen({-300, 0})));
    Frame();
    EXPECT_EQ(l, 1);
}

TEST_F(UiFixture, DestroyingAPressedElementMidPressIsSafe) {
    Image* img = ImageElement("gone", {0, 0}, {100, 100});
    auto* trigger = img->gameObject().AddComponent<EventTrigger>();
    int ends = 0;
    auto s = trigger->AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { ++ends; });
    Frame();
    MouseDown(Screen({0, 0}));
    // 30 pixels is past the drag threshold, so the object is destroyed during a running drag, not
    // just a press.
    MouseMove(Screen({30, 0}));
    engine.Destroy(&img->gameObject());
    // Gives the destruction a frame to take effect; after it the move and release must find no
    // listener to call and the raycast no element.
    Frame();
    MouseMove(Screen({60, 0}));
    MouseUp(Screen({60, 0}));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(ui->Raycast(Screen({0, 0})), nullptr);
}

}  // namespace uitest
