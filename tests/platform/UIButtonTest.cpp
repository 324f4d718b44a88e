// Buttons, their colour tint, input-blocking groups and which element the pointer hits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"

namespace {

// Plays scripted pointer input on a canvas and checks clicks, button tints, group blocking and
// fading, hit order and drag events. A test builds its elements through UITestScene, queues
// pointer steps with Pointer(), and the steps take effect as Frames or PlayScript runs the scene.
// Pointer positions are absolute, with the canvas centre at (540, 960), while element positions
// are offsets from the centre of their parent.
const Vector2 kOn{540.f, 960.f};   // the button's centre (it sits at the canvas centre)
const Vector2 kOff{540.f, 400.f};  // well below it

// One row of the click table. A click needs both flags true and both points on the button; Clicks
// is the number expected.
struct ClickCase {
    const char* Name;
    Vector2 PressAt, ReleaseAt;
    bool Interactable;
    bool GroupInteractable;
    int Clicks;
};

class ButtonClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClicks, ClicksOnlyWhenUsableAndPressAndReleaseLandOnIt) {
    const ClickCase c = GetParam();
    UITestScene ui;
    // The panel sits between the canvas and the button, so its group flag reaches the button from
    // above.
    GameObject& panel = CreateUIObject("Panel", &ui.CanvasObject->transform());
    panel.AddComponent<CanvasGroup>().Interactable = c.GroupInteractable;
    int clicks = 0;
    Button& button = ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks, &panel.transform());
    button.SetInteractable(c.Interactable);

    ui.Pointer().Press(c.PressAt).MoveTo(c.ReleaseAt, 3).Release();
    ui.PlayScript();
    EXPECT_EQ(clicks, c.Clicks) << c.Name;
}

// The button covers 540 ± 150 by 960 ± 60. kOn + (100, 40) is (640, 1000) and still on it, while
// kOff is 560 away vertically.
INSTANTIATE_TEST_SUITE_P(
    PressAndRelease, ButtonClicks,
    ::testing::Values(ClickCase{"press on, release on", kOn, kOn, true, true, 1},
                      ClickCase{"press on, release off", kOn, kOff, true, true, 0},
                      ClickCase{"press off, release on", kOff, kOn, true, true, 0},
                      ClickCase{"press on, wander inside, release on", kOn,
                                kOn + Vector2(100.f, 40.f), true, true, 1},
                      ClickCase{"button not interactable", kOn, kOn, false, true, 0},
                      ClickCase{"group not interactable", kOn, kOn, true, false, 0}));

TEST(Button, GivesOneClickForAPressAndReleaseInTheSameFrame) {
    UITestScene ui;
    int clicks = 0;
    ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks);
    ui.Frames(1);
    // Press and release are both fed before a single Tick. Looking only at the pointer's final
    // state in that frame would miss the tap.
    Input::BeginFrame();
    Input::FeedPointer(true, kOn.x, kOn.y);
    Input::FeedPointer(false, kOn.x, kOn.y);
    ui.Scene.Tick(1.f / 30.f);  // a frame fed by hand, without the backend's reset
    EXPECT_EQ(clicks, 1);
}

TEST(Button, TintsItsTargetGraphicForEachState) {
    UITestScene ui;
    int clicks = 0;
    Button& button = ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks);
    button.Colors.PressedColor = {0.5f, 0.5f, 0.5f, 1.f};
    button.Colors.DisabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    button.Colors.FadeDuration = 0.1f;  // three frames at 30 per second
    Graphic& image = *button.gameObject().GetComponent<Image>();
    ui.Frames(1);
    EXPECT_EQ(image.Tint(), Colors::White);

    ui.Pointer().Press(kOn).Hold(10);
    ui.Frames(2);  // the press, then one frame of fading
    EXPECT_EQ(button.CurrentState(), Selectable::SelectionState::Pressed);
    EXPECT_GT(image.Tint().r, 0.5f);  // on its way, not there at once
    EXPECT_LT(image.Tint().r, 1.f);
    // Four more frames outlast the three-frame fade, so the tint has arrived.
    ui.Frames(4);
    EXPECT_NEAR(image.Tint().r, 0.5f, 1e-5f);

    // Drops what is left of the ten-frame hold. Without this the release would wait behind it and
    // the button would stay pressed.
    ui.Pointer().Clear();
    ui.Pointer().Release();
    ui.Frames(6);
    EXPECT_EQ(button.CurrentState(), Selectable::SelectionState::Normal);
    EXPECT_NEAR(image.Tint().r, 1.f, 1e-5f);

    button.SetInteractable(false);
    ui.Frames(6);
    EXPECT_EQ(button.CurrentState(), Selectable::SelectionState::Disabled);
    EXPECT_NEAR(image.Tint().r, 0.2f, 1e-5f);
    EXPECT_NEAR(image.Tint().a, 0.5f, 1e-5f);
    // The one click comes from the press and release above; disabling the button adds none.
    EXPECT_EQ(clicks, 1);
}

