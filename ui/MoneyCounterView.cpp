// MoneyCounterView: the count-up and the coins' flights.
#include "ui/MoneyCounterView.h"

#include <algorithm>
#include <cmath>

#include "core/GEMP.h"
#include "core/NumbersConverter.h"
#include "data/ResourceManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ParticleSystem.h"
#include "platform/UI.h"
#include "platform/World.h"

void MoneyCounterView::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    for (RectTransform* coin : Coins) {
        if (coin) coin->gameObject().SetActive(false);
    }
}

void MoneyCounterView::Start() {
    _shown = _from = _to = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
}

void MoneyCounterView::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

Vector2 MoneyCounterView::LayerPoint(const RectTransform& rect) const {
    Vector2 local(0.f);
    if (FlightLayer) FlightLayer->ScreenPointToLocal(rect.ScreenCenter(), local);
    return local;
}

float MoneyCounterView::FlightsSeconds() const {
    return FlightSeconds + CoinGap * static_cast<float>(Coins.size());
}

bool MoneyCounterView::CoinsFlying() const {
    return _flight < FlightsSeconds();
}

void MoneyCounterView::Launch(Vector2 screenPoint) {
    _start = Vector2(0.f);
    if (FlightLayer) FlightLayer->ScreenPointToLocal(screenPoint, _start);
    _flight = 0.f;
}

void MoneyCounterView::I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) {
    if (!data || data->Type != ResourceType::MONEY) return;
    const int64_t count = data->Count;
    if (count <= _shown) {
        // Spending (or a reload) shows at once.
        _shown = _from = _to = count;
        _time = CountSeconds;
        return;
    }
    _from = _shown;
    _to = count;
    _time = 0.f;
    // Coins already on their way (or just landed) for this money do not fly twice; otherwise
    // they take off where the player last touched.
    if (_flight > FlightsSeconds() + 1.f) Launch(Input::PointerPosition());
}

void MoneyCounterView::LateUpdate() {
    const float dt = GetWorld().DeltaTime();
    // The canvas's world space is the screen's pixels, so the burst's place is a screen point.
    const bool burst = Burst && Burst->IsPlaying();
    if (burst && !_burstPlaying) {
        const Vector3 p = Burst->transform().Position();
        Launch(Vector2(p.x, p.y));
    }
    _burstPlaying = burst;
    const bool counting = Counting();
    if (!counting) {
        // At rest the counter follows the ledger, so a count starts from what was shown.
        _shown = _from = _to = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
    }
    if (counting) _time += dt;
    if (_flight < 1e8f) _flight += dt;

    if (!counting) {
        AnimateCoins();
        return;
    }
    // The number: eases out towards the new balance.
    const float t = Mathf::Clamp01(_time / CountSeconds);
    const float eased = 1.f - (1.f - t) * (1.f - t);
    _shown = _from + static_cast<int64_t>(std::llround(static_cast<double>(_to - _from) * eased));
    if (t >= 1.f) _shown = _to;
    // Written after the controller's own updates of the label, so the count wins while it runs.
    if (Amount && counting) Amount->SetText(NumbersConverter::Format(_shown));

    AnimateCoins();
}

void MoneyCounterView::AnimateCoins() {
    // The coins: each on an arc from the take-off point to the counter's coin.
    const bool flying = CoinsFlying();
    const Vector2 end = Target ? LayerPoint(*Target) : Vector2(0.f);
    for (size_t i = 0; i < Coins.size(); ++i) {
        RectTransform* coin = Coins[i];
        if (!coin) continue;
        const float local = (_flight - CoinGap * static_cast<float>(i)) / FlightSeconds;
        const bool up = flying && local >= 0.f && local < 1.f;
        if (coin->gameObject().ActiveSelf() != up) coin->gameObject().SetActive(up);
        if (!up) continue;
        const Vector2 side(std::sin(static_cast<float>(i) * 2.4f) * 160.f, 260.f);
        const Vector2 mid = (_start + end) * 0.5f + side;
        const float u = local;
        const Vector2 p = (1.f - u) * (1.f - u) * _start + 2.f * (1.f - u) * u * mid + u * u * end;
        coin->SetAnchoredPosition(p);
        const float scale = 1.1f - 0.4f * u;
        coin->transform().SetLocalScale(Vector3(scale, scale, 1.f));
    }
}
