// TutorialHintView: finding the target, placing the hand and the bubble, the gesture's motion.
#include "ui/TutorialHintView.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/UIImage.h"
#include "platform/UIRectTransform.h"
#include "platform/World.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kGap = 28.f;           // between the target and the bubble
constexpr float kTravel = 220.f;       // how far a drag carries the fingertip
constexpr float kInset = 6.f;          // the fingertip rests just inside the target's edge
constexpr float kWaitForTarget = 4.f;  // seconds without a target before the bubble shows alone

float Period(TutorialHintView::Gesture gesture) {
    switch (gesture) {
        case TutorialHintView::Gesture::Tap:
            return 1.1f;
        case TutorialHintView::Gesture::Hold:
            return 2.2f;
        case TutorialHintView::Gesture::Rub:
            return 0.9f;
        default:
            return 1.6f;
    }
}

float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

void SetAlpha(Image* image, float alpha) {
    if (!image) return;
    Color color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

void TutorialHintView::LateUpdate() {
    _time += GetWorld().DeltaTime();
    Layout(_time);
}

bool TutorialHintView::FindTarget(Rect& local) const {
    Rect screen;
    if (!Target || !Target(screen) || screen.Width <= 0.f || screen.Height <= 0.f) return false;
    const RectTransform* own = RectTransform::Of(gameObject());
    if (!own) return false;
    Vector2 a, b;
    if (!own->ScreenPointToLocal({screen.X, screen.Y}, a) ||
        !own->ScreenPointToLocal({screen.X + screen.Width, screen.Y + screen.Height}, b))
        return false;
    local = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return true;
}

void TutorialHintView::Layout(float seconds) {
    const RectTransform* own = RectTransform::Of(gameObject());
    if (!own) return;
    if (Bubble && !_homeKnown) {
        _bubbleHome = Bubble->AnchoredPosition();
        _homeKnown = true;
    }
    const Rect area = own->GetRect();
    const float floor = area.Y + BottomReserve;
    const float ceiling = area.Y + area.Height - TopReserve;

    Rect target;
    _handShown = FindTarget(target);
    if (Hand) Hand->gameObject().SetActive(_handShown);
    if (Ring) Ring->gameObject().SetActive(_handShown);
    if (!_handShown) {
        // The thing may still be on its way (a camera move, a screen sliding in): the sentence
        // waits for it a moment before it shows on its own.
        _missing += GetWorld().DeltaTime();
        if (Bubble) {
            Bubble->gameObject().SetActive(_missing >= kWaitForTarget);
            Bubble->SetAnchoredPosition(_bubbleHome);
        }
        return;
    }
    _missing = 0.f;
    if (Bubble) Bubble->gameObject().SetActive(true);
    _target = target;
    const float top = target.Y + target.Height;
    const float centreX = target.X + target.Width * 0.5f;
    const Vector2 handSize = Hand ? Hand->Size() : Vector2(0.f);
    const Vector2 bubbleSize = Bubble ? Bubble->Size() : Vector2(0.f);

    // The hand comes from below (pointing up) unless that would run into the banner; a drag up
    // always comes from above, so the hand trails away from the thing being dragged.
    const float travelBelow = Motion == Gesture::DragDown ? kTravel : 60.f;
    _pointsUp = Motion != Gesture::DragUp && target.Y - handSize.y - travelBelow >= floor;

    // The gesture: how far the fingertip is from where it touches, over one period.
    const float phase = std::fmod(seconds, Period(Motion)) / Period(Motion);
    const float away = _pointsUp ? -1.f : 1.f;  // from the target towards the hand
    Vector2 contact{centreX, _pointsUp ? target.Y + kInset : top - kInset};
    Vector2 offset{0.f};
    float ringScale = 0.f;
    float handAlpha = 1.f;
    switch (Motion) {
        case Gesture::Tap: {
            // In, a short press, out.
            const float in = phase < 0.4f ? 1.f - Smooth(phase / 0.4f)
                                          : (phase < 0.55f ? 0.f : Smooth((phase - 0.55f) / 0.45f));
            offset.y = away * 55.f * in;
            ringScale = phase >= 0.4f && phase < 0.9f ? (phase - 0.4f) / 0.5f : 0.f;
            break;
        }
        case Gesture::Hold: {
            // In, stay down while the mark fills, out.
            const float in = phase < 0.2f ? 1.f - Smooth(phase / 0.2f)
                                          : (phase < 0.8f ? 0.f : Smooth((phase - 0.8f) / 0.2f));
            offset.y = away * 55.f * in;
            ringScale = phase >= 0.2f && phase < 0.8f ? (phase - 0.2f) / 0.6f : 0.f;
            break;
        }
        case Gesture::DragDown:
        case Gesture::DragUp: {
            // Down on the target, a stroke along the gesture, lift off and fade.
            const float dir = Motion == Gesture::DragDown ? -1.f : 1.f;
            const float stroke = phase < 0.15f ? 0.f : Smooth((phase - 0.15f) / 0.6f);
            offset.y = dir * kTravel * stroke;
            handAlpha = phase < 0.8f ? 1.f : 1.f - (phase - 0.8f) / 0.2f;
            ringScale = phase < 0.15f ? 0.6f : 0.f;
            break;
        }
        case Gesture::DragAcross: {
            const float reach = std::min(160.f, std::max(60.f, target.Width * 0.45f));
            offset.x = reach * std::sin(kTwoPi * phase);
            break;
        }
        case Gesture::Rub: {
            const float radius = std::min(45.f, std::max(20.f, target.Width * 0.2f));
            offset = {radius * std::cos(kTwoPi * phase), radius * 0.5f * std::sin(kTwoPi * phase)};
            offset.y += away * radius * 0.5f;
            break;
        }
    }
    _fingertip = contact + offset;
    if (Hand) {
        Hand->SetPivot({0.5f, _pointsUp ? 1.f : 0.f});
        Hand->SetAnchoredPosition(_fingertip);
    }
    if (HandImage) {
        HandImage->SpriteName = _pointsUp ? HandUpSprite : HandDownSprite;
        SetAlpha(HandImage, handAlpha);
    }
    if (Ring) {
        Ring->SetAnchoredPosition(contact);
        const float s = 0.4f + 0.9f * ringScale;
        Ring->transform().SetLocalScale({s, s, 1.f});
        SetAlpha(RingImage, ringScale > 0.f ? 0.7f * (1.f - 0.6f * ringScale) : 0.f);
    }

    if (!Bubble) return;
    // The bubble above the target when the hand comes from below, beyond the hand when it comes
    // from above, or else on the other side; it never overlaps the target, the banner or the
    // money counter.
    const float handReach =
        handSize.y + (Motion == Gesture::DragDown || Motion == Gesture::DragUp ? kTravel : 60.f);
    const float h = bubbleSize.y;
    const float aboveTarget = top + kGap + h * 0.5f;
    const float belowTarget = target.Y - kGap - h * 0.5f;
    const float aboveHand = top + handReach + kGap + h * 0.5f;
    const float belowHand = target.Y - handReach - kGap - h * 0.5f;
    const auto fits = [&](float y) { return y - h * 0.5f >= floor && y + h * 0.5f <= ceiling; };
    float y;
    if (_pointsUp) {
        y = fits(aboveTarget) ? aboveTarget : (fits(belowHand) ? belowHand : aboveTarget);
    } else {
        // Pointing down means the target is low on the screen, among the strips and buttons
        // there: the sentence goes up beyond the hand, over the scene.
        y = fits(aboveHand) ? aboveHand : (fits(belowTarget) ? belowTarget : aboveHand);
    }
    y = Mathf::Clamp(y, floor + h * 0.5f, std::max(floor + h * 0.5f, ceiling - h * 0.5f));
    const float halfWidth = bubbleSize.x * 0.5f;
    const float x =
        Mathf::Clamp(centreX, area.X + halfWidth + 10.f,
                     std::max(area.X + halfWidth + 10.f, area.X + area.Width - halfWidth - 10.f));
    Bubble->SetAnchoredPosition({x, y});
}
