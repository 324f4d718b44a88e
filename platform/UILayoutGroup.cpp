// Layout groups: when to lay out again, and the row, column and grid arrangements.
#include "platform/UILayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/GameObject.h"

bool LayoutElement::operator==(const LayoutElement& o) const {
    // These are the values the groups below read from an element. A new one belongs here too, and
    // in BuildSignature if it affects the arrangement.
    return IgnoreLayout == o.IgnoreLayout && MinWidth == o.MinWidth && MinHeight == o.MinHeight &&
           PreferredWidth == o.PreferredWidth && PreferredHeight == o.PreferredHeight &&
           FlexibleWidth == o.FlexibleWidth && FlexibleHeight == o.FlexibleHeight;
}

// --- LayoutGroup -----------------------------------------------------------------------------

std::vector<LayoutGroup::Child> LayoutGroup::LayoutChildrenList() const {
    std::vector<Child> children;
    for (const Transform* t : transform().Children()) {
        const GameObject& object = t->gameObject();
        // Tests the child's own active flag, not that of its parents.
        if (!object.ActiveSelf() || object.IsDestroyed()) continue;
        RectTransform* rect = RectTransform::Of(object);
        if (!rect) continue;
        const LayoutElement* element = rect->GetParts().LayoutInfo;
        // A disabled or destroyed element counts as none, so its IgnoreLayout no longer keeps the
        // child out.
        if (element && (element->IsDestroyed() || !element->Enabled())) element = nullptr;
        if (element && element->IgnoreLayout) continue;
        children.push_back({rect, element});
    }
    return children;
}

// Flattens the inputs of the arrangement into a list of numbers, so that LayoutChildren can detect
// a change by comparing two vectors. Child ids are included, so reordering or swapping children
// counts as a change. Doubles hold a 32-bit id exactly, where a float would round large ones.
void LayoutGroup::BuildSignature(const Rect& ownRect, const std::vector<Child>& children,
                                 std::vector<double>& out) const {
    out.clear();
    out.insert(out.end(),
               {ownRect.Width, ownRect.Height, double(Padding.Left), double(Padding.Right),
                double(Padding.Top), double(Padding.Bottom), double(int(ChildAlignment))});
    AppendSettings(out);
    out.push_back(double(children.size()));
    for (const Child& c : children) {
        const Vector2 size = c.Rect->SizeDelta();
        const Vector2 pivot = c.Rect->Pivot();
        out.insert(out.end(),
                   {double(c.Rect->gameObject().InstanceId()), size.x, size.y, pivot.x, pivot.y});
        if (c.Element) {
            out.insert(out.end(), {1.0, c.Element->MinWidth, c.Element->MinHeight,
                                   c.Element->PreferredWidth, c.Element->PreferredHeight,
                                   c.Element->FlexibleWidth, c.Element->FlexibleHeight});
        }
    }
}

void LayoutGroup::LayoutChildren(const Rect& ownRect) {
    const std::vector<Child> children = LayoutChildrenList();
    BuildSignature(ownRect, children, _scratch);
    // Nothing is written when the inputs match those stored after the last arrangement.
    if (!_dirty && _scratch == _signature) return;
    // Cleared before Arrange, so a request made while arranging stays set for the next pass.
    _dirty = false;
    ++_layoutCount;
    Arrange(ownRect, children);
    // Store what the arrangement left (controlled sizes changed), so it is not redone.
    BuildSignature(ownRect, children, _signature);
}

void LayoutGroup::LayoutNow() {
    // The flag forces an arrangement even when the signature is unchanged.
    _dirty = true;
    LayoutChildren(rectTransform().GetRect());
}

