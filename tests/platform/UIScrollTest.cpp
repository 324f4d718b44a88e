// Scroll views, passing drags from list elements to their list, and the paged snapping list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/Templates.h"

namespace {

// Tests scrolling from the drag angle up to a paged list that snaps. ScrollRect's angle rule
// decides whether a drag belongs to the list or to the element under the pointer; DraggableCell
// applies that rule once at the start of a drag and forwards the events when the list wins.
// PagedList assembles a scroll view, its snapping component and a row of page dots, and relies on
// the dot template that the PagedListTest fixture registers. Tests run a frame to settle the
// layout, play a pointer script, and run more frames where an animation has to finish before they
// read the page and content position.
struct AngleCase {
    const char* Name;
    Vector2 Delta;
    bool Horizontal;
};

class DragAngles : public ::testing::TestWithParam<AngleCase> {};

// Measures counter-clockwise from the positive x axis. Sine and cosine are rounded, so this serves
// angles clear of the limit, such as 44 degrees, about (143.9, 138.9); the exact diagonals in the
// tables are written as whole numbers.
Vector2 AtDegrees(float degrees, float length) {
    return {length * std::cos(degrees * Mathf::Deg2Rad),
            length * std::sin(degrees * Mathf::Deg2Rad)};
}

// Exactly 45 and 135 degrees pick up the element; 44 and 136 scroll the list.
TEST_P(DragAngles, CallsMostlyHorizontalDragsHorizontal) {
    const AngleCase c = GetParam();
    EXPECT_EQ(ScrollRect::IsHorizontalDrag(c.Delta), c.Horizontal) << c.Name;
}

// Horizontal means an angle below 45 or above 135 degrees, and both limits themselves count as not
// horizontal. Downward drags mirror upward ones, and a drag without movement is not horizontal
// either.
INSTANTIATE_TEST_SUITE_P(
    Angles, DragAngles,
    ::testing::Values(
        AngleCase{"0", {200.f, 0.f}, true}, AngleCase{"30", AtDegrees(30.f, 200.f), true},
        AngleCase{"44", AtDegrees(44.f, 200.f), true}, AngleCase{"45", {100.f, 100.f}, false},
        AngleCase{"90", {0.f, 200.f}, false}, AngleCase{"135", {-100.f, 100.f}, false},
        AngleCase{"136", AtDegrees(136.f, 200.f), true}, AngleCase{"180", {-200.f, 0.f}, true},
        AngleCase{"-44 (down, right)", AtDegrees(-44.f, 200.f), true},
        AngleCase{"-45", {100.f, -100.f}, false}, AngleCase{"-90", {0.f, -200.f}, false},
        AngleCase{"no movement", {0.f, 0.f}, false}));

TEST(ScrollRect, MeasuresTheUnsignedDragAngle) {
    EXPECT_NEAR(ScrollRect::DragAngle({1.f, 0.f}), 0.f, 1e-4f);
    EXPECT_NEAR(ScrollRect::DragAngle({0.f, -1.f}), 90.f, 1e-4f);
    // Down and to the left gives 135, not -135 or 225: the angle is taken from the positive x axis
    // and stays within 0 to 180.
    EXPECT_NEAR(ScrollRect::DragAngle({-1.f, -1.f}), 135.f, 1e-4f);
    EXPECT_NEAR(ScrollRect::DragAngle({-1.f, 0.f}), 180.f, 1e-4f);
}

// A list element that drags itself, or hands horizontal drags to its list (the game's rule
// for draggable picker cells).
class DraggableCell : public Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    // Counts the drags that the cell kept for itself; forwarded ones leave it unchanged.
    int ItemDrags = 0;
    void OnBeginDrag(PointerEventData& data) override {
        _list = gameObject().GetComponentInParent<ScrollRect>();
        // Without a ScrollRect above it, a cell keeps every drag. Hence _dragItem can be false
        // after this line only if _list is set, which is why the handlers below use _list without
        // testing it. OnBeginDrag has to run before them.
        _dragItem = !(_list && ScrollRect::IsHorizontalDrag(data.Delta));
        if (_dragItem) {
            ++ItemDrags;
        } else {
            // The list needs the begin event as well, so that it receives a complete begin, drag
            // and end sequence.
            _list->OnBeginDrag(data);
        }
    }
    void OnDrag(PointerEventData& data) override {
        // The choice made at the start holds until release, even if the pointer changes direction
        // on the way.
        if (!_dragItem) _list->OnDrag(data);
    }
    void OnEndDrag(PointerEventData& data) override {
        if (!_dragItem) _list->OnEndDrag(data);
    }

private:
    ScrollRect* _list = nullptr;
    bool _dragItem = false;
};