TEST(Button, ShowsTheDisabledTintWhenAGroupAboveStopsInteraction) {
    UITestScene ui;
    GameObject& panel = CreateUIObject("Panel", &ui.CanvasObject->transform());
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    int clicks = 0;
    Button& button = ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks, &panel.transform());
    // With no fade time the tint does not pass through values in between.
    button.Colors.FadeDuration = 0.f;
    ui.Frames(1);
    group.Interactable = false;
    ui.Frames(1);
    EXPECT_EQ(button.CurrentState(), Selectable::SelectionState::Disabled);
    // IsInteractable takes the groups above into account; Interactable reports only the button's
    // own flag, which nobody changed.
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_TRUE(button.Interactable());
}

TEST(Button, KeepsWorkingAfterItsTargetGraphicIsDestroyed) {
    UITestScene ui;
    int clicks = 0;
    Button& button = ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks);
    GameObject& face = ui.Element("Face", {0.f, 0.f}, {100.f, 100.f}, &button.transform());
    // The face lies over the button's centre, so it must not be a pointer target itself.
    face.GetComponent<Image>()->RaycastTarget = false;
    button.TargetGraphic = face.GetComponent<Image>();
    ui.Frames(1);
    Destroy(face);
    ui.Frames(2);  // the face is gone; the button's transitions must not reach for it
    ui.Pointer().Tap(kOn);
    ui.PlayScript();
    // Forces one more state change while the target graphic no longer exists.
    button.SetInteractable(false);
    ui.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST(MultiImageButton, TintsEveryImageUnderItsTarget) {
    UITestScene ui;
    GameObject& object = ui.Element("ShopTab", {0.f, 0.f}, {300.f, 120.f});
    GameObject& icon = ui.Element("Icon", {0.f, 0.f}, {50.f, 50.f}, &object.transform());
    GameObject& badge = ui.Element("Badge", {100.f, 0.f}, {20.f, 20.f}, &object.transform());
    MultiImageButton& button = object.AddComponent<MultiImageButton>();
    button.Colors.PressedColor = {0.5f, 0.5f, 0.5f, 1.f};
    button.Colors.FadeDuration = 0.f;
    ui.Frames(1);

    ui.Pointer().Press(kOn).Hold(2);
    ui.Frames(2);
    // An exact comparison works because the fade time is zero and 0.5 has an exact float value.
    EXPECT_EQ(object.GetComponent<Image>()->Tint().r, 0.5f);
    EXPECT_EQ(icon.GetComponent<Image>()->Tint().r, 0.5f);
    EXPECT_EQ(badge.GetComponent<Image>()->Tint().r, 0.5f);

    // An image destroyed after the set was gathered drops out of it.
    Destroy(badge);
    ui.Frames(2);
    ui.Pointer().Clear();
    ui.Pointer().Release();
    ui.Frames(2);
    // The object's own image and the icon remain.
    EXPECT_EQ(button.TintedImages().size(), 2u);
    EXPECT_EQ(icon.GetComponent<Image>()->Tint().r, 1.f);
}

TEST(CanvasGroup, BlocksHitsUntilItLetsTouchesThrough) {
    UITestScene ui;
    int clicks = 0;
    ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks);
    // A full-screen overlay drawn on top of the button.
    GameObject& overlay = ui.Element("Overlay", {0.f, 0.f}, {1080.f, 1920.f});
    CanvasGroup& group = overlay.AddComponent<CanvasGroup>();

    ui.Pointer().Tap(kOn);
    ui.PlayScript();
    // The overlay is a later sibling of the button, so it lies on top and takes the tap.
    EXPECT_EQ(clicks, 0);

    group.BlocksRaycasts = false;
    ui.Pointer().Tap(kOn);
    ui.PlayScript();
    EXPECT_EQ(clicks, 1);

    // A nested group that ignores its parents blocks again.
    GameObject& inner = ui.Element("Inner", {0.f, 0.f}, {400.f, 400.f}, &overlay.transform());
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    // The inner group no longer inherits the overlay's BlocksRaycasts = false, so its own setting
    // decides and it takes the tap.
    innerGroup.IgnoreParentGroups = true;
    ui.Pointer().Tap(kOn);
    ui.PlayScript();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, kOn), &inner);
}

TEST(CanvasGroup, FadesTheGraphicsBelowIt) {
    UITestScene ui;
    GameObject& panel = ui.Element("Panel", {0.f, 0.f}, {100.f, 100.f});
    panel.AddComponent<CanvasGroup>().Alpha = 0.5f;
    GameObject& child = ui.Element("Child", {0.f, 0.f}, {50.f, 50.f}, &panel.transform());
    child.AddComponent<CanvasGroup>().Alpha = 0.5f;
    // Group alphas multiply down the hierarchy: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(child.GetComponent<Image>()->FinalColor().a, 0.25f);
    const auto items = Canvas::CollectDrawList(ui.Scene);
    ASSERT_EQ(items.size(), 2u);
    // A parent is drawn before its children, so the child is the second item.
    EXPECT_FLOAT_EQ(items[1].FinalColor.a, 0.25f);
}

