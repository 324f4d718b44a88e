// How a finished object is valued: its base reward, its stars and the money an order pays.
#include "data/UtillsRewards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "data/ConstructableObject.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "data/UpgradeManager.h"

namespace {

// Deviations at or under these earn three and two stars; the quality factor drops at them.
constexpr float ThreeStarDeviation = 0.2f;
constexpr float TwoStarDeviation = 0.5f;

// Averages absolute sizes, so a part blown too large does not cancel one blown too small. A null
// part adds nothing but still counts in the divisor: 0.3, -0.1 and a null give 0.4 / 3, about
// 0.13. With no parts the deviation is 0, which rates as three stars.
template <class Part>
float MeanDeviation(const std::vector<std::shared_ptr<Part>>& parts) {
    if (parts.empty()) return 0.f;
    float sum = 0.f;
    for (const auto& part : parts) {
        if (part) sum += std::fabs(part->Size);
    }
    return sum / static_cast<float>(parts.size());
}

int StarsFor(float deviation) {
    // Both limits are inclusive: 0.2 earns three stars, 0.5 earns two and 0.51 earns one.
    int stars = deviation <= ThreeStarDeviation ? 3 : (deviation <= TwoStarDeviation ? 2 : 1);
    if (GameManager::IsTutorial) stars = std::max(stars, 2);
    return stars;
}

// A missing element or tier is worth 0, so an id the catalogue does not know adds nothing to the
// reward instead of failing it.
template <class Element>
int TierReward(const Element* element) {
    if (!element) return 0;
    const std::shared_ptr<TierType> tier = element->GetTier();
    return tier ? tier->Reward.Count : 0;
}

int ToMoney(float value) {
    // The negated test sends NaN to 0 together with negative values, before the cast that could
    // not represent them.
    if (!(value >= 0.f)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

}  // namespace

float Utills::CalculateReward(const ConstructableObject& cObject) {
    const BaseDataObject& data = DataManager::BaseData();
    float reward = 0.f;
    for (const auto& part : cObject.Parts) {
        if (part) reward += static_cast<float>(TierReward(data.ColorTypes.Find(part->ColorId)));
    }
    // Find returns a pointer to a smart pointer here, unlike the colour and pattern lookups, so it
    // is unwrapped before TierReward sees it.
    const auto* stand = data.StandTypes.Find(cObject.StandId);
    reward += static_cast<float>(TierReward(stand ? stand->get() : nullptr));
    reward += static_cast<float>(TierReward(data.PatternTypes.Find(cObject.PatternId())));
    return reward;
}

// Returns the deviation and not a number of stars: lower is better, and StarsFor turns it into a
// count.
float Utills::CalculateStars(const ConstructableObject& cObject) {
    return MeanDeviation(cObject.Parts);
}

int Utills::CalculateStarsCount(const ConstructableObject& cObject) {
    return StarsFor(CalculateStars(cObject));
}

// Goes through the same mean and limits as the live object, so equal part sizes give equal stars
// in both forms.
int Utills::CalculateStarsCount(const ConstructableObjectForSave& cObject) {
    return StarsFor(MeanDeviation(cObject.Parts));
}

ResourceAmount Utills::GetRewardResource(const ConstructableObject& cObject, OrderType orderType) {
    float base = 0.f;
    // Special orders and auctions replace the object's own base value with a price from Order.
    // Quality and the sales multiplier below still apply to them.
    switch (orderType) {
        case OrderType::SpecialOrder:
            base = Order::CalculateSpecialOrderPrice();
            break;
        case OrderType::Auction:
            base = Order::CalculateAuctionPrice();
            break;
        default:
            base = CalculateReward(cObject);
            break;
    }
    const float deviation = CalculateStars(cObject);
    // The limits are inclusive on the lower side here, unlike in StarsFor: a deviation of exactly
    // 0.2 still earns three stars but pays at 0.8.
    const float quality =
        deviation >= TwoStarDeviation ? 0.6f : (deviation >= ThreeStarDeviation ? 0.8f : 1.f);
    // Rounded up, so a fraction favours the player: base 21, quality 0.8 and a multiplier of 1.5
    // make 25.2, which pays 26.
    const float money = std::ceil(base * (quality * UpgradeManager::SalesRevenueRatio()));
    return ResourceAmount{ResourceType::MONEY, ToMoney(money)};
}