// A horizontally paged list 800 x 300 at the canvas centre: cells of 200 x 200, three to a page.
struct PagedList {
    explicit PagedList(UITestScene& ui, int cells, bool draggableCells = false) {
        GameObject& list = ui.Element("List", {0.f, 0.f}, {800.f, 300.f});
        list.AddComponent<RectMask2D>();
        Scroll = &list.AddComponent<ScrollRect>();
        Scroll->Vertical = false;
        GameObject& content = CreateUIObject("Content", &list.transform());
        Content = content.GetComponent<RectTransform>();
        Scroll->Content = Content;
        // The dots sit in a row below the list.
        GameObject& dots = CreateUIObject("Dots", &ui.CanvasObject->transform());
        dots.GetComponent<RectTransform>()->SetAnchoredPosition({0.f, -300.f});
        dots.AddComponent<HorizontalLayoutGroup>().ChildControlWidth = false;
        Snap = &list.AddComponent<ScrollSnapRect>();
        // Must agree with the grid's column count below: three cells of 200 take 600 of the
        // 800-unit page, and a list 300 high holds a single row of them.
        Snap->CellsPerPage = 3;
        Snap->PageGrid.CellSize = {200.f, 200.f};
        Snap->PageGrid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
        Snap->PageGrid.ConstraintCount = 3;
        Snap->PageGrid.ChildAlignment = TextAnchor::MiddleCenter;
        Snap->PageDotsContainer = &dots.transform();
        // The name has to match the one registered in PagedListTest::SetUp, so tests that use
        // PagedList derive from that fixture.
        Snap->DotTemplate = "Test/PageDot";
        Dots = &dots.transform();
        for (int i = 0; i < cells; ++i) AddCell(ui, draggableCells);
    }
    GameObject& AddCell(UITestScene& ui, bool draggable = false) {
        // Cells go straight under Content with no page chosen; ScrollSnapRect sorts them into
        // pages when a frame runs, so their positions mean little before that.
        GameObject& cell = ui.Element("Cell" + std::to_string(Cells.size()), {0.f, 0.f},
                                      {200.f, 200.f}, &Content->transform());
        if (draggable) cell.AddComponent<DraggableCell>();
        Cells.push_back(&cell);
        return cell;
    }
    int LiveDots() const {
        int n = 0;
        // Destroyed dots can still be listed as children, so they are filtered out here instead of
        // relying on the number of children.
        for (const Transform* t : Dots->Children()) n += t->gameObject().IsDestroyed() ? 0 : 1;
        return n;
    }

    ScrollRect* Scroll = nullptr;
    ScrollSnapRect* Snap = nullptr;
    RectTransform* Content = nullptr;
    Transform* Dots = nullptr;
    std::vector<GameObject*> Cells;
};

class PagedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered by name outside any scene, so TearDown has to remove it again. The Image is
        // required because the tests read the dot's colour from it.
        Templates::Register("Test/PageDot", [](GameObject& root) {
            root.AddComponent<RectTransform>().SetSizeDelta({20.f, 20.f});
            root.AddComponent<Image>();
        });
    }
    void TearDown() override { Templates::Unregister("Test/PageDot"); }
};

struct PassCase {
    const char* Name;
    // Total pointer movement from press to release.
    Vector2 Move;
    bool ListScrolls;
};

// PagedListTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DragPassThrough : public PagedListTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DragPassThrough, ElementsHandMostlyHorizontalDragsToTheirList) {
    const PassCase c = GetParam();
    UITestScene ui;
    PagedList list(ui, 6, true);
    // Cells get their places in this frame. ScreenPointOf before it would aim at a position the
    // cell is about to leave.
    ui.Frames(1);
    const Vector2 start = ui.ScreenPointOf(*list.Cells[1]);
    // Sampled between the last move and the release, because releasing lets the list snap and
    // could bring the content back to 0. The script captures this variable by reference, so it is
    // only filled once PlayScript has run.
    float contentXDuringDrag = 0.f;
    // Four equal steps keep the positions exact, so 45 degrees stays 45 degrees.
    ui.Pointer()
        .Press(start)
        .MoveTo(start + c.Move, 4)
        .Call([&] { contentXDuringDrag = list.Content->AnchoredPosition().x; })
        .Release();
    ui.PlayScript();

    DraggableCell& cell = *list.Cells[1]->GetComponent<DraggableCell>();
    if (c.ListScrolls) {
        EXPECT_NE(contentXDuringDrag, 0.f) << c.Name;
        EXPECT_EQ(cell.ItemDrags, 0) << c.Name;
    } else {
        // Compared exactly: a drag kept by the cell must not move the list at all from its resting
        // place on page 0.
        EXPECT_EQ(contentXDuringDrag, 0.f) << c.Name;
        EXPECT_EQ(cell.ItemDrags, 1) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, DragPassThrough,
                         ::testing::Values(PassCase{"left", {-200.f, 0.f}, true},
                                           PassCase{"right, 30 degrees up", AtDegrees(30.f, 200.f),
                                                    true},
                                           PassCase{"44 degrees", AtDegrees(44.f, 200.f), true},
                                           PassCase{"exactly 45 degrees", {100.f, 100.f}, false},
                                           PassCase{"straight up", {0.f, 200.f}, false},
                                           PassCase{"exactly 135 degrees", {-100.f, 100.f}, false},
                                           PassCase{"136 degrees", AtDegrees(136.f, 200.f), true},
                                           PassCase{"down", {0.f, -200.f}, false}));

TEST_F(PagedListTest, SnapsAPassedOnDragToTheNextPage) {
    UITestScene ui;
    PagedList list(ui, 6, true);
    ui.Frames(1);
    const Vector2 start = ui.ScreenPointOf(*list.Cells[1]);
    // 560 units in 28 steps is a slow 20 per step, but it covers 70% of an 800-unit page, which is
    // past the halfway point.
    ui.Pointer().Press(start).MoveTo(start - Vector2(560.f, 0.f), 28).Release();
    ui.PlayScript();
    // Gives the snap animation time to finish, so that the content position can be compared with
    // the page's exact resting place.
    ui.Frames(40);
    EXPECT_EQ(list.Snap->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(list.Content->AnchoredPosition().x, -800.f);
}

TEST(ScrollSnapRect, CountsThePagesCellsNeed) {
    EXPECT_EQ(ScrollSnapRect::PagesForCells(0, 9), 0);
    EXPECT_EQ(ScrollSnapRect::PagesForCells(1, 9), 1);
    EXPECT_EQ(ScrollSnapRect::PagesForCells(9, 9), 1);
    EXPECT_EQ(ScrollSnapRect::PagesForCells(10, 9), 2);
    // Partly filled pages count in full: 19 cells at 9 to a page fill two pages and leave one cell
    // for a third.
    EXPECT_EQ(ScrollSnapRect::PagesForCells(19, 9), 3);
    // Zero cells per page must not lead to a division by zero; all the cells then share one page.
    EXPECT_EQ(ScrollSnapRect::PagesForCells(5, 0), 1);
}

struct PagesCase {
    int Cells;
    int Pages;
    // Dots appear only from two pages on, so a single page expects 0 and not 1.
    int Dots;
};

class PageLayout : public PagedListTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PageLayout, PutsCellsOnPagesWithOneDotPerPage) {
    const PagesCase c = GetParam();
    UITestScene ui;
    PagedList list(ui, c.Cells);
    ui.Frames(2);
    EXPECT_EQ(list.Snap->PageCount(), c.Pages);
    EXPECT_EQ(list.LiveDots(), c.Dots);
    EXPECT_EQ(list.Snap->CurrentPage(), 0);
    // Cell i is on page i / 3: its left edge lies within that page's 800 units.
    for (size_t i = 0; i < list.Cells.size(); ++i) {
        // CanvasRect measures from the canvas centre and the list spans -400 to 400, so adding 400
        // gives the distance from the list's left edge. Cell 4 is on page 4 / 3 = 1 and must fall
        // within 800 to 1600, the upper bound excluded.
        const float left = list.Cells[i]->GetComponent<RectTransform>()->CanvasRect().X + 400.f;
        EXPECT_GE(left, float(i / 3) * 800.f) << "cell " << i;
        EXPECT_LT(left, float(i / 3 + 1) * 800.f) << "cell " << i;
    }
}

