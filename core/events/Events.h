// The enumeration of every event value on the bus, derived from the catalogue table.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/events/EventTable.h"

enum class Events : int {
#define GW_EVENT_ENUMERATOR(value, Name, ...) Name = value,
    GW_EVENT_TABLE(GW_EVENT_ENUMERATOR, GW_EVENT_ENUMERATOR)
#undef GW_EVENT_ENUMERATOR
};

// Number of event values; valid values are 0 .. EventCount - 1.
inline constexpr int EventCount = 0
#define GW_EVENT_COUNT(...) +1
    GW_EVENT_TABLE(GW_EVENT_COUNT, GW_EVENT_COUNT)
#undef GW_EVENT_COUNT
    ;

namespace EventTableCheck {
// The bus indexes its tables by the plain value, so the table must be dense and in order.
constexpr bool ValuesRunInOrder() {
    constexpr int values[] = {
#define GW_EVENT_VALUE(value, ...) value,
        GW_EVENT_TABLE(GW_EVENT_VALUE, GW_EVENT_VALUE)
#undef GW_EVENT_VALUE
    };
    for (std::size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        if (values[i] != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(ValuesRunInOrder(), "event values must run 0, 1, 2, ... in table order");
static_assert(EventCount == 91);
}  // namespace EventTableCheck

// True for a value that names an event of the table.
constexpr bool IsKnownEvent(Events event) {
    return static_cast<unsigned>(event) < static_cast<unsigned>(EventCount);
}

// The event's name as written in the table ("GamePause"); "Unknown" for a value outside it.
std::string_view EventName(Events event);
