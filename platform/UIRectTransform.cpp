// RectTransform: anchor maths, the sync with the object's Transform, and the toolkit-part cache.
#include "platform/UIRectTransform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/GameObject.h"
#include "platform/UICanvas.h"
#include "platform/UICanvasGroup.h"
#include "platform/UIGraphic.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIRectMask2D.h"
#include "platform/World.h"

namespace {

// Turns anchors, pivot, anchored position and size delta into a rectangle and a Transform
// position, and reads moves made directly on the Transform back into the anchored position. Most
// setters fetch the parent's rect, adopt such a move, change their fields and then apply the
// result. The local position last written or adopted is remembered, and a difference from it is
// what reveals an outside move. Canvas and screen bounds, hit tests and a cache of the object's
// interface components build on the same values.
Rect BoundsOfCorners(const Matrix4x4& m, const Rect& r) {
    const Vector2 corners[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X, r.Y + r.Height}, {r.X + r.Width, r.Y + r.Height}};
    Vector2 lo(INFINITY), hi(-INFINITY);
    // A rotation or mirroring can make any corner the extreme one, so all four are transformed and
    // the result is the axis-aligned box around them.
    for (const Vector2& c : corners) {
        const Vector4 p = m * Vector4(c.x, c.y, 0.f, 1.f);
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// --- layout values ---------------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 anchor) {
    const Rect parent = ParentRectValue();
    // Must run before the anchor changes: an outside move has to be measured from the old anchor
    // reference, or the anchored position would come out wrong.
    AdoptOutsideMove(parent);
    _anchorMin = anchor;
    Apply(parent);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    _anchorMax = anchor;
    Apply(parent);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    _anchorMin = min;
    _anchorMax = max;
    Apply(parent);
}

// The anchored position is kept, so the rectangle shifts around it: with equal anchors and a width
// of 100, going from pivot x 0 to 1 moves the rectangle 100 to the left.
void RectTransform::SetPivot(Vector2 pivot) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    _pivot = pivot;
    Apply(parent);
}

// Although const, this can update the stored position, because an outside move is adopted before
// the value is returned.
Vector2 RectTransform::AnchoredPosition() const {
    AdoptOutsideMove(ParentRectValue());
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    _anchoredPosition = position;
    Apply(parent);
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    _sizeDelta = sizeDelta;
    Apply(parent);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - _sizeDelta * _pivot;
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + _sizeDelta * (Vector2(1.f) - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    // Moves the lower-left corner while the upper-right stays put. With pivot 0.5, size delta 100
    // and position 0 the offsets are -50 and 50; setting -30 gives change 20, size delta 80 and
    // position 10, so the upper offset is still 50.
    const Vector2 change = offset - (_anchoredPosition - _sizeDelta * _pivot);
    _sizeDelta -= change;
    _anchoredPosition += change * (Vector2(1.f) - _pivot);
    Apply(parent);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    const Vector2 change = offset - (_anchoredPosition + _sizeDelta * (Vector2(1.f) - _pivot));
    _sizeDelta += change;
    // Only the pivot's share of the growth goes into the position, which keeps the lower-left
    // corner where it was.
    _anchoredPosition += change * _pivot;
    Apply(parent);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float parentSize = i == 0 ? parent.Width : parent.Height;
    // The stretch between the anchors already supplies part of the size: for a parent 400 wide
    // with anchors 0 and 1, a size of 300 stores -100.
    _sizeDelta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    Apply(parent);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Rect parent = ParentRectValue();
    AdoptOutsideMove(parent);
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    _anchorMin[i] = _anchorMax[i] = farEdge ? 1.f : 0.f;
    _sizeDelta[i] = size;
    // The position refers to the pivot, not the edge. With inset 10, size 100 and pivot 0.5 it is
    // 60 from the left or bottom, and -60 from the right or top.
    _anchoredPosition[i] = farEdge ? -inset - size * (1.f - _pivot[i]) : inset + size * _pivot[i];
    Apply(parent);
}

// Adopts no outside move, since the anchored position is overwritten anyway. The pivot is kept,
// and the caller supplies the parent's rect, which saves resolving it up the hierarchy.
void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
                              Vector2 sizeDelta, const Rect& parentRect) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    Apply(parentRect);
}

// --- computed --------------------------------------------------------------------------------

bool RectTransform::IsRootCanvasRect() const {
    const Canvas* canvas = GetParts().OwnCanvas;
    // The cache is keyed on component ids, not on their destroyed state, so that is tested here.
    return canvas && !canvas->IsDestroyed() && canvas->IsRootCanvas();
}

