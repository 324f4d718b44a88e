// ScrollSnapRect: page layout, snapping and the page dots.
#include "platform/UIScrollSnapRect.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Templates.h"
#include "platform/UIImage.h"
#include "platform/World.h"

namespace {

std::vector<RectTransform*> ActiveChildren(const RectTransform& parent) {
    std::vector<RectTransform*> children;
    for (const Transform* t : parent.transform().Children()) {
        const GameObject& object = t->gameObject();
        // Tests the object's own active flag, so pages are still found while a parent is inactive.
        // The order of the children becomes the order of pages and cells.
        if (!object.ActiveSelf() || object.IsDestroyed()) continue;
        if (RectTransform* rect = RectTransform::Of(object)) children.push_back(rect);
    }
    return children;
}

std::vector<GameObject*> LiveChildren(const Transform& parent) {
    std::vector<GameObject*> children;
    for (const Transform* t : parent.Children()) {
        // Skips dots that UpdateDots has just destroyed, so they are neither counted nor coloured.
        // Inactive children are kept.
        if (!t->gameObject().IsDestroyed()) children.push_back(&t->gameObject());
    }
    return children;
}

}  // namespace

int ScrollSnapRect::PagesForCells(int cells, int perPage) {
    if (cells <= 0) return 0;
    if (perPage < 1) return 1;
    // Rounds up, so a partly filled page counts: 10 cells at 4 per page give 13 / 4 = 3.
    return (cells + perPage - 1) / perPage;
}

ScrollRect* ScrollSnapRect::Scroll() const {
    ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
    // A non-null result means the content was live too, which is why callers use LiveContent()
    // without checking it again.
    return scroll && scroll->LiveContent() ? scroll : nullptr;
}

float ScrollSnapRect::PageWidth() const {
    ScrollRect* scroll = Scroll();
    return scroll ? scroll->ViewRect().GetRect().Width : 0.f;
}

int ScrollSnapRect::ClampPage(int page) const {
    // The inner max keeps the range valid when there are no pages; the result is then 0.
    return std::clamp(page, 0, std::max(0, _pageCount - 1));
}

int ScrollSnapRect::NearestPage() const {
    ScrollRect* scroll = Scroll();
    const float width = PageWidth();
    if (!scroll || width <= 0.f) return 0;
    // Page n is shown with the content at -n page widths. At x = -650 and a width of 300 the
    // quotient is 2.17, so page 2 is nearest.
    return ClampPage(
        static_cast<int>(std::lround(-scroll->LiveContent()->AnchoredPosition().x / width)));
}

void ScrollSnapRect::ChangeCurrentPage(int page) {
    if (page == _currentPage) return;
    // Stored before the event, so a handler that reads the current page gets the new one.
    _currentPage = page;
    UpdateDots();
    _onPageChanged.Invoke(page);
}

void ScrollSnapRect::SetPage(int page) {
    // Brings the page count up to date before the clamp below uses it.
    Relayout(false);
    page = ClampPage(page);
    _lerping = false;
    if (ScrollRect* scroll = Scroll()) {
        scroll->MotionDrivenExternally = false;
        scroll->StopMovement();
        const Vector2 position = scroll->LiveContent()->AnchoredPosition();
        // Moves the content directly, so the scroll view's OnValueChanged is not raised.
        scroll->LiveContent()->SetAnchoredPosition({-float(page) * PageWidth(), position.y});
    }
    ChangeCurrentPage(page);
    // ChangeCurrentPage does nothing when the page is the same, but the dots may still need
    // refreshing.
    UpdateDots();
}

void ScrollSnapRect::LerpToPage(int page) {
    Relayout(false);
    page = ClampPage(page);
    ScrollRect* scroll = Scroll();
    if (!scroll) {
        ChangeCurrentPage(page);
        return;
    }
    _lerpToX = -float(page) * PageWidth();
    _lerping = true;
    scroll->StopMovement();
    // Keeps the scroll view's spring and coasting from working against the glide. Update clears it
    // on arrival, and a new drag or SetPage clears it earlier.
    scroll->MotionDrivenExternally = true;
    // The page changes when the glide starts, not when it arrives.
    ChangeCurrentPage(page);
}

void ScrollSnapRect::Reinitialize() {
    Relayout(true);
    SetPage(_currentPage);
}

void ScrollSnapRect::Start() {
    _dotsRef.Note(PageDotsContainer);
    Relayout(true);
    SetPage(StartingPage);
}

