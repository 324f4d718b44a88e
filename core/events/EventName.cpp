// Names of the event values, for log lines.
#include <array>
#include <string_view>

#include "core/events/Events.h"

namespace {
constexpr std::array<std::string_view, EventCount> kEventNames = {
#define GW_EVENT_NAME(value, Name, ...) #Name,
    GW_EVENT_TABLE(GW_EVENT_NAME, GW_EVENT_NAME)
#undef GW_EVENT_NAME
};
}  // namespace

std::string_view EventName(Events event) {
    if (!IsKnownEvent(event)) return "Unknown";
    return kEventNames[static_cast<std::size_t>(event)];
}
