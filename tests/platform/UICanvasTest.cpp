// Canvas scaling, hit testing at different window sizes, and rect resolution.
#include <gtest/gtest.h>

#include "UITestScene.h"

namespace {

// Checks how a canvas scales to its window, which points hit a button, and how anchors and pivots
// turn into rects. Each test builds its own UITestScene, sets the canvas or rect fields, and then
// reads results back; tests that read transforms call Rebuild first, because that is the step that
// brings transforms in line with the rects. The parameterised suites take their inputs and
// expected values from tables of case structs. Expected numbers are in canvas units measured from
// the canvas centre with y upwards, except for world positions, which are in screen pixels.
struct ScaleCase {
    int Width, Height;
    // 0 follows the width ratio and 1 the height ratio; values between blend the two on a
    // logarithmic scale.
    float Match;
    float Scale;
    // Window size divided by the scale. At 1080 x 2400 with scale 1.25 that is 864 x 1920.
    Vector2 CanvasSize;
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheWindow) {
    const ScaleCase c = GetParam();
    UITestScene ui(c.Width, c.Height, c.Match);
    EXPECT_NEAR(ui.MainCanvas->ScaleFactor(), c.Scale, 1e-4f);
    // The sizes in the table are rounded, so they get more slack than the scale: 1080 / 1.118034
    // is about 965.98 against the 965.97 listed.
    EXPECT_NEAR(ui.MainCanvas->Size().x, c.CanvasSize.x, 0.05f);
    EXPECT_NEAR(ui.MainCanvas->Size().y, c.CanvasSize.y, 0.05f);
    // World space under the canvas is screen pixels: its centre is the screen's centre.
    ui.MainCanvas->Rebuild();
    // For a 1080 x 2400 window this expects x = 540 and y = 1200 whatever the match value, since
    // matching changes the canvas units and not the pixels covered.
    EXPECT_NEAR(ui.CanvasObject->transform().Position().x, c.Width * 0.5f, 1e-3f);
    EXPECT_NEAR(ui.CanvasObject->transform().Position().y, c.Height * 0.5f, 1e-3f);
}

// The reference is 1080 x 1920. At 1080 x 2400 the width ratio is 1 and the height ratio 2400 /
// 1920 = 1.25. Match 0 keeps scale 1 and lets the canvas grow to 2400 units high; match 1 uses
// 1.25 and leaves only 864 units of width.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(ScaleCase{1080, 1920, 0.f, 1.f, {1080.f, 1920.f}},
                                           ScaleCase{540, 960, 0.f, 0.5f, {1080.f, 1920.f}},
                                           ScaleCase{1080, 2400, 0.f, 1.f, {1080.f, 2400.f}},
                                           ScaleCase{1080, 2400, 1.f, 1.25f, {864.f, 1920.f}},
                                           // halfway on the logarithmic scale: sqrt(1 * 1.25)
                                           ScaleCase{
                                               1080, 2400, 0.5f, 1.118034f, {965.97f, 2146.63f}}));

// Expand keeps the whole reference rect on screen: a wide window widens the canvas, a tall
// one makes it taller, and neither cuts into the reference width or height.
TEST(CanvasScaling, ExpandKeepsTheWholeReferenceRectOnScreenAtAnyShape) {
    struct Case {
        int Width, Height;
        Vector2 CanvasSize;
    };
    // Expand uses the smaller of the two ratios. For 1280 x 720 they are about 1.185 and 0.375, so
    // the scale is 0.375 and the canvas is 1280 / 0.375 = 3413.33 by 720 / 0.375 = 1920.
    for (const Case c : {Case{540, 960, {1080.f, 1920.f}}, Case{1280, 720, {3413.33f, 1920.f}},
                         Case{1080, 2400, {1080.f, 2400.f}}}) {
        UITestScene ui(c.Width, c.Height, 0.5f);
        // The 0.5 match passed to the scene must have no effect in this mode: at 1080 x 2400 it
        // would make the canvas about 966 units wide instead of 1080. Size is read straight after
        // the switch, without a Rebuild, so it has to follow the current mode.
        ui.MainCanvas->MatchMode = Canvas::ScreenMatchMode::Expand;
        EXPECT_NEAR(ui.MainCanvas->Size().x, c.CanvasSize.x, 0.05f) << c.Width << "x" << c.Height;
        EXPECT_NEAR(ui.MainCanvas->Size().y, c.CanvasSize.y, 0.05f) << c.Width << "x" << c.Height;
    }
}

