// Haptic requests: counted, then handed to the installed device or logged.
#include "platform/Haptics.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/Log.h"

namespace {

// Not owned: nothing here deletes the device, so it must outlive its time as the installed one.
std::atomic<IHapticsDevice*> g_device{nullptr};
std::atomic<int64_t> g_requests{0};
std::atomic<int> g_lastMilliseconds{0};

}  // namespace

namespace Haptics {

void Tap() {
    Vibrate(TapMilliseconds);
}

void Vibrate(int milliseconds) {
    if (milliseconds <= 0) {
        PlatformLog::Write(LogLevel::Warning, "Haptics: a vibration of " +
                                                  std::to_string(milliseconds) + " ms was ignored");
        return;
    }
    // Capped before it is recorded, so LastMilliseconds gives the length passed on, not the one
    // asked for. The request counts even without a device.
    const int length = std::min(milliseconds, MaxMilliseconds);
    ++g_requests;
    g_lastMilliseconds = length;
    // Loaded once, so the pointer tested is the one called even if SetDevice runs meanwhile.
    if (IHapticsDevice* device = g_device.load()) {
        device->Vibrate(length);
    } else {
        PlatformLog::Write(LogLevel::Info, "Haptics: vibrate " + std::to_string(length) + " ms");
    }
}

// Null brings back the log line.
void SetDevice(IHapticsDevice* device) {
    g_device = device;
}

int64_t RequestCount() {
    return g_requests.load();
}

int LastMilliseconds() {
    return g_lastMilliseconds.load();
}

void ResetCounters() {
    g_requests = 0;
    g_lastMilliseconds = 0;
}

}  // namespace Haptics
