// What the event system tells interface elements about the pointer, and the handler
// interfaces a component implements to hear it (see UIEventSystem.h for when each arrives).
//
//   class Knob : public Component, public IDragHandler {
//       void OnDrag(PointerEventData& data) override { Move(data.Delta); }
//   };
#pragma once

#include "platform/Math.h"

class GameObject;

// The state of the primary pointer as the event system sees it. One instance lives in the
// event system; handlers receive it by reference and must not keep it past the call. The
// object pointers are valid for the duration of the call (null when there is none).
struct PointerEventData {
    // Where the pointer is now, screen pixels, bottom-left origin.
    Vector2 Position{0.f};
    // Movement since the previous frame. In OnBeginDrag it is the movement since the press,
    // so the drag's direction is judged on the whole gesture rather than the last frame.
    Vector2 Delta{0.f};
    // Where the pointer went down.
    Vector2 PressPosition{0.f};

    GameObject* PointerCurrentRaycast = nullptr;  // the topmost raycast target under the pointer
    GameObject* PointerPressRaycast = nullptr;    // the topmost raycast target at the press
    GameObject* PointerEnter = nullptr;           // the deepest object the pointer is over
    GameObject* PointerPress = nullptr;           // the object that took the press (down handler,
                                         // or else click handler); null once a drag took over
    GameObject* RawPointerPress = nullptr;  // the object hit at the press
    GameObject* LastPress = nullptr;        // the previous PointerPress
    GameObject* PointerDrag = nullptr;      // the object receiving the drag

    bool Dragging = false;
    bool EligibleForClick = false;
    int ClickCount = 0;     // consecutive clicks on the same object (double taps)
    float ClickTime = 0.f;  // game time of the last click

    // Distance the pointer moved since it went down.
    float DragDistance() const { return glm::length(Position - PressPosition); }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    // The pointer moved onto this object or one of its children.
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    // The pointer left this object and its children (a touch also leaves when it lifts).
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    // The pointer went down over this object (the first object up the parents that has one).
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // The pointer that went down on this object came up (wherever it is now), or a drag
    // handled elsewhere took the press away.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // The press and the release both landed on this object and the press never became a drag.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // The pointer went down over this drag handler; a drag may follow (scroll views stop).
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    // The pointer moved past the drag threshold after going down on this object.
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // The pointer moved during a drag of this object (every frame it moves).
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    // The pointer came up, ending a drag of this object.
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
