// A paged grid that grows as cells arrive: sits on a paged scroll list (ScrollSnapRect), adds
// pages from a page template under the scroll content, puts each cell on its page by position,
// adds one indicator dot per page and has the list lay itself out again. The content shop's
// six grids and the collection's grid use it.
#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "platform/Component.h"

class GameObject;
class GridLayoutGroup;
class ScrollRect;
class ScrollSnapRect;

class ScrollSnapRectElementChanging : public Component {
public:
    // Cells per page; set up with the screen. 0 or less puts every cell on one page.
    int MaxElementsOnPage = 9;
    // Template of one page (an object with a GridLayoutGroup), made under the scroll content.
    std::string PageTemplate;
    // Template of one dot, made under the list's dot container.
    std::string DotTemplate;

    // The paged list on the same object; found by Init.
    ::ScrollSnapRect* ScrollSnapRect = nullptr;

    // The page of the cell at `position` (0 when MaxElementsOnPage is 0 or less).
    static int PageOf(int position, int maxElementsOnPage);
    // Pages needed for `cells` cells.
    static int PagesNeeded(int cells, int maxElementsOnPage);

    // Finds the paged list and the scroll view on the same object, the pages already under
    // the scroll content (inactive ones included) and the dots already in the dot container.
    // Run once before the first add.
    void Init();
    // Adds cells in order after those already placed (the shop's form).
    void AddElements(const std::vector<GameObject*>& elementsToAdd);
    // The same for cell components (the collection's form); each cell is also reset to local
    // position zero, scale one and no rotation.
    template <class T>
    requires std::derived_from<T, Component>
    void AddElements(const std::vector<T*>& elementsToAdd) {
        std::vector<GameObject*> objects;
        objects.reserve(elementsToAdd.size());
        for (T* element : elementsToAdd) {
            if (element) objects.push_back(&element->gameObject());
        }
        Add(objects, true);
    }
    // Adds one cell component after those already placed, reset as above.
    void AddElement(Component& element);

    // --- read-outs (the shop, the collection, the bot, tests) ---
    const std::vector<GridLayoutGroup*>& Pages() const { return _pages; }
    const std::vector<GameObject*>& Dots() const { return _dots; }
    // Cells already on the pages.
    int PlacedCount() const;
    // The page the list shows (0 without a list).
    int CurrentPage() const;

private:
    void Add(const std::vector<GameObject*>& cells, bool resetTransform);
    void AddPage();
    void AddDot();

    ScrollRect* _scrollRect = nullptr;
    std::vector<GridLayoutGroup*> _pages;
    std::vector<GameObject*> _dots;
};
