// The time-to-text helper of Utills (the reward rules live with the records, in data/UtillsRewards).
#include "core/Utills.h"

std::string Utills::CastSecondsToString(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t days = seconds / 86400;
    const int64_t hours = (seconds / 3600) % 24;
    const int64_t minutes = (seconds / 60) % 60;
    std::string text;
    if (days != 0) text += std::to_string(days) + "d ";
    if (hours != 0) text += std::to_string(hours) + "h ";
    if (minutes != 0) text += std::to_string(minutes) + "m ";
    return text;
}