Rect RectTransform::GetRect(const Rect& parentRect) const {
    if (IsRootCanvasRect()) {
        const Vector2 size = GetParts().OwnCanvas->Size();
        // A root canvas takes its size from the canvas and is centred on its origin, whatever its
        // anchors and pivot say.
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    const Vector2 size =
        Vector2(parentRect.Width, parentRect.Height) * (_anchorMax - _anchorMin) + _sizeDelta;
    // The rectangle is in local space with the pivot at the origin: size 300 with pivot 0.5 starts
    // at -150.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    if (IsRootCanvasRect()) return GetRect(Rect{});
    return GetRect(ParentRectValue());
}

Vector2 RectTransform::Size() const {
    const Rect r = GetRect();
    return {r.Width, r.Height};
}

RectTransform* RectTransform::ParentRectTransform() const {
    const Transform* parent = transform().Parent();
    return parent ? Of(parent->gameObject()) : nullptr;
}

RectTransform* RectTransform::Of(const GameObject& object) {
    // The class is final, so comparing the exact type is enough and cheaper than a cast.
    for (const auto& c : object.Components()) {
        if (typeid(*c) == typeid(RectTransform) && !c->IsDestroyed())
            return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        // The walk goes on to the top, so with nested canvases the outermost one wins.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

Rect RectTransform::ParentRectValue() const {
    const RectTransform* parent = ParentRectTransform();
    // Recurses upwards through GetRect. Without a parent rect transform the rect is empty, so
    // anchors add nothing and the size is just the size delta.
    return parent ? parent->GetRect() : Rect{};
}

Rect RectTransform::CanvasRect() const {
    const Canvas* canvas = RootCanvas();
    if (!canvas) return ScreenRect();
    const Matrix4x4 m = canvas->transform().WorldToLocalMatrix() * transform().LocalToWorldMatrix();
    return BoundsOfCorners(m, GetRect());
}

Rect RectTransform::ScreenRect() const {
    return BoundsOfCorners(transform().LocalToWorldMatrix(), GetRect());
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    const Matrix4x4 inverse = transform().WorldToLocalMatrix();
    // The interface camera looks along +z: intersect that line with the element's plane z = 0.
    const Vector4 origin = inverse * Vector4(screen.x, screen.y, 0.f, 1.f);
    // The zero w keeps translation out of the direction.
    const Vector4 direction = inverse * Vector4(0.f, 0.f, 1.f, 0.f);
    // The element is edge-on to the camera, so the line never crosses its plane; `local` is left
    // untouched.
    if (std::fabs(direction.z) < 1e-6f) return false;
    const float t = -origin.z / direction.z;
    local = {origin.x + t * direction.x, origin.y + t * direction.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    // The conversion has to come first, as `local` holds no result when it fails.
    return ScreenPointToLocal(screen, local) && GetRect().Contains(local);
}

// --- the sync with the Transform -------------------------------------------------------------

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // The pivot picks the point between the anchors: with anchors 0 and 1, pivot 0.5 and a parent
    // starting at -200 with width 400, the reference is 0.
    const Vector2 a = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return {parentRect.X + parentRect.Width * a.x, parentRect.Y + parentRect.Height * a.y};
}

void RectTransform::AdoptOutsideMove(const Rect& parentRect) const {
    const Vector3 local = transform().LocalPosition();
    // An unmoved Transform leaves the anchored position alone even when the parent's rect has
    // changed; that lets the following Apply carry the element along with its anchors.
    if (_synced && local.x == _syncedLocal.x && local.y == _syncedLocal.y) return;
    _anchoredPosition = Vector2(local.x, local.y) - AnchorReference(parentRect);
    _syncedLocal = {local.x, local.y};
    _synced = true;
}

void RectTransform::Apply(const Rect& parentRect) {
    if (IsRootCanvasRect()) return;  // the canvas places itself
    const Vector2 want = AnchorReference(parentRect) + _anchoredPosition;
    const Vector3 local = transform().LocalPosition();
    // Writes only on a real change, and keeps z, which the layout does not control.
    if (local.x != want.x || local.y != want.y)
        transform().SetLocalPosition({want.x, want.y, local.z});
    // Marks this position as our own, so the next AdoptOutsideMove does not take it for an outside
    // move.
    _syncedLocal = want;
    _synced = true;
}

void RectTransform::SyncTransform() {
    SyncTransform(ParentRectValue());
}

void RectTransform::SyncTransform(const Rect& parentRect) {
    if (IsRootCanvasRect()) return;
    // Adopting comes first, since Apply would otherwise overwrite a move made on the Transform.
    AdoptOutsideMove(parentRect);
    Apply(parentRect);
}

// --- the part cache --------------------------------------------------------------------------

const RectTransform::Parts& RectTransform::GetParts() const {
    const auto& components = gameObject().Components();
    // The cache holds only while the ids match in number and order, so adding, removing or
    // reordering components rebuilds it.
    bool valid = components.size() == _partsIds.size();
    for (size_t i = 0; valid && i < components.size(); ++i) {
        valid = components[i]->InstanceId() == _partsIds[i];
    }
    if (valid) return _parts;
    // Instance ids are never reused, so an unchanged id list means unchanged components.
    _parts = Parts{};
    _partsIds.clear();
    for (const auto& c : components) {
        _partsIds.push_back(c->InstanceId());
        Component* component = c.get();
        // The first component of each kind is kept, while layout controllers are all collected, in
        // component order.
        if (!_parts.OwnCanvas) _parts.OwnCanvas = dynamic_cast<Canvas*>(component);
        if (!_parts.Group) _parts.Group = dynamic_cast<CanvasGroup*>(component);
        if (!_parts.Mask) _parts.Mask = dynamic_cast<RectMask2D*>(component);
        if (!_parts.Element) _parts.Element = dynamic_cast<Graphic*>(component);
        if (!_parts.LayoutInfo) _parts.LayoutInfo = dynamic_cast<LayoutElement*>(component);
        if (auto* layout = dynamic_cast<ILayoutController*>(component))
            _parts.Layout.push_back(layout);
    }
    return _parts;
}

GameObject& CreateUIObject(std::string name, Transform* parent) {
    World& world = parent ? parent->gameObject().GetWorld() : World::Current();
    GameObject& object = world.CreateGameObject(std::move(name), parent);
    // Places the Transform at its anchor point and marks it synced; left unsynced, the next read
    // would adopt the Transform's own position instead.
    object.AddComponent<RectTransform>().SetAnchoredPosition({0.f, 0.f});
    return object;
}
