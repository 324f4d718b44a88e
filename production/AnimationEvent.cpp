// AnimationEvent: one clip event, one bus event.
#include "production/AnimationEvent.h"

#include <memory>

#include "core/GEMP.h"

void AnimationEvent::OnAnimationEvent(int id) {
    GEMP::Emit(Events::AnimationEvent,
               std::make_shared<AnimationEvent_Message>(AnimationEventType, id));
}
