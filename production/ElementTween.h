// Moves its object in a straight line to a position over a given time (the shop's sub-tab
// buttons carry one).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class ElementTween : public Component {
public:
    // Stops any move in progress and glides from where the object is now to `pos` (local or
    // world position, by `local`) over `duration` seconds; 0 or less jumps there at once.
    void MoveTo(Vector3 pos, float duration, bool local);
    bool IsMoving() const { return _moving; }
    float Progress() const { return _progress; }

private:
    Routine Move(Vector3 from, Vector3 to, float duration, bool local);
    void Place(Vector3 position, bool local);

    RoutineHandle _move;
    float _progress = 0.f;
    bool _moving = false;
};
