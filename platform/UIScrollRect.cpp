// ScrollRect: dragging the content, the elastic edges and coasting.
#include "platform/UIScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// How far the content follows a pull past the edge: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // Without a view size there is nothing to scale by, and the division below would fail.
    if (viewSize <= 0.f) return 0.f;
    // The result keeps the sign of the pull and stays below viewSize however far the pull goes. A
    // pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0.f ? -1.f : 1.f);
}

// A critically damped spring toward `target` (the familiar SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x; the factor stays between 0 and 1 for x >= 0, so a long frame cannot make
    // the spring blow up.
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that would reach or pass the target ends exactly on it with zero velocity, so the
    // content does not swing around the edge.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        velocity = dt > 0.f ? (output - target) / dt : 0.f;
    }
    return output;
}

}  // namespace

RectTransform& ScrollRect::ViewRect() {
    RectTransform* viewport = _viewportRef.Resolve(GetWorld(), Viewport);
    return viewport ? *viewport : rectTransform();
}

float ScrollRect::DragAngle(Vector2 delta) {
    if (delta == Vector2(0.f)) return 0.f;
    // The absolute dy folds upward and downward drags together: (0, -5) gives 90 and (-3, 3) gives
    // 135.
    return std::atan2(std::fabs(delta.y), delta.x) * Mathf::Rad2Deg;
}

bool ScrollRect::IsHorizontalDrag(Vector2 delta) {
    // |dy| < |dx| is "angle below 45 or above 135 degrees" without rounding at the borders.
    return std::fabs(delta.y) < std::fabs(delta.x);
}