struct HitCase {
    int Width, Height;
    Vector2 CanvasPoint;  // where the pointer goes, in canvas units from the centre
    // Expected both from the direct raycast and from a played tap.
    bool Hits;
};

class CanvasHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(CanvasHitTest, HitsAButtonWhereTheCanvasPutsItAtAnyWindowSize) {
    const HitCase c = GetParam();
    UITestScene ui(c.Width, c.Height);
    int clicks = 0;
    // 300 x 100 canvas units centred at (200, -300) from the canvas centre.
    Button& button = ui.MakeButton("Ok", {200.f, -300.f}, {300.f, 100.f}, &clicks);
    // Converting from canvas units lets one table serve both windows. The point (200, -300)
    // becomes pixel (740, 660) at 1080 x 1920 and (370, 330) at 540 x 960.
    const Vector2 screen = ui.MainCanvas->CanvasToScreen(c.CanvasPoint);

    // Comparing with the button's own object means that a miss passes whether the ray finds
    // nothing or something else.
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, screen) == &button.gameObject(), c.Hits);
    ui.Pointer().Tap(screen);
    // The tap is only scripted until PlayScript runs it, so the click count has to be read
    // afterwards.
    ui.PlayScript();
    EXPECT_EQ(clicks, c.Hits ? 1 : 0);
}

// The button covers x from 50 to 350 and y from -350 to -250. The points at 345 and -255 lie 5
// units inside its right and top edges; 355 and -245 lie 5 units outside them. The same four
// points are repeated at half size, where those 5 units are only 2.5 pixels.
INSTANTIATE_TEST_SUITE_P(TwoWindows, CanvasHitTest,
                         ::testing::Values(HitCase{1080, 1920, {200.f, -300.f}, true},
                                           HitCase{1080, 1920, {345.f, -255.f}, true},
                                           HitCase{1080, 1920, {355.f, -300.f}, false},
                                           HitCase{1080, 1920, {200.f, -245.f}, false},
                                           HitCase{540, 960, {200.f, -300.f}, true},
                                           HitCase{540, 960, {345.f, -255.f}, true},
                                           HitCase{540, 960, {355.f, -300.f}, false},
                                           HitCase{540, 960, {200.f, -245.f}, false}));

TEST(Canvas, ConvertsScreenPointsToCanvasUnitsAndBack) {
    UITestScene ui(540, 960);
    // At scale 0.5 the screen centre is (270, 480), so the upper-left pixel corner (0, 960) maps
    // to (-270 / 0.5, 480 / 0.5) = (-540, 960). Screen y therefore grows upwards, like canvas y.
    const Vector2 canvas = ui.MainCanvas->ScreenToCanvas({0.f, 960.f});
    EXPECT_FLOAT_EQ(canvas.x, -540.f);
    EXPECT_FLOAT_EQ(canvas.y, 960.f);
    const Vector2 back = ui.MainCanvas->CanvasToScreen(canvas);
    EXPECT_FLOAT_EQ(back.x, 0.f);
    EXPECT_FLOAT_EQ(back.y, 960.f);
}

struct RectCase {
    const char* Name;
    // Anchors are fractions of the parent rect and the pivot is a fraction of the element's own
    // rect. SizeDelta is added to the span between the anchors: stretched over 400 x 200 with
    // (-20, -40) gives 380 x 160.
    Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    Vector2 LocalPosition;  // expected pivot position in the parent's local space
    // Its origin is minus the pivot times the size, so a centred pivot on 380 x 160 starts at
    // (-190, -80).
    Rect LocalRect;         // expected rect in the element's own space
};

