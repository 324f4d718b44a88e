// The paged grids: pages and dots as cells arrive, cells on their pages in order, swiping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickerTestSupport.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/UI.h"

namespace {

// SetUp registers its factories under these two names and hands the same names to the grid;
// TearDown removes them again.
constexpr const char* PageTemplate = "Test/GridPage";
constexpr const char* DotTemplate = "Test/GridDot";

class PagedGridTest : public ::testing::Test {
protected:
    // Builds the scene from the outside in: the 800 by 700 viewport with its mask, the scrolled
    // content inside it, and the row of dots beside it on the canvas. Init is called last, once
    // the content, the dots container and both template names are set.
    void SetUp() override {
        Templates::Register(PageTemplate, [](GameObject& root) {
            root.AddComponent<RectTransform>();
            GridLayoutGroup& grid = root.AddComponent<GridLayoutGroup>();
            // Three columns of 200 make a full page of nine cells 600 wide and 600 high before any
            // spacing, which fits inside the 800 by 700 viewport.
            grid.CellSize = {200.f, 200.f};
            grid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
            grid.ConstraintCount = 3;
        });
        Templates::Register(DotTemplate, [](GameObject& root) {
            root.AddComponent<RectTransform>().SetSizeDelta({20.f, 20.f});
            root.AddComponent<Image>();
        });
        GameObject& list = CreateUIObject("Grid", &screen.CanvasObject->transform());
        RectTransform::Of(list)->SetSizeDelta({800.f, 700.f});
        list.AddComponent<Image>();
        list.AddComponent<RectMask2D>();
        ScrollRect& scroll = list.AddComponent<ScrollRect>();
        // Pages lie side by side, so only horizontal dragging is left on.
        scroll.Vertical = false;
        GameObject& content = CreateUIObject("Content", &list.transform());
        scroll.Content = RectTransform::Of(content);
        GameObject& dots = CreateUIObject("Dots", &screen.CanvasObject->transform());
        RectTransform::Of(dots)->SetAnchoredPosition({0.f, -500.f});
        dots.AddComponent<HorizontalLayoutGroup>().ChildControlWidth = false;
        ScrollSnapRect& snap = list.AddComponent<ScrollSnapRect>();
        snap.PageDotsContainer = &dots.transform();
        grid = &list.AddComponent<ScrollSnapRectElementChanging>();
        grid->PageTemplate = PageTemplate;
        grid->DotTemplate = DotTemplate;
        grid->Init();
    }
    // Templates are registered through static calls and would outlast the fixture, so each test
    // takes its own two back out.
    void TearDown() override {
        Templates::Unregister(PageTemplate);
        Templates::Unregister(DotTemplate);
    }

    // Cells start as children of the canvas, so a page found as their parent later shows that the
    // grid moved them. The running number keeps names distinct across calls: 9 cells and then 1
    // more are Cell0 to Cell8 and Cell9.
    std::vector<GameObject*> MakeCells(int count) {
        std::vector<GameObject*> cells;
        for (int i = 0; i < count; ++i) {
            GameObject& cell =
                CreateUIObject("Cell" + std::to_string(made++), &screen.CanvasObject->transform());
            cell.AddComponent<Image>();
            cells.push_back(&cell);
        }
        return cells;
    }

    // Declared before the screen on purpose of order: input is reset before Screen sets the screen
    // size, and the World is destroyed before the data manager is reset.
    PickerTest::DataScope data;
    PickerTest::Screen screen;
    ScrollSnapRectElementChanging* grid = nullptr;
    int made = 0;
};

struct GrowCase {
    const char* Name;
    int PerPage;
    std::vector<int> Batches;  // cells per AddElements call; a negative count adds one by one
    int Pages;
    int Dots;
};

class PagedGridGrowth : public PagedGridTest, public ::testing::WithParamInterface<GrowCase> {};

// Page and dot counts must depend on the total number of cells, not on how they were split into
// calls.
TEST_P(PagedGridGrowth, MakesThePagesAndOneDotPerPageOnceThereAreTwo) {
    const GrowCase c = GetParam();
    grid->MaxElementsOnPage = c.PerPage;
    int total = 0;
    for (int batch : c.Batches) {
        // Zero takes this branch too, so the "no cells" case passes an empty list to AddElements,
        // while -10 makes ten separate AddElement calls.
        if (batch >= 0) {
            grid->AddElements(MakeCells(batch));
        } else {
            for (GameObject* cell : MakeCells(-batch)) grid->AddElement(*RectTransform::Of(*cell));
        }
        total += batch < 0 ? -batch : batch;
    }
    screen.Frames(1);
    EXPECT_EQ(static_cast<int>(grid->Pages().size()), c.Pages) << c.Name;
    EXPECT_EQ(static_cast<int>(grid->Dots().size()), c.Dots) << c.Name;
    EXPECT_EQ(grid->PlacedCount(), total) << c.Name;
    EXPECT_EQ(grid->ScrollSnapRect->PageCount(), c.Pages) << c.Name;
}

// Pages are the total divided by the page size, rounded up: 19 cells at 9 a page need 3. In the 4,
// 5, 10 case the second batch fills the first page exactly, and the third fills another and starts
// one more. A single page has no dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagedGridGrowth,
    ::testing::Values(GrowCase{"nine at once", 9, {9}, 1, 0},
                      GrowCase{"ten at once", 9, {10}, 2, 2},
                      GrowCase{"a tenth added alone to a full page", 9, {9, -1}, 2, 2},
                      GrowCase{"ten one by one", 9, {-10}, 2, 2},
                      GrowCase{"a tenth added as a batch to a full page", 9, {9, 1}, 2, 2},
                      GrowCase{"nineteen in three batches", 9, {4, 5, 10}, 3, 3},
                      GrowCase{"no cells", 9, {0}, 0, 0},
                      GrowCase{"no page size: one page for all", 0, {12}, 1, 0}));

