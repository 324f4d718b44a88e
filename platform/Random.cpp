// The default random source: a 64-bit Mersenne twister, seeded from the clock unless
// InitState is called.
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace {
// The engine and the test override live together and are built on the first State() call, so the
// clock seed is taken then.
struct RandomState {
    std::mt19937_64 Engine{
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    Random::IntSource Override;
};

RandomState& State() {
    static RandomState state;
    return state;
}
}  // namespace

namespace Random {

void InitState(uint64_t seed) {
    State().Engine.seed(seed);
}

// An empty range returns before the override is asked, and float draws do not consult the override
// at all.
int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    RandomState& state = State();
    if (state.Override) return state.Override(minInclusive, maxExclusive);
    // This distribution includes both ends, hence the - 1: Range(0, 3) draws 0, 1 or 2. The check
    // above keeps the subtraction from overflowing.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(state.Engine);
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(State().Engine);
}

float Value() {
    return Range(0.f, 1.f);
}

void SetIntSource(IntSource source) {
    State().Override = std::move(source);
}

}  // namespace Random
