// Layout: components that place and size the children of an element (horizontal, vertical and
// grid groups) and a layout element that tells a group how to treat one child.
//
// A group lays out again on the canvas pass after any of these change: its own fields, its
// rect's size, the list of its active children, or a child's size or layout element. So
// adding, removing or (de)activating a child, or flipping a switch such as
// ChildForceExpandHeight, re-lays out on the next pass (before the frame's pointer handling,
// or in LateUpdate). SetDirty() forces it. Children placed by a group get top-left anchors.
#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/UIBehaviour.h"

// Implemented by components that lay out elements; the canvas pass calls them top-down.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Whether the controller takes part now (its component is active and enabled).
    virtual bool LayoutActive() const = 0;
    // Sizes the controller's own element (content size fitters). Runs before LayoutChildren.
    virtual void LayoutSelf() {}
    // Places the element's children when something changed; `ownRect` is the element's rect.
    virtual void LayoutChildren(const Rect& /*ownRect*/) {}
};

// Per-child settings for the group that lays the child out.
class LayoutElement final : public UIBehaviour {
public:
    // The group leaves this child alone.
    bool IgnoreLayout = false;
    // Sizes a group uses for this child when it controls child sizes; below 0: unset
    // (a controlled child without them gets no size of its own, only a share of the space).
    float MinWidth = -1.f;
    float MinHeight = -1.f;
    float PreferredWidth = -1.f;
    float PreferredHeight = -1.f;
    // Share of the leftover space (0: none).
    float FlexibleWidth = -1.f;
    float FlexibleHeight = -1.f;

    bool operator==(const LayoutElement& other) const;
};

struct RectOffset {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int Horizontal() const { return Left + Right; }
    int Vertical() const { return Top + Bottom; }
    bool operator==(const RectOffset&) const = default;
};

// What a group lays out: its active children that have a rect transform and are not ignored.
class LayoutGroup : public UIBehaviour, public ILayoutController {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;

    // Lays out again on the next pass.
    void SetDirty() { _dirty = true; }
    // Lays out now (normally the canvas pass does it).
    void LayoutNow();
    // The size the children need, padding included (content size fitters read it).
    virtual Vector2 PreferredSize();
    // How many times this group has laid out (tests and benchmarks read it).
    int LayoutCount() const { return _layoutCount; }

    bool LayoutActive() const override { return IsActive(); }
    void LayoutChildren(const Rect& ownRect) override;

protected:
    struct Child {
        RectTransform* Rect;
        const LayoutElement* Element;  // may be null
    };
    std::vector<Child> LayoutChildrenList() const;
    // Places the children in `ownRect`.
    virtual void Arrange(const Rect& ownRect, const std::vector<Child>& children) = 0;
    // Appends the group's own settings to the signature that decides whether to lay out.
    virtual void AppendSettings(std::vector<double>& signature) const = 0;
    // The offset of content of `requiredSpace` (padding excluded) along `axis`, by alignment.
    float StartOffset(int axis, float requiredSpace, const Rect& ownRect) const;
    // Alignment along `axis`: 0 start, 0.5 centre, 1 end (axis 1 counts from the top).
    float AlignmentOnAxis(int axis) const;
    // Places `child` along `axis` at `pos` from the top-left corner of `ownRect`; a size below
    // 0 keeps the child's own size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size,
                                  const Rect& ownRect);

private:
    void BuildSignature(const Rect& ownRect, const std::vector<Child>& children,
                        std::vector<double>& out) const;

    std::vector<double> _signature;
    std::vector<double> _scratch;
    bool _dirty = true;
    int _layoutCount = 0;
};

// Shared by the horizontal and vertical groups: children in a row or a column.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0.f;
    // The group sets the children's width / height (else each keeps its own).
    bool ChildControlWidth = true;
    bool ChildControlHeight = true;
    // Children share the leftover width / height (with control: grow into it; without: the
    // slots grow and the children sit in them by alignment).
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;

    Vector2 PreferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void Arrange(const Rect& ownRect, const std::vector<Child>& children) override;
    void AppendSettings(std::vector<double>& signature) const override;

private:
    struct Sizes {
        float Min, Preferred, Flexible;
    };
    Sizes ChildSizes(const Child& child, int axis, bool controlSize, bool forceExpand,
                     const Rect& ownRect) const;
    void ArrangeAlongAxis(int axis, const Rect& ownRect, const std::vector<Child>& children);
    void ArrangeAcrossAxis(int axis, const Rect& ownRect, const std::vector<Child>& children);

    bool _vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in a grid of equal cells.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    // The grid's settings as a value, so other components can lay out cells the same way.
    struct Settings {
        Vector2 CellSize{100.f, 100.f};
        Vector2 Spacing{0.f, 0.f};
        Corner StartCorner = Corner::UpperLeft;
        // Fill rows first (Horizontal) or columns first.
        Axis StartAxis = Axis::Horizontal;
        Constraint GridConstraint = Constraint::Flexible;
        // Columns or rows for the fixed constraints; below 1 counts as 1.
        int ConstraintCount = 2;
        RectOffset Padding;
        TextAnchor ChildAlignment = TextAnchor::UpperLeft;
    };

    Vector2 CellSize{100.f, 100.f};
    Vector2 Spacing{0.f, 0.f};
    Corner StartCorner = Corner::UpperLeft;
    Axis StartAxis = Axis::Horizontal;
    Constraint GridConstraint = Constraint::Flexible;
    int ConstraintCount = 2;

    // The top-left corner of each of `count` cells, measured from the top-left corner of an
    // area of `areaSize` (x right, y down), for grids with `settings`.
    static std::vector<Vector2> CellPositions(const Settings& settings, Vector2 areaSize,
                                              int count);
    // Columns and rows the grid would use for `count` cells in an area of `areaSize`.
    static void CellCounts(const Settings& settings, Vector2 areaSize, int count, int& columns,
                           int& rows);

    Vector2 PreferredSize() override;

protected:
    void Arrange(const Rect& ownRect, const std::vector<Child>& children) override;
    void AppendSettings(std::vector<double>& signature) const override;

private:
    Settings CurrentSettings() const;
};
