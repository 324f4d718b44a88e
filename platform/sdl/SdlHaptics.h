// Haptic taps on the first SDL haptic device that can rumble (a game controller or a phone's
// motor); without one nothing is installed and the haptics model only counts requests.
#pragma once

#include <memory>

#include "platform/Haptics.h"

struct _SDL_Haptic;

class SdlHaptics final : public IHapticsDevice {
public:
    // Installs itself as the haptics device when a rumble device exists; null otherwise.
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Vibrate(int milliseconds) override;

private:
    explicit SdlHaptics(_SDL_Haptic* device) : _device(device) {}

    _SDL_Haptic* _device;
};
