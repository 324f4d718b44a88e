// Layout groups: positions and sizes of children, and when they are laid out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"

namespace {

// Left and top of a child, measured from its parent's upper-left corner (canvas units).
Vector2 OffsetInParent(const GameObject& child, const GameObject& parent) {
    // Both rects are in canvas space, so the difference does not depend on where the parent
    // stands.
    const Rect c = child.GetComponent<RectTransform>()->CanvasRect();
    const Rect p = parent.GetComponent<RectTransform>()->CanvasRect();
    // Y is the lower edge and grows upwards, so the tops are Y + Height and the result counts
    // downwards. In a centred parent 200 high the top is at 100; a child whose top is at 85 has an
    // offset of 15.
    return {c.X - p.X, (p.Y + p.Height) - (c.Y + c.Height)};
}

struct RowCase {
    const char* Name;
    TextAnchor Alignment;
    bool ControlWidth, ExpandWidth;
    // One entry for each of the three children, in the order they are created; the check loop
    // indexes it by child.
    std::vector<float> Lefts;
    float Width;  // of each child
    float Top;
};

class HorizontalRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(HorizontalRow, PlacesChildrenWithSpacingPaddingAndAlignment) {
    const RowCase c = GetParam();
    UITestScene ui;
    GameObject& row = ui.Element("Row", {0.f, 0.f}, {600.f, 200.f});
    HorizontalLayoutGroup& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.Spacing = 10.f;
    // The order is left, right, top, bottom. With no bottom padding, a lower-aligned child 50 high
    // sits 200 - 50 = 150 from the top.
    layout.Padding = {20, 20, 15, 0};
    layout.ChildAlignment = c.Alignment;
    layout.ChildControlWidth = c.ControlWidth;
    // Inside the padding there are 560 units and the children with their gaps use 320, leaving
    // 240. Expanding gives each slot 80 more, so slots are 180 wide and start at 20, 210 and 400.
    // Only with ChildControlWidth do the children themselves become 180 wide.
    layout.ChildForceExpandWidth = c.ExpandWidth;
    // With height neither controlled nor expanded, children stay 50 high and the alignment alone
    // decides their top: the middle case is 15 + (200 - 15 - 50) / 2 = 82.5.
    layout.ChildControlHeight = false;
    layout.ChildForceExpandHeight = false;
    std::vector<GameObject*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(
            &ui.Element("Child" + std::to_string(i), {0.f, 0.f}, {100.f, 50.f}, &row.transform()));
    }
    // The children are placed during this frame; until then they are all at the position they were
    // created with.
    ui.Frames(1);
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector2 offset = OffsetInParent(*children[i], row);
        EXPECT_NEAR(offset.x, c.Lefts[i], 0.01f) << c.Name << ", child " << i;
        EXPECT_NEAR(offset.y, c.Top, 0.01f) << c.Name << ", child " << i;
        EXPECT_NEAR(children[i]->GetComponent<RectTransform>()->Size().x, c.Width, 0.01f) << c.Name;
    }
}

// The row is 600 wide with 20 padding on each side; three children of 100 x 50, 10 apart.
INSTANTIATE_TEST_SUITE_P(
    Rows, HorizontalRow,
    ::testing::Values(
        RowCase{
            "upper left", TextAnchor::UpperLeft, false, false, {20.f, 130.f, 240.f}, 100.f, 15.f},
        // 240 spare units: half before the children, half after
        RowCase{"middle centre",
                TextAnchor::MiddleCenter,
                false,
                false,
                {140.f, 250.f, 360.f},
                100.f,
                82.5f},
        RowCase{"lower right",
                TextAnchor::LowerRight,
                false,
                false,
                {260.f, 370.f, 480.f},
                100.f,
                150.f},
        // The slots share the spare width; the children keep their size at the slot's start.
        RowCase{"expanded slots",
                TextAnchor::UpperLeft,
                false,
                true,
                {20.f, 210.f, 400.f},
                100.f,
                15.f},
        // Controlled: the children grow into their slots.
        RowCase{"expanded children",
                TextAnchor::UpperLeft,
                true,
                true,
                {20.f, 210.f, 400.f},
                180.f,
                15.f}));

struct GridCase {
    const char* Name;
    GridLayoutGroup::Corner Corner;
    GridLayoutGroup::Axis Axis;
    // Index of the cell to check, in creation order.
    int Cell;
    // Expected slot, counted from the upper-left corner whichever corner the grid starts from.
    int Column, Row;
};

