// GEMPMessage: emits at most one of its two events, once.
#include "core/events/GEMPMessage.h"

#include <utility>

#include "core/GEMP.h"

GEMPMessage::GEMPMessage(Events eventComplete, Events eventFail, EventPayload messageComplete,
                         EventPayload messageFail)
    : _eventComplete(eventComplete),
      _eventFail(eventFail),
      _messageComplete(std::move(messageComplete)),
      _messageFail(std::move(messageFail)) {}

void GEMPMessage::EmitCompleteEvent() {
    if (_isSend) return;
    // Set before emitting so a listener that reaches this message again cannot emit twice.
    _isSend = true;
    // Emit takes its own reference: a listener may free the record that holds this message.
    GEMP::Emit(_eventComplete, _messageComplete);
}

void GEMPMessage::EmitFailEvent() {
    if (_isSend) return;
    _isSend = true;
    GEMP::Emit(_eventFail, _messageFail);
}
