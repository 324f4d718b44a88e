// VibrationUtils: the tap.
#include "services/VibrationUtils.h"

#include "data/DataManager.h"
#include "platform/Haptics.h"

void VibrationUtils::VibratePop(bool /*iphone6*/) {
    // The player's switch in the settings.
    if (!DataManager::GameSettings().EnableVibration) return;
    Haptics::Tap();
}
