// The game's random source: seedable, and replaceable by tests.
#pragma once

#include <cstdint>
#include <functional>

namespace Random {

// Reseeds the default generator (the app passes --seed).
void InitState(uint64_t seed);
// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// A float in [0, 1].
float Value();

// Tests replace the integer source: the function receives the half-open range and returns a
// value in it. Null restores the generator.
using IntSource = std::function<int(int minInclusive, int maxExclusive)>;
void SetIntSource(IntSource source);

}  // namespace Random
