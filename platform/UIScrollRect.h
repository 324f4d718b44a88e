// A scroll view: a content rect moved inside a viewport by dragging, horizontally and/or
// vertically, with an elastic edge and optional inertia.
//
// Elements inside that handle drags themselves can pass a drag on by calling OnBeginDrag,
// OnDrag and OnEndDrag here with the event data they received; IsHorizontalDrag is the rule
// the game's draggable list elements use to decide.
#pragma once

#include "platform/Math.h"
#include "platform/UIBehaviour.h"
#include "platform/UIEvent.h"
#include "platform/UIPointerEventData.h"

// Implemented by components on a scroll view's object that follow its drags (the paged list),
// including drags passed on by elements inside it.
class IScrollRectDragListener {
public:
    virtual ~IScrollRectDragListener() = default;
    virtual void OnScrollBeginDrag(const PointerEventData& eventData) = 0;
    virtual void OnScrollEndDrag(const PointerEventData& eventData) = 0;
};

class ScrollRect final : public UIBehaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    enum class MovementType {
        Unrestricted,  // the content may leave the viewport
        Elastic,       // it may be pulled past the edges and springs back
        Clamped        // it stops at the edges
    };

    // The moving content and the window it is seen through (the own rect when null). Give
    // the viewport a RectMask2D to clip the content.
    RectTransform* Content = nullptr;
    RectTransform* Viewport = nullptr;
    bool Horizontal = true;
    bool Vertical = true;
    MovementType Movement = MovementType::Elastic;
    // Seconds the elastic spring takes to bring the content back.
    float Elasticity = 0.1f;
    bool Inertia = true;
    // Fraction of the velocity kept after one second of coasting.
    float DecelerationRate = 0.135f;
    // While true the view leaves the content where others put it after a drag (no spring,
    // no coasting); the paged list sets it while it glides to a page.
    bool MotionDrivenExternally = false;

    // Unsigned angle in degrees (0..180) between the screen's rightward direction and `delta`.
    static float DragAngle(Vector2 delta);
    // True when `delta` is mostly horizontal: within 45 degrees of the x axis, either way
    // (|dx| > |dy|). Exactly 45 or 135 degrees is not horizontal; nor is no movement.
    static bool IsHorizontalDrag(Vector2 delta);

    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = Vector2(0.f); }
    bool IsDragging() const { return _dragging; }
    // Scroll position as 0..1 of the scrollable range (0: left/bottom edge).
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    // Called with the content's anchored position whenever the view moves it.
    UIEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

    // The drag callbacks; elements inside may call them to pass a drag on.
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    // The viewport (the own rect when none is set or it is gone) and the content (null when
    // none is set or it is gone).
    RectTransform& ViewRect();
    RectTransform* LiveContent() const { return _contentRef.Resolve(GetWorld(), Content); }

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    // The content's and the viewport's rects in the viewport's local space.
    bool Bounds(Rect& view, Rect& content);
    // How far the content must move to sit inside the view after moving by `delta`.
    Vector2 CalculateOffset(Vector2 delta);
    void SetContentPosition(Vector2 position);
    template <class Fn>
    void NotifyListeners(Fn&& fn);

    bool _dragging = false;
    Vector2 _pointerStartLocal{0.f};
    Vector2 _contentStartPosition{0.f};
    Vector2 _prevPosition{0.f};
    Vector2 _velocity{0.f};
    UIEvent<Vector2> _onValueChanged;
    SceneRef _contentRef;
    SceneRef _viewportRef;
};