Vector2 LayoutGroup::PreferredSize() {
    // The base needs only its padding; the row, column and grid versions start from this and add
    // their children.
    return {float(Padding.Horizontal()), float(Padding.Vertical())};
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(ChildAlignment);
    // The alignment values run row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0
    // horizontally, and 5 / 3 = 1, so 0.5 vertically. Reordering the enum would break this.
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace, const Rect& ownRect) const {
    const float required =
        requiredSpace + float(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    const float available = axis == 0 ? ownRect.Width : ownRect.Height;
    const float surplus = available - required;
    // With a width of 500, padding of 10 on each side and content 300 wide, the surplus is 180;
    // centred content starts at 10 + 90 = 100. When the content is too large the surplus is
    // negative, and centring lets it stick out on both sides.
    return float(axis == 0 ? Padding.Left : Padding.Top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size,
                                    const Rect& ownRect) {
    // A negative size means the child keeps the size it has now and is only moved.
    if (size < 0.f) {
        const Rect current = child.GetRect(ownRect);
        size = axis == 0 ? current.Width : current.Height;
    }
    // Starts from the child's present values and changes one axis, so a call for each axis places
    // the child fully without one undoing the other.
    Vector2 anchorMin = child.AnchorMin();
    Vector2 anchorMax = child.AnchorMax();
    Vector2 anchored = child.AnchoredPosition();
    Vector2 sizeDelta = child.SizeDelta();
    const Vector2 pivot = child.Pivot();
    // Anchored to the top-left corner: x grows right from the left edge, y down from the top.
    anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.f : 1.f;
    sizeDelta[axis] = size;
    // Turns the distance of the near edge into a pivot position. With pos 20, size 100 and a
    // centred pivot, x becomes 70 and y becomes -70, since canvas y grows upwards.
    anchored[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.f - pivot.y);
    child.SetLayout(anchorMin, anchorMax, anchored, sizeDelta, ownRect);
}

// --- horizontal and vertical -------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<double>& s) const {
    // A setting that affects the arrangement must be listed here, or changing it would not trigger
    // a new layout.
    s.insert(s.end(), {Spacing, double(ChildControlWidth), double(ChildControlHeight),
                       double(ChildForceExpandWidth), double(ChildForceExpandHeight)});
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(
    const Child& child, int axis, bool controlSize, bool forceExpand, const Rect& ownRect) const {
    // A controlled child without an element keeps these zeros, so it gets space only through
    // forceExpand.
    Sizes s{0.f, 0.f, 0.f};
    if (!controlSize) {
        const Rect r = child.Rect->GetRect(ownRect);
        // A child whose size is not controlled cannot shrink, so its minimum equals its preferred
        // size.
        s.Min = s.Preferred = axis == 0 ? r.Width : r.Height;
    } else if (child.Element) {
        const LayoutElement& e = *child.Element;
        const float min = axis == 0 ? e.MinWidth : e.MinHeight;
        const float preferred = axis == 0 ? e.PreferredWidth : e.PreferredHeight;
        const float flexible = axis == 0 ? e.FlexibleWidth : e.FlexibleHeight;
        s.Min = std::max(0.f, min);
        // Keeps Preferred at or above Min, which the interpolation in ArrangeAlongAxis and the
        // clamp in ArrangeAcrossAxis build on.
        s.Preferred = std::max(s.Min, preferred);
        s.Flexible = std::max(0.f, flexible);
    }
    // Raises the weight to at least 1. An element with a flexible weight of 3 keeps it and takes
    // three times the share of a plain child.
    if (forceExpand) s.Flexible = std::max(s.Flexible, 1.f);
    return s;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& ownRect,
                                              const std::vector<Child>& children) {
    // Axis 0 is horizontal and 1 is vertical, so 1 - along is the other one.
    const int along = _vertical ? 1 : 0;
    ArrangeAlongAxis(along, ownRect, children);
    ArrangeAcrossAxis(1 - along, ownRect, children);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlongAxis(int axis, const Rect& ownRect,
                                                       const std::vector<Child>& children) {
    const bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool expand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    const float size = axis == 0 ? ownRect.Width : ownRect.Height;
    const float padding = float(axis == 0 ? Padding.Horizontal() : Padding.Vertical());

    std::vector<Sizes> sizes;
    sizes.reserve(children.size());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.f;
    for (const Child& c : children) {
        sizes.push_back(ChildSizes(c, axis, control, expand, ownRect));
        totalMin += sizes.back().Min + Spacing;
        totalPreferred += sizes.back().Preferred + Spacing;
        totalFlexible += sizes.back().Flexible;
    }
    // The loop added a gap after each child, one more than there are between them. With no
    // children there is none to take back.
    if (!children.empty()) {
        totalMin -= Spacing;
        totalPreferred -= Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);

    float pos = float(axis == 0 ? Padding.Left : Padding.Top);
    float flexibleMultiplier = 0.f;
    const float surplus = size - totalPreferred;
    if (surplus > 0.f) {
        if (totalFlexible == 0.f) {
            // StartOffset adds the padding itself, so it is taken out of the total first.
            pos = StartOffset(axis, totalPreferred - padding, ownRect);
        } else {
            // In a width of 500 with a spacing of 10, no padding and two children of preferred
            // width 100 with weights 1 and 3, the surplus is 290 and the multiplier 72.5. The
            // children become 172.5 and 317.5 wide and fill the row.
            flexibleMultiplier = surplus / totalFlexible;
        }
    }
    // Says how far the children grow from minimum to preferred size. With a total minimum of 200,
    // a total preferred size of 400 and 300 available, it is 0.5. Below the total minimum it stays
    // 0 and the children run past the end. Equal totals skip the division by zero.
    float minMaxLerp = 0.f;
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));

    for (size_t i = 0; i < children.size(); ++i) {
        const Sizes& s = sizes[i];
        const float childSize =
            s.Min + (s.Preferred - s.Min) * minMaxLerp + s.Flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*children[i].Rect, axis, pos, childSize, ownRect);
        } else {
            // The child keeps its size and is aligned inside its cell: a child of 100 in a cell of
            // 150 moves by 25 when centred.
            const float offsetInCell = (childSize - s.Preferred) * AlignmentOnAxis(axis);
            SetChildAlongAxis(*children[i].Rect, axis, pos + offsetInCell, -1.f, ownRect);
        }
        // Advances by the cell, not by the child's own size, so extra space given to an
        // uncontrolled child stays around it.
        pos += childSize + Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::ArrangeAcrossAxis(int axis, const Rect& ownRect,
                                                        const std::vector<Child>& children) {
    const bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool expand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    const float size = axis == 0 ? ownRect.Width : ownRect.Height;
    const float inner = size - float(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    for (const Child& c : children) {
        const Sizes s = ChildSizes(c, axis, control, expand, ownRect);
        // A child without flexible weight gets the inner space held between its minimum and
        // preferred size: with 300 inside, a preferred size of 100 gives 100 and a minimum of 400
        // gives 400. A flexible one may fill the inner space.
        const float required = Mathf::Clamp(inner, s.Min, s.Flexible > 0.f ? size : s.Preferred);
        const float start = StartOffset(axis, required, ownRect);
        if (control) {
            SetChildAlongAxis(*c.Rect, axis, start, required, ownRect);
        } else {
            const float offsetInCell = (required - s.Preferred) * AlignmentOnAxis(axis);
            SetChildAlongAxis(*c.Rect, axis, start + offsetInCell, -1.f, ownRect);
        }
    }
}

// Adds up preferred sizes along the group and takes the largest across it. A column of three
// children 50 high with a spacing of 10 and padding of 5 above and below needs 10 + 150 + 20 =
// 180.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const int along = _vertical ? 1 : 0;
    Vector2 result = LayoutGroup::PreferredSize();
    const std::vector<Child> children = LayoutChildrenList();
    const Rect own = rectTransform().GetRect();
    float sum = 0.f, largest = 0.f;
    for (const Child& c : children) {
        const bool controlAlong = along == 0 ? ChildControlWidth : ChildControlHeight;
        const bool controlAcross = along == 0 ? ChildControlHeight : ChildControlWidth;
        // Expansion is off because it changes only the flexible weight, which is not read here.
        sum += ChildSizes(c, along, controlAlong, false, own).Preferred;
        largest = std::max(largest, ChildSizes(c, 1 - along, controlAcross, false, own).Preferred);
    }
    // The size is unsigned, so subtracting 1 from an empty list would wrap round to a huge number.
    if (children.size() > 1) sum += Spacing * float(children.size() - 1);
    result[along] += sum;
    result[1 - along] += largest;
    return result;
}

// --- grid ----------------------------------------------------------------------------------------

GridLayoutGroup::Settings GridLayoutGroup::CurrentSettings() const {
    // CellCounts and CellPositions work from this copy and their other arguments, not from the
    // component's fields.
    Settings s;
    s.CellSize = CellSize;
    s.Spacing = Spacing;
    s.StartCorner = StartCorner;
    s.StartAxis = StartAxis;
    s.GridConstraint = GridConstraint;
    s.ConstraintCount = ConstraintCount;
    s.Padding = Padding;
    s.ChildAlignment = ChildAlignment;
    return s;
}

void GridLayoutGroup::AppendSettings(std::vector<double>& s) const {
    // Padding and alignment are absent because BuildSignature already adds them for every group.
    s.insert(s.end(),
             {CellSize.x, CellSize.y, Spacing.x, Spacing.y, double(int(StartCorner)),
              double(int(StartAxis)), double(int(GridConstraint)), double(ConstraintCount)});
}

namespace {
int CeilDiv(int count, int per) {
    // Rounds up, so a partly filled line counts: 7 cells at 3 per line need (7 + 2) / 3 = 3 lines.
    return per <= 0 ? count : (count + per - 1) / per;
}
}  // namespace

void GridLayoutGroup::CellCounts(const Settings& s, Vector2 area, int count, int& columns,
                                 int& rows) {
    // At least 1, so a constraint of zero or less still gives a usable grid.
    const int fixed = std::max(1, s.ConstraintCount);
    const auto fit = [](float space, float cell, float spacing, int padding) {
        if (cell + spacing <= 0.f) return INT_MAX;
        // A line of n cells has n - 1 gaps, so one spacing is added to the space before dividing.
        // A width of 320 with cells of 100 and a spacing of 10 gives 330 / 110 = 3. The small
        // extra keeps rounding from losing a cell that just fits.
        const float n = std::floor((space - float(padding) + spacing + 0.001f) / (cell + spacing));
        // One cell is placed even where none fits. The cap keeps the float within the range of int
        // before it is converted.
        return std::max(1, n > float(INT_MAX / 2) ? INT_MAX / 2 : int(n));
    };
    switch (s.GridConstraint) {
        case Constraint::FixedColumnCount:
            columns = fixed;
            rows = std::max(1, CeilDiv(count, columns));
            break;
        case Constraint::FixedRowCount:
            rows = fixed;
            columns = std::max(1, CeilDiv(count, rows));
            break;
        case Constraint::Flexible:
            // Both counts come from the area alone and may exceed what the children need; the
            // callers limit them.
            columns = fit(area.x, s.CellSize.x, s.Spacing.x, s.Padding.Horizontal());
            rows = fit(area.y, s.CellSize.y, s.Spacing.y, s.Padding.Vertical());
            break;
    }
}

std::vector<Vector2> GridLayoutGroup::CellPositions(const Settings& s, Vector2 area, int count) {
    std::vector<Vector2> positions;
    if (count <= 0) return positions;
    int columns = 1, rows = 1;
    CellCounts(s, area, count, columns, rows);
    const bool rowsFirst = s.StartAxis == Axis::Horizontal;
    // The number of cells in a line before the next line starts.
    const int perMainAxis = rowsFirst ? columns : rows;
    int actualX, actualY;
    if (rowsFirst) {
        // Counts only the columns in use, so that alignment works on the occupied block. Two
        // children where five columns fit give a block two wide.
        actualX = std::clamp(columns, 1, count);
        // Seven children in 3 columns use 3 rows, even where 5 would fit.
        actualY = std::clamp(rows, 1, std::max(1, CeilDiv(count, perMainAxis)));
    } else {
        actualY = std::clamp(rows, 1, count);
        actualX = std::clamp(columns, 1, std::max(1, CeilDiv(count, perMainAxis)));
    }
    const Vector2 required(float(actualX) * s.CellSize.x + float(actualX - 1) * s.Spacing.x,
                           float(actualY) * s.CellSize.y + float(actualY - 1) * s.Spacing.y);
    const int a = static_cast<int>(s.ChildAlignment);
    const Vector2 alignment(float(a % 3) * 0.5f, float(a / 3) * 0.5f);
    // Offset of the block from the top-left corner, with y growing downwards as SetChildAlongAxis
    // expects.
    const Vector2 start(
        float(s.Padding.Left) + (area.x - required.x - float(s.Padding.Horizontal())) * alignment.x,
        float(s.Padding.Top) + (area.y - required.y - float(s.Padding.Vertical())) * alignment.y);
    // Odd corner values mirror the columns, and values 2 and 3 mirror the rows.
    const int cornerX = static_cast<int>(s.StartCorner) % 2;
    const int cornerY = static_cast<int>(s.StartCorner) / 2;
    positions.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // With 3 cells per line, child 5 lands in column 2, row 1 when rows fill first, and in
        // column 1, row 2 when columns do.
        int x = rowsFirst ? i % perMainAxis : i / perMainAxis;
        int y = rowsFirst ? i / perMainAxis : i % perMainAxis;
        // Mirrors within the occupied block: of 3 columns, column 0 becomes column 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        positions.emplace_back(start.x + (s.CellSize.x + s.Spacing.x) * float(x),
                               start.y + (s.CellSize.y + s.Spacing.y) * float(y));
    }
    return positions;
}

