/*
 * Exercises layout and hit testing on the fixture's 1280x720 screen, where one canvas unit is one
 * pixel until a test resizes the screen. Elements are set up in canvas units, while world
 * positions and raycast points are screen pixels with y up, so expected values are offsets times
 * the scale, added to the screen centre. Raycasts often run without a frame in between, so they
 * must reflect the state just set.
 */
#include "UiFixture.h"

#include "platform/ui/CanvasGroup.h"

namespace uitest {

TEST_F(UiFixture, CanvasScaleFollowsTheReferenceResolution) {
    // The cases imply a 1280x720 reference. At 1920x720 the width ratio is 1.5 and the height
    // ratio 1, so an even blend gives sqrt(1.5 * 1), about 1.22, not the average 1.25.
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.f},
        {{2560, 1440}, 0.5f, 2.f},
        {{640, 360}, 0.f, 0.5f},
        {{1920, 720}, 0.f, 1.5f},              // match width
        {{1920, 720}, 1.f, 1.f},               // match height
        {{1920, 720}, 0.5f, std::sqrt(1.5f)},  // log-space blend
    };
    for (const auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        ui->SetScreenSize(c.screen);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4)
            << c.screen.x << "x" << c.screen.y << " m=" << c.match;
        // The canvas rect is in canvas units, so height times scale must give back the screen
        // height.
        EXPECT_NEAR(canvasObject->GetComponent<RectTransform>()->size().y * c.scale, c.screen.y, 1e-2);
    }
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
}

TEST_F(UiFixture, AnchorsPivotAndOffsetsPlaceElementsInScreenPixels) {
    ui->SetScreenSize({2560, 1440});  // scale 2
    GameObject* panel = Element("panel", {100, 50}, {400, 200});
    GameObject* corner = Element("corner", {0, 0}, {20, 10}, panel);
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});  // top-right corner of the panel
    rt->SetPivot({1, 1});
    EXPECT_EQ(panel->transform().position(), Vector3(1280 + 200, 720 + 100, 0));
    // With its pivot at its own top-right, the element's position is the panel's corner: centre
    // (1480, 820) plus half of 400x200 at scale 2.
    EXPECT_EQ(corner->transform().position(), Vector3(1480 + 400, 820 + 200, 0));
    // Stretching fills the parent with inset offsets.
    GameObject* fill = Element("fill", {0, 0}, {0, 0}, panel);
    auto* frt = fill->GetComponent<RectTransform>();
    frt->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the parent's size: 400x200 becomes
    // 380x180. At scale 2 the half extents in pixels equal those same numbers.
    frt->SetSizeDelta({-20, -20});
    EXPECT_EQ(frt->size(), Vector2(380, 180));
    Vector3 c[4];
    frt->GetWorldCorners(c);
    EXPECT_EQ(c[0], Vector3(1480 - 380, 820 - 180, 0));
    EXPECT_EQ(c[2], Vector3(1480 + 380, 820 + 180, 0));
    // A new screen size re-lays the tree out.
    ui->SetScreenSize({1280, 720});
    EXPECT_EQ(panel->transform().position(), Vector3(740, 410, 0));
}

// The frame's layout passes over hidden elements; one that shows again is placed for its parent as
// it is then, before it is hit-tested or drawn.
TEST_F(UiFixture, AHiddenElementIsPlacedWhenItShows) {
    GameObject* panel = Element("panel", {0, 0}, {400, 200});
    Image* corner = ImageElement("corner", {0, 0}, {20, 10}, panel);
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    corner->gameObject().SetActive(false);
    Frame();
    panel->GetComponent<RectTransform>()->sizeDelta = {600, 300};  // the field, not the setter
    ui->SetScreenSize({2560, 1440});
    Frame();
    corner->gameObject().SetActive(true);
    // No frame has run since the element was shown, so the raycast itself must see the new
    // placement. The point is 2 pixels inside the corner at (1880, 1020).
    EXPECT_EQ(ui->Raycast({2560 / 2 + 600 - 2, 1440 / 2 + 300 - 2}), &corner->gameObject())
        << "top-right corner of the grown panel, at scale 2";
    Frame();
    const auto& q = ui->overlay()->quads();
    ASSERT_EQ(q.size(), 1u);
    // Quads have y down: the top edge at 1020 of 1440 becomes 420.
    EXPECT_EQ(q[0].min, Vector2(1280 + 600 - 40, 720 - 300));
}

TEST_F(UiFixture, HitTestFollowsRotationAndScale) {
    GameObject* bar = Element("bar", {0, 0}, {200, 20});
    bar->AddComponent<Image>();
    EXPECT_EQ(ui->Raycast(Screen({90, 0})), bar);
    EXPECT_EQ(ui->Raycast(Screen({0, 50})), nullptr);
    bar->transform().SetLocalEulerAngles({0, 0, 90});  // now vertical
    EXPECT_EQ(ui->Raycast(Screen({90, 0})), nullptr);
    EXPECT_EQ(ui->Raycast(Screen({0, 90})), bar);
    // The scale acts on the bar's local y, which now lies across the screen, so the half width
    // drops from 10 to 5.
    bar->transform().SetLocalScale({1, 0.5f, 1});  // 200 long still, 10 wide
    EXPECT_EQ(ui->Raycast(Screen({7, 0})), nullptr);
    EXPECT_EQ(ui->Raycast(Screen({4, 90})), bar);
}

TEST_F(UiFixture, RaycastFindsTheTopMostGraphicThatTakesHits) {
    Image* back = ImageElement("back", {0, 0}, {300, 300});
    Image* front = ImageElement("front", {0, 0}, {100, 100});
    Image* child =
        ImageElement("child", {0, 0}, {10, 10}, &back->gameObject());  // child of back, under front
    const Vector2 p = Screen({0, 0});
    EXPECT_EQ(ui->Raycast(p), &front->gameObject());
    front->raycastTarget = false;
    EXPECT_EQ(ui->Raycast(p), &child->gameObject());
    child->gameObject().SetActive(false);
    EXPECT_EQ(ui->Raycast(p), &back->gameObject());
    auto* group = back->gameObject().AddComponent<CanvasGroup>();
    // The group also covers the image on its own object.
    group->blocksRaycasts = false;
    EXPECT_EQ(ui->Raycast(p), nullptr);
    group->blocksRaycasts = true;
    back->SetEnabled(false);
    EXPECT_EQ(ui->Raycast(p), nullptr);
    back->SetEnabled(true);

    // A canvas with a higher sorting order lies over this one, whatever the creation order.
    GameObject* top = engine.CreateGameObject("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* over = engine.CreateGameObject("over", &top->transform());
    over->AddComponent<RectTransform>()->sizeDelta = {50, 50};
    over->AddComponent<Image>();
    over->GetComponent<RectTransform>()->UpdateLayout();
    canvas->sortingOrder = 1;
    // Hits come front to back; front no longer takes hits and child is inactive, leaving two.
    auto hits = ui->RaycastAll(p);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], over);
    EXPECT_EQ(hits[1], &back->gameObject());
    canvas->sortingOrder = 9;
    EXPECT_EQ(ui->Raycast(p), &back->gameObject());
}

}  // namespace uitest
