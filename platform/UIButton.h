// A push button: calls its click listeners when the player presses and releases it while it
// is interactable (both on the button, with no drag taking the press in between).
#pragma once

#include "platform/UIEvent.h"
#include "platform/UISelectable.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    // Listeners added here run on every click, in the order added.
    ButtonClickedEvent& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    ButtonClickedEvent _onClick;
};
