/*
 * Drives toggles and input fields with simulated clicks and keys, then checks both their state and
 * the events they report. Input is injected first and takes effect in the next Frame(), where the
 * UI system finds the control under the pointer or the focused field and passes the event on.
 * Handlers subscribed by the tests collect the reported values in vectors, so order and number can
 * be compared. The last test does without the fixture and builds its controls from a scene
 * document.
 */
#include "UiFixture.h"

#include "platform/core/ObjectFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Register.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace uitest {

using engine::input::Key;

TEST_F(UiFixture, ToggleFlipsShowsItsCheckAndReportsTheValue) {
    Image* box = ImageElement("box", {0, 0}, {40, 40});
    Image* check = ImageElement("check", {0, 0}, {30, 30}, &box->gameObject());
    // The check lies over the middle of the box, where the test clicks. It takes no pointer hits,
    // so the box with the Toggle on it stays the target.
    check->raycastTarget = false;
    auto* toggle = box->gameObject().AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> values;
    auto sub = toggle->onValueChanged.Subscribe([&](bool v) { values.push_back(v); });
    Frame();
    // A toggle starts switched on, so the first click turns it off and fades the check out.
    Click(Screen({0, 0}));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(check->fadeAlpha, 0.f);
    Click(Screen({0, 0}));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(check->fadeAlpha, 1.f);
    // Switches off silently, which leaves the next call with nothing to change. Only the two
    // clicks end up in values.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);  // no change, no event
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(UiFixture, TogglesInAGroupActAsRadioButtons) {
    GameObject* groupObject = Element("group", {0, 0}, {10, 10});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = &ImageElement("t" + std::to_string(i), {i * 100.f, 0}, {40, 40})->gameObject();
        // The object is inactive while the toggle is set up, so isOn and group are both in place
        // when it wakes up. Otherwise it could start with the default isOn and no group.
        go->SetActive(false);
        auto* t = go->AddComponent<Toggle>();
        t->isOn = i == 0;
        t->group = group;
        go->SetActive(true);
        toggles.push_back(t);
    }
    Frame();
    // Toggle i sits at x = i * 100, so this hits the third one. The group then switches off the
    // first.
    Click(Screen({200, 0}));
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    Click(Screen({200, 0}));  // clicking the chosen one keeps it on
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_EQ(std::count_if(toggles.begin(), toggles.end(), [](Toggle* t) { return t->IsOn(); }), 1);
}

// A focusable field with its text as a child, plus a record of each reported change and each
// finished edit. Tests must click the field before typing, because text goes to whatever has the
// focus.
class InputFieldTest : public UiFixture {
  protected:
    void SetUp() override {
        // The base class has to go first, since it sets up the canvas and input that the following
        // lines use.
        UiFixture::SetUp();
        Image* back = ImageElement("field", {0, 0}, {400, 40});
        GameObject* textGo = Element("text", {0, 0}, {380, 30}, &back->gameObject());
        text = textGo->AddComponent<Text>();
        text->fontSize = 20;
        text->raycastTarget = false;
        field = back->gameObject().AddComponent<InputField>();
        field->textComponent = text;
        changes = field->onValueChanged.Subscribe([this](const std::string& s) { changed.push_back(s); });
        ends = field->onEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
        Frame();
    }
    void Type(const std::string& s) {
        input->Inject(InputEvent::TextEvent(s));
        Frame();
    }
    // Modifiers go down before the key and come up after it, so the key is seen with them held.
    // The press and the release get a frame each, which leaves no key down for the next call.
    void Press(Key k, bool shift = false, bool ctrl = false) {
        if (shift) input->Inject(InputEvent::KeyDownEvent(Key::LeftShift));
        if (ctrl) input->Inject(InputEvent::KeyDownEvent(Key::LeftControl));
        input->Inject(InputEvent::KeyDownEvent(k));
        Frame();
        input->Inject(InputEvent::KeyUpEvent(k));
        if (shift) input->Inject(InputEvent::KeyUpEvent(Key::LeftShift));
        if (ctrl) input->Inject(InputEvent::KeyUpEvent(Key::LeftControl));
        Frame();
    }
    Text* text = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changed, ended;
    // Declared after the vectors and therefore destroyed before them, so the handlers never
    // outlive what they write to.
    Subscription changes, ends;
};

