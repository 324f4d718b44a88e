// Slider: value clamping and the fill/handle placement.
#include "platform/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/UIImage.h"

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (_minValue == _maxValue) return 0.f;
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float normalized) {
    // Also works on a reversed range: 0.25 gives 15 on 10..30 and 25 on 30..10.
    SetValue(_minValue + (_maxValue - _minValue) * Mathf::Clamp01(normalized));
}

float Slider::ClampValue(float value) const {
    // A reversed range (min above max) still clamps between the two.
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    // NaN compares unequal to everything, so without this Set would store it and notify listeners
    // on each call.
    if (std::isnan(value)) value = lo;
    value = Mathf::Clamp(value, lo, hi);
    if (_wholeNumbers) value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    if (clamped == _value) {
        // The same value can still need a redraw: with value 5, raising the maximum from 10 to 20
        // moves the fill from 0.5 to 0.25.
        UpdateVisuals();
        return;
    }
    _value = clamped;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool reverse =
        SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom;
    const int axis =
        (SliderDirection == Direction::LeftToRight || SliderDirection == Direction::RightToLeft)
            ? 0
            : 1;
    if (RectTransform* fill = _fillRef.Resolve(GetWorld(), FillRect)) {
        Vector2 anchorMin(0.f), anchorMax(1.f);
        Image* fillImage = fill->gameObject().GetComponent<Image>();
        if (fillImage && fillImage->ImageType == Image::Type::Filled) {
            // A Filled image keeps its rect stretched over the whole parent and shows the value by
            // its fill amount alone.
            fillImage->SetFillAmount(n);
        } else if (reverse) {
            // The fill grows from the far end: at n = 0.3, RightToLeft spans x anchors 0.7 to 1.
            anchorMin[axis] = 1.f - n;
        } else {
            anchorMax[axis] = n;
        }
        fill->SetAnchors(anchorMin, anchorMax);
    }
    if (RectTransform* handle = _handleRef.Resolve(GetWorld(), HandleRect)) {
        Vector2 anchorMin(0.f), anchorMax(1.f);
        // Equal anchors on the moving axis pin the handle to a point; the other axis stays
        // stretched.
        anchorMin[axis] = anchorMax[axis] = reverse ? 1.f - n : n;
        handle->SetAnchors(anchorMin, anchorMax);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
    // The value follows the pointer along the area the fill (or the handle) moves in.
    const RectTransform* area = nullptr;
    if (RectTransform* fill = _fillRef.Resolve(GetWorld(), FillRect))
        area = fill->ParentRectTransform();
    RectTransform* handle = _handleRef.Resolve(GetWorld(), HandleRect);
    if (!area && handle) area = handle->ParentRectTransform();
    if (!area) area = &rectTransform();
    Vector2 local;
    if (!area->ScreenPointToLocal(eventData.Position, local)) return;
    const Rect r = area->GetRect();
    const int axis =
        (SliderDirection == Direction::LeftToRight || SliderDirection == Direction::RightToLeft)
            ? 0
            : 1;
    const float size = axis == 0 ? r.Width : r.Height;
    // An area with no extent would divide by zero below, so the value is left alone.
    if (size <= 0.f) return;
    // With r.X = -100 and a width of 200, local.x = 50 gives 0.75, which RightToLeft flips to
    // 0.25. Positions outside the area are clamped by SetNormalizedValue.
    float n = axis == 0 ? (local.x - r.X) / size : (local.y - r.Y) / size;
    if (SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom)
        n = 1.f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsActive() && IsInteractable()) UpdateFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsActive() && IsInteractable()) UpdateFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::NoteReferences() const {
    _fillRef.Note(FillRect);
    _handleRef.Note(HandleRect);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}
