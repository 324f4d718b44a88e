// The word over the glass after each blow: "Perfect!", "Good", "Too small" or "Too big", by
// how far the part's size ended from the ideal. Pops in when the blow button is let go and
// fades after a moment.
#pragma once

#include <memory>
#include <string>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class GameObject;
class Text;

class BlowRatingView : public Component, public ICompleteBlowModel {
public:
    static constexpr float ShowSeconds = 1.6f;

    GameObject* Panel = nullptr;  // shown while the rating is up
    Text* Label = nullptr;

    // The rating of a part released at inflation weight `weight` (0 is the ideal size;
    // positive: not blown enough; negative: blown past it).
    static std::string Rating(float weight);

    void I_CompleteBlowModel(const EventPayload& data) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    float _left = 0.f;  // seconds the rating stays up
    bool _registered = false;
};
