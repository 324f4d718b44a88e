// The rectangle of an interface element: anchors in the parent's rectangle, a pivot, an
// anchored position and a size delta, as in the familiar engine.
//
// Spaces: a rectangle is given in the element's own local space, with the origin at its pivot.
// Under a canvas the local units are canvas units (pixels of the reference resolution) and
// world space is screen pixels (UICanvas.h), so Transform::Position() of an element is where
// it is on the screen.
//
// The object's Transform stays the owner of the position: the rect transform writes the local
// x and y that its anchors and anchored position call for (z, rotation and scale are left to
// the Transform), so 3D models placed under interface objects land where the rect says. Code
// that moves the Transform directly (SetLocalPosition, SetParent keeping the world pose) is
// respected: the rect transform adopts the new place as its anchored position.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutController;
class LayoutElement;
class RectMask2D;

// Where content sits inside a rectangle (text alignment, layout child alignment).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    // --- the layout values (each setter moves the Transform at once) ---
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return _pivot; }
    // Changing the pivot keeps the anchored position (the rectangle moves around the pivot).
    void SetPivot(Vector2 pivot);
    // The pivot's offset from the anchor reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // The size minus the part given by the anchors (equals the size for point anchors).
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Corners' offsets from their anchors: lower-left and upper-right.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Makes the size along `axis` equal `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of the parent, `inset` from it, with `size` along it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // --- computed ---
    // The rectangle in the element's own local space (origin at the pivot).
    Rect GetRect() const;
    Vector2 Size() const;
    // The rectangle in the root canvas's local space (canvas units, origin at its centre).
    Rect CanvasRect() const;
    // The screen-pixel bounding box of the rectangle (bottom-left origin).
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const { return ScreenRect().Center(); }
    // Projects a screen point onto the element's plane; false when the plane is edge-on.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The rect transform of the parent object (null for none or a plain Transform).
    RectTransform* ParentRectTransform() const;
    // The rect transform of `object` (null when it has none); the toolkit's quick lookup.
    static RectTransform* Of(const GameObject& object);
    // The outermost canvas above (or on) this element; null outside any canvas.
    Canvas* RootCanvas() const;

    // --- toolkit internals (the canvas pass and layout controllers) ---
    // Re-derives the Transform's local x, y from the layout values (adopting an outside move
    // first). Called by the canvas pass every frame; `parentRect` is the parent's GetRect().
    void SyncTransform();
    void SyncTransform(const Rect& parentRect);
    // Sets all layout values at once, knowing the parent's rect (layout groups).
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
                   Vector2 sizeDelta, const Rect& parentRect);
    Rect GetRect(const Rect& parentRect) const;

    // The toolkit components on this object, looked up once and kept until the object's
    // component list changes. Pointers may be to components being destroyed: check
    // IsDestroyed()/Enabled() before use.
    struct Parts {
        Canvas* OwnCanvas = nullptr;
        CanvasGroup* Group = nullptr;
        RectMask2D* Mask = nullptr;
        Graphic* Element = nullptr;
        LayoutElement* LayoutInfo = nullptr;
        std::vector<ILayoutController*> Layout;
    };
    const Parts& GetParts() const;

private:
    // The parent's rectangle this element is laid out in (canvas size for a root canvas).
    Rect ParentRectValue() const;
    bool IsRootCanvasRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Takes an outside move of the Transform as the new anchored position.
    void AdoptOutsideMove(const Rect& parentRect) const;
    void Apply(const Rect& parentRect);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.f, 100.f};
    mutable Vector2 _anchoredPosition{0.f, 0.f};
    mutable Vector2 _syncedLocal{0.f, 0.f};  // the local x, y this rect last wrote or adopted
    mutable bool _synced = false;

    mutable Parts _parts;
    mutable std::vector<int> _partsIds;  // instance ids of the components _parts was built from
};

// Creates an active interface object with a RectTransform under `parent` (null: a root) in
// the current World. Called by scene builders, templates and tests.
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);
