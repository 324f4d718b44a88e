// Whether the player is in the tutorial, as the data layer's rules need it (the next production
// object, the star count): GameManager's flag, a static of its header.
#pragma once

#include "core/GameManager.h"

namespace TutorialFlag {

inline bool IsTutorial() {
    return GameManager::IsTutorial;
}

}  // namespace TutorialFlag
