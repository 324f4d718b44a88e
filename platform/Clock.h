// Real time: whole seconds since 1970-01-01 UTC, replaceable by tests.
#pragma once

#include <cstdint>
#include <functional>

namespace Clock {

int64_t UtcNowSeconds();

// Tests fix or move the clock, and the headless backend runs it with its virtual game clock;
// null restores the system clock.
using Source = std::function<int64_t()>;
void SetSource(Source source);
// Whether a source replaces the system clock now.
bool HasSource();

}  // namespace Clock