// Three cells fill a page exactly and the fourth opens the next, so 3 and 4 sit on either side of
// the step, as well as on either side of the first dots.
INSTANTIATE_TEST_SUITE_P(CellCounts, PageLayout,
                         ::testing::Values(PagesCase{0, 0, 0}, PagesCase{1, 1, 0},
                                           PagesCase{3, 1, 0}, PagesCase{4, 2, 2},
                                           PagesCase{7, 3, 3}));

TEST_F(PagedListTest, GrowsPagesAndDotsAsCellsArrive) {
    UITestScene ui;
    PagedList list(ui, 3);
    ui.Frames(1);
    EXPECT_EQ(list.LiveDots(), 0);
    // The fourth cell needs a second page, so the dots go from none to two at once.
    list.AddCell(ui);
    ui.Frames(1);
    EXPECT_EQ(list.Snap->PageCount(), 2);
    // Stops here if the dots are missing, since both children are accessed next. The first is
    // selected because adding a page leaves the current page at 0.
    ASSERT_EQ(list.LiveDots(), 2);
    EXPECT_EQ(list.Dots->GetChild(0)->gameObject().GetComponent<Image>()->GetColor(),
              list.Snap->SelectedDotColor);
    EXPECT_EQ(list.Dots->GetChild(1)->gameObject().GetComponent<Image>()->GetColor(),
              list.Snap->UnselectedDotColor);
}

struct SnapCase {
    const char* Name;
    float Move;  // pointer movement along x, canvas units
    // Together with Move this sets the speed at release: -480 over 30 frames is 16 units a frame,
    // -160 over 3 is about 53.
    int Frames;  // over how many frames
    int StartPage;
    int Page;
};

class Snapping : public PagedListTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snapping, SnapsToTheNearestPageOrFlicksOnePage) {
    const SnapCase c = GetParam();
    UITestScene ui;
    PagedList list(ui, 9);
    // Set before the first frame, so that the list already rests on this page when the press
    // comes.
    list.Snap->StartingPage = c.StartPage;
    ui.Frames(1);
    // This point lies in the middle of the list. The cells here carry no DraggableCell, so the
    // drag is the list's without any forwarding.
    const Vector2 start{540.f, 960.f};
    ui.Pointer().Press(start).MoveTo(start + Vector2(c.Move, 0.f), c.Frames).Release();
    ui.PlayScript();
    ui.Frames(40);
    EXPECT_EQ(list.Snap->CurrentPage(), c.Page) << c.Name;
    EXPECT_FLOAT_EQ(list.Content->AnchoredPosition().x, -800.f * float(c.Page)) << c.Name;
}

// Nine cells make pages 0 to 2. Slow drags go to the nearest page and may cross several: 1360 /
// 800 = 1.7 rounds to page 2. A flick moves one page even though 20% alone would fall back to
// where it started. Both kinds stop at the first and last page.
INSTANTIATE_TEST_SUITE_P(Drags, Snapping,
                         ::testing::Values(SnapCase{"slow, 60% of a page", -480.f, 30, 0, 1},
                                           SnapCase{"slow, 30% of a page", -240.f, 30, 0, 0},
                                           SnapCase{"slow, 170% of a page", -1360.f, 30, 0, 2},
                                           SnapCase{"flick, 20% of a page", -160.f, 3, 0, 1},
                                           SnapCase{"flick back", 160.f, 3, 2, 1},
                                           SnapCase{"flick past the first page", 160.f, 3, 0, 0},
                                           SnapCase{"slow past the last page", -1200.f, 30, 2, 2}));

