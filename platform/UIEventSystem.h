// The event system: finds the interface element under the primary pointer and tells it what
// the pointer does, through the handler interfaces of UIPointerEventData.h.
//
// Hit testing: the topmost graphic with RaycastTarget under the pointer wins. Root canvases
// with a higher SortOrder are on top; inside a canvas later siblings and children are on top
// of earlier ones (draw order). Inactive objects, disabled graphics, graphics under an
// input-blocking group with BlocksRaycasts off, and the parts of graphics outside their
// RectMask2D (scroll view viewports) are never hit.
//
// Delivery, once per frame (in the event system's Update, after the canvas pass):
//   enter/exit  to every object on the chain from the hit object up to the root whose
//               membership changed (a touch has no hover: it exits when it lifts)
//   down        to the first object, from the hit object up its parents, with a down handler
//               (that object, or else the first with a click handler, takes the press)
//   begin drag  when the pointer has moved PixelDragThreshold pixels from the press, to the
//               first object up from the pressed one with a drag handler; if that is not the
//               pressed object, the press ends (up, no click)
//   drag        every frame the pointer moves during a drag
//   up          to the object that took the press, when the pointer comes up
//   click       then, if the release lands on the same object (by the same search) and the
//               press never became a drag
//   end drag    then, to the dragged object
// A press and a release in one frame give down, up and click in that frame. Every component
// of the receiving object that implements the interface (active and enabled) is called.
//
// Passing a drag on: an element inside a scroll view may hand a drag to it by calling the
// view's OnBeginDrag/OnDrag/OnEndDrag with the same event data (ScrollRect::IsHorizontalDrag
// decides "mostly horizontal").
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UIPointerEventData.h"

class World;

class EventSystem final : public Component {
public:
    // Screen pixels the pointer must travel after going down before a drag begins.
    float PixelDragThreshold = 10.f;

    // The event system in use (the first one enabled); null when none.
    static EventSystem* Current();
    // Makes sure `world` has an event system (canvases call it when they come to life).
    static EventSystem& EnsureExists(World& world);

    // Interface objects under a screen point, topmost first (the objects of the graphics hit).
    static std::vector<GameObject*> RaycastAll(World& world, Vector2 screen);
    // The topmost interface object under a screen point; null when none.
    static GameObject* Raycast(World& world, Vector2 screen);
    // Whether the pointer is over an interface element now (at Input::PointerPosition(); for
    // a touch screen that is where the finger is or last was). The gesture input asks it so
    // that touches on buttons do not turn the glass.
    bool IsPointerOverGameObject() const;
    // Whether the current press started on an interface element (false while up).
    bool IsPressOverGameObject() const;
    // The pointer's event data as of the last delivery; object pointers valid for this frame.
    const PointerEventData& Pointer() const;

    // Reads the pointer and delivers this frame's events. Called by Update; tests that tick
    // a World without a backend call Update through a frame as usual.
    void Process();

    // The first object from `start` up its parents with an active, enabled component that
    // implements T; null when none.
    template <class T>
    static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* object = start; object;
             object = object->transform().Parent() ? &object->transform().Parent()->gameObject()
                                                   : nullptr) {
            if (HasHandler<T>(*object)) return object;
        }
        return nullptr;
    }
    template <class T>
    static bool HasHandler(const GameObject& object) {
        for (const auto& c : object.Components()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
        }
        return false;
    }
    // Calls `method` on every active, enabled component of `target` that implements T.
    // Returns whether there was one.
    template <class T>
    static bool Execute(GameObject& target, PointerEventData& data,
                        void (T::*method)(PointerEventData&)) {
        std::vector<T*> handlers;
        for (const auto& c : target.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (T* handler = dynamic_cast<T*>(c.get())) handlers.push_back(handler);
        }
        for (T* handler : handlers) (handler->*method)(data);
        return !handlers.empty();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Objects are remembered by instance id across frames, so a destroyed one reads as null.
    GameObject* Resolve(int id) const;
    void ResolveAll();
    static int IdOf(const GameObject* object) { return object ? object->InstanceId() : 0; }
    void SetPress(GameObject* object);
    void HandleEnterExit(GameObject* newEnter);
    void Press(GameObject* hit);
    void Drag();
    void Release(GameObject* hit);

    mutable PointerEventData _data;
    int _pressId = 0;
    int _rawPressId = 0;
    int _lastPressId = 0;
    int _dragId = 0;
    int _pressRaycastId = 0;
    std::vector<int> _hovered;  // the enter chain, deepest first
    Vector2 _lastPosition{0.f};
};
