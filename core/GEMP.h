// GEMP, the game's event bus: a sender emits an Events value with an optional payload record,
// and every registered object that implements the bound handler interface receives it,
// synchronously, in priority order and, within one priority, in registration order.
//
//   class Furnace : public Component, public IGamePause, public IRestartGame {
//       void Awake() override { GEMP::AddAllInterfaceListeners(this); }
//       void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
//       void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override;
//       void I_RestartGame(const EventPayload& data) override;
//   };
//   GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
//   GEMP::Emit(Events::RestartGame);
//
// Rules of use:
// - Register once when the object comes to life; remove once when it is destroyed. The bus
//   finds every handler interface the object implements (EventTable.h binds each interface to
//   its event). Per-handler priority and subscription: IEventBase::DeclareHandler.
// - A delivery walks the listener table as it stood when it began: objects registered or
//   removed by a listener change the next emit, not the one in progress. Nested emits run
//   depth first.
// - Lifetimes: the World destroys objects at the end of the frame, so every listener of a
//   delivery in progress is alive, including one that removed itself during it and is still
//   called by it. The bus relies on that. For objects freed at once anyway (plain objects,
//   tests), IEventBase's destructor makes it safe: entries of the freed object in the tables
//   being walked are turned into no-ops, and an object freed while still registered is
//   removed (and logged).
// - Payloads: a handler receives its event's record type (HandlerInterfaces.h); a payload of
//   another type is logged and reaches handlers as null. Emit holds its own reference to the
//   payload for the whole delivery.
// - A failure (exception) raised inside a listener propagates to the emitter; the listeners
//   after it in that delivery are not called. The bus stays consistent.
// - Main thread only; no locks.
// - No allocation per delivery: the walk reads the table in place (changes during a walk go to
//   a copy) and each handler gets a reference to the record held by the emitted payload.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <boost/container/flat_map.hpp>

#include "core/LogSystem.h"
#include "core/events/EventMessages.h"
#include "core/events/EventPayload.h"
#include "core/events/Events.h"
#include "core/events/GEMPMessage.h"
#include "core/events/HandlerInterfaces.h"
#include "core/events/IEventBase.h"
#include "platform/Routine.h"

// Raised by an operation used against its rules (a handler priority below 1).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One subscription: calls one handler operation on one object. Equal when both name the same
// object's interface and the same operation.
struct GEMPListener {
    void* Target = nullptr;                                      // the I<Handler> of the object
    void (*Call)(void* target, const void* argument) = nullptr;  // calls I_<Handler>(argument)
    uint64_t Serial = 0;  // the object's identity (never reused, unlike its address)

    bool operator==(const GEMPListener& other) const {
        return Target == other.Target && Call == other.Call;
    }
};

// Compares event values by value and hashes a value to itself.
struct EnumComparer {
    bool operator()(Events a, Events b) const noexcept { return a == b; }
    std::size_t operator()(Events value) const noexcept { return static_cast<std::size_t>(value); }
};

// The listener table of one event value.
class GEMPEvent {
public:
    using ListenerList = std::vector<GEMPListener>;
    // Priority (at least 1) to listeners in the order they were added; ascending priority.
    // Flat, so a delivery walks contiguous memory.
    using ActionMap = boost::container::flat_map<int, ListenerList>;

    explicit GEMPEvent(Events type);
    GEMPEvent(const GEMPEvent&) = delete;
    GEMPEvent& operator=(const GEMPEvent&) = delete;
    ~GEMPEvent();

    Events Type() const { return _type; }
    const ActionMap& Actions() const { return *_actions; }
    std::size_t ListenerCount() const;

    // Appends `act` at the end of the list for `prior`. Throws InvalidOperationError when
    // `prior` is below 1.
    void AddListener(int prior, const GEMPListener& act);
    // Removes the last listener equal to `act` from the list for `prior`; drops an emptied list.
    void RemoveListener(int prior, const GEMPListener& act);
    // Calls every listener in priority order, then list order, with `data` (which must outlive
    // the call). `data` of another record type than the event's reaches handlers as null.
    void Invoke(const EventPayload& data);

private:
    friend class GEMP;
    struct WalkScope;

    // Gives the table a fresh copy when a delivery is walking the current one.
    ActionMap& Writable();

    Events _type;
    // What handlers of this event receive: the payload's shared_ptr<Record> when it holds a
    // Record (null _recordType: the payload itself, for events without a record).
    const std::type_info* _recordType = nullptr;
    const void* _nullRecord = nullptr;  // a null shared_ptr<Record>
    std::unique_ptr<ActionMap> _actions;
    std::vector<std::unique_ptr<ActionMap>> _retired;  // tables replaced during a walk
    int _walking = 0;                                  // deliveries walking this event now
};

class GEMP {
public:
    GEMP() = delete;

    static constexpr int HightPriority = 1;
    static constexpr int MediumPriority = 100;  // every handler that declares nothing
    static constexpr int LowPriority = 1000;
    static_assert(GEMPHandlerDeclaration{}.Priority == MediumPriority);

    // One object's subscription to one event.
    struct ClassMethods {
        GEMPListener Action;
        int Priority = MediumPriority;
        bool SubScribe = true;  // always true for stored entries
    };

    // One pending delayed emit.
    struct Tmr {
        float ElapseTime = 0.f;  // seconds still to wait
        std::function<void()> Callback;
    };

