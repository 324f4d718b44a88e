// A bobbing decoration: rises MoveLocalPosY above its start height and sinks back, for ever.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class BuffMoving : public Component {
public:
    // Units per second.
    float MoveSpeed = 1.f;
    // How far above its start height it rises.
    float MoveLocalPosY = 1.f;
    bool moveDown = false;

    Vector3 StartPosition() const { return _startPosition; }

protected:
    void Start() override;
    void Update() override;

private:
    Vector3 _startPosition{0.f};
};
