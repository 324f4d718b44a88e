// IEventBase: listener identity and the bus's safety net for objects freed while listening.
#include "core/events/IEventBase.h"

#include <typeinfo>

#include "core/GEMP.h"
#include "core/events/EventPayload.h"

IEventBase::IEventBase() noexcept : _listenerSerial(++_nextListenerSerial) {}

IEventBase::IEventBase(const IEventBase& other) noexcept
    : _listenerSerial(++_nextListenerSerial), _handledEvents(other._handledEvents) {}

IEventBase::~IEventBase() {
    GEMP::ForgetDestroyed(this);
}

std::string IEventBase::ToString() const {
    return DemangledTypeName(typeid(*this));
}
