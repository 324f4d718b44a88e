// One hint of the tutorial overlay: a short sentence in a bubble and a pointing hand that acts
// out the gesture (tap, hold, drag down or up, swipe across, rub) at the thing to touch. Each
// frame it finds that thing on screen and places the hand against its edge and the bubble on
// the far side, so neither covers it, keeping both clear of the banner at the bottom.
//
// The screen controller switches hints on and off (ShowTutorialModal); the layout in content/
// builds each one and says where its target is.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class Image;
class RectTransform;

class TutorialHintView : public Component {
public:
    enum class Gesture { Tap, Hold, DragDown, DragUp, DragAcross, Rub };

    // The thing to touch as a screen-pixel rectangle (bottom-left origin); false while it is
    // not on screen: the hand hides, and after a few seconds the bubble shows alone where
    // the layout put it.
    using TargetFinder = std::function<bool(Rect& screenRect)>;

    Gesture Motion = Gesture::Tap;
    TargetFinder Target;
    RectTransform* Bubble = nullptr;  // the sentence's panel, anchored at the hint's centre
    RectTransform* Hand = nullptr;    // the hand, anchored at the hint's centre
    Image* HandImage = nullptr;
    RectTransform* Ring = nullptr;  // the touch mark under the fingertip (may be absent)
    Image* RingImage = nullptr;
    std::string HandUpSprite;    // fingertip at the top of the picture
    std::string HandDownSprite;  // fingertip at the bottom
    // Canvas units kept free at the bottom (the banner) and at the top (the money counter).
    float BottomReserve = 160.f;
    float TopReserve = 150.f;

    // Where the fingertip and the bubble are (hint-local canvas units, origin at the centre),
    // and whether the hand is shown and points up; tests and the bot read these.
    Vector2 FingertipPosition() const { return _fingertip; }
    bool HandShown() const { return _handShown; }
    bool HandPointsUp() const { return _pointsUp; }
    // The target's rectangle in hint-local canvas units, as last found.
    Rect TargetRect() const { return _target; }

    // Lays the hint out for `seconds` into its animation (LateUpdate does this every frame).
    void Layout(float seconds);

protected:
    void OnEnable() override {
        _time = 0.f;
        _missing = 0.f;
    }
    void LateUpdate() override;

private:
    bool FindTarget(Rect& local) const;

    float _time = 0.f;
    float _missing = 0.f;  // seconds the target has not been found
    Vector2 _bubbleHome{0.f};
    bool _homeKnown = false;
    Vector2 _fingertip{0.f};
    bool _handShown = false;
    bool _pointsUp = true;
    Rect _target;
};
