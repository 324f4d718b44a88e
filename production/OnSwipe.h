// An element that reports a swipe or a tap on itself to a list of callables.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/UIPointerEventData.h"

class OnSwipe : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IPointerClickHandler {
public:
    using Action = std::function<void()>;

    // Adds a callable; returns an id for RemoveOnSwiped (0 for a null callable).
    int AddOnSwiped(Action action);
    void RemoveOnSwiped(int id);
    size_t OnSwipedCount() const { return _onSwiped.size(); }

    // The end of a drag whose last pressed object is this element.
    void OnEndDrag(PointerEventData& eventData) override;
    // A click whose raw pressed object is this element.
    void OnPointerClick(PointerEventData& eventData) override;
    // The event system sends a drag's end only to an object that took its beginning.
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}

private:
    void Invoke();

    std::vector<std::pair<int, Action>> _onSwiped;
    int _nextId = 1;
};
