// Canvas: scaling to the screen, the per-frame layout pass and the draw list.
#include "platform/UICanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UICanvasGroup.h"
#include "platform/UIEventSystem.h"
#include "platform/UIGraphic.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIRectMask2D.h"
#include "platform/UIRectTransform.h"
#include "platform/World.h"

namespace {

// Every enabled canvas of every World, in the order they were enabled.
std::vector<Canvas*>& Registry() {
    // Shared by all Worlds, so users must filter by World as RootCanvases does. The pointers do
    // not own: OnEnable adds one and OnDisable must take it out again.
    static std::vector<Canvas*> canvases;
    return canvases;
}

Rect ScreenBounds(const Matrix4x4& m, const Rect& r) {
    // The inside-out start lets the first corner set both limits. All four corners are needed
    // because rotation or a negative scale can make any of them the extreme; for a rotated rect
    // the result is the larger upright box around it.
    Vector2 lo(INFINITY), hi(-INFINITY);
    const Vector2 corners[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X, r.Y + r.Height}, {r.X + r.Width, r.Y + r.Height}};
    for (const Vector2& c : corners) {
        const Vector4 p = m * Vector4(c.x, c.y, 0.f, 1.f);
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const float x1 = std::min(a.X + a.Width, b.X + b.Width),
                y1 = std::min(a.Y + a.Height, b.Y + b.Height);
    // Rects that do not meet get size 0, not a negative one: spans 0 to 10 and 20 to 30 give x0 =
    // 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The layout pass over one element and its active subtree.
void RebuildNode(RectTransform& rect, const Rect* parentRect) {
    // Only the root canvas comes without a parent rect; PlaceOnScreen has already set its
    // transform.
    if (parentRect) rect.SyncTransform(*parentRect);
    // Index loops, re-reading the lists: a controller may add components or children.
    for (size_t i = 0; i < rect.GetParts().Layout.size(); ++i) {
        ILayoutController* controller = rect.GetParts().Layout[i];
        if (controller->LayoutActive()) controller->LayoutSelf();
    }
    // Measured after every LayoutSelf and before any LayoutChildren, so a size changed in the
    // first loop is the one the second loop and the children work with.
    const Rect own = parentRect ? rect.GetRect(*parentRect) : rect.GetRect();
    for (size_t i = 0; i < rect.GetParts().Layout.size(); ++i) {
        ILayoutController* controller = rect.GetParts().Layout[i];
        if (controller->LayoutActive()) controller->LayoutChildren(own);
    }
    const auto& children = rect.transform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        // ActiveSelf is enough here, since the walk reaches a child only through active ancestors.
        // A child without a RectTransform ends the pass for its whole branch.
        if (!child.ActiveSelf() || child.IsDestroyed()) continue;
        if (RectTransform* childRect = RectTransform::Of(child)) RebuildNode(*childRect, &own);
    }
}

// What ancestors hand down during a walk. It is passed by value, so a group or mask affects its
// own branch and not its siblings. Clip has meaning only while Clipped is true.
struct WalkState {
    float Alpha = 1.f;
    bool Blocks = true;
    bool Clipped = false;
    Rect Clip;
};

// parent x the transform's local matrix, without the general product when there is no rotation
// (nearly every interface element).
Matrix4x4 Compose(const Matrix4x4& parent, const Transform& t) {
    const Quaternion q = t.LocalRotation();
    // Only x, y and z are tested because a unit quaternion with all three at 0 is no rotation,
    // whether w is 1 or -1.
    if (q.x != 0.f || q.y != 0.f || q.z != 0.f) return parent * t.LocalMatrix();
    const Vector3 p = t.LocalPosition();
    const Vector3 s = t.LocalScale();
    Matrix4x4 m;
    // The product written out for scale and translation alone. With a parent of scale 2 at x = 100
    // and a child at x = 10 with scale 3, the x axis becomes 6 and the origin 2 * 10 + 100 = 120.
    m[0] = parent[0] * s.x;
    m[1] = parent[1] * s.y;
    m[2] = parent[2] * s.z;
    m[3] = parent[0] * p.x + parent[1] * p.y + parent[2] * p.z + parent[3];
    return m;
}

// What a group on this element does to the state passed down.
void ApplyGroup(const RectTransform::Parts& parts, WalkState& state) {
    const CanvasGroup* group = parts.Group;
    if (!group || group->IsDestroyed() || !group->Enabled()) return;
    // Replaces what came from above; otherwise alphas multiply (0.5 inside 0.5 gives 0.25) and one
    // non-blocking group turns off hits for the groups nested in it.
    if (group->IgnoreParentGroups) {
        state.Alpha = group->Alpha;
        state.Blocks = group->BlocksRaycasts;
    } else {
        state.Alpha *= group->Alpha;
        state.Blocks = state.Blocks && group->BlocksRaycasts;
    }
}

// The state the children get from a mask on this element.
void ApplyMask(const RectTransform::Parts& parts, const Matrix4x4& toScreen, const Rect& own,
               WalkState& state) {
    const RectMask2D* mask = parts.Mask;
    if (!mask || mask->IsDestroyed() || !mask->Enabled()) return;
    const Rect bounds = ScreenBounds(toScreen, own);
    // Nested masks can only narrow the clip, never widen it.
    state.Clip = state.Clipped ? Intersect(state.Clip, bounds) : bounds;
    state.Clipped = true;
}

const Graphic* DrawnGraphic(const RectTransform::Parts& parts) {
    // Drawing and hit testing share this test, so a disabled graphic is neither drawn nor hit.
    const Graphic* graphic = parts.Element;
    return graphic && !graphic->IsDestroyed() && graphic->Enabled() ? graphic : nullptr;
}

// Adds an element before its children and the children in list order, so later items lie on top.
// RaycastNode must mirror this order and the same group and mask steps, or hits would not match
// the picture.
void CollectNode(const Transform& t, const Matrix4x4& parentToScreen, const Rect& parentRect,
                 WalkState state, int sortOrder, std::vector<UIDrawItem>& out) {
    const GameObject& object = t.gameObject();
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const Matrix4x4 toScreen = Compose(parentToScreen, t);
    const RectTransform* rect = RectTransform::Of(object);
    if (!rect) {
        // A plain 3D object inside the interface; its subtree is the renderer's.
        UIDrawItem& item = out.emplace_back();
        item.What = UIDrawItem::Kind::Model;
        item.ModelRoot = &t;
        item.LocalToScreen = toScreen;
        item.Clipped = state.Clipped;
        item.ClipRect = state.Clip;
        item.SortOrder = sortOrder;
        return;
    }
    const Rect own = rect->GetRect(parentRect);
    const RectTransform::Parts& parts = rect->GetParts();
    // Applied before the graphic is added, so a group also fades and blocks the graphic on its own
    // element.
    ApplyGroup(parts, state);
    if (const Graphic* graphic = DrawnGraphic(parts)) {
        UIDrawItem& item = out.emplace_back();
        item.What = UIDrawItem::Kind::Graphic;
        item.Element = graphic;
        item.LocalToScreen = toScreen;
        item.LocalRect = own;
        item.FinalColor = graphic->GetColor() * graphic->Tint();
        item.FinalColor.a *= state.Alpha;
        item.RaycastTarget = graphic->RaycastTarget && state.Blocks;
        item.Clipped = state.Clipped;
        item.ClipRect = state.Clip;
        item.SortOrder = sortOrder;
    }
    // Applied after the graphic is added, so a mask clips its descendants but not its own
    // element's graphic.
    ApplyMask(parts, toScreen, own, state);
    for (const Transform* child : t.Children())
        CollectNode(*child, toScreen, own, state, sortOrder, out);
}

// Where a screen point lands in an element's plane (the interface camera looks along +z).
bool ScreenToLocal(const Matrix4x4& m, Vector2 screen, Vector2& local) {
    // Without xy mixing each axis is solved alone: scale 2 and origin 100 map screen 140 back to
    // 20. The non-zero checks protect the divisions.
    if (m[0][1] == 0.f && m[1][0] == 0.f && m[0][0] != 0.f && m[1][1] != 0.f) {
        local = {(screen.x - m[3][0]) / m[0][0], (screen.y - m[3][1]) / m[1][1]};
        return true;
    }
    // Otherwise the view ray is brought into local space and followed to z = 0, where origin.z + t
    // * direction.z = 0. A direction.z near 0 means the element is seen edge-on and has no such
    // point.
    const Matrix4x4 inverse = glm::inverse(m);
    const Vector4 origin = inverse * Vector4(screen.x, screen.y, 0.f, 1.f);
    const Vector4 direction = inverse * Vector4(0.f, 0.f, 1.f, 0.f);
    if (std::fabs(direction.z) < 1e-6f) return false;
    const float t = -origin.z / direction.z;
    local = {origin.x + t * direction.x, origin.y + t * direction.y};
    return true;
}

// Walks in reverse draw order (topmost first). Returns true to stop at the first hit when
// `all` is null.
bool RaycastNode(const Transform& t, const Matrix4x4& parentToScreen, const Rect& parentRect,
                 WalkState state, Vector2 screen, std::vector<GameObject*>* all, GameObject*& top) {
    const GameObject& object = t.gameObject();
    if (!object.ActiveSelf() || object.IsDestroyed()) return false;
    const RectTransform* rect = RectTransform::Of(object);
    if (!rect) return false;
    const Matrix4x4 toScreen = Compose(parentToScreen, t);
    const Rect own = rect->GetRect(parentRect);
    const RectTransform::Parts& parts = rect->GetParts();
    ApplyGroup(parts, state);
    // Kept from before the mask is applied, because the element's own graphic is limited only by
    // the masks above it.
    const WalkState self = state;
    ApplyMask(parts, toScreen, own, state);
    // Nothing below a mask can be hit outside it.
    if (!state.Clipped || state.Clip.Contains(screen)) {
        const auto& children = t.Children();
        // Children are drawn over their parent and later ones over earlier ones, so they are
        // tested last to first and before the graphic here.
        for (size_t i = children.size(); i-- > 0;) {
            if (RaycastNode(*children[i], toScreen, own, state, screen, all, top)) return true;
        }
    }
    const Graphic* graphic = DrawnGraphic(parts);
    if (!graphic || !graphic->RaycastTarget || !self.Blocks) return false;
    if (self.Clipped && !self.Clip.Contains(screen)) return false;
    Vector2 local;
    if (!ScreenToLocal(toScreen, screen, local) || !own.Contains(local)) return false;
    GameObject* hit = &graphic->gameObject();
    // With a list, returning false keeps the walk going, so hits are gathered topmost first and
    // top is never set.
    if (all) {
        all->push_back(hit);
        return false;
    }
    top = hit;
    return true;
}

// Stops at the canvas's parent because the walks compose the canvas's own local matrix themselves.
Matrix4x4 ParentToScreen(const Canvas& canvas) {
    const Transform* parent = canvas.transform().Parent();
    return parent ? parent->LocalToWorldMatrix() : Matrix4x4(1.f);
}

}  // namespace