void ScrollSnapRect::Update() {
    _dotsRef.Note(PageDotsContainer);
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    if (_lerping) {
        const Vector2 position = scroll->LiveContent()->AnchoredPosition();
        // Each frame covers a share of the remaining distance, capped at 1 so a long frame cannot
        // overshoot. With a share of 0.2, a glide from 0 to -300 goes to -60, then -108.
        const float t = std::min(1.f, SnapSpeed * GetWorld().DeltaTime());
        float x = position.x + (_lerpToX - position.x) * t;
        // Such steps only come closer and closer, so the last half unit is closed at once and
        // control returns to the scroll view.
        if (std::fabs(x - _lerpToX) < 0.5f) {
            x = _lerpToX;
            _lerping = false;
            scroll->MotionDrivenExternally = false;
        }
        scroll->LiveContent()->SetAnchoredPosition({x, position.y});
    } else if (_dragging) {
        // Dots and page listeners follow the finger during the drag, before it is released.
        ChangeCurrentPage(NearestPage());
    }
}

void ScrollSnapRect::OnScrollBeginDrag(const PointerEventData&) {
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    _lerping = false;
    scroll->MotionDrivenExternally = false;
    _dragging = true;
    // Kept apart from _currentPage, which Update changes during the drag; a fast swipe counts from
    // the page where it began.
    _dragStartPage = _currentPage;
    _dragStartX = scroll->LiveContent()->AnchoredPosition().x;
    _dragStartTime = GetWorld().TimeSinceStart();
}

void ScrollSnapRect::OnScrollEndDrag(const PointerEventData&) {
    ScrollRect* scroll = Scroll();
    // Cleared before the early return, so the drag does not stay open when the scroll view is
    // gone.
    _dragging = false;
    if (!scroll) return;
    const float moved = scroll->LiveContent()->AnchoredPosition().x - _dragStartX;
    const double seconds = GetWorld().TimeSinceStart() - _dragStartTime;
    // A quick, long enough swipe turns one page even if it did not reach halfway. From page 1, a
    // move to the left goes to page 2; LerpToPage clamps at both ends.
    if (seconds < FastSwipeThresholdTime && std::fabs(moved) > FastSwipeThresholdDistance) {
        // Content moving left shows the next page.
        LerpToPage(_dragStartPage + (moved < 0.f ? 1 : -1));
    } else {
        LerpToPage(NearestPage());
    }
}

void ScrollSnapRect::LayoutChildren(const Rect&) {
    // Cheap when nothing has changed: only the signature is built and compared.
    Relayout(false);
}

void ScrollSnapRect::BuildSignature(std::vector<double>& out) const {
    out.clear();
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    const Rect view = scroll->ViewRect().GetRect();
    const GridLayoutGroup::Settings& g = PageGrid;
    // Relayout skips its work while these values stay equal, so a new setting that affects the
    // layout must be added here.
    out.insert(out.end(),
               {view.Width, view.Height, double(CellsPerPage), g.CellSize.x, g.CellSize.y,
                g.Spacing.x, g.Spacing.y, double(int(g.StartCorner)), double(int(g.StartAxis)),
                double(int(g.GridConstraint)), double(g.ConstraintCount), double(g.Padding.Left),
                double(g.Padding.Right), double(g.Padding.Top), double(g.Padding.Bottom),
                double(int(g.ChildAlignment))});
    for (const RectTransform* child : ActiveChildren(*scroll->LiveContent())) {
        // Ids in child order make adding, removing, reordering or switching off a child change the
        // signature.
        out.push_back(double(child->gameObject().InstanceId()));
    }
}

