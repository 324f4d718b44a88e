// The shelves' own tap path. The gesture input is off while the main menu shows, so a tap on
// the workshop is read here: a press and release close together, not started on the
// interface, cast as a ray from the main camera; the first shelf it meets is tapped.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class ShelfElement;

class ShelfTapInput : public Component {
public:
    // Screen pixels the pointer may travel between press and release and still be a tap.
    float MaxTapTravel = 24.f;

    // The shelf under a screen point (through the main camera); null when none.
    static ShelfElement* ShelfAt(Vector2 screen);

protected:
    void Update() override;

private:
    bool _pressed = false;
    bool _pressOnInterface = false;
    Vector2 _downAt{0.f};
};
