/*
 * Checks how UI elements turn into the quads of the overlay, by laying out images and text and
 * reading back positions, colours and texture coordinates. Elements are placed from the middle of
 * a 1280 x 720 canvas with y up, while quads count from the top left with y down, so the expected
 * numbers come from that conversion. Frame() advances the UI. When the renderer draws nothing, the
 * quads are made on reading, so a test changes elements, runs a frame and then reads. The last
 * test installs such a renderer and counts the draws.
 */
#include "UiFixture.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace uitest {

// Parents come before their children and earlier siblings before later ones, so an index into the
// quads is also the drawing order.
TEST_F(UiFixture, ImagesBecomeOverlayQuadsInDrawOrderWithYDown) {
    Image* back = ImageElement("back", {0, 100}, {200, 100});
    back->color = Color(1, 0, 0, 1);
    Image* child = ImageElement("child", {0, 0}, {20, 20}, &back->gameObject());
    child->color = Color(0, 1, 0, 0.5f);
    ImageElement("later", {300, 0}, {10, 10});
    Frame();
    // Read after each frame: without a renderer that draws, the overlay is drawn when read.
    std::vector<render::Quad2D> q = ui->overlay()->quads();
    ASSERT_EQ(q.size(), 3u);
    // back: centre (640, 460) in y-up pixels -> top edge 720 - 510 = 210.
    EXPECT_EQ(q[0].min, Vector2(540, 210));
    EXPECT_EQ(q[0].max, Vector2(740, 310));
    EXPECT_EQ(q[0].color, Color(1, 0, 0, 1));
    // The child sits at its parent's centre, (640, 460) with y up, which is y = 260 from the top.
    // Half its size of 20 taken off gives (630, 250).
    EXPECT_EQ(q[1].min, Vector2(630, 250));  // the child over its parent
    EXPECT_EQ(q[2].min, Vector2(935, 355));  // a later sibling over both

    // Alpha groups multiply; a fully transparent element draws nothing.
    back->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    q = ui->overlay()->quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].color.a, 0.5f);
    // The child's own 0.5 times the group's 0.5.
    EXPECT_FLOAT_EQ(q[1].color.a, 0.25f);
    back->gameObject().GetComponent<CanvasGroup>()->alpha = 0;
    Frame();
    // The group hides its parent and the child alike, so only the later sibling is left.
    EXPECT_EQ(ui->overlay()->quads().size(), 1u);
}

TEST_F(UiFixture, RotationAndFillReachTheQuad) {
    Image* wheel = ImageElement("wheel", {0, 0}, {100, 100});
    // Angles grow anticlockwise with y up; with y down the sign turns, so -30 here becomes +30 in
    // the quad.
    wheel->transform().SetLocalEulerAngles({0, 0, -30});  // turned clockwise by 30 degrees
    Image* bar = ImageElement("bar", {0, -200}, {200, 20});
    bar->type = ImageType::Filled;
    // The bar covers x = 540 to 740. A quarter of 200 leaves 50 pixels from the left, up to 590,
    // and the texture is cut at u = 0.25 so that it is cropped and not squeezed.
    bar->fillAmount = 0.25f;
    bar->sprite = Sprite::FromTexture(render::Texture::FromRGBA(2, 2, std::vector<uint8_t>(16, 255)));
    Image* gauge = ImageElement("gauge", {300, 0}, {20, 200});
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Vertical;
    // The gauge covers y = 260 to 460 and fills from the bottom, so half of it starts at 360.
    // Texture rows count from the top, hence v from 0.5 to 1.
    gauge->fillAmount = 0.5f;
    Frame();
    const auto& q = ui->overlay()->quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(q[0].rotationDegrees, 30.f, 1e-3);  // clockwise on screen
    EXPECT_EQ(q[0].pivot, Vector2(640, 360));
    EXPECT_EQ(q[1].min, Vector2(540, 550));
    EXPECT_EQ(q[1].max, Vector2(590, 570));
    EXPECT_EQ(q[1].uv, Vector4(0, 0, 0.25f, 1));
    EXPECT_EQ(q[1].texture, bar->sprite->texture);
    EXPECT_EQ(q[2].min, Vector2(930, 360));  // bottom half of the gauge
    EXPECT_EQ(q[2].max, Vector2(950, 460));
    EXPECT_EQ(q[2].uv, Vector4(0, 0.5f, 1, 1));
}