bool ScrollRect::Bounds(Rect& view, Rect& content) {
    RectTransform* contentRect = LiveContent();
    if (!contentRect) return false;
    RectTransform& viewport = ViewRect();
    view = viewport.GetRect();
    // Goes from content space through world space into viewport space, so scale and rotation of
    // either object are counted.
    const Matrix4x4 toView =
        viewport.transform().WorldToLocalMatrix() * contentRect->transform().LocalToWorldMatrix();
    const Rect r = contentRect->GetRect();
    // Starting from the infinities lets the first corner set both bounds. Taking all four corners
    // gives an axis-aligned box even for rotated content.
    Vector2 lo(INFINITY), hi(-INFINITY);
    const Vector2 corners[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X, r.Y + r.Height}, {r.X + r.Width, r.Y + r.Height}};
    for (const Vector2& c : corners) {
        const Vector4 p = toView * Vector4(c.x, c.y, 0.f, 1.f);
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    // Content smaller than the view behaves as if it filled it, kept in place by its pivot.
    const Vector2 pivot = contentRect->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float viewSize = axis == 0 ? view.Width : view.Height;
        const float excess = viewSize - (hi[axis] - lo[axis]);
        // With a view 300 wide, content 100 wide and pivot 0.5, the excess of 200 widens the box
        // by 100 on each side; with pivot 0 all of it goes to the high side.
        if (excess > 0.f) {
            lo[axis] -= excess * pivot[axis];
            hi[axis] += excess * (1.f - pivot[axis]);
        }
    }
    content = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset(0.f);
    if (Movement == MovementType::Unrestricted) return offset;
    Rect view, content;
    if (!Bounds(view, content)) return offset;
    const bool axes[2] = {Horizontal, Vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float min = (axis == 0 ? content.X : content.Y) + delta[axis];
        const float max = min + (axis == 0 ? content.Width : content.Height);
        const float viewMin = axis == 0 ? view.X : view.Y;
        const float viewMax = viewMin + (axis == 0 ? view.Width : view.Height);
        const float maxOffset = viewMax - max;
        const float minOffset = viewMin - min;
        // A gap at the low edge gives a negative offset, a gap at the high edge a positive one.
        // For a view of 0..300 and content of 0..900, a delta of 20 gives -20 and a delta of -650
        // gives +50. The tolerance keeps rounding noise from counting as a gap.
        if (minOffset < -0.001f) {
            offset[axis] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[axis] = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = LiveContent();
    if (!content) return;
    const Vector2 current = content->AnchoredPosition();
    // An axis that is switched off keeps its place whatever the caller asked for. If nothing is
    // left to change, no event is sent.
    if (!Horizontal) position.x = current.x;
    if (!Vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    _onValueChanged.Invoke(position);
}

template <class Fn>
void ScrollRect::NotifyListeners(Fn&& fn) {
    // Looks only at this object's own components, and skips disabled ones.
    for (const auto& c : gameObject().Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* listener = dynamic_cast<IScrollRectDragListener*>(c.get())) fn(*listener);
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = LiveContent();
    if (!IsActive() || !content) return;
    // Measured from the press, so the content keeps up with the finger from the first pixel
    // rather than lagging by the drag threshold.
    _pointerStartLocal = Vector2(0.f);
    ViewRect().ScreenPointToLocal(eventData.PressPosition, _pointerStartLocal);
    _contentStartPosition = content->AnchoredPosition();
    // LateUpdate measures velocity from here, so movement from before the drag does not count.
    _prevPosition = _contentStartPosition;
    _velocity = Vector2(0.f);
    _dragging = true;
    // Told last, so listeners already see IsDragging() true and the velocity cleared.
    NotifyListeners([&](IScrollRectDragListener& l) { l.OnScrollBeginDrag(eventData); });
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* content = LiveContent();
    if (!_dragging || !IsActive() || !content) return;
    Vector2 local;
    if (!ViewRect().ScreenPointToLocal(eventData.Position, local)) return;
    // Computed from the start of the drag rather than step by step, so the elastic resistance is
    // applied once to the whole pull and does not build up from event to event.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    // CalculateOffset works from where the content is now, so the wanted position is passed as a
    // difference from it.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    // Adding the offset has put the content exactly on the edge, which is final for Clamped.
    // Elastic then lets it out again by the damped amount: 100 past the edge of a 200 wide view
    // has offset -100 and ends about 43 past it.
    if (Movement == MovementType::Elastic) {
        const Rect view = ViewRect().GetRect();
        if (offset.x != 0.f) position.x -= RubberDelta(offset.x, view.Width);
        if (offset.y != 0.f) position.y -= RubberDelta(offset.y, view.Height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    // Does not ask for an active view or live content, so a drag can end after either is gone.
    if (!_dragging) return;
    _dragging = false;
    // The flag is already cleared here, so a listener may take over the motion at once, as
    // ScrollSnapRect does by starting a glide.
    NotifyListeners([&](IScrollRectDragListener& l) { l.OnScrollEndDrag(eventData); });
}

void ScrollRect::Awake() {
    UIBehaviour::Awake();
    _contentRef.Note(Content);
    _viewportRef.Note(Viewport);
}

void ScrollRect::OnEnable() {
    _contentRef.Note(Content);
    _viewportRef.Note(Viewport);
}

void ScrollRect::LateUpdate() {
    _viewportRef.Note(Viewport);
    RectTransform* content = LiveContent();
    if (!content) return;
    const float dt = GetWorld().DeltaTime();
    const Vector2 position = content->AnchoredPosition();
    if (!_dragging && !MotionDrivenExternally && dt > 0.f) {
        // A zero delta asks how far the content is out of bounds right now.
        const Vector2 offset = CalculateOffset(Vector2(0.f));
        if (offset != Vector2(0.f) || _velocity != Vector2(0.f)) {
            Vector2 next = position;
            for (int axis = 0; axis < 2; ++axis) {
                // Decided per axis: one can spring back from its edge while the other still
                // coasts.
                if (Movement == MovementType::Elastic && offset[axis] != 0.f) {
                    float speed = _velocity[axis];
                    next[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                            Elasticity, dt);
                    // Cuts off the slow tail of the motion, so the view comes to rest.
                    if (std::fabs(speed) < 1.f) speed = 0.f;
                    _velocity[axis] = speed;
                } else if (Inertia) {
                    // The power makes the decay independent of the frame rate: at 0.135, two steps
                    // of half a second keep about 0.367 each, which multiplies to 0.135.
                    _velocity[axis] *= std::pow(DecelerationRate, dt);
                    if (std::fabs(_velocity[axis]) < 1.f) _velocity[axis] = 0.f;
                    next[axis] += _velocity[axis] * dt;
                } else {
                    _velocity[axis] = 0.f;
                }
            }
            // Corrects the step before it is applied, so clamped content does not show past the
            // edge for a frame.
            if (Movement == MovementType::Clamped) next += CalculateOffset(next - position);
            SetContentPosition(next);
        }
    }
    if (_dragging && Inertia && dt > 0.f) {
        const Vector2 newVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
        // Blends towards the measured speed, so one uneven frame does not decide the speed at
        // release. A frame of 0.02 s moves it by a fifth; from 0.1 s on the new value is taken
        // whole.
        _velocity = _velocity + (newVelocity - _velocity) * std::min(1.f, dt * 10.f);
    }
    // Leaves no old speed to coast on when the outside motion ends.
    if (MotionDrivenExternally) _velocity = Vector2(0.f);
    // Read again because the content may have moved above.
    _prevPosition = content->AnchoredPosition();
}

Vector2 ScrollRect::NormalizedPosition() {
    Rect view, content;
    if (!Bounds(view, content)) return Vector2(0.f);
    Vector2 result(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = axis == 0 ? content.Width : content.Height;
        const float viewSize = axis == 0 ? view.Width : view.Height;
        const float range = contentSize - viewSize;
        // Content that does not exceed the view has no range to scroll, so the axis reports 0.
        if (range <= 0.f) continue;
        const float contentMin = axis == 0 ? content.X : content.Y;
        const float viewMin = axis == 0 ? view.X : view.Y;
        // A view of 0..300 over content of -150..750 has a range of 600 and gives 150 / 600 =
        // 0.25.
        result[axis] = (viewMin - contentMin) / range;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 normalized) {
    Rect view, content;
    if (!Bounds(view, content)) return;
    Vector2 position = LiveContent()->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = axis == 0 ? content.Width : content.Height;
        const float viewSize = axis == 0 ? view.Width : view.Height;
        const float range = contentSize - viewSize;
        if (range <= 0.f) continue;
        const float contentMin = axis == 0 ? content.X : content.Y;
        const float viewMin = axis == 0 ? view.X : view.Y;
        // The inverse of NormalizedPosition: with that same view and content, 0.5 wants the low
        // edge at -300, which moves the content by -150. The input is not clamped to 0..1.
        const float wantedMin = viewMin - normalized[axis] * range;
        position[axis] += wantedMin - contentMin;
    }
    SetContentPosition(position);
    // Otherwise earlier coasting would carry the content away from the new place.
    StopMovement();
}
