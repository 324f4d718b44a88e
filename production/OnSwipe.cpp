// OnSwipe: calls its callables on a swipe or a tap on its own object.
#include "production/OnSwipe.h"

#include <algorithm>

#include "platform/GameObject.h"

int OnSwipe::AddOnSwiped(Action action) {
    if (!action) return 0;
    const int id = _nextId++;
    _onSwiped.emplace_back(id, std::move(action));
    return id;
}

void OnSwipe::RemoveOnSwiped(int id) {
    std::erase_if(_onSwiped, [id](const auto& entry) { return entry.first == id; });
}

void OnSwipe::OnEndDrag(PointerEventData& eventData) {
    // The object that took this gesture's press: still the pressed one, or, when the drag took
    // the press away, the last one pressed.
    const GameObject* pressed =
        eventData.PointerPress ? eventData.PointerPress : eventData.LastPress;
    if (pressed == &gameObject()) Invoke();
}

void OnSwipe::OnPointerClick(PointerEventData& eventData) {
    if (eventData.RawPointerPress == &gameObject()) Invoke();
}

void OnSwipe::Invoke() {
    // A callable may change the list; walk a copy.
    const auto actions = _onSwiped;
    for (const auto& entry : actions) entry.second();
}