void GridLayoutGroup::Arrange(const Rect& ownRect, const std::vector<Child>& children) {
    const std::vector<Vector2> positions =
        CellPositions(CurrentSettings(), {ownRect.Width, ownRect.Height}, int(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        // Every child takes the cell's size, whatever its layout element asks for.
        SetChildAlongAxis(*children[i].Rect, 0, positions[i].x, CellSize.x, ownRect);
        SetChildAlongAxis(*children[i].Rect, 1, positions[i].y, CellSize.y, ownRect);
    }
}

Vector2 GridLayoutGroup::PreferredSize() {
    const int count = int(LayoutChildrenList().size());
    Vector2 result = LayoutGroup::PreferredSize();
    // An empty grid needs just its padding. This also keeps the upper bound of the clamp below at
    // 1 or more.
    if (count == 0) return result;
    int columns = 1, rows = 1;
    const Rect own = rectTransform().GetRect();
    CellCounts(CurrentSettings(), {own.Width, own.Height}, count, columns, rows);
    // A flexible grid keeps the columns that fit its present width and grows in height: 7 children
    // where 3 columns fit need 3 rows. A fixed column count is reserved in full even with fewer
    // children.
    if (GridConstraint == Constraint::Flexible) {
        columns = std::clamp(columns, 1, count);
        rows = CeilDiv(count, columns);
    }
    result.x += float(columns) * CellSize.x + float(columns - 1) * Spacing.x;
    result.y += float(rows) * CellSize.y + float(rows - 1) * Spacing.y;
    return result;
}
