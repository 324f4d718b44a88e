// VibrationComponent: its own clock and the interval rule.
#include "services/VibrationComponent.h"

#include "platform/World.h"
#include "services/VibrationUtils.h"

// Keeps a running clock in seconds and uses it to space out repeated taps.
void VibrationComponent::Awake() {
    _currentTime = static_cast<float>(GetWorld().TimeSinceStart());
}

void VibrationComponent::Update() {
    _currentTime += GetWorld().DeltaTime();
}

void VibrationComponent::VibrateOnce(bool iphone6) {
    VibrationUtils::VibratePop(iphone6);
}

void VibrationComponent::VibrateMultiple(bool iphone6) {
    // Strictly less: after a tap at 10.0 with 0.6, the next comes only once the clock passes 10.6.
    if (_lastVibrationTime < _currentTime - VibrationInterval) {
        VibrationUtils::VibratePop(iphone6);
        _lastVibrationTime = _currentTime;
    }
}