TEST_F(PagedListTest, ClampsTheCurrentPageWhenPagesGoAway) {
    UITestScene ui;
    // The game's form: page objects, each a grid of cells, and dots the game adds itself.
    GameObject& listObject = ui.Element("List", {0.f, 0.f}, {800.f, 300.f});
    ScrollRect& scroll = listObject.AddComponent<ScrollRect>();
    GameObject& content = CreateUIObject("Content", &listObject.transform());
    scroll.Content = content.GetComponent<RectTransform>();
    GameObject& dots = CreateUIObject("Dots", &ui.CanvasObject->transform());
    std::vector<GameObject*> pages;
    for (int p = 0; p < 3; ++p) {
        pages.push_back(&CreateUIObject("Page" + std::to_string(p), &content.transform()));
        pages.back()->AddComponent<GridLayoutGroup>().CellSize = {200.f, 200.f};
        ui.Element("Dot" + std::to_string(p), {0.f, 0.f}, {20.f, 20.f}, &dots.transform());
    }
    ScrollSnapRect& snap = listObject.AddComponent<ScrollSnapRect>();
    snap.PageDotsContainer = &dots.transform();
    ui.Frames(1);

    // Page numbers beyond the end are limited to the last page, here 2, and the content jumps to
    // -2 * 800 = -1600 at once, with no frame in between.
    snap.SetPage(7);
    EXPECT_EQ(snap.CurrentPage(), 2);
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition().x, -1600.f);
    // Each page is one viewport wide, side by side: the third now fills the viewport.
    const Rect third = pages[2]->GetComponent<RectTransform>()->CanvasRect();
    // The third page starts 1600 units into the content, so the shift of -1600 brings it to the
    // list's left edge at -400.
    EXPECT_FLOAT_EQ(third.X, -400.f);
    EXPECT_FLOAT_EQ(third.Width, 800.f);

    // An inactive page no longer counts. Its dot is the last child, so children 0 and 1 are the
    // remaining dots whether or not the destroyed one is still listed.
    pages[2]->SetActive(false);
    Destroy(dots.transform().GetChild(2)->gameObject());
    // Recounts the pages without waiting for a frame. The current page was 2 and only 0 and 1 are
    // left, so it drops to 1, and the content and dot colours follow.
    snap.Reinitialize();
    EXPECT_EQ(snap.PageCount(), 2);
    EXPECT_EQ(snap.CurrentPage(), 1);
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition().x, -800.f);
    EXPECT_EQ(dots.transform().GetChild(1)->gameObject().GetComponent<Image>()->GetColor(),
              snap.SelectedDotColor);
    EXPECT_EQ(dots.transform().GetChild(0)->gameObject().GetComponent<Image>()->GetColor(),
              snap.UnselectedDotColor);

    snap.SetPage(-3);
    EXPECT_EQ(snap.CurrentPage(), 0);
    // Unlike SetPage, this moves over several frames, so the content position is checked only
    // after they have run.
    snap.NextScreen();
    ui.Frames(40);
    EXPECT_EQ(snap.CurrentPage(), 1);
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition().x, -800.f);
}

TEST(ScrollRect, SpringsBackAfterBeingPulledPastItsEdge) {
    UITestScene ui;
    GameObject& view = ui.Element("View", {0.f, 0.f}, {400.f, 400.f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.Horizontal = false;
    GameObject& content = ui.Element("Content", {0.f, 0.f}, {400.f, 1200.f}, &view.transform());
    RectTransform& contentRect = *content.GetComponent<RectTransform>();
    // With anchor and pivot both at the top, y = 0 means that the tops of content and view
    // coincide. Scrolling down the content raises y, up to 1200 - 400 = 800; a negative y means it
    // was pulled past its top edge.
    contentRect.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    contentRect.SetPivot({0.5f, 1.f});
    contentRect.SetAnchoredPosition({0.f, 0.f});
    scroll.Content = &contentRect;

    float pulled = 0.f;
    ui.Pointer()
        .Press({540.f, 960.f})
        .MoveTo({540.f, 760.f}, 5)  // pulling down past the top edge
        .Call([&] { pulled = contentRect.AnchoredPosition().y; })
        .Release();
    ui.PlayScript();
    EXPECT_LT(pulled, 0.f);
    EXPECT_GT(pulled, -200.f);  // the elastic edge gives less than the finger moved
    ui.Frames(30);
    // The spring closes in on the edge gradually, so half a unit of distance is accepted after 30
    // frames.
    EXPECT_NEAR(contentRect.AnchoredPosition().y, 0.f, 0.5f);

    // Within range the content follows the finger and then coasts on.
    ui.Pointer().Press({540.f, 760.f}).MoveTo({540.f, 960.f}, 4).Release();
    ui.PlayScript();
    const float released = contentRect.AnchoredPosition().y;
    // The finger moves up 200 units, well within the 800-unit range, so the content follows in
    // full. This is a lower bound because coasting may already have added to it.
    EXPECT_GE(released, 200.f);
    ui.Frames(5);
    // No pointer is down during these five frames, so further movement comes from the speed left
    // at release.
    EXPECT_GT(contentRect.AnchoredPosition().y, released);
}

}  // namespace
