// ScrollSnapRectElementChanging: pages, dots and the placing of cells.
#include "meta/ScrollSnapRectElementChanging.h"

#include <functional>

#include "core/LogSystem.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Templates.h"
#include "platform/Transform.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/UIScrollSnapRect.h"

// Spreads cells over pages by position and grows the page and dot lists to fit. Init must run
// first, since it finds the scroll content and fills _pages and _dots from the scene. Both
// AddElements forms and AddElement then end in Add, which makes the missing pages and dots,
// reparents the cells and has the list lay itself out. No counter is kept: the next free position
// is counted anew from the pages' children.
int ScrollSnapRectElementChanging::PageOf(int position, int maxElementsOnPage) {
    return maxElementsOnPage > 0 ? position / maxElementsOnPage : 0;
}

int ScrollSnapRectElementChanging::PagesNeeded(int cells, int maxElementsOnPage) {
    if (cells <= 0) return 0;
    // Without a page size every cell shares the first page (dividing by it would never end).
    if (maxElementsOnPage <= 0) return 1;
    // Rounds the division up, so a partly filled page counts as a whole one: with 9 per page, 9
    // cells give 17 / 9 = 1 and 10 cells give 18 / 9 = 2.
    return (cells + maxElementsOnPage - 1) / maxElementsOnPage;
}

void ScrollSnapRectElementChanging::Init() {
    ScrollSnapRect = gameObject().GetComponent<::ScrollSnapRect>();
    _scrollRect = gameObject().GetComponent<ScrollRect>();
    _pages.clear();
    _dots.clear();
    if (ScrollSnapRect && ScrollSnapRect->PageDotsContainer) {
        // Every object under the container, at any depth, in order.
        std::function<void(const Transform&)> collect = [&](const Transform& parent) {
            for (const Transform* child : parent.Children()) {
                if (child->gameObject().IsDestroyed()) continue;
                _dots.push_back(&child->gameObject());
                collect(*child);
            }
        };
        collect(*ScrollSnapRect->PageDotsContainer);
    }
    RectTransform* content = _scrollRect ? _scrollRect->LiveContent() : nullptr;
    if (!content) {
        LogSystem::Log("A paged grid '" + gameObject().Name() +
                           "' has no scroll view with content; its cells stay unplaced.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        return;
    }
    for (const Transform* child : content->transform().Children()) {
        if (child->gameObject().IsDestroyed()) continue;
        // Children without a grid are passed over, so an index into _pages can differ from the
        // child index.
        if (GridLayoutGroup* grid = child->gameObject().GetComponent<GridLayoutGroup>())
            _pages.push_back(grid);
    }
}

// Destroyed cells still listed under a page are left out, so they do not push the next position
// on.
int ScrollSnapRectElementChanging::PlacedCount() const {
    int placed = 0;
    for (const GridLayoutGroup* page : _pages) {
        for (const Transform* cell : page->transform().Children())
            placed += cell->gameObject().IsDestroyed() ? 0 : 1;
    }
    return placed;
}

int ScrollSnapRectElementChanging::CurrentPage() const {
    return ScrollSnapRect ? ScrollSnapRect->CurrentPage() : 0;
}

void ScrollSnapRectElementChanging::AddPage() {
    RectTransform* content = _scrollRect ? _scrollRect->LiveContent() : nullptr;
    if (!content) return;
    GameObject* page = Templates::Instantiate(PageTemplate, &content->transform());
    GridLayoutGroup* grid = page ? page->GetComponent<GridLayoutGroup>() : nullptr;
    if (!grid) {
        // An object without a grid cannot take cells, so it is removed rather than left under the
        // content. _pages stays as it was, which tells Add to stop.
        if (page) Destroy(*page);
        LogSystem::Log("The page template '" + PageTemplate + "' of the paged grid '" +
                           gameObject().Name() + "' gives no grid; the cells stay unplaced.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        return;
    }
    _pages.push_back(grid);
}

void ScrollSnapRectElementChanging::AddDot() {
    Transform* container = ScrollSnapRect ? ScrollSnapRect->PageDotsContainer : nullptr;
    if (!container) return;
    if (GameObject* dot = Templates::Instantiate(DotTemplate, container)) _dots.push_back(dot);
}

void ScrollSnapRectElementChanging::Add(const std::vector<GameObject*>& cells,
                                        bool resetTransform) {
    // Counted before the loop below moves cells, as moving them changes the count. With 8 placed,
    // 3 new cells and 9 per page, needed is 19 / 9 = 2 and the cells take positions 8, 9 and 10:
    // pages 0, 1 and 1.
    const int placed = PlacedCount();
    const int needed = PagesNeeded(placed + static_cast<int>(cells.size()), MaxElementsOnPage);
    while (static_cast<int>(_pages.size()) < needed) {
        const size_t before = _pages.size();
        AddPage();
        if (_pages.size() == before) break;  // no page could be made (logged)
    }
    // One dot per page once there is more than one page: the first page's dot comes with the
    // second page, however the cells arrive.
    const int pages = static_cast<int>(_pages.size());
    const int wantedDots = pages > 1 ? pages : 0;
    while (static_cast<int>(_dots.size()) < wantedDots) {
        const size_t before = _dots.size();
        AddDot();
        // AddDot adds nothing without a container or a usable template; leaving here keeps the
        // loop from running forever.
        if (_dots.size() == before) break;
    }

    int position = placed;
    for (GameObject* cell : cells) {
        const int page = PageOf(position, MaxElementsOnPage);
        ++position;
        // A null cell still uses up its position. A cell whose page could not be made keeps its
        // present parent.
        if (!cell || page >= pages) continue;
        cell->transform().SetParent(&_pages[static_cast<size_t>(page)]->transform(), false);
        if (resetTransform) {
            cell->transform().SetLocalPosition(Vector3(0.f));
            cell->transform().SetLocalScale(Vector3(1.f));
            cell->transform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
        }
    }
    if (ScrollSnapRect) ScrollSnapRect->Reinitialize();
}

void ScrollSnapRectElementChanging::AddElements(const std::vector<GameObject*>& elementsToAdd) {
    Add(elementsToAdd, false);
}

void ScrollSnapRectElementChanging::AddElement(Component& element) {
    Add({&element.gameObject()}, true);
}
