// A slider: a value between a minimum and a maximum shown by a fill rect (and an optional
// handle), optionally dragged by the player. Progress bars use it non-interactable.
#pragma once

#include "platform/UIEvent.h"
#include "platform/UISelectable.h"

class Slider final : public Selectable,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // The fill: its anchors span the filled part of its parent (or, when it carries a Filled
    // image, its fill amount follows the value). May be null.
    RectTransform* FillRect = nullptr;
    // A handle placed at the value along the slider. May be null.
    RectTransform* HandleRect = nullptr;
    Direction SliderDirection = Direction::LeftToRight;

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // Changing the range keeps the value inside it.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool WholeNumbers() const { return _wholeNumbers; }
    // Rounds the value (and every later one) to whole numbers.
    void SetWholeNumbers(bool whole);

    float Value() const { return _value; }
    // Clamped to the range (rounded with WholeNumbers); listeners hear real changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    UIEvent<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void NoteReferences() const override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& eventData);

    float _minValue = 0.f;
    float _maxValue = 1.f;
    float _value = 0.f;
    bool _wholeNumbers = false;
    UIEvent<float> _onValueChanged;
    SceneRef _fillRef;
    SceneRef _handleRef;
};
