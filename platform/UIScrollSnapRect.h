// A horizontally paged scroll list: sits beside a ScrollRect, lays its content out in pages
// one viewport wide, snaps to the nearest page when a drag ends (or to the next one after a
// quick flick), reports the current page and keeps one indicator dot per page.
//
// Pages: with CellsPerPage 0, every active child of the content is a page (the game's paged
// grids add page objects, each with its own grid of cells). With CellsPerPage N > 0, the
// content's active children are cells: page p holds cells p*N .. p*N+N-1, arranged by
// PageGrid. Either way the list re-lays out on the canvas pass whenever the pages, the cells
// or the viewport's size change; Reinitialize() does it at once and clamps the current page.
//
// Dots: the children of PageDotsContainer are the dots, one per page in order; the current
// one is tinted SelectedDotColor, the others UnselectedDotColor. With a DotTemplate the list
// makes and removes dots itself to match the page count (none for a single page when
// HideDotsOnSinglePage); without one, whoever fills the container keeps the count.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/UIBehaviour.h"
#include "platform/UIEvent.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIScrollRect.h"

class ScrollSnapRect final : public UIBehaviour,
                             public ILayoutController,
                             public IScrollRectDragListener {
public:
    // The page shown when the list starts.
    int StartingPage = 0;
    int CellsPerPage = 0;
    GridLayoutGroup::Settings PageGrid;
    // A drag shorter than this many seconds and longer than this many canvas units is a flick:
    // it turns one page in its direction whatever the distance.
    float FastSwipeThresholdTime = 0.3f;
    float FastSwipeThresholdDistance = 100.f;
    // How fast the content glides to a page: the fraction of the way covered per second.
    float SnapSpeed = 10.f;

    Transform* PageDotsContainer = nullptr;
    std::string DotTemplate;
    bool HideDotsOnSinglePage = true;
    bool HighlightDots = true;
    Color SelectedDotColor{1.f, 1.f, 1.f, 1.f};
    Color UnselectedDotColor{1.f, 1.f, 1.f, 0.35f};

    // Pages needed for `cells` cells at `perPage` a page (0 for no cells; 1 when perPage < 1).
    static int PagesForCells(int cells, int perPage);
    int PageCount() const { return _pageCount; }
    // The page shown, or being glided to; 0 when there are no pages.
    int CurrentPage() const { return _currentPage; }
    bool IsSnapping() const { return _lerping; }

    // Shows `page` at once (clamped to the pages there are).
    void SetPage(int page);
    // Glides to `page` (clamped).
    void LerpToPage(int page);
    void NextScreen() { LerpToPage(_currentPage + 1); }
    void PreviousScreen() { LerpToPage(_currentPage - 1); }
    // Recounts the pages, lays them out, rebuilds the dots and clamps the current page, now.
    // Called by the game after it adds pages or cells.
    void Reinitialize();

    // Called with the new page whenever the current page changes.
    UIEvent<int>& OnPageChanged() { return _onPageChanged; }

    bool LayoutActive() const override { return IsActive(); }
    void LayoutChildren(const Rect& ownRect) override;
    void OnScrollBeginDrag(const PointerEventData& eventData) override;
    void OnScrollEndDrag(const PointerEventData& eventData) override;

protected:
    void Start() override;
    void Update() override;

private:
    ScrollRect* Scroll() const;
    float PageWidth() const;
    int NearestPage() const;
    int ClampPage(int page) const;
    void ChangeCurrentPage(int page);
    // Lays out the content when what it depends on changed (or when forced).
    void Relayout(bool force);
    void UpdateDots();
    void BuildSignature(std::vector<double>& out) const;

    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerping = false;
    float _lerpToX = 0.f;
    bool _dragging = false;
    int _dragStartPage = 0;
    float _dragStartX = 0.f;
    double _dragStartTime = 0.0;
    std::vector<double> _signature;
    std::vector<double> _scratch;
    UIEvent<int> _onPageChanged;
    SceneRef _dotsRef;
};
