// The common base of every handler interface of the event bus.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "core/events/Events.h"

// What an implementing class declares about one of its handlers. A class overrides
// IEventBase::DeclareHandler to change these; absent a declaration a handler runs at the
// bus's MediumPriority (100) and is subscribed.
struct GEMPHandlerDeclaration {
    int Priority = 100;     // lower runs earlier; must be at least 1
    bool Subscribe = true;  // false: this handler is left out when the object registers
};

// Handler interfaces derive from this virtually, so an object that implements several of them
// is one IEventBase: that is the identity under which it registers with the bus.
class IEventBase {
public:
    IEventBase() noexcept;
    // A copy is a different listener: it gets its own identity and is not registered.
    IEventBase(const IEventBase&) noexcept;
    IEventBase& operator=(const IEventBase&) noexcept { return *this; }
    // Removes a registration the object forgot to remove (logged as an error), and makes sure
    // a delivery in progress skips the object from here on.
    virtual ~IEventBase();

    // Releases what the object holds outside the bus; empty in most participants. The bus
    // never calls it.
    virtual void Dispose() {}

    // Per-handler declarations of the implementing class, asked once per handler interface
    // when the object registers. Example:
    //   GEMPHandlerDeclaration DeclareHandler(Events event) const override {
    //       if (event == Events::GamePause) return {.Priority = GEMP::HightPriority};
    //       if (event == Events::RestartGame) return {.Subscribe = false};
    //       return {};
    //   }
    virtual GEMPHandlerDeclaration DeclareHandler(Events /*event*/) const { return {}; }

    // The object's text form in the bus's log lines; the class name unless overridden.
    virtual std::string ToString() const;

protected:
    // Called by each handler interface's constructor, so the bus knows which interfaces an
    // object has without asking for every one of them.
    void MarkHandled(Events event) noexcept { _handledEvents.set(static_cast<std::size_t>(event)); }

private:
    friend class GEMP;
    friend class GEMPEvent;

    uint64_t _listenerSerial;  // never reused, unlike the object's address
    std::bitset<EventCount> _handledEvents;
    static inline uint64_t _nextListenerSerial = 0;
};
