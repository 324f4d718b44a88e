// The completion/failure pair that travels with an advertisement request: the advertising
// controller emits one of its two events, at most once, when the advertisement ends.
#pragma once

#include "core/events/EventPayload.h"
#include "core/events/Events.h"

class GEMPMessage {
public:
    // `messageComplete` and `messageFail` are the payloads of the two events (may be null).
    GEMPMessage(Events eventComplete, Events eventFail, EventPayload messageComplete,
                EventPayload messageFail);

    // Emits the completion event unless this copy has already emitted one of its events.
    void EmitCompleteEvent();
    // Emits the failure event unless this copy has already emitted one of its events.
    void EmitFailEvent();

    Events EventComplete() const { return _eventComplete; }
    Events EventFail() const { return _eventFail; }
    const EventPayload& MessageComplete() const { return _messageComplete; }
    const EventPayload& MessageFail() const { return _messageFail; }
    // True once this copy has emitted. A copy made earlier keeps its own flag: the copy held
    // by the carrying payload is the one that counts.
    bool IsSend() const { return _isSend; }

private:
    Events _eventComplete;
    Events _eventFail;
    EventPayload _messageComplete;
    EventPayload _messageFail;
    bool _isSend = false;
};
