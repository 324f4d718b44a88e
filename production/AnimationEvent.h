// The bridge from animation clips to the event bus: a clip event on this object's animator
// becomes Events.AnimationEvent with this component's kind and the event's integer. The camera
// rig, the workshop props and the customers report to the production line this way, and screen
// animations to the screen controller.
#pragma once

#include "core/events/EventMessages.h"
#include "platform/Animation.h"
#include "platform/Component.h"

// (A component class, distinct from the event value Events::AnimationEvent.)
class AnimationEvent : public Component, public IAnimationEventReceiver {
public:
    // What this object's clips report; set on the object.
    AnimationEvents AnimationEventType = AnimationEvents::EnviromentEventComplete;

    AnimationEvent() = default;
    explicit AnimationEvent(AnimationEvents type) : AnimationEventType(type) {}

    // Called by the object's Animator at each event marked on its clips.
    void OnAnimationEvent(int id) override;
};
