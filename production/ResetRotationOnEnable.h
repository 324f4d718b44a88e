// Puts its object back to no local rotation whenever the object is enabled (previews that a
// screen turned while it was shown start straight the next time).
#pragma once

#include "platform/Component.h"

class ResetRotationOnEnable : public Component {
protected:
    void OnEnable() override;
};
