// OnDragDropUIAction: picking an element up, passing list drags on, and the drop test.
#include "ui/OnDragDropUIAction.h"

#include "core/LogSystem.h"
#include "meta/ContentElementInGameView.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UICanvas.h"
#include "platform/UICanvasGroup.h"
#include "platform/UIImage.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/World.h"
#include "production/RendererPropertySetter.h"

namespace {

// The object remembered under `id` in `world`, else the active one named `name` (and `id`
// then remembers it).
GameObject* Lookup(World& world, int& id, const char* name) {
    if (GameObject* known = id ? world.FindByInstanceId(id) : nullptr;
        known && !known->IsDestroyed())
        return known;
    GameObject* found = world.Find(name);
    id = found ? found->InstanceId() : 0;
    return found;
}

}  // namespace

void OnDragDropUIAction::UpdateDropWindow(World& world) {
    Lookup(world, _userInterface, UserInterfaceName);
    Lookup(world, _mainCanvasTransform, MainCanvasName);
    GameObject* dropArea = Lookup(world, _dropArea, DropAreaName);
    const RectTransform* rect = dropArea ? dropArea->GetComponent<RectTransform>() : nullptr;
    // The window is measured in screen pixels, so the area's canvas size is scaled to the
    // screen; it is centred on the screen as the drop area is authored.
    const Rect screen = rect ? rect->ScreenRect() : Rect{};
    const int halfWidth = Input::ScreenWidth() / 2;
    const int halfHeight = Input::ScreenHeight() / 2;
    _dropXMax = screen.Width * 0.5f + static_cast<float>(halfWidth);
    _dropXMin = static_cast<float>(halfWidth) - screen.Width * 0.5f;
    _dropYMax = screen.Height * 0.5f + static_cast<float>(halfHeight);
    _dropYMin = static_cast<float>(halfHeight) - screen.Height * 0.5f;
}

Rect OnDragDropUIAction::DropWindow(World& world) {
    UpdateDropWindow(world);
    return {_dropXMin, _dropYMin, _dropXMax - _dropXMin, _dropYMax - _dropYMin};
}

void OnDragDropUIAction::Start() {
    if (OnlyVerticalDrag) _scrollRect = gameObject().GetComponentInParent<ScrollRect>();
    _image = gameObject().GetComponent<Image>();
    _horizontalLayout = gameObject().GetComponentInParent<HorizontalLayoutGroup>();
    UpdateDropWindow(GetWorld());
    if (!Lookup(GetWorld(), _dropArea, DropAreaName)) {
        LogSystem::Log("No \"DropArea\" in the scene: dragged elements cannot be dropped.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    }
    if (auto* view = gameObject().GetComponent<ContentElementInGameView>())
        _dropAction = view->OnDrop;
}

void OnDragDropUIAction::OnDestroy() {
    DestroyCopy();
}

GameObject* OnDragDropUIAction::DraggedCopy() const {
    GameObject* copy = _cloneId ? GetWorld().FindByInstanceId(_cloneId) : nullptr;
    return copy && !copy->IsDestroyed() ? copy : nullptr;
}

void OnDragDropUIAction::OnBeginDrag(PointerEventData& eventData) {
    if (!DragEnabled) return;
    const float angle = ScrollRect::DragAngle(eventData.Delta);
    if (_scrollRect && (angle < 45.f || angle > 135.f)) {
        _scrollRect->OnBeginDrag(eventData);
        _dragItem = false;
        return;
    }
    _dragItem = true;
    if (Clone) {
        MakeCopy();
        return;
    }
    _lastPosition = transform().Position();
    if ((_canvas = gameObject().GetComponent<CanvasGroup>())) _canvas->BlocksRaycasts = false;
}

void OnDragDropUIAction::MakeCopy() {
    DestroyCopy();
    World& world = GetWorld();
    GameObject* parent = Lookup(world, _userInterface, UserInterfaceName);
    // The copy is drawn by the interface, so it needs a canvas above it.
    if (!parent || !Canvas::CanvasOf(parent->transform()))
        parent = Lookup(world, _mainCanvasTransform, MainCanvasName);
    if (!parent || !Canvas::CanvasOf(parent->transform())) {
        Canvas* own = Canvas::CanvasOf(transform());
        parent = own ? &own->gameObject() : nullptr;
    }
    auto* view = gameObject().GetComponent<ContentElementInGameView>();
    if (!parent || !view || !view->MakeCopy) return;

    ContentElementInGameView* copy = view->MakeCopy(parent->transform());
    if (!copy) return;
    GameObject& copyObject = copy->gameObject();
    _cloneId = copyObject.InstanceId();
    copyObject.SetName(gameObject().Name() + " (dragged)");
    if (copy->Selection) copy->Selection->SetActive(false);
    // The copy only shows where the element goes: it takes no touches and is not draggable.
    CanvasGroup& group = copyObject.GetComponent<CanvasGroup>()
                             ? *copyObject.GetComponent<CanvasGroup>()
                             : copyObject.AddComponent<CanvasGroup>();
    group.BlocksRaycasts = false;
    group.Interactable = false;
    for (OnDragDropUIAction* drag : copyObject.GetComponents<OnDragDropUIAction>())
        drag->DragEnabled = false;
    // The copy is the size the element has in its list (the list's layout may have sized it).
    const RectTransform* own = gameObject().GetComponent<RectTransform>();
    if (auto* rect = copyObject.GetComponent<RectTransform>(); rect && own)
        rect->SetSizeDelta(own->Size());
    const auto from = gameObject().GetComponentsInChildren<RendererPropertySetter>(true);
    const auto to = copyObject.GetComponentsInChildren<RendererPropertySetter>(true);
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) to[i]->Clone(*from[i]);
    copyObject.transform().SetPosition(transform().Position());
}

void OnDragDropUIAction::DestroyCopy() {
    if (GameObject* copy = DraggedCopy()) Destroy(*copy);
    _cloneId = 0;
}

void OnDragDropUIAction::OnDrag(PointerEventData& eventData) {
    if (!DragEnabled) return;
    if (!_dragItem) {
        if (_scrollRect) _scrollRect->OnDrag(eventData);
        return;
    }
    // World space under a canvas is screen pixels, so placing by world position puts the
    // dragged thing under the finger whatever its parent's placement.
    GameObject* moved = Clone ? DraggedCopy() : &gameObject();
    if (!moved) return;
    const Vector3 at = moved->transform().Position();
    moved->transform().SetPosition({eventData.Position.x, eventData.Position.y, at.z});
}

void OnDragDropUIAction::OnEndDrag(PointerEventData& eventData) {
    if (!DragEnabled) return;
    if (!_dragItem) {
        if (_scrollRect) _scrollRect->OnEndDrag(eventData);
        return;
    }
    _dragItem = false;
    if (Clone) {
        DestroyCopy();
    } else {
        transform().SetPosition(_lastPosition);
        if (_horizontalLayout) _horizontalLayout->SetDirty();
        if (_canvas) _canvas->BlocksRaycasts = true;
    }

    UpdateDropWindow(GetWorld());
    const Vector2 p = eventData.Position;
    if (_dropXMin < p.x && p.x < _dropXMax && _dropYMin < p.y && p.y < _dropYMax) {
        if (!_dropAction) {
            if (auto* view = gameObject().GetComponent<ContentElementInGameView>())
                _dropAction = view->OnDrop;
        }
        if (_dropAction) _dropAction();
    }
}