class RectResolution : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectResolution, ResolvesRectsFromAnchorsAndPivots) {
    const RectCase c = GetParam();
    UITestScene ui;
    // The parent: 400 x 200 centred on the canvas, pivot at its lower-left corner, so its
    // rect in its own space is (0, 0, 400, 200).
    GameObject& parent = ui.Element("Parent", {0.f, 0.f}, {400.f, 200.f});
    RectTransform& parentRect = *parent.GetComponent<RectTransform>();
    parentRect.SetPivot({0.f, 0.f});
    // The anchored position places the pivot, which is now the lower-left corner. Putting it at
    // (-200, -100) makes the parent reach from there to (200, 100), which keeps it centred.
    parentRect.SetAnchoredPosition({-200.f, -100.f});
    GameObject& child = CreateUIObject("Child", &parent.transform());
    RectTransform& rect = *child.GetComponent<RectTransform>();
    rect.SetAnchors(c.AnchorMin, c.AnchorMax);
    rect.SetPivot(c.Pivot);
    rect.SetSizeDelta(c.SizeDelta);
    rect.SetAnchoredPosition(c.Position);
    // Runs after all the setters, so that the transform read below reflects the final anchors,
    // pivot, size and position together.
    ui.MainCanvas->Rebuild();

    // In the "centre" case the anchor point is half of 400 x 200, or (200, 100), and the position
    // (10, 20) moves the pivot to (210, 120).
    const Vector3 local = child.transform().LocalPosition();
    EXPECT_NEAR(local.x, c.LocalPosition.x, 1e-3f) << c.Name;
    EXPECT_NEAR(local.y, c.LocalPosition.y, 1e-3f) << c.Name;
    const Rect r = rect.GetRect();
    EXPECT_NEAR(r.X, c.LocalRect.X, 1e-3f) << c.Name;
    EXPECT_NEAR(r.Y, c.LocalRect.Y, 1e-3f) << c.Name;
    EXPECT_NEAR(r.Width, c.LocalRect.Width, 1e-3f) << c.Name;
    EXPECT_NEAR(r.Height, c.LocalRect.Height, 1e-3f) << c.Name;
    // Through the parents: the canvas rect is the parent-space rect shifted by the parent.
    const Rect inCanvas = rect.CanvasRect();
    // The 200 and 100 are the offset of the parent's corner from the canvas centre. For "top-left
    // corner" this gives x = 5 + 0 - 200 = -195 and y = 195 - 30 - 100 = 65.
    EXPECT_NEAR(inCanvas.X, c.LocalPosition.x + c.LocalRect.X - 200.f, 1e-3f) << c.Name;
    EXPECT_NEAR(inCanvas.Y, c.LocalPosition.y + c.LocalRect.Y - 100.f, 1e-3f) << c.Name;
}

// Where the anchors lie apart, the position is measured from the point that the pivot fraction
// picks between them. "Bottom strip" has x anchors 0 and 1 with pivot 0.5, hence 200, and a height
// of 0 + 40 because its y anchors coincide.
INSTANTIATE_TEST_SUITE_P(Anchors, RectResolution,
                         ::testing::Values(RectCase{"centre",
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {10.f, 20.f},
                                                    {100.f, 50.f},
                                                    {210.f, 120.f},
                                                    {-50.f, -25.f, 100.f, 50.f}},
                                           RectCase{"stretched with margins",
                                                    {0.f, 0.f},
                                                    {1.f, 1.f},
                                                    {0.5f, 0.5f},
                                                    {0.f, 0.f},
                                                    {-20.f, -40.f},
                                                    {200.f, 100.f},
                                                    {-190.f, -80.f, 380.f, 160.f}},
                                           RectCase{"top-left corner",
                                                    {0.f, 1.f},
                                                    {0.f, 1.f},
                                                    {0.f, 1.f},
                                                    {5.f, -5.f},
                                                    {50.f, 30.f},
                                                    {5.f, 195.f},
                                                    {0.f, -30.f, 50.f, 30.f}},
                                           RectCase{"right edge, full height",
                                                    {1.f, 0.f},
                                                    {1.f, 1.f},
                                                    {1.f, 0.5f},
                                                    {0.f, 0.f},
                                                    {60.f, 0.f},
                                                    {400.f, 100.f},
                                                    {-60.f, -100.f, 60.f, 200.f}},
                                           RectCase{"bottom strip",
                                                    {0.f, 0.f},
                                                    {1.f, 0.f},
                                                    {0.5f, 0.f},
                                                    {0.f, 10.f},
                                                    {0.f, 40.f},
                                                    {200.f, 10.f},
                                                    {-200.f, 0.f, 400.f, 40.f}}));

