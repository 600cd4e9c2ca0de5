// The floating name tag and the player summary panel.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerInfoHolder.h"
#include "profile/ProfileHolder.h"

using engine::GameObject;
using engine::ui::Image;
using engine::ui::Text;

TEST(ProfileHolder, ShowsTheBillboardExactlyWhileEnabled) {
    engine::Engine e;
    GameObject* car = e.CreateGameObject("Car");
    // The car is inactive while it is put together, so billboardCanvas is set before the component
    // is first enabled. Otherwise that first enabling would find no tag to show.
    car->SetActive(false);
    GameObject* tag = e.CreateGameObject("NameTag", &car->transform());
    tag->SetActive(false);
    auto* holder = car->AddComponent<ProfileHolder>();
    holder->billboardCanvas = tag;

    car->SetActive(true);
    EXPECT_TRUE(tag->activeSelf()) << "enabling the component with its car shows the tag";
    holder->SetEnabled(false);
    EXPECT_FALSE(tag->activeSelf());
    holder->SetEnabled(true);
    EXPECT_TRUE(tag->activeSelf());
    // activeSelf is the tag's own flag, which an inactive parent doesn't change, so a false below
    // means that the component itself switched the tag off.
    car->SetActive(false);
    EXPECT_FALSE(tag->activeSelf()) << "hiding the car disables the component, which hides its tag";

    // A holder disabled in its template never shows the tag until enabled.
    GameObject* other = e.CreateGameObject("Other");
    other->SetActive(false);
    GameObject* otherTag = e.CreateGameObject("NameTag", &other->transform());
    otherTag->SetActive(false);
    auto* off = other->AddComponent<ProfileHolder>();
    off->billboardCanvas = otherTag;
    // Disabled before the car is first activated, so activating the car does not enable the
    // component and the tag stays hidden.
    off->SetEnabled(false);
    other->SetActive(true);
    EXPECT_FALSE(otherTag->activeSelf());
    off->SetEnabled(true);
    EXPECT_TRUE(otherTag->activeSelf());
}

TEST(ProfileHolder, WithoutBillboardOrAfterItIsGoneNothingHappens) {
    engine::Engine e;
    GameObject* car = e.CreateGameObject("Car");
    auto* holder = car->AddComponent<ProfileHolder>();
    // With no tag assigned, both switches just have to pass without failing.
    holder->SetEnabled(false);
    holder->SetEnabled(true);

    GameObject* tag = e.CreateGameObject("NameTag", &car->transform());
    holder->billboardCanvas = tag;
    e.Destroy(tag);
    // The step lets the requested destruction finish; after it the reference tests as empty,
    // though nobody reset it.
    e.Step(0.02);
    EXPECT_FALSE(holder->billboardCanvas);
    holder->SetEnabled(false);
    EXPECT_TRUE(car->activeSelf());
}

namespace {

// A panel whose fields are wired to objects that look different from the cleared state: filled
// texts, an icon with a sprite, the main and ready parts on and the placeholder off. A check after
// Clear can't pass just because nothing happened.
struct Panel {
    // Members are initialised in the order they are declared, so the engine must come before root,
    // and root before holder.
    engine::Engine e;
    GameObject* root = e.CreateGameObject("PlayerInfo");
    PlayerInfoHolder* holder = root->AddComponent<PlayerInfoHolder>();

    GameObject* Child(const char* name) { return e.CreateGameObject(name, &root->transform()); }
    Text* Label(const char* name, const char* text) {
        auto* t = Child(name)->AddComponent<Text>();
        t->SetText(text);
        return t;
    }
    Panel() {
        holder->mainPanel = Child("Main");
        holder->placeholderObject = Child("Placeholder");
        // The other children stay active as created; the placeholder is the one that Clear has to
        // switch on.
        holder->placeholderObject->SetActive(false);
        holder->readyObject = Child("Ready");
        auto* icon = Child("CarIcon")->AddComponent<Image>();
        icon->sprite = std::make_shared<engine::ui::Sprite>();
        holder->CarIcon = icon;
        holder->ratingStar = Child("Star")->AddComponent<Image>();
        holder->NameText = Label("Name", "Blaster!");
        holder->levelText = Label("Level", "12");
        holder->wins = Label("Wins", "30");
        holder->looses = Label("Looses", "10");
        holder->winLooseRate = Label("Rate", "3.0");
    }
};

}  // namespace

TEST(PlayerInfoHolder, ClearGivesThePanelItsEmptyLook) {
    Panel p;
    p.holder->Clear();
    EXPECT_TRUE(p.holder->placeholderObject->activeSelf());
    EXPECT_FALSE(p.holder->mainPanel->activeSelf());
    // The image component remains and loses just its sprite, so a later car can be shown in the
    // same place.
    EXPECT_EQ(p.holder->CarIcon->sprite, nullptr);
    EXPECT_EQ(p.holder->NameText->GetText(), "");
    EXPECT_EQ(p.holder->levelText->GetText(), "0");
    EXPECT_EQ(p.holder->wins->GetText(), "0");
    EXPECT_EQ(p.holder->looses->GetText(), "0");
    EXPECT_EQ(p.holder->winLooseRate->GetText(), "0.0");
    EXPECT_FALSE(p.holder->readyObject->activeSelf());
}

TEST(PlayerInfoHolder, ClearSkipsAbsentFields) {
    // The panels swap only when both are there.
    Panel onlyMain;
    onlyMain.holder->placeholderObject.reset();
    onlyMain.holder->Clear();
    // Hiding the main part with no placeholder to replace it would leave nothing on screen.
    EXPECT_TRUE(onlyMain.holder->mainPanel->activeSelf());

    Panel onlyPlaceholder;
    onlyPlaceholder.holder->mainPanel.reset();
    onlyPlaceholder.holder->Clear();
    // The reverse case: a placeholder without a main part isn't switched on.
    EXPECT_FALSE(onlyPlaceholder.holder->placeholderObject->activeSelf());

    // Every other field may be missing on its own; the rest are still reset.
    Panel sparse;
    sparse.holder->CarIcon.reset();
    sparse.holder->wins.reset();
    sparse.holder->readyObject.reset();
    // Fields can be absent in two ways: the ones above are reset, while this one still refers to
    // an object that gets destroyed. The raw pointer serves to reach that object and must not be
    // used after the step.
    Text* looses = sparse.holder->looses;
    sparse.e.Destroy(&looses->gameObject());
    sparse.e.Step(0.02);
    sparse.holder->Clear();
    EXPECT_EQ(sparse.holder->NameText->GetText(), "");
    EXPECT_EQ(sparse.holder->levelText->GetText(), "0");
    EXPECT_EQ(sparse.holder->winLooseRate->GetText(), "0.0");

    // With no field set at all, Clear must still run through.
    engine::Engine e;
    e.CreateGameObject("Empty")->AddComponent<PlayerInfoHolder>()->Clear();
}