// Follows one label through alignment, wrapping and overflow. The first part reads finished quads;
// the later part asks ComputeLayout() directly and needs no frame.
TEST_F(UiFixture, TextLaysGlyphsOutByAlignmentAndWrapsAtWords) {
    GameObject* go = Element("label", {0, 0}, {300, 200});
    auto* text = go->AddComponent<Text>();
    text->text = "Speed 120 km/h";
    text->fontSize = 24;
    text->color = Color(1, 1, 0, 1);
    Frame();
    std::vector<render::Quad2D> q = ui->overlay()->quads();
    ASSERT_EQ(q.size(), 12u);  // 14 characters, two spaces draw nothing
    ASSERT_NE(q[0].texture, nullptr);
    EXPECT_EQ(q[0].color, Color(1, 1, 0, 1));
    // The rectangle starts at 640 - 150 = 490 and 360 - 100 = 260. Two pixels of slack allow a
    // glyph to reach slightly past its origin.
    EXPECT_GE(q[0].min.x, 490.f - 2);  // upper left of the rectangle
    EXPECT_LT(q[0].min.x, 500.f);
    EXPECT_GE(q[0].min.y, 260.f);
    EXPECT_LT(q[0].max.y, 300.f);

    text->alignment = TextAnchor::MiddleCenter;
    Frame();
    q = ui->overlay()->quads();
    // Start beyond any screen position so that the first glyph replaces both. The middle of the
    // outermost glyph edges is then compared with the screen centre, with slack for the space
    // around the letters.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& g : q) {
        lo = std::min(lo, g.min.x);
        hi = std::max(hi, g.max.x);
    }
    EXPECT_NEAR((lo + hi) * 0.5f, 640.f, 3.f);

    // Narrow: wraps at the spaces into three lines.
    go->GetComponent<RectTransform>()->SetSizeDelta({90, 200});
    const Text::Layout layout = text->ComputeLayout();
    ASSERT_EQ(layout.lines.size(), 3u);
    // "Speed " takes characters 0 to 5, so the second line starts at 6.
    EXPECT_EQ(layout.lines[1].firstChar, 6u);  // "120 "
    // Layout positions have y up, so the first line has the greater baseline.
    EXPECT_GT(layout.lines[0].baseline, layout.lines[1].baseline);
    // Too short for all of them: the lines that do not fit are dropped.
    go->GetComponent<RectTransform>()->SetSizeDelta({90, 40});
    EXPECT_EQ(text->ComputeLayout().lines.size(), 1u);
    text->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->ComputeLayout().lines.size(), 3u);
}

// Doubling the screen from 1280 x 720 doubles the scale, so the font is baked at 40 pixels instead
// of 20 and stays sharp, while the layout keeps its canvas units.
TEST_F(UiFixture, TextIsBakedAtTheSizeItCoversOnScreen) {
    auto* text = Element("label", {0, 0}, {300, 100})->AddComponent<Text>();
    text->text = "A";
    text->fontSize = 20;
    const auto small = text->ComputeLayout();
    ui->SetScreenSize({2560, 1440});
    const auto big = text->ComputeLayout();
    ASSERT_TRUE(small.font && big.font);
    EXPECT_FLOAT_EQ(small.font->pixelHeight(), 20.f);
    EXPECT_FLOAT_EQ(big.font->pixelHeight(), 40.f);
    // Same size in canvas units either way.
    EXPECT_NEAR(small.glyphs[0].local.size().y, big.glyphs[0].local.size().y, 1.f);
}

}  // namespace uitest

namespace uitest {

TEST_F(UiFixture, QuadsReachTheRenderersOverlayAtItsScreenSize) {
    render::RendererOptions o;
    o.mode = render::RendererOptions::Mode::Null;
    o.width = 800;
    o.height = 600;
    ASSERT_NE(render::RenderSystem::Install(engine, o), nullptr);
    // A graphic that counts its Draw() calls and adds one fixed quad, which makes it visible when
    // and how often the UI is really drawn.
    struct Counted : Graphic {
        int draws = 0;
        void Draw(DrawContext& ctx) override {
            ++draws;
            render::Quad2D q;
            q.min = {1, 2};
            q.max = {3, 4};
            ctx.overlay->Add(q);
        }
    };
    auto* counted = Element("counted", {0, 0}, {10, 10})->AddComponent<Counted>();
    // Stretched over its parent, so its quad shows which screen size the UI used. It is made
    // second and therefore comes second in the overlay.
    ImageElement("full", {0, 0}, {0, 0})->GetComponent<RectTransform>()->Stretch();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(counted->draws, 0) << "a renderer that draws nothing leaves the overlay until it is read";
    EXPECT_EQ(ui->screenSize(), Vector2(800, 600));
    // This first read makes the UI draw. It is a reference to the overlay's own list, so it is
    // checked before the next change.
    const auto& world = render::RenderWorld::Of(engine).overlay().quads();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(counted->draws, 1);
    EXPECT_EQ(world[1].min, Vector2(0, 0));
    EXPECT_EQ(world[1].max, Vector2(800, 600));
    EXPECT_EQ(render::RenderWorld::Of(engine).renderer->stats().overlayQuads, 2);
    EXPECT_EQ(counted->draws, 1) << "read again in the same frame: drawn once";
    // Read after a change: the UI as it is now.
    counted->gameObject().SetActive(false);
    Frame();
    // Only the stretched image is left, and the count in the statistics is up to date although the
    // quads have not been read since the frame.
    EXPECT_EQ(render::RenderWorld::Of(engine).renderer->stats().overlayQuads, 1);
    EXPECT_EQ(ui->overlay()->quads().size(), 1u);
}

}  // namespace uitest