float Canvas::ScaleFactor() const {
    if (UIScaleMode == ScaleMode::ConstantPixelSize) {
        return ConstantScaleFactor > 0.f ? ConstantScaleFactor : 1.f;
    }
    const Vector2 screen = Input::ScreenSize();
    if (ReferenceResolution.x <= 0.f || ReferenceResolution.y <= 0.f) return 1.f;
    // Blending logarithms treats doubling and halving as equal steps: ratios of 2 and 0.5 at match
    // 0.5 give 1, where a plain average would give 1.25.
    const float logWidth = std::log2(screen.x / ReferenceResolution.x);
    const float logHeight = std::log2(screen.y / ReferenceResolution.y);
    // The smaller ratio keeps the canvas at least as large as the reference on both axes. A
    // 200x100 screen with a 100x100 reference gets scale 1 and a 200x100 canvas.
    if (MatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
    const float match = Mathf::Clamp01(MatchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::Size() const {
    return Input::ScreenSize() / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    // Canvas coordinates start at the screen's centre: on an 800x600 screen at scale 2, (800, 600)
    // becomes (200, 150). CanvasToScreen is the exact reverse.
    return (screen - Input::ScreenSize() * 0.5f) / ScaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
    return canvas * ScaleFactor() + Input::ScreenSize() * 0.5f;
}

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    PlaceOnScreen();
    EventSystem::EnsureExists(GetWorld());
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& canvases = Registry();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}

void Canvas::LateUpdate() {
    // A nested canvas is laid out by the walk from its root, so it starts no pass of its own.
    if (IsRootCanvas()) Rebuild();
}

void Canvas::PlaceOnScreen() {
    const float scale = ScaleFactor();
    const Vector2 screen = Input::ScreenSize();
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.f);
    Transform& t = transform();
    if (!t.Parent()) {
        if (t.LocalPosition() != centre) t.SetLocalPosition(centre);
        if (t.LocalScale() != Vector3(scale)) t.SetLocalScale(Vector3(scale));
        return;
    }
    t.SetPosition(centre);
    // Divides out the parent's scale so the canvas ends up at the wanted one: 2 under a parent of
    // 4 stores 0.5. A zero parent axis cannot be divided out and takes the plain scale.
    const Vector3 parentScale = t.Parent()->LossyScale();
    t.SetLocalScale({parentScale.x != 0.f ? scale / parentScale.x : scale,
                     parentScale.y != 0.f ? scale / parentScale.y : scale,
                     parentScale.z != 0.f ? scale / parentScale.z : scale});
}

void Canvas::Rebuild() {
    if (!IsActiveAndEnabled() || !IsRootCanvas()) return;
    PlaceOnScreen();
    if (RectTransform* rect = RectTransform::Of(gameObject())) RebuildNode(*rect, nullptr);
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Registry()) {
        if (&canvas->GetWorld() == &world && canvas->IsActiveAndEnabled() &&
            canvas->IsRootCanvas()) {
            roots.push_back(canvas);
        }
    }
    // Back to front; InstanceId settles equal SortOrders, so the order does not hang on which
    // canvas was enabled first.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder != b->SortOrder) return a->SortOrder < b->SortOrder;
        return a->InstanceId() < b->InstanceId();
    });
    return roots;
}

