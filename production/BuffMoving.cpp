// BuffMoving: up to the top, down to the start, and round again.
#include "production/BuffMoving.h"

#include "platform/Transform.h"
#include "platform/World.h"

void BuffMoving::Start() {
    _startPosition = transform().LocalPosition();
}

void BuffMoving::Update() {
    Vector3 position = transform().LocalPosition();
    const float step = MoveSpeed * GetWorld().DeltaTime();
    if (!moveDown) {
        position.y += step;
        if (position.y >= _startPosition.y + MoveLocalPosY) moveDown = true;
    } else {
        position.y -= step;
        if (position.y <= _startPosition.y) moveDown = false;
    }
    transform().SetLocalPosition(position);
}
