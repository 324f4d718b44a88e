// Uniform random choice over a sequence, on the game's random source.
#pragma once

#include <vector>

#include "platform/Random.h"

struct GameUtils {
    // An element drawn uniformly, or null for an empty sequence.
    template <class T>
    static const T* SelectRandomElement(const std::vector<T>& sequence) {
        if (sequence.empty()) return nullptr;
        const int index = Random::Range(0, static_cast<int>(sequence.size()));
        return &sequence[static_cast<size_t>(index)];
    }
    template <class T>
    static T* SelectRandomElement(std::vector<T>& sequence) {
        if (sequence.empty()) return nullptr;
        const int index = Random::Range(0, static_cast<int>(sequence.size()));
        return &sequence[static_cast<size_t>(index)];
    }
};
