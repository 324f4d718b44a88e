// Haptic feedback: a short tap and timed vibrations. The desktop backend installs its device;
// without one (headless, or no rumble device) requests are counted and logged only.
#pragma once

#include <cstdint>

// A vibration motor. Implemented by the backend (platform/sdl); called on the main thread.
class IHapticsDevice {
public:
    virtual ~IHapticsDevice() = default;
    // Runs the motor for `milliseconds` (1..MaxMilliseconds).
    virtual void Vibrate(int milliseconds) = 0;
};

namespace Haptics {

// The length of a tap: short enough to read as a click, long enough for weak motors.
inline constexpr int TapMilliseconds = 30;
// The longest vibration granted; longer requests are shortened.
inline constexpr int MaxMilliseconds = 5000;

// One short tap (button clicks, pops). Called by the game's vibration helpers.
void Tap();
// A vibration of `milliseconds`; 0 or less is ignored with a warning, above MaxMilliseconds
// is shortened to it.
void Vibrate(int milliseconds);

// The backend installs its device at start-up; null restores the headless behaviour.
void SetDevice(IHapticsDevice* device);

// What was asked for so far (tests and the bot read it).
int64_t RequestCount();
int LastMilliseconds();
void ResetCounters();

}  // namespace Haptics