class GridPlacement : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridPlacement, PlacesNineCellsInAThreeByThreeGrid) {
    const GridCase c = GetParam();
    UITestScene ui;
    GameObject& page = ui.Element("Page", {0.f, 0.f}, {400.f, 400.f});
    GridLayoutGroup& grid = page.AddComponent<GridLayoutGroup>();
    grid.CellSize = {100.f, 100.f};
    grid.Spacing = {10.f, 10.f};
    grid.Padding = {5, 5, 5, 5};
    grid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.ConstraintCount = 3;
    grid.StartCorner = c.Corner;
    grid.StartAxis = c.Axis;
    std::vector<GameObject*> cells;
    // Created at 30 x 30 on purpose, so that the size check at the end shows the grid imposing
    // CellSize.
    for (int i = 0; i < 9; ++i) {
        cells.push_back(
            &ui.Element("Cell" + std::to_string(i), {0.f, 0.f}, {30.f, 30.f}, &page.transform()));
    }
    ui.Frames(1);
    const Vector2 offset = OffsetInParent(*cells[size_t(c.Cell)], page);
    // One step is a 100-unit cell plus a 10-unit gap, so column 2 starts at 5 + 220 = 225. That
    // also holds for the first cell when filling from the upper right: the start corner changes
    // the filling order, while the block of cells stays at the left padding and is not pushed to
    // the page's right edge, where the cell would start at 295.
    EXPECT_NEAR(offset.x, 5.f + 110.f * float(c.Column), 0.01f) << c.Name;
    EXPECT_NEAR(offset.y, 5.f + 110.f * float(c.Row), 0.01f) << c.Name;
    EXPECT_EQ(cells[0]->GetComponent<RectTransform>()->Size(), Vector2(100.f, 100.f));
}

using G = GridLayoutGroup;
// Cell 5 tells the two axes apart. Filling rows first gives column 5 % 3 = 2 and row 5 / 3 = 1;
// filling columns first swaps them to column 1 and row 2.
INSTANTIATE_TEST_SUITE_P(
    Corners, GridPlacement,
    ::testing::Values(
        GridCase{"first cell", G::Corner::UpperLeft, G::Axis::Horizontal, 0, 0, 0},
        GridCase{"rows first", G::Corner::UpperLeft, G::Axis::Horizontal, 5, 2, 1},
        GridCase{"last cell", G::Corner::UpperLeft, G::Axis::Horizontal, 8, 2, 2},
        GridCase{"columns first", G::Corner::UpperLeft, G::Axis::Vertical, 5, 1, 2},
        GridCase{"from the upper right", G::Corner::UpperRight, G::Axis::Horizontal, 1, 1, 0},
        GridCase{"from the upper right, first", G::Corner::UpperRight, G::Axis::Horizontal, 0, 2,
                 0},
        GridCase{"from the lower left", G::Corner::LowerLeft, G::Axis::Horizontal, 0, 0, 2}));

// The stand strip of the game: a row whose children take their height from the row.
struct Strip {
    explicit Strip(UITestScene& ui) {
        Row = &ui.Element("Strip", {0.f, 0.f}, {600.f, 200.f});
        Layout = &Row->AddComponent<HorizontalLayoutGroup>();
        // Controlled but not expanded: each cell takes its preferred 100 units instead of its own
        // 10, so the cells start at 0, 100 and 200. Height is controlled and expanded, so it fills
        // the strip's 200 instead of the preferred 80.
        Layout->ChildControlWidth = true;
        Layout->ChildForceExpandWidth = false;
        Layout->ChildControlHeight = true;
        Layout->ChildForceExpandHeight = true;
        for (int i = 0; i < 3; ++i) Add(ui);
    }
    GameObject& Add(UITestScene& ui) {
        GameObject& cell = ui.Element("Cell" + std::to_string(Cells.size()), {0.f, 0.f},
                                      {10.f, 10.f}, &Row->transform());
        LayoutElement& element = cell.AddComponent<LayoutElement>();
        element.PreferredWidth = 100.f;
        element.PreferredHeight = 80.f;
        // Entries are not removed when a cell is deactivated or destroyed, so an index keeps
        // referring to the same cell for the whole test.
        Cells.push_back(&cell);
        return cell;
    }
    float Left(size_t i) const { return OffsetInParent(*Cells[i], *Row).x; }

    // These pointers are borrowed from the scene given to the constructor, so a Strip must not be
    // used after that scene is gone.
    GameObject* Row = nullptr;
    HorizontalLayoutGroup* Layout = nullptr;
    std::vector<GameObject*> Cells;
};

