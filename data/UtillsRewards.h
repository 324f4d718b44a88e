// The reward half of Utills: how a finished object is valued (base reward, stars, the money
// an order pays). It reads the catalogue, the upgrades and the tutorial flag, so it lives in
// data/ beside them; the time text is in core/Utills.h.
#pragma once

#include "core/Utills.h"
#include "core/events/SharedTypes.h"

class ConstructableObject;
class ConstructableObjectForSave;

namespace Utills {

// Base value of a finished object: the reward of each part's colour tier, plus the stand
// tier's and the pattern tier's. Shapes add nothing.
float CalculateReward(const ConstructableObject& cObject);
// The deviation: mean over the parts of |Size| (0 is a perfectly blown part).
float CalculateStars(const ConstructableObject& cObject);
// 1 to 3 stars from the deviation (at least 2 during the tutorial).
int CalculateStarsCount(const ConstructableObject& cObject);
int CalculateStarsCount(const ConstructableObjectForSave& cObject);
// The money an order of `orderType` pays for `cObject`.
ResourceAmount GetRewardResource(const ConstructableObject& cObject, OrderType orderType);

}  // namespace Utills