void ScrollSnapRect::Relayout(bool force) {
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    BuildSignature(_scratch);
    if (!force && _scratch == _signature) return;
    // Stored before the layout runs, so a page handler that calls SetPage or LerpToPage from
    // inside it finds the signature equal and does not lay out again. The swap also reuses the old
    // buffer.
    _signature.swap(_scratch);

    RectTransform& content = *scroll->LiveContent();
    const std::vector<RectTransform*> children = ActiveChildren(content);
    const Rect view = scroll->ViewRect().GetRect();
    const float pageWidth = view.Width;
    const int count = static_cast<int>(children.size());
    _pageCount = CellsPerPage > 0 ? PagesForCells(count, CellsPerPage) : count;

    // The content spans the pages side by side, anchored to the viewport's left edge.
    const RectTransform* contentParent = content.ParentRectTransform();
    const Rect parentRect = contentParent ? contentParent->GetRect() : view;
    // With the pivot on the left edge, x = 0 shows the first page, as NearestPage and SetPage
    // expect.
    if (content.Pivot() != Vector2(0.f, 0.5f)) content.SetPivot({0.f, 0.5f});
    const float x = content.AnchoredPosition().x;
    // The current x is kept so a drag or glide in progress does not jump. The vertical anchors
    // stretch the content to its parent's height; three pages of 300 make it 900 wide.
    content.SetLayout({0.f, 0.f}, {0.f, 1.f}, {x, 0.f}, {float(_pageCount) * pageWidth, 0.f},
                      parentRect);
    const Rect contentRect = content.GetRect(parentRect);

    if (CellsPerPage <= 0) {
        for (int i = 0; i < count; ++i) {
            RectTransform& page = *children[size_t(i)];
            const Vector2 pivot = page.Pivot();
            // The position is that of the pivot: page 2 with a width of 300 and pivot 0.5 lies at
            // 600 + 150 = 750.
            page.SetLayout(
                {0.f, 0.5f}, {0.f, 0.5f},
                {float(i) * pageWidth + pivot.x * pageWidth, (pivot.y - 0.5f) * view.Height},
                {pageWidth, view.Height}, contentRect);
        }
    } else {
        const Vector2 cell = PageGrid.CellSize;
        for (int page = 0; page < _pageCount; ++page) {
            const int first = page * CellsPerPage;
            // The last page may be short: with 10 cells at 4 per page, page 2 starts at cell 8 and
            // holds 2.
            const int onPage = std::min(CellsPerPage, count - first);
            const std::vector<Vector2> positions =
                GridLayoutGroup::CellPositions(PageGrid, {pageWidth, view.Height}, onPage);
            for (int s = 0; s < onPage; ++s) {
                RectTransform& rect = *children[size_t(first + s)];
                const Vector2 pivot = rect.Pivot();
                // Anchored to the content's top left, with the grid's y negated. On page 1 of
                // width 300, a position of (20, 10) and an 80 by 60 cell with centred pivot give
                // (360, -40).
                rect.SetLayout({0.f, 1.f}, {0.f, 1.f},
                               {float(page) * pageWidth + positions[size_t(s)].x + cell.x * pivot.x,
                                -positions[size_t(s)].y - cell.y * (1.f - pivot.y)},
                               cell, contentRect);
            }
        }
    }

    // Keep showing the same page where it still exists.
    const int clamped = ClampPage(_currentPage);
    // The page width may have changed, so a glide gets a new target and resting content is moved
    // at once. During a drag the finger keeps control.
    if (_lerping) {
        _lerpToX = -float(clamped) * pageWidth;
    } else if (!_dragging) {
        content.SetAnchoredPosition({-float(clamped) * pageWidth, content.AnchoredPosition().y});
    }
    if (clamped != _currentPage) {
        ChangeCurrentPage(clamped);
    } else {
        // The number of pages may have changed even though the current page did not.
        UpdateDots();
    }
}

void ScrollSnapRect::UpdateDots() {
    Transform* container = _dotsRef.Resolve(GetWorld(), PageDotsContainer);
    if (!container) return;
    // Without a template the container's own children serve as dots and are only coloured.
    if (!DotTemplate.empty()) {
        const int wanted = (_pageCount > 1 || !HideDotsOnSinglePage) ? _pageCount : 0;
        std::vector<GameObject*> dots = LiveChildren(*container);
        while (int(dots.size()) < wanted) {
            GameObject* dot = Templates::Instantiate(DotTemplate, container);
            if (!dot) break;  // the template is missing (logged): keep the dots there are
            dots.push_back(dot);
        }
        while (int(dots.size()) > wanted) {
            Destroy(*dots.back());
            // Destroying the object does not shorten this list, so the loop needs the pop to end.
            dots.pop_back();
        }
    }
    if (!HighlightDots) return;
    // Listed afresh so that it also covers dots that were not made from a template. Dot i stands
    // for page i.
    const std::vector<GameObject*> dots = LiveChildren(*container);
    for (size_t i = 0; i < dots.size(); ++i) {
        if (Image* image = dots[i]->GetComponent<Image>()) {
            image->SetColor(int(i) == _currentPage ? SelectedDotColor : UnselectedDotColor);
        }
    }
}
