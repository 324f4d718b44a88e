// Dragging a stand out of its strip and dropping it on the object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PickerTestSupport.h"
#include "content/InGameListsContent.h"
#include "data/DataManager.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "ui/OnDragDropUIAction.h"

namespace {

// Plays scripted pointer gestures on the strip of stands and checks which of them lift a dragged
// copy and which choose the stand. The fixture builds the views with three owned stands, and Show
// activates the strip and reads the drop window. DragStand then presses on a cell, moves, notes
// whether a copy exists and releases, while the event recorder keeps what the strip announced.
// Show has to run before any drag, and tests that change a cell's drag settings do so before Show.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Started);
        InGameListsContent::RegisterTemplates();
        Templates::Register("Test/Stand",
                            [](GameObject& root) { root.AddComponent<MeshRenderer>(); });
        views = InGameListsContent::BuildViews(screen.CanvasObject->transform());
        // The tests look up cells by these ids, so a stand used in a drag must be listed here.
        DataManager::PlayerData().OwnedStand = {0, 3, 2};
        stands = views.StandList;
        stands->InitStands({});
    }
    // Template registration is global and outlives the fixture, so the test's own entry is taken
    // out again.
    void TearDown() override { Templates::Unregister("Test/Stand"); }

    void Show() {
        stands->gameObject().SetActive(true);
        screen.Frames(1);
        // Read after the strip has been active for a frame, because the drop tests aim at this
        // rectangle.
        window = OnDragDropUIAction::DropWindow(screen.Scene);
    }
    // Drags stand `id`'s cell by `move` over `frames` frames; records whether a dragged copy
    // was on screen just before the release.
    void DragStand(int id, Vector2 move, int frames = 12) {
        GameObject& cell = stands->CellFor(id)->gameObject();
        const Vector2 start = screen.CenterOf(cell);
        // The chain only queues steps; PlayScript performs them. The look for the copy is queued
        // between the last move and the release, as a finished drag removes the copy.
        screen.Pointer()
            .Press(start)
            .MoveTo(start + move, frames)
            .Call([&, name = cell.Name()] {
                copySeen = screen.Scene.Find(name + " (dragged)") != nullptr;
            })
            .Release();
        screen.PlayScript();
    }
    // The move from stand `id`'s cell to a screen point.
    Vector2 To(int id, Vector2 point) {
        // DragStand starts at the cell's centre, so adding this offset ends the gesture exactly on
        // the point.
        return point - screen.CenterOf(stands->CellFor(id)->gameObject());
    }

    PickerTest::DataScope data;
    PickerTest::Screen screen;
    PickerTest::PickerEvents events;
    InGameListsContent::Views views;
    ContentListInGameView* stands = nullptr;
    Rect window;
    // Holds the result of the latest drag only; each DragStand overwrites it.
    bool copySeen = false;
};

}  // namespace

TEST_F(DragDropTest, AStandDroppedOnTheObjectIsChosenAndTheCopyGoes) {
    Show();
    // An empty window would leave nothing to drop on, so the test stops here.
    ASSERT_GT(window.Width, 0.f);
    DragStand(3, To(3, window.Center()));
    EXPECT_TRUE(copySeen);
    EXPECT_EQ(screen.Scene.Find(stands->CellFor(3)->gameObject().Name() + " (dragged)"), nullptr);
    // Comparing the whole list also catches a selection that is announced twice.
    EXPECT_EQ(events.Seen, std::vector<std::string>{"SelectStand 3"});
    EXPECT_TRUE(stands->AcceptButton->gameObject().ActiveSelf());
    EXPECT_TRUE(stands->CellFor(3)->Selection->ActiveSelf());

    screen.Pointer().Tap(screen.CenterOf(stands->AcceptButton->gameObject()));
    screen.PlayScript();
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"SelectStand 3", "SaveSelectedStand"}));
}

TEST_F(DragDropTest, AStandReleasedOutsideTheDropWindowOrOnItsBorderIsNotChosen) {
    Show();
    const Vector2 outside{window.Center().x, window.Y + window.Height + 150.f};
    // Lies exactly on the window's edge, which counts as outside; the other point is 150 beyond
    // it.
    const Vector2 border{window.Center().x, window.Y + window.Height};
    DragStand(2, To(2, outside));
    EXPECT_TRUE(copySeen);
    DragStand(2, To(2, border));
    // Checked after both drags, so neither the far release nor the one on the edge may have
    // announced anything.
    EXPECT_TRUE(events.Seen.empty());
    EXPECT_FALSE(stands->AcceptButton->gameObject().ActiveSelf());
}

TEST_F(DragDropTest, TappingAStandDoesNotChooseIt) {
    Show();
    // A press and release without movement must not count as a drag.
    screen.Pointer().Tap(screen.CenterOf(stands->CellFor(0)->gameObject()));
    screen.PlayScript();
    EXPECT_TRUE(events.Seen.empty());
}

struct AngleCase {
    float Degrees;
    bool PicksUp;
};

class StandDragAngle : public DragDropTest, public ::testing::WithParamInterface<AngleCase> {};

// In the scrolling strip a drag within 45 degrees of the horizontal scrolls it; exactly 45
// degrees and steeper picks the stand up.
TEST_P(StandDragAngle, DecidesBetweenPickingUpAndScrolling) {
    const AngleCase c = GetParam();
    Show();
    // At 44 degrees the move is about (215.8, 208.4), mostly sideways, so the strip scrolls. At 45
    // it is (240, 240), or 20 by 20 in each of the 12 frames, and the stand is picked up.
    const float r = c.Degrees * Mathf::Deg2Rad;
    // Equal steps of a whole-pixel vector keep the angle exact at every frame.
    const Vector2 move = std::abs(c.Degrees - 45.f) < 1e-3f || std::abs(c.Degrees - 135.f) < 1e-3f
                             ? Vector2(c.Degrees < 90.f ? 240.f : -240.f, 240.f)
                             : Vector2(300.f * std::cos(r), 300.f * std::sin(r));
    DragStand(3, move);
    EXPECT_EQ(copySeen, c.PicksUp) << c.Degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Angles, StandDragAngle,
                         ::testing::Values(AngleCase{44.f, false}, AngleCase{45.f, true},
                                           AngleCase{90.f, true}, AngleCase{135.f, true},
                                           AngleCase{136.f, false}, AngleCase{180.f, false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // cast drops the decimal point: 44.f becomes Degrees44.
                             return "Degrees" +
                                    std::to_string(static_cast<int>(info.param.Degrees));
                         });

TEST_F(DragDropTest, OutsideAScrollingListEveryDragPicksUp) {
    for (auto* drag : stands->CellFor(3)->gameObject().GetComponents<OnDragDropUIAction>()) {
        drag->OnlyVerticalDrag = false;  // before its first frame, like a designer's setting
    }
    Show();
    // A purely horizontal move, the kind that scrolls the strip in the angle cases, has to lift
    // the stand once the vertical rule is off.
    DragStand(3, {300.f, 0.f});
    EXPECT_TRUE(copySeen);
}

TEST_F(DragDropTest, ADisabledDragIgnoresTheGesture) {
    for (auto* drag : stands->CellFor(3)->gameObject().GetComponents<OnDragDropUIAction>())
        drag->DragEnabled = false;
    Show();
    // The same gesture chooses the stand in the first test, so the disabled flag alone accounts
    // for the different result.
    DragStand(3, To(3, window.Center()));
    EXPECT_FALSE(copySeen);
    EXPECT_TRUE(events.Seen.empty());
}