void Canvas::RebuildAll(World& world) {
    for (Canvas* canvas : RootCanvases(world)) canvas->Rebuild();
}

std::vector<UIDrawItem> Canvas::CollectDrawList(World& world) {
    std::vector<UIDrawItem> items;
    CollectDrawList(world, items);
    return items;
}

void Canvas::CollectDrawList(World& world, std::vector<UIDrawItem>& items) {
    // Clearing keeps the vector's capacity, so a caller that passes the same one again avoids
    // fresh allocations.
    items.clear();
    for (Canvas* canvas : RootCanvases(world)) {
        canvas->PlaceOnScreen();  // the screen may have changed since the last pass
        CollectNode(canvas->transform(), ParentToScreen(*canvas), Rect{}, WalkState{},
                    canvas->SortOrder, items);
    }
}

GameObject* Canvas::Raycast(World& world, Vector2 screen, std::vector<GameObject*>* all) {
    std::vector<Canvas*> canvases = RootCanvases(world);
    GameObject* top = nullptr;
    // Goes from the last drawn canvas to the first. The break happens only without a list, as
    // RaycastNode returns true only then.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        canvas.PlaceOnScreen();
        if (RaycastNode(canvas.transform(), ParentToScreen(canvas), Rect{}, WalkState{}, screen,
                        all, top))
            break;
    }
    // The list is not cleared here, so it must come in empty for its front to be the topmost hit.
    if (all && !all->empty()) return all->front();
    return top;
}

Canvas* Canvas::CanvasOf(const Transform& transform) {
    Canvas* found = nullptr;
    for (const Transform* t = &transform; t; t = t->Parent()) {
        // Keeps overwriting on the way up, so the outermost canvas wins; the result is null when
        // there is none.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}