    // Delivers `type` with `data` (may be null) to its listeners and returns when the last one
    // has returned. An event nobody ever subscribed to does nothing and logs nothing. A record
    // made for the emit (a temporary) lives until the emit returns; a payload held by the
    // sender is copied first, so a listener that drops the sender's reference cannot free it.
    static void Emit(Events type);
    static void Emit(Events type, EventPayload&& data);
    static void Emit(Events type, const EventPayload& data);

    // Subscribes every handler `obj` implements (priority and subscription per
    // DeclareHandler). Throws InvalidOperationError for a declared priority below 1; the
    // object is then left unregistered with nothing subscribed. A second registration of an
    // object still registered is logged and ignored.
    //
    // Called with the object's own class (`this` in Awake), the handlers are found at compile
    // time and each listener calls the class's handler directly; otherwise (a base-class
    // pointer, a subclass) every interface of the table is looked up at run time.
    template <class T>
    requires std::derived_from<T, IEventBase>
    static void AddAllInterfaceListeners(T* obj);
    static void AddAllInterfaceListeners(IEventBase* obj);
    // Removes every subscription of `obj`; logs when `obj` is not registered.
    static void RemoveAllInterfaceListeners(IEventBase* obj);
    static bool IsRegistered(const IEventBase* obj);

    // Queues an emit of `type` with `data` after `timeInSec` seconds as counted by
    // TimerCourutine (whole steps of one second).
    static void EmitDelayed(Events type, float timeInSec, EventPayload data = {});
    // Resumes once a second for ever and fires the delayed emits that are due. Whoever wants
    // delayed emits starts it: World::Current().Routines().Start(GEMP::TimerCourutine(), nullptr).
    static Routine TimerCourutine();
    static std::size_t PendingDelayedEmits();

    // Forgets every listener table and every registration (the delayed emits stay).
    static void ClearAllEvents();

    // The table of `type`, or null when no object ever subscribed to it.
    static const GEMPEvent* FindEvent(Events type);

private:
    friend class GEMPEvent;
    friend class IEventBase;
    struct State;
    using ObjectMethods = std::unordered_map<Events, ClassMethods, EnumComparer, EnumComparer>;

    // One handler interface found on an object. A null Call means "through the interface".
    struct HandlerTarget {
        Events Event;
        void* Target;
        void (*Call)(void* target, const void* argument);
    };
    // Up to one target per handler interface.
    struct HandlerTargets {
        std::array<HandlerTarget, EventCount> Items;
        std::size_t Count = 0;
        void Add(Events event, void* target, void (*call)(void*, const void*)) {
            Items[Count++] = {event, target, call};
        }
    };

    static void Register(IEventBase* obj, const HandlerTargets& targets);
    static State& Data();
    static GEMPEvent& EventFor(Events type);
    static void RemoveSubscriptions(const ObjectMethods& methods);
    static void StepDelayedEmits();
    // Called by ~IEventBase.
    static void ForgetDestroyed(IEventBase* obj) noexcept;
    static void SilenceInWalkedTables(uint64_t serial) noexcept;
    static void EndOfDeliveries() noexcept;
    static void LogWrongRecord(const GEMPEvent& event, const EventPayload& data);
    // The table `type` delivers to, or null (no object ever subscribed); writes the trace line.
    static GEMPEvent* Deliverable(Events type) {
        if (!_events || !IsKnownEvent(type)) return nullptr;
        GEMPEvent* event = _events[static_cast<std::size_t>(type)].get();
        if (event && LogSystem::Passes(LogSystem::LogImportance::events)) LogEmit(type);
        return event;
    }
    static void LogEmit(Events type);

    static inline State* _state = nullptr;  // created on first use, never freed
    static inline std::unique_ptr<GEMPEvent>* _events = nullptr;  // _state's tables by value
    static inline int _deliveryDepth = 0;        // deliveries in progress (nested emits count)
    static inline bool _cleanupPending = false;  // tables of ClearAllEvents left to free
};

inline void GEMP::Emit(Events type) {
    static const EventPayload none{};
    if (GEMPEvent* event = Deliverable(type)) event->Invoke(none);
}

inline void GEMP::Emit(Events type, EventPayload&& data) {
    if (GEMPEvent* event = Deliverable(type)) event->Invoke(data);
}

inline void GEMP::Emit(Events type, const EventPayload& data) {
    if (GEMPEvent* event = Deliverable(type)) {
        const EventPayload held(data);
        event->Invoke(held);
    }
}

template <class T>
requires std::derived_from<T, IEventBase>
void GEMP::AddAllInterfaceListeners(T* obj) {
    if (obj == nullptr || typeid(*obj) != typeid(T)) {
        AddAllInterfaceListeners(static_cast<IEventBase*>(obj));
        return;
    }
    // The object is exactly a T, so T's handler is the final override: call it without the
    // virtual hop. A handler T keeps private is called through its interface instead.
    HandlerTargets targets;
#define GW_FIND_HANDLER(value, Name, Record, Handler)                                             \
    if constexpr (std::is_base_of_v<I##Handler, T>) {                                             \
        using Argument = HandlerArgument_t<Record>;                                               \
        if constexpr (requires(T * self, const Argument& data) { self->T::I_##Handler(data); }) { \
            targets.Add(Events::Name, obj, [](void* target, const void* argument) {               \
                static_cast<T*>(target)->T::I_##Handler(*static_cast<const Argument*>(argument)); \
            });                                                                                   \
        } else {                                                                                  \
            targets.Add(Events::Name, static_cast<I##Handler*>(obj), nullptr);                    \
        }                                                                                         \
    }
    GW_EVENT_TABLE(GW_FIND_HANDLER, GW_EVENT_IGNORE)
#undef GW_FIND_HANDLER
    Register(obj, targets);
}
