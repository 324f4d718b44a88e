// VibrationUtils: the tap.
#include "services/VibrationUtils.h"

#include "platform/Haptics.h"

void VibrationUtils::VibratePop(bool /*iphone6*/) {
    Haptics::Tap();
}
