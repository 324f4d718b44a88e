// One short haptic tap through the platform's haptics.
#pragma once

struct VibrationUtils {
    // A tap; the flag (a device family switch of the original tuning) is ignored.
    static void VibratePop(bool iphone6 = false);
};