TEST(RectTransform, KeepsAnchoredPositionWhenTheParentResizes) {
    UITestScene ui;
    GameObject& parent = ui.Element("Parent", {0.f, 0.f}, {400.f, 200.f});
    GameObject& child = CreateUIObject("Child", &parent.transform());
    RectTransform& rect = *child.GetComponent<RectTransform>();
    rect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
    rect.SetAnchoredPosition({-10.f, -10.f});
    parent.GetComponent<RectTransform>()->SetSizeDelta({600.f, 300.f});
    ui.MainCanvas->Rebuild();
    // The parent's pivot is at its centre, so its upper-right corner moves from (200, 100) to
    // (300, 150). Keeping the child 10 units in from that corner on both axes puts it at (290,
    // 140).
    EXPECT_FLOAT_EQ(child.transform().LocalPosition().x, 290.f);
    EXPECT_FLOAT_EQ(child.transform().LocalPosition().y, 140.f);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(-10.f, -10.f));
}

TEST(RectTransform, AdoptsAMoveMadeThroughTheTransform) {
    UITestScene ui;
    GameObject& element = ui.Element("Panel", {0.f, 0.f}, {100.f, 100.f});
    RectTransform& rect = *element.GetComponent<RectTransform>();
    rect.SetAnchors({0.f, 0.f}, {0.f, 0.f});  // the canvas's lower-left corner
    rect.SetAnchoredPosition({50.f, 50.f});
    // This comes after SetAnchoredPosition, so the rebuild has to take the newer transform
    // position instead of writing (50, 50) back over it.
    element.transform().SetLocalPosition({0.f, 500.f, -5.f});  // game code moving it directly
    ui.MainCanvas->Rebuild();
    // The lower-left anchor is at (-540, -960) from the canvas centre, so local (0, 500) is (540,
    // 1460) from the anchor. The z of -5 has no counterpart in the anchored position and must
    // survive the rebuild.
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(540.f, 1460.f));
    EXPECT_EQ(element.transform().LocalPosition(), Vector3(0.f, 500.f, -5.f));
}

TEST(RectTransform, PlacesThreeDModelsUnderInterfaceObjectsInCanvasUnits) {
    UITestScene ui(540, 960);  // half the reference: half a pixel per canvas unit
    GameObject& anchor = ui.Element("ModelAnchor", {100.f, 400.f}, {10.f, 10.f});
    GameObject& model = ui.Scene.CreateGameObject("Model", &anchor.transform());
    model.transform().SetLocalPosition({0.f, -200.f, -200.f});
    model.transform().SetLocalScale(Vector3(2500.f));
    ui.MainCanvas->Rebuild();
    const Vector3 world = model.transform().Position();
    // The anchor and the model add up to (100, 200) canvas units from the centre. At half a pixel
    // per unit that is (50, 100) pixels beyond the screen centre (270, 480). Depth and size are
    // halved too: -200 becomes -100 and 2500 becomes 1250.
    EXPECT_NEAR(world.x, 270.f + 100.f * 0.5f, 1e-3f);
    EXPECT_NEAR(world.y, 480.f + 200.f * 0.5f, 1e-3f);
    EXPECT_NEAR(world.z, -100.f, 1e-3f);
    EXPECT_NEAR(model.transform().LossyScale().x, 1250.f, 1e-2f);
    // The draw list tells the renderer where the model stands among the graphics.
    const auto items = Canvas::CollectDrawList(ui.Scene);
    // Stops the test before the indexing below if the count is wrong. The expected order is parent
    // before child: the anchor's graphic, then the model under it.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].What, UIDrawItem::Kind::Graphic);
    EXPECT_EQ(items[1].What, UIDrawItem::Kind::Model);
    EXPECT_EQ(items[1].ModelRoot, &model.transform());
}

TEST(RectTransform, SetsSizeWithCurrentAnchorsOnStretchedRects) {
    UITestScene ui;
    GameObject& parent = ui.Element("Parent", {0.f, 0.f}, {400.f, 200.f});
    GameObject& child = CreateUIObject("Bar", &parent.transform());
    RectTransform& rect = *child.GetComponent<RectTransform>();
    rect.SetAnchors({0.f, 0.f}, {0.5f, 1.f});
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150.f);
    EXPECT_FLOAT_EQ(rect.Size().x, 150.f);
    // The anchors span half of the parent's 400 units, so a width of 150 needs a delta of 150 -
    // 200 = -50. No Rebuild is needed before reading it.
    EXPECT_FLOAT_EQ(rect.SizeDelta().x, -50.f);
}

}  // namespace
