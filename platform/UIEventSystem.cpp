// The event system: hit testing through the canvases and the pointer's events.
#include "platform/UIEventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/UICanvas.h"
#include "platform/UIGraphic.h"
#include "platform/World.h"

namespace {

// Shared by all worlds, so EnsureExists checks which world it belongs to before returning it.
EventSystem* g_current = nullptr;

GameObject* ParentObject(GameObject* object) {
    Transform* parent = object->transform().Parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

EventSystem* EventSystem::Current() {
    return g_current;
}

EventSystem& EventSystem::EnsureExists(World& world) {
    if (g_current && &g_current->GetWorld() == &world) return *g_current;
    if (EventSystem* existing = world.FindObjectOfType<EventSystem>()) return *existing;
    GameObject& object = world.CreateGameObject("EventSystem");
    return object.AddComponent<EventSystem>();
}

void EventSystem::OnEnable() {
    // A system enabled later does not replace the one in use.
    if (!g_current) g_current = this;
}

void EventSystem::OnDisable() {
    if (g_current == this) g_current = nullptr;
}

void EventSystem::Update() {
    // A second enabled system still ticks but delivers nothing, so handlers do not get the same
    // press twice.
    if (g_current != this) return;
    Process();
}

std::vector<GameObject*> EventSystem::RaycastAll(World& world, Vector2 screen) {
    std::vector<GameObject*> hits;
    Canvas::Raycast(world, screen, &hits);
    return hits;
}

GameObject* EventSystem::Raycast(World& world, Vector2 screen) {
    return Canvas::Raycast(world, screen);
}

bool EventSystem::IsPointerOverGameObject() const {
    return Raycast(GetWorld(), Input::PointerPosition()) != nullptr;
}

bool EventSystem::IsPressOverGameObject() const {
    // Tests the graphic that was hit, not the object that took the press, so pressing a graphic
    // without handlers counts too. It turns false if that graphic's object is destroyed while the
    // pointer is down.
    return Input::GetPointer() && Resolve(_pressRaycastId) != nullptr;
}

const PointerEventData& EventSystem::Pointer() const {
    // Looks the remembered ids up again, so a press or drag object destroyed since the last
    // delivery reads as null.
    const_cast<EventSystem*>(this)->ResolveAll();
    return _data;
}

GameObject* EventSystem::Resolve(int id) const {
    // Id 0 stands for no object; IdOf gives it for null.
    if (id == 0) return nullptr;
    GameObject* object = GetWorld().FindByInstanceId(id);
    return object && !object->IsDestroyed() ? object : nullptr;
}

void EventSystem::ResolveAll() {
    _data.PointerPress = Resolve(_pressId);
    _data.RawPointerPress = Resolve(_rawPressId);
    _data.LastPress = Resolve(_lastPressId);
    _data.PointerDrag = Resolve(_dragId);
    _data.PointerPressRaycast = Resolve(_pressRaycastId);
    // The chain is stored deepest first, so its front is the object that was hit.
    _data.PointerEnter = _hovered.empty() ? nullptr : Resolve(_hovered.front());
    // A drag whose object is gone stops here, and no end event is sent for it.
    if (!_data.PointerDrag) _data.Dragging = false;
}

void EventSystem::SetPress(GameObject* object) {
    // Only a real object moves into LastPress. Clearing an already empty press keeps the earlier
    // one, which Press needs to count repeated clicks.
    if (object != _data.PointerPress && _data.PointerPress) {
        _lastPressId = _pressId;
        _data.LastPress = _data.PointerPress;
    }
    _pressId = IdOf(object);
    _data.PointerPress = object;
}

void EventSystem::Process() {
    World& world = GetWorld();
    // Positions must be current before the raycast below, or the hit test would use last frame's
    // layout.
    Canvas::RebuildAll(world);
    ResolveAll();

    const bool down = Input::GetPointer();
    const bool wentDown = Input::GetPointerDown();
    const bool cameUp = Input::GetPointerUp();
    const bool hovers = Input::PointerHovers();
    const Vector2 position = Input::PointerPosition();
    const bool pointerPresent = down || wentDown || cameUp || hovers;
    // With no pointer the pass still runs while something is hovered, pressed or dragged, so that
    // a pending exit can be delivered.
    if (!pointerPresent && _hovered.empty() && !_data.PointerPress && !_data.PointerDrag) {
        _lastPosition = position;
        return;
    }

    GameObject* hit = pointerPresent ? Raycast(world, position) : nullptr;
    _data.Position = position;
    // A new touch can land far from the last one, so the frame of the press reports no movement.
    _data.Delta = wentDown ? Vector2(0.f) : position - _lastPosition;
    _data.PointerCurrentRaycast = hit;

    if (wentDown) {
        HandleEnterExit(hit);
        Press(hit);
        if (cameUp) {
            Release(hit);
            // A touch has no hover, so passing null makes the whole chain exit once the finger
            // lifts.
            HandleEnterExit(hovers ? hit : nullptr);
        }
    } else if (cameUp) {
        Drag();  // the last movement before the release
        Release(hit);
        HandleEnterExit(hovers ? hit : nullptr);
    } else {
        HandleEnterExit(down || hovers ? hit : nullptr);
        if (down) Drag();
    }
    _lastPosition = position;
}

void EventSystem::HandleEnterExit(GameObject* newEnter) {
    std::vector<int> chain;
    for (GameObject* o = newEnter; o; o = ParentObject(o)) chain.push_back(o->InstanceId());
    if (chain == _hovered) return;
    const std::vector<int> old = _hovered;
    // The new chain is stored before any handler runs. If it goes from 3, 2, 1 to 4, 2, 1, only 3
    // gets an exit and only 4 an enter; the shared parents hear nothing.
    _hovered = chain;
    _data.PointerEnter = newEnter;
    for (int id : old) {
        if (std::find(chain.begin(), chain.end(), id) != chain.end()) continue;
        if (GameObject* o = Resolve(id))
            Execute<IPointerExitHandler>(*o, _data, &IPointerExitHandler::OnPointerExit);
    }
    for (int id : chain) {
        if (std::find(old.begin(), old.end(), id) != old.end()) continue;
        // Looked up by id each time, because an earlier handler may have destroyed the object.
        if (GameObject* o = Resolve(id))
            Execute<IPointerEnterHandler>(*o, _data, &IPointerEnterHandler::OnPointerEnter);
    }
}

void EventSystem::Press(GameObject* hit) {
    _data.PressPosition = _data.Position;
    _data.PointerPressRaycast = hit;
    _pressRaycastId = IdOf(hit);
    _data.EligibleForClick = true;
    _data.Dragging = false;

    GameObject* pressed = nullptr;
    // Climbs from the hit object and stops at the first one that handles the down event; its
    // parents are not told.
    for (GameObject* o = hit; o && !pressed; o = ParentObject(o)) {
        if (Execute<IPointerDownHandler>(*o, _data, &IPointerDownHandler::OnPointerDown))
            pressed = o;
    }
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);

    const float now = static_cast<float>(GetWorld().TimeSinceStart());
    // A click at 1.0 s followed by a press on the same object at 1.2 s counts as 2; a press at 1.4
    // s starts again at 1.
    if (pressed && pressed == _data.LastPress && now - _data.ClickTime < 0.3f) {
        ++_data.ClickCount;
    } else {
        _data.ClickCount = 1;
    }
    SetPress(pressed);
    _rawPressId = IdOf(hit);
    _data.RawPointerPress = hit;

    // The drag target is searched separately from the press, so a button inside a scroll view can
    // take the press while the view takes the drag.
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    _dragId = IdOf(drag);
    _data.PointerDrag = drag;
    if (drag) {
        Execute<IInitializePotentialDragHandler>(
            *drag, _data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::Drag() {
    GameObject* drag = Resolve(_dragId);
    if (!drag || _data.Delta == Vector2(0.f)) return;
    _data.PointerDrag = drag;
    if (!_data.Dragging &&
        glm::length(_data.Position - _data.PressPosition) >= PixelDragThreshold) {
        // The begin event carries the whole way from the press. With a threshold of 10 and two
        // moves of 6 pixels to the right, OnBeginDrag sees 12 and the OnDrag after it sees 6.
        const Vector2 frameDelta = _data.Delta;
        _data.Delta = _data.Position - _data.PressPosition;
        Execute<IBeginDragHandler>(*drag, _data, &IBeginDragHandler::OnBeginDrag);
        _data.Delta = frameDelta;
        _data.Dragging = true;
        // A press that became a drag is no click, even when one object handles both.
        _data.EligibleForClick = false;
    }
    if (!_data.Dragging) return;
    // Once the press is cleared it resolves to null, so the up event goes out on the first drag
    // frame only.
    if (GameObject* pressed = Resolve(_pressId); pressed != drag) {
        // A drag taken by another object than the pressed one ends the press: no click.
        if (pressed) Execute<IPointerUpHandler>(*pressed, _data, &IPointerUpHandler::OnPointerUp);
        _data.EligibleForClick = false;
        SetPress(nullptr);
        _rawPressId = 0;
        _data.RawPointerPress = nullptr;
    }
    // The handlers above may have destroyed the dragged object, so it is looked up again.
    if ((drag = Resolve(_dragId))) Execute<IDragHandler>(*drag, _data, &IDragHandler::OnDrag);
}

void EventSystem::Release(GameObject* hit) {
    GameObject* pressed = Resolve(_pressId);
    if (pressed) Execute<IPointerUpHandler>(*pressed, _data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    // The press is resolved again because OnPointerUp may have destroyed the object. An object
    // that took the press with a down handler but has no click handler never equals clickHandler
    // and gets no click.
    if ((pressed = Resolve(_pressId)) && pressed == clickHandler && _data.EligibleForClick) {
        Execute<IPointerClickHandler>(*pressed, _data, &IPointerClickHandler::OnPointerClick);
        _data.ClickTime = static_cast<float>(GetWorld().TimeSinceStart());
    }
    // A potential drag that never passed the threshold gets no end event.
    if (GameObject* drag = Resolve(_dragId); drag && _data.Dragging) {
        Execute<IEndDragHandler>(*drag, _data, &IEndDragHandler::OnEndDrag);
    }
    _data.Dragging = false;
    _data.EligibleForClick = false;
    // This also moves the pressed object into LastPress, where the next Press compares against it.
    SetPress(nullptr);
    _rawPressId = 0;
    _data.RawPointerPress = nullptr;
    _dragId = 0;
    _data.PointerDrag = nullptr;
    _pressRaycastId = 0;
}
