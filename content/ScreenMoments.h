// What the player is looking at, as one number: the screen, the production stage and which
// panels and dialogs are up. It changes exactly when one of them does, so the offscreen
// pictures can be taken once per screen or stage instead of once per frame.
#pragma once

#include <cstdint>

class World;

namespace ScreenMoments {

// The current moment of `world`'s game; 0 before the screens exist.
uint64_t Current(const World& world);

}  // namespace ScreenMoments