TEST_F(InputFieldTest, ClickFocusesThenTypingAndEditingKeysChangeTheText) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Click(Screen({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui->selected(), &field->gameObject());
    Type("Hello");
    // The \x01 escape stops at the "o" because that is no hex digit; a letter from a to f there
    // would be read as part of it.
    Type(" w\x01orld\n");  // control characters and line breaks are dropped
    EXPECT_EQ(field->text(), "Hello world");
    EXPECT_EQ(text->text, "Hello world");
    // The caret goes from 11 to 10, then two shifted steps select back to 8, which covers "r" and
    // "l".
    Press(Key::LeftArrow);
    Press(Key::LeftArrow, true);
    Press(Key::LeftArrow, true);
    EXPECT_EQ(field->selectedText(), "rl");
    Type("RL");  // replaces the selection
    EXPECT_EQ(field->text(), "Hello woRLd");
    // Home and Delete take the "H", End and Backspace the "d", leaving "ello woRL".
    Press(Key::Home);
    Press(Key::Delete);
    Press(Key::End);
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "ello woRL");
    Press(Key::A, false, true);
    EXPECT_EQ(field->selectedText(), "ello woRL");
    Press(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"ello woRL"}));
    EXPECT_EQ(changed.back(), "ello woRL");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 5;
    Click(Screen({0, 0}));
    // The limit of 5 keeps the first five letters, which are 10 of the 12 bytes. A limit in bytes
    // would cut the third letter in half.
    Type("Жёлтый");  // six Cyrillic letters, two bytes each
    EXPECT_EQ(field->text(), "Жёлты");
    Type("x");
    EXPECT_EQ(field->text(), "Жёлты");
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "Жёлт");
    // The limit holds for text set by code as well, not just for typing.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, EscapeCancelsTheEditAndClickingElsewhereEndsIt) {
    field->SetTextWithoutNotify("plate");
    Click(Screen({0, 0}));
    Type("XYZ");
    EXPECT_EQ(field->text(), "plateXYZ");
    // Escape brings back the text from when the field got the focus, whereas clicking elsewhere
    // keeps the edit and reports it.
    Press(Key::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "plate");
    Click(Screen({0, 0}));
    Type("!");
    Click(Screen({0, 300}));  // on nothing
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "plate!");
}

TEST_F(InputFieldTest, ClickPlacesTheCaretNearestThePointer) {
    field->SetTextWithoutNotify("WWWW");
    // The text component has to take over the new string before its layout is measured.
    Frame();
    const Text::Layout layout = text->ComputeLayout();
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& xs = layout.lines[0].caretX;
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_GT(xs[2], xs[1]);
    // Canvas scale is 1 and the text is centred on the screen: local x is screen x - 640.
    Click(Vector2(640 + (xs[2] + xs[3]) * 0.5f - 1, 360));
    EXPECT_EQ(field->caretPosition(), 2);
    Click(Vector2(640 + xs[4] + 50, 360));
    EXPECT_EQ(field->caretPosition(), 4);
}

TEST(UiScene, ControlsLoadFromASceneDocumentWithTheirBindings) {
    ScopedLogCapture log;
    // The document names its components by type, so the UI types and the receiver below must be
    // registered before the scene is built.
    RegisterUiTypes();
    Engine engine;
    auto ui = std::make_shared<UiSystem>(engine);
    engine.RegisterSubsystem(ui);
    // The target of the bindings. Its message names must match the "method" strings in the
    // document letter for letter. The toggle sends its value as a bool; any other type would make
    // any_cast throw.
    struct Receiver : Behaviour {
        int restarts = 0;
        std::vector<bool> toggles;
        void Awake() override {
            RegisterMessage("OnBtnRestart", [this](const std::any&) { ++restarts; });
            RegisterMessage("OnTggle",
                            [this](const std::any& a) { toggles.push_back(std::any_cast<bool>(a)); });
        }
    };
    RegisterType<Receiver>("TestReceiver");
    const Json doc = Json::parse(R"({"objects": [
        {"id": "main", "name": "Main", "components": [{"type": "TestReceiver"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
            {"id": "restart", "name": "Restart", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50]},
                {"type": "Image", "color": [1, 0, 0, 1]},
                {"type": "Button", "onClick": [{"target": "main", "method": "OnBtnRestart"}]}]},
            {"name": "Opt", "components": [
                {"type": "RectTransform", "sizeDelta": [40, 40]},
                {"type": "Image"},
                {"type": "Toggle", "isOn": false, "onValueChanged": [{"target": "main", "method": "OnTggle"}]}]}
        ]}
    ]})");
    ASSERT_TRUE(engine.scenes().BuildFromJson(doc, "ui.json"));
    // The message after << is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    auto* rx = engine.FindObjectOfType<Receiver>();
    ASSERT_NE(rx, nullptr);
    // The restart button sits in the top-right corner: 100 × 50 canvas units at scale 2.
    EXPECT_EQ(ui->Raycast({1270, 710}), engine.Find("Restart"));
    // At scale 2 the button is 200 × 100 pixels and starts at x = 1080, so x = 1060 is just
    // outside it. The y here grows upwards: 710 is near the top of the 720 rows.
    EXPECT_EQ(ui->Raycast({1270 - 210, 710}), nullptr);
    engine.FindObjectOfType<Button>()->Press();
    EXPECT_EQ(rx->restarts, 1);
    // The document starts the toggle switched off, so this is a real change and sends exactly one
    // message.
    engine.FindObjectOfType<Toggle>()->SetIsOn(true);
    EXPECT_EQ(rx->toggles, (std::vector<bool>{true}));
}

}  // namespace uitest
