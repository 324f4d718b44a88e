// The in-game element lists: what a strip shows, choosing a cell, accepting, showing again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickerTestSupport.h"
#include "content/InGameListsContent.h"
#include "data/DataManager.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "production/ContentManager.h"
#include "production/RendererPropertySetter.h"

namespace {

// Each test gets a new fixture object, so the lists are built again and one test's choices cannot
// reach the next. SetUp builds them under the screen's canvas, the tests fill and show them
// through the helpers, and `events` records what they send out.
class InGameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against data that did not start.
        ASSERT_TRUE(data.Started);
        InGameListsContent::RegisterTemplates();
        views = InGameListsContent::BuildViews(screen.CanvasObject->transform());
    }

    // The frame after activation lets the strip run once while active, before a test reads its
    // state or aims a tap at it.
    void Show(ContentListInGameView& list) {
        list.gameObject().SetActive(true);
        screen.Frames(1);
    }
    // The aim is the object's centre at the moment of the call, so the object must already be in
    // place. The pointer only queues the tap; PlayScript carries it out.
    void Tap(const GameObject& object) {
        screen.Pointer().Tap(screen.CenterOf(object));
        screen.PlayScript();
    }
    // The ids come in cell order, so comparing the result checks the order of the strip as well as
    // its content.
    std::vector<int> CellIds(const ContentListInGameView& list) const {
        std::vector<int> ids;
        for (const ContentElementInGameView* cell : list.Cells()) ids.push_back(cell->ElementId);
        return ids;
    }
    static int MarkedCells(const ContentListInGameView& list) {
        int marked = 0;
        for (const ContentElementInGameView* cell : list.Cells())
            marked += cell->Selection->ActiveSelf() ? 1 : 0;
        return marked;
    }

    // Members are built in this order and destroyed in reverse, so the data is there before the
    // screen and outlives it and the views.
    PickerTest::DataScope data;
    PickerTest::Screen screen;
    PickerTest::PickerEvents events;
    InGameListsContent::Views views;
};

}  // namespace

TEST_F(InGameListTest, PaintStripShowsOwnedColoursInOwnershipOrderAndAcceptSavesTheChoice) {
    // The order is deliberately unsorted: a strip sorted by id would show 0, 1, 2 and fail.
    DataManager::PlayerData().OwnedColors = {2, 0, 1};
    ContentListInGameView& paints = *views.PaintList;
    paints.InitColors({});
    Show(paints);
    ASSERT_EQ(CellIds(paints), (std::vector<int>{2, 0, 1}));
    EXPECT_FALSE(paints.AcceptButton->gameObject().ActiveSelf());

    // CellFor takes an element id, not a position: paint 0 is the second cell of this strip.
    Tap(paints.CellFor(0)->gameObject());
    EXPECT_EQ(events.Seen, std::vector<std::string>{"SelectColor 0"});
    EXPECT_TRUE(paints.AcceptButton->gameObject().ActiveSelf());
    EXPECT_TRUE(paints.CellFor(0)->Selection->ActiveSelf());
    ASSERT_EQ(events.Sounds.size(), 1u);
    EXPECT_EQ(events.Sounds[0].SoundEffect, SoundEffect::SELECT_COLOR);
    EXPECT_EQ(events.Sounds[0].ObjectId, ContentManager::InstanceId);
    EXPECT_FLOAT_EQ(events.Sounds[0].Volume, 0.9f);

    Tap(paints.AcceptButton->gameObject());
    // The log is not cleared between the taps, so the earlier choice is still its first entry. The
    // same holds for the sounds, where accepting adds the second.
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"SelectColor 0", "SaveSelectedColor"}));
    EXPECT_FALSE(paints.gameObject().ActiveSelf());
    ASSERT_EQ(events.Sounds.size(), 2u);
    EXPECT_EQ(events.Sounds[1].SoundEffect, SoundEffect::OK_CLICK);
    EXPECT_FLOAT_EQ(events.Sounds[1].Volume, 0.45f);
}

TEST_F(InGameListTest, EachPaintCellFillsItsBottleWithItsColour) {
    DataManager::PlayerData().OwnedColors = {1, 2};
    views.PaintList->InitColors({});
    const int painted = Shader::PropertyToID("_MainColorPainted");
    // The strip is never shown here: the colours must already be in place after InitColors alone.
    for (const ContentElementInGameView* cell : views.PaintList->Cells()) {
        const auto renderers =
            cell->ModelParent->gameObject().GetComponentsInChildren<Renderer>(true);
        ASSERT_FALSE(renderers.empty());
        MaterialPropertyBlock block;
        // The paint colour is read from the last renderer under the model's parent. A property
        // that was never set gives the fallback Color(0.f), which then fails against the
        // catalogue's colour.
        renderers.back()->GetPropertyBlock(block);
        const Color expected = DataManager::BaseData().ColorTypes.Find(cell->ElementId)->Color;
        EXPECT_EQ(block.GetColor(painted, Color(0.f)), expected) << "colour " << cell->ElementId;
    }
}