TEST(EventSystem, HitsTheTopmostTarget) {
    UITestScene ui;
    GameObject& back = ui.Element("Back", {0.f, 0.f}, {600.f, 600.f});
    GameObject& child = ui.Element("Child", {0.f, 0.f}, {200.f, 200.f}, &back.transform());
    GameObject& front = ui.Element("Front", {150.f, 0.f}, {200.f, 200.f});
    GameObject& hidden = ui.Element("Hidden", {0.f, 0.f}, {900.f, 900.f});
    hidden.SetActive(false);
    GameObject& label = ui.Element("Label", {0.f, 0.f}, {900.f, 900.f});
    label.GetComponent<Image>()->RaycastTarget = false;

    // 250 left of centre is inside Back, which reaches 300, but outside Child, which reaches 100.
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f - 250.f, 960.f}), &back);
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f - 50.f, 960.f}), &child);  // child above parent
    // 90 right of centre lies on both Child, which ends at 100, and Front, which covers 50 to 250.
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f + 90.f, 960.f}),
              &front);  // later sibling above
    // Only Hidden and Label reach 400 from the centre, and neither can be hit: one is inactive,
    // the other is not a raycast target.
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f + 400.f, 960.f}), nullptr);

    // A second canvas with a higher sort order is above the first.
    GameObject& popupRoot = CreateUIObject("Popup");
    popupRoot.AddComponent<Canvas>().SortOrder = 5;
    GameObject& popup = ui.Element("Dialog", {0.f, 0.f}, {100.f, 100.f}, &popupRoot.transform());
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f, 960.f}), &popup);
    const auto all = EventSystem::RaycastAll(ui.Scene, {540.f, 960.f});
    // The list runs from topmost to lowest. Front is not in it because it starts 50 to the right
    // of this point.
    EXPECT_EQ(all, (std::vector<GameObject*>{&popup, &child, &back}));
    // 10 beats the popup's 5, so the whole main canvas moves above it.
    ui.MainCanvas->SortOrder = 10;
    EXPECT_EQ(EventSystem::Raycast(ui.Scene, {540.f, 960.f}), &child);
}

TEST(EventSystem, IgnoresContentClippedByAViewport) {
    UITestScene ui;
    GameObject& viewport = ui.Element("Viewport", {0.f, 0.f}, {400.f, 200.f});
    // The mask still clips its children although its own image takes no hits.
    viewport.GetComponent<Image>()->RaycastTarget = false;
    viewport.AddComponent<RectMask2D>();
    int inside = 0, outside = 0;
    ui.MakeButton("Inside", {0.f, 0.f}, {100.f, 100.f}, &inside, &viewport.transform());
    // This button covers 350 to 450 right of the centre, while the viewport ends at 200. The
    // second tap, at 940, would hit its middle if it were not clipped.
    ui.MakeButton("Outside", {400.f, 0.f}, {100.f, 100.f}, &outside, &viewport.transform());

    ui.Pointer().Tap({540.f, 960.f}).Wait(1).Tap({940.f, 960.f});
    ui.PlayScript();
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

// Records what the event system delivers, in order.
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    std::vector<std::string> Log;
    // The movement reported when the drag began, kept apart because the log holds only names.
    Vector2 BeginDelta{0.f};
    void OnPointerDown(PointerEventData&) override { Log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { Log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { Log.push_back("click"); }
    void OnBeginDrag(PointerEventData& data) override {
        Log.push_back("begin");
        BeginDelta = data.Delta;
    }
    void OnDrag(PointerEventData&) override { Log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { Log.push_back("end"); }
};

TEST(EventSystem, DeliversADragAfterTheThresholdAndNoClickAfterIt) {
    UITestScene ui;
    GameObject& element = ui.Element("Card", {0.f, 0.f}, {600.f, 600.f});
    PointerRecorder& recorder = element.AddComponent<PointerRecorder>();
    // Two moves of 4 px stay below the 10 px threshold; the third crosses it.
    ui.Pointer()
        .Press(kOn)
        .MoveTo(kOn + Vector2(8.f, 0.f), 2)
        .MoveTo(kOn + Vector2(40.f, 30.f), 1)
        .Release();
    ui.PlayScript();
    // The third move puts the pointer 50 px from the press, so begin and drag arrive together. The
    // release is still on the card, yet the drag suppresses the click, and "up" comes before
    // "end".
    EXPECT_EQ(recorder.Log, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    // The begin-drag movement is the whole movement since the press.
    EXPECT_EQ(recorder.BeginDelta, Vector2(40.f, 30.f));
}

TEST(EventSystem, TellsWhetherThePointerIsOverTheInterface) {
    UITestScene ui;
    int clicks = 0;
    ui.MakeButton("Ok", {0.f, 0.f}, {300.f, 120.f}, &clicks);
    EventSystem* events = EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // Press, hold and move take one frame each, so the first check sees the pointer on the button
    // and the later ones see it at kOff.
    ui.Pointer().Press(kOn).Hold(1).MoveTo(kOff, 1);
    ui.Frames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    EXPECT_TRUE(events->IsPressOverGameObject());
    ui.Frames(2);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_TRUE(events->IsPressOverGameObject());  // the press began on the button
}

}  // namespace
