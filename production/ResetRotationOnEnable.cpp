// ResetRotationOnEnable: zero local rotation on enable.
#include "production/ResetRotationOnEnable.h"

#include "platform/Transform.h"

void ResetRotationOnEnable::OnEnable() {
    transform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
}