TEST_F(InGameListTest, ShowingAgainClearsTheMarkAndTheAcceptButtonUntilAFreshChoice) {
    ContentListInGameView& paints = *views.PaintList;
    paints.InitColors({});
    Show(paints);
    Tap(paints.Cells()[1]->gameObject());
    Tap(paints.AcceptButton->gameObject());

    // The second Show follows an accepted choice, which had hidden the strip.
    Show(paints);
    EXPECT_EQ(MarkedCells(paints), 0);
    EXPECT_FALSE(paints.AcceptButton->gameObject().ActiveSelf());
    // The mark is gone but the chosen position is remembered: the tap was on cell 1, and this is
    // an index, not an element id.
    EXPECT_EQ(paints.SelectedElementIndex(), 1);

    Tap(paints.Cells()[0]->gameObject());
    EXPECT_EQ(MarkedCells(paints), 1);
    EXPECT_TRUE(paints.Cells()[0]->Selection->ActiveSelf());
    EXPECT_TRUE(paints.AcceptButton->gameObject().ActiveSelf());
}

TEST_F(InGameListTest, AnElementBoughtDuringTheGameGoesToTheEndOnce) {
    DataManager::PlayerData().OwnedColors = {0, 1};
    ContentListInGameView& paints = *views.PaintList;
    paints.InitColors({});
    Show(paints);
    // Three calls add one cell: the first 5 is appended, the second is already there, and 42 has
    // no catalogue entry, which leaves 0, 1, 5.
    paints.InitOneColor(5);
    paints.InitOneColor(5);   // a repeated notice
    paints.InitOneColor(42);  // not in the catalogue
    EXPECT_EQ(CellIds(paints), (std::vector<int>{0, 1, 5}));

    // The new cell gets a frame in the strip before its centre is used as the aim.
    screen.Frames(1);
    Tap(paints.CellFor(5)->gameObject());
    EXPECT_EQ(events.Seen, std::vector<std::string>{"SelectColor 5"});
}

TEST_F(InGameListTest, ChoosingAPatternPaintsItsSphereAndPlaysTheStandSound) {
    DataManager::PlayerData().OwnedPatterns = {1, 2};
    ContentListInGameView& patterns = *views.PatternList;
    patterns.InitPatterns({});
    Show(patterns);

    const ContentElementInGameView* cell = patterns.CellFor(2);
    ASSERT_NE(cell, nullptr);
    auto* setter =
        cell->ModelParent->gameObject().GetComponentInChildren<RendererPropertySetter>(true);
    ASSERT_NE(setter, nullptr);
    EXPECT_FALSE(setter->RunOnce());
    // The setter keeps its colours by property id, and `at` throws when the pattern colour was
    // never given to it.
    EXPECT_EQ(setter->Colors.at(Shader::PropertyToID("_PatternColor")),
              DataManager::BaseData().PatternTypes.Find(2)->Color);

    Tap(cell->gameObject());
    Tap(patterns.AcceptButton->gameObject());
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"SelectPattern 2", "SaveSelectedPattern"}));
    ASSERT_FALSE(events.Sounds.empty());
    // The first sound belongs to the choice; accepting comes after it.
    EXPECT_EQ(events.Sounds[0].SoundEffect, SoundEffect::SELECT_STAND);
}

TEST_F(InGameListTest, AHorizontalDragOnTheStripScrollsItWithoutChoosing) {
    DataManager::PlayerData().OwnedColors = {0, 1, 2, 3, 4, 5};
    ContentListInGameView& paints = *views.PaintList;
    paints.InitColors({});
    Show(paints);
    // The start is taken before the drag, because the cells move with the strip.
    const Vector2 start = screen.CenterOf(paints.Cells()[3]->gameObject());
    screen.Pointer().Press(start).MoveTo(start - Vector2(400.f, 0.f), 10).Release();
    screen.PlayScript();
    EXPECT_TRUE(events.Seen.empty());
    // Dragging left moves the content toward negative x. The loose limit of -100 for a 400 pixel
    // drag asks for a clear scroll, not an exact distance.
    EXPECT_LT(paints.Content->GetComponent<RectTransform>()->AnchoredPosition().x, -100.f);
}
