// Rate-limited vibration for continuous actions: at most one tap per VibrationInterval.
#pragma once

#include "platform/Component.h"

class VibrationComponent : public Component {
public:
    float VibrationInterval = 0.6f;

    // A tap now.
    void VibrateOnce(bool iphone6 = false);
    // A tap unless one was given within the last VibrationInterval seconds.
    void VibrateMultiple(bool iphone6 = false);

protected:
    void Awake() override;
    void Update() override;

private:
    float _currentTime = 0.f;
    float _lastVibrationTime = 0.f;
};
