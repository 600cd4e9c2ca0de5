// Menus without a pointer: the arrows, the d-pad and the stick move the focus to the nearest control
// in that direction, Return or South presses it, Escape or East presses the back button, and a
// screen can keep its keys for itself.
#include "UiFixture.h"

#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/DefaultButton.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace uitest {

class NavigationTest : public UiFixture {
  protected:
    Button* MakeButton(const std::string& name, Vector2 pos, GameObject* parent = nullptr) {
        Image* img = ImageElement(name, pos, {160, 60}, parent);
        auto* b = img->gameObject().AddComponent<Button>();
        subs.push_back(b->onClick.Subscribe([this, name] { pressed.push_back(name); }));
        return b;
    }
    void Key(input::Key k) {
        input->Inject(InputEvent::KeyDownEvent(k));
        Frame();
        InputEvent up;
        up.type = InputEvent::Type::KeyUp;
        up.key = k;
        input->Inject(up);
        Frame();
    }
    void Pad(input::GamepadButton b) {
        for (auto type : {InputEvent::Type::GamepadButtonDown, InputEvent::Type::GamepadButtonUp}) {
            InputEvent e;
            e.type = type;
            e.gamepadButton = b;
            input->Inject(e);
            Frame();
        }
    }
    void Stick(float x, float y) {
        for (auto [axis, v] : {std::pair{input::GamepadAxis::LeftX, x}, std::pair{input::GamepadAxis::LeftY, y}}) {
            InputEvent e;
            e.type = InputEvent::Type::GamepadAxisMove;
            e.axis = axis;
            e.value = v;
            input->Inject(e);
        }
        Frame();
    }
    std::string Focus() const {
        GameObject* f = ui->navigationFocus();
        return f ? f->name() : "";
    }

    std::vector<std::string> pressed;
    std::vector<Subscription> subs;
};

TEST_F(NavigationTest, ArrowsPadAndStickMoveTheFocusToTheNearestControlInThatDirection) {
    // A menu column with a second column offset a little, and a back button at the bottom left.
    MakeButton("Drive", {-150, 150});
    MakeButton("Showcase", {-150, 50});
    MakeButton("Gallery", {-150, -50});
    MakeButton("Options", {150, 60});  // right of Showcase, a little above
    MakeButton("Back", {-450, -250})->gameObject().AddComponent<BackButton>();
    Frame();
    EXPECT_EQ(Focus(), "");
    EXPECT_FALSE(ui->navigationFocusVisible());
    using K = input::Key;
    using P = input::GamepadButton;
    const struct {
        std::function<void()> move;
        const char* focus;
    } steps[] = {
        {[&] { Key(K::DownArrow); }, "Drive"},  // the first press focuses the top-left control
        {[&] { Key(K::DownArrow); }, "Showcase"},
        {[&] { Key(K::RightArrow); }, "Options"},
        {[&] { Key(K::RightArrow); }, "Options"},  // nothing further right: stays
        {[&] { Pad(P::DPadLeft); }, "Showcase"},
        {[&] { Pad(P::DPadDown); }, "Gallery"},
        {[&] { Stick(0, -0.9f); }, "Back"},  // the stick moves once as it leaves the middle...
        {[&] { Stick(0, -1.f); }, "Back"},   // ...not again while held
        {[&] { Stick(0, 0); }, "Back"},
        {[&] { Stick(0.2f, 0.95f); }, "Gallery"},
        {[&] { Key(K::UpArrow); }, "Showcase"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].move();
        EXPECT_EQ(Focus(), steps[i].focus);
    }
    EXPECT_TRUE(pressed.empty());
    // The focus frame is drawn round the focused control.
    render::Overlay2D overlay;
    ui->Draw(overlay);
    size_t frameBars = 0;
    for (const auto& q : overlay.quads())
        if (!q.texture && q.color == Color(1.f, 0.78f, 0.2f, 1.f)) ++frameBars;
    EXPECT_EQ(frameBars, 4u);
    // Return and South press the focused control; Escape and East the back button.
    Key(K::Return);
    Pad(P::South);
    Key(K::Escape);
    Pad(P::East);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Showcase", "Showcase", "Back", "Back"}));
    // A click hides the frame (the pointer took over) and Return no longer presses it; it presses the
    // screen's default button, once there is one.
    Click(Screen({600, 300}));
    EXPECT_FALSE(ui->navigationFocusVisible());
    Key(K::Return);
    EXPECT_EQ(pressed.size(), 4u);
    engine.Find("Drive")->AddComponent<DefaultButton>();
    Key(K::Return);
    EXPECT_EQ(pressed.back(), "Drive");
    EXPECT_FALSE(ui->navigationFocusVisible());
}

TEST_F(NavigationTest, ADrivingScreenKeepsItsKeysAndATextFieldKeepsThemWhileTyping) {
    // A second canvas that opts out: its buttons are never focused, Escape does not press its back.
    GameObject* driving = engine.CreateGameObject("Driving");
    driving->AddComponent<Canvas>()->navigation = false;
    MakeButton("Gas", {300, -200}, driving);
    MakeButton("Menu", {-300, 200}, driving)->gameObject().AddComponent<BackButton>();
    MakeButton("Play", {0, 0});
    // A text field under it.
    Image* fieldImage = ImageElement("Plate", {0, -120}, {300, 60});
    auto* field = fieldImage->gameObject().AddComponent<InputField>();
    GameObject* textObj = Element("Text", {0, 0}, {280, 50}, &fieldImage->gameObject());
    field->textComponent = textObj->AddComponent<Text>();
    Frame();
    using K = input::Key;
    for (K k : {K::DownArrow, K::RightArrow, K::LeftArrow, K::UpArrow}) Key(k);
    EXPECT_EQ(Focus(), "Play");
    Key(K::Escape);
    EXPECT_TRUE(pressed.empty());
    // Down to the field; Return opens it for typing: arrows and Escape belong to the field now.
    Key(K::DownArrow);
    EXPECT_EQ(Focus(), "Plate");
    Key(K::Return);
    EXPECT_TRUE(field->isFocused());
    Key(K::UpArrow);
    EXPECT_EQ(Focus(), "Plate");
    Key(K::Escape);  // ends the edit only
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(pressed.empty());
    Key(K::UpArrow);
    EXPECT_EQ(Focus(), "Play");
}

}  // namespace uitest