TEST(HorizontalLayoutGroup, LaysOutAgainWhenTheExpandSwitchFlips) {
    UITestScene ui;
    Strip strip(ui);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(strip.Cells[1]->GetComponent<RectTransform>()->Size().y, 200.f);
    // The baseline for the checks below: idle frames must leave the count as it is, and the switch
    // must raise it.
    const int laidOut = strip.Layout->LayoutCount();
    ui.Frames(3);
    EXPECT_EQ(strip.Layout->LayoutCount(), laidOut);  // nothing changed, nothing redone

    // A cell dragged away by the game, put back roughly, then the switch flipped.
    GameObject& dragged = *strip.Cells[1];
    dragged.transform().SetLocalPosition({333.f, 444.f, 0.f});
    ui.Frames(1);
    EXPECT_FLOAT_EQ(dragged.transform().LocalPosition().x,
                    333.f);  // a group leaves moved children be
    // The assignment is the only signal; no rebuild is requested, so the group has to notice the
    // change in the next frame.
    strip.Layout->ChildForceExpandHeight = !strip.Layout->ChildForceExpandHeight;
    ui.Frames(1);
    EXPECT_GT(strip.Layout->LayoutCount(), laidOut);
    // Without expansion the height drops from 200 to the preferred 80. The same pass returns the
    // dragged cell from 333, 444 to its slot at 100 from the left and 0 from the top.
    EXPECT_FLOAT_EQ(dragged.GetComponent<RectTransform>()->Size().y, 80.f);
    EXPECT_FLOAT_EQ(strip.Left(1), 100.f);
    EXPECT_FLOAT_EQ(OffsetInParent(dragged, *strip.Row).y, 0.f);
}

TEST(HorizontalLayoutGroup, LaysOutAgainWhenChildrenComeAndGo) {
    UITestScene ui;
    Strip strip(ui);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(strip.Left(2), 200.f);

    // An inactive cell gives up its slot, so the third cell moves from 200 to 100.
    strip.Cells[1]->SetActive(false);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(strip.Left(2), 100.f);

    GameObject& added = strip.Add(ui);
    ui.Frames(1);
    // Two active cells come before the new one, 100 units each.
    EXPECT_FLOAT_EQ(OffsetInParent(added, *strip.Row).x, 200.f);

    Destroy(*strip.Cells[0]);
    ui.Frames(2);
    // With the first cell destroyed and the second still inactive, the third leads the row and the
    // added cell follows at 100.
    EXPECT_FLOAT_EQ(strip.Left(2), 0.f);
    EXPECT_FLOAT_EQ(OffsetInParent(added, *strip.Row).x, 100.f);

    // A child the layout is told to ignore keeps its own place.
    strip.Cells[2]->GetComponent<LayoutElement>()->IgnoreLayout = true;
    ui.Frames(1);
    // The added cell is now the only one taking part, so it starts the row.
    EXPECT_FLOAT_EQ(OffsetInParent(added, *strip.Row).x, 0.f);
}

TEST(ContentSizeFitter, GrowsAColumnWithItsChildren) {
    UITestScene ui;
    // The initial height of 10 is far below what the rows need, so the result can only come from
    // the fitter.
    GameObject& column = ui.Element("Column", {0.f, 0.f}, {300.f, 10.f});
    VerticalLayoutGroup& layout = column.AddComponent<VerticalLayoutGroup>();
    layout.Spacing = 5.f;
    layout.Padding = {0, 0, 10, 10};
    // The rows keep their own height of 50, and the column's preferred height is the sum of these
    // heights, the gaps and the padding.
    layout.ChildControlHeight = false;
    layout.ChildForceExpandHeight = false;
    column.AddComponent<ContentSizeFitter>().VerticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        ui.Element("Row" + std::to_string(i), {0.f, 0.f}, {300.f, 50.f}, &column.transform());
    ui.Frames(1);
    // Four rows, three gaps, and 10 of padding above and below: 200 + 15 + 20 = 235. The fifth row
    // adds 50 and one more gap, for 290.
    EXPECT_FLOAT_EQ(column.GetComponent<RectTransform>()->Size().y, 4 * 50.f + 3 * 5.f + 20.f);
    ui.Element("Row4", {0.f, 0.f}, {300.f, 50.f}, &column.transform());
    ui.Frames(1);
    EXPECT_FLOAT_EQ(column.GetComponent<RectTransform>()->Size().y, 5 * 50.f + 4 * 5.f + 20.f);
}

}  // namespace
