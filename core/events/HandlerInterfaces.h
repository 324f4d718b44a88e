// The handler interfaces of the event bus, one per handled event, derived from the catalogue
// table: interface I<Handler> declares I_<Handler>(data), bound to its event by EventType.
//
// A handler receives its event's record as a shared_ptr (null when the sender passed none, or
// passed a record of another type, which the bus logs); handlers of events that travel with a
// null payload receive the untyped EventPayload.
#pragma once

#include <memory>

#include "core/events/EventMessages.h"
#include "core/events/EventPayload.h"
#include "core/events/EventTable.h"
#include "core/events/Events.h"
#include "core/events/IEventBase.h"

template <class Record>
struct HandlerArgument {
    using Type = std::shared_ptr<Record>;
};
template <>
struct HandlerArgument<NoPayload> {
    using Type = EventPayload;
};
template <class Record>
using HandlerArgument_t = typename HandlerArgument<Record>::Type;

#define GW_HANDLER_INTERFACE(value, Name, Record, Handler)                   \
    class I##Handler : public virtual IEventBase {                           \
    public:                                                                  \
        using Payload = Record;                                              \
        static constexpr Events EventType = Events::Name;                    \
        virtual void I_##Handler(const HandlerArgument_t<Record>& data) = 0; \
                                                                             \
    protected:                                                               \
        I##Handler() noexcept { MarkHandled(EventType); }                    \
        I##Handler(const I##Handler&) noexcept = default;                    \
        I##Handler& operator=(const I##Handler&) noexcept = default;         \
    };
GW_EVENT_TABLE(GW_HANDLER_INTERFACE, GW_EVENT_IGNORE)
#undef GW_HANDLER_INTERFACE
