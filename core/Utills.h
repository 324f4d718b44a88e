// Shared helpers: how a finished object is valued (reward, stars, money) and the
// time-to-text rule of the timers on screen.
#pragma once

#include <cstdint>
#include <string>

#include "core/events/SharedTypes.h"

class ConstructableObject;
class ConstructableObjectForSave;

struct Utills {
    // Base value of a finished object: the reward of each part's colour tier, plus the stand
    // tier's and the pattern tier's. Shapes add nothing.
    static float CalculateReward(const ConstructableObject& cObject);
    // The deviation: mean over the parts of |Size| (0 is a perfectly blown part).
    static float CalculateStars(const ConstructableObject& cObject);
    // 1 to 3 stars from the deviation (at least 2 during the tutorial).
    static int CalculateStarsCount(const ConstructableObject& cObject);
    static int CalculateStarsCount(const ConstructableObjectForSave& cObject);
    // The money an order of `orderType` pays for `cObject`.
    static ResourceAmount GetRewardResource(const ConstructableObject& cObject,
                                            OrderType orderType);

    // "1d 2h 3m " style text: days, hours and minutes that are not zero, each followed by a
    // space; seconds are not shown, so under a minute gives "".
    static std::string CastSecondsToString(int64_t seconds);
};
