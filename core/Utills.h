// Shared helpers of Utills: the time-to-text rule of the timers on screen. How a finished
// object is valued (reward, stars, money) is the other half of Utills and lives with the
// records it reads, in data/UtillsRewards.h.
#pragma once

#include <cstdint>
#include <string>

namespace Utills {

// "1d 2h 3m " style text: days, hours and minutes that are not zero, each followed by a
// space; seconds are not shown, so under a minute gives "".
std::string CastSecondsToString(int64_t seconds);

}  // namespace Utills
