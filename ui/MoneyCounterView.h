// The money counter's life: when money comes in, coins fly from where the player tapped to
// the counter and the number counts up to the new balance; money spent shows at once.
#pragma once

#include <memory>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"

class ParticleSystem;
class RectTransform;
class Text;

class MoneyCounterView : public Component, public IUpdateResource {
public:
    static constexpr float CountSeconds = 0.9f;    // the count-up
    static constexpr float FlightSeconds = 0.55f;  // one coin's flight
    static constexpr float CoinGap = 0.06f;        // between two coins' starts

    Text* Amount = nullptr;                // the counter's number
    RectTransform* Target = nullptr;       // where the coins land (the counter's coin)
    RectTransform* FlightLayer = nullptr;  // the full-screen layer the coins fly in
    std::vector<RectTransform*> Coins;     // the flying coins, hidden while they rest
    // The money burst a collect button plays where it was tapped: the coins take off from it
    // at once, before the money itself arrives.
    ParticleSystem* Burst = nullptr;

    // The number shown now, and whether it is still counting.
    int64_t Shown() const { return _shown; }
    bool Counting() const { return _time < CountSeconds; }
    bool CoinsFlying() const;

    void I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    Vector2 LayerPoint(const RectTransform& rect) const;
    void Launch(Vector2 screenPoint);
    void AnimateCoins();
    float FlightsSeconds() const;

    int64_t _from = 0;
    int64_t _to = 0;
    int64_t _shown = 0;
    float _time = CountSeconds;  // since the count-up began
    float _flight = 1e9f;        // since the coins took off
    Vector2 _start{0.f};         // where the coins take off, in the layer
    bool _burstPlaying = false;
    bool _registered = false;
};