TEST_F(PagedGridTest, KeepsTheCellsInOrderAcrossPages) {
    grid->MaxElementsOnPage = 9;
    const std::vector<GameObject*> cells = MakeCells(12);
    grid->AddElements({cells.begin(), cells.begin() + 5});
    // The second batch starts in the middle of a page: of its 7 cells, 4 fill places 5 to 8 and
    // the last 3 open the second page.
    grid->AddElements({cells.begin() + 5, cells.end()});
    ASSERT_EQ(grid->Pages().size(), 2u);
    for (int i = 0; i < 12; ++i) {
        // Division gives the page and the remainder the place on it, so cell 10 must be child 1 of
        // page 1.
        const Transform& page = grid->Pages()[static_cast<size_t>(i / 9)]->transform();
        EXPECT_EQ(cells[static_cast<size_t>(i)]->transform().Parent(), &page) << "cell " << i;
        EXPECT_EQ(page.GetChild(i % 9), &cells[static_cast<size_t>(i)]->transform())
            << "cell " << i;
    }
}

TEST_F(PagedGridTest, ComponentCellsAreResetOnTheirPage) {
    grid->MaxElementsOnPage = 4;
    GameObject& cell = *MakeCells(1)[0];
    cell.transform().SetLocalScale({3.f, 3.f, 3.f});
    cell.transform().SetLocalEulerAngles({0.f, 0.f, 30.f});
    // The explicit vector type selects the overload that takes RectTransform pointers instead of
    // game objects. The cell arrives scaled by 3 and turned by 30 degrees, and must end at scale 1
    // with no turn.
    grid->AddElements(std::vector<RectTransform*>{RectTransform::Of(cell)});
    EXPECT_EQ(cell.transform().LocalScale(), Vector3(1.f));
    EXPECT_NEAR(cell.transform().LocalEulerAngles().z, 0.f, 1e-3f);
}

TEST_F(PagedGridTest, ASwipeSnapsToTheNextPageAndTheGridReportsIt) {
    grid->MaxElementsOnPage = 9;
    // 14 cells give a full page of 9 and a second page of 5, so there is a page to swipe to.
    grid->AddElements(MakeCells(14));
    screen.Frames(2);
    EXPECT_EQ(grid->CurrentPage(), 0);
    const Vector2 start = screen.CenterOf(grid->gameObject());
    // Dragging left brings in the page on the right; 500 is well over half of the 800 wide
    // viewport.
    screen.Pointer().Press(start).MoveTo(start - Vector2(500.f, 0.f), 20).Release();
    screen.PlayScript();
    // The snap goes on after the release, so it gets 40 frames to finish before positions are
    // read.
    screen.Frames(40);
    EXPECT_EQ(grid->CurrentPage(), 1);
    // The second page's first cell now sits inside the grid's viewport.
    const Rect view = RectTransform::Of(grid->gameObject())->CanvasRect();
    const Rect first =
        RectTransform::Of(grid->Pages()[1]->transform().GetChild(0)->gameObject())->CanvasRect();
    // Only the cell's left edge is tested: it must lie at or past the viewport's left side and
    // before its right side.
    EXPECT_GE(first.X, view.X);
    EXPECT_LT(first.X, view.X + view.Width);
}

}  // namespace

// Covers both sides of a page boundary (8 / 9 is 0, 9 / 9 is 1) and the inputs with no ordinary
// answer: a negative position and a page size of 0 both give page 0, the latter without dividing
// by zero.
TEST(PagedGridPages, PlacesPositionsOnPagesByIntegerDivision) {
    EXPECT_EQ(ScrollSnapRectElementChanging::PageOf(8, 9), 0);
    EXPECT_EQ(ScrollSnapRectElementChanging::PageOf(9, 9), 1);
    EXPECT_EQ(ScrollSnapRectElementChanging::PageOf(-1, 9), 0);
    EXPECT_EQ(ScrollSnapRectElementChanging::PageOf(30, 0), 0);
}
