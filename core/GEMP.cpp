// The event bus: listener tables, registration through the build-time binding table,
// delivery, and delayed emits.
#include "core/GEMP.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "core/LogSystem.h"

namespace {

using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

// --- binding table, derived from the catalogue ----------------------------------------------

// How the bus finds and calls each handler interface on an object, by event value (null for
// an event without a handler interface).
struct HandlerBinding {
    void* (*Find)(IEventBase* obj);  // the object's I<Handler>, or null when not implemented
    void (*Call)(void* target, const void* argument);  // calls I_<Handler> through I<Handler>
};

constexpr HandlerBinding kHandlerBindings[] = {
#define GW_HANDLER_BINDING(value, Name, Record, Handler)                      \
    {[](IEventBase* obj) -> void* { return dynamic_cast<I##Handler*>(obj); }, \
     [](void* target, const void* argument) {                                 \
         static_cast<I##Handler*>(target)->I_##Handler(                       \
             *static_cast<const HandlerArgument_t<Record>*>(argument));       \
     }},
#define GW_NO_HANDLER_BINDING(value, Name, Record) {nullptr, nullptr},
    GW_EVENT_TABLE(GW_HANDLER_BINDING, GW_NO_HANDLER_BINDING)
#undef GW_HANDLER_BINDING
#undef GW_NO_HANDLER_BINDING
};
static_assert(std::size(kHandlerBindings) == static_cast<std::size_t>(EventCount));

// --- records ---------------------------------------------------------------------------------

template <class Record>
inline const std::shared_ptr<Record> kNullRecord{};

// The record each event carries, for the typed argument of its handlers.
struct RecordInfo {
    const std::type_info* Type;  // null: the event has no record
    const void* NullRecord;
    const char* Name;
};

template <class Record>
constexpr RecordInfo InfoOf(const char* name) {
    if constexpr (std::is_same_v<Record, NoPayload>) {
        return {nullptr, nullptr, name};
    } else {
        return {&typeid(Record), &kNullRecord<Record>, name};
    }
}

const RecordInfo kRecords[] = {
#define GW_EVENT_RECORD(value, Name, Record, ...) InfoOf<Record>(#Record),
    GW_EVENT_TABLE(GW_EVENT_RECORD, GW_EVENT_RECORD)
#undef GW_EVENT_RECORD
};
static_assert(std::size(kRecords) == static_cast<std::size_t>(EventCount));

std::string ObjectText(const IEventBase* obj) {
    return obj ? obj->ToString() : "null";
}

}  // namespace

// --- GEMPEvent ------------------------------------------------------------------------------

struct GEMPEvent::WalkScope {
    GEMPEvent& Event;

    explicit WalkScope(GEMPEvent& event) : Event(event) {
        ++Event._walking;
        ++GEMP::_deliveryDepth;
    }
    ~WalkScope() {
        if (--Event._walking == 0 && !Event._retired.empty()) Event._retired.clear();
        if (--GEMP::_deliveryDepth == 0 && GEMP::_cleanupPending) GEMP::EndOfDeliveries();
    }
};

GEMPEvent::GEMPEvent(Events type) : _type(type), _actions(std::make_unique<ActionMap>()) {
    if (IsKnownEvent(type)) {
        const RecordInfo& record = kRecords[static_cast<std::size_t>(type)];
        _recordType = record.Type;
        _nullRecord = record.NullRecord;
    }
}

GEMPEvent::~GEMPEvent() = default;

std::size_t GEMPEvent::ListenerCount() const {
    std::size_t count = 0;
    for (const auto& entry : *_actions) count += entry.second.size();
    return count;
}

GEMPEvent::ActionMap& GEMPEvent::Writable() {
    if (_walking > 0) {
        // A delivery holds a reference to the current table: keep it alive until the walk
        // ends and change a copy.
        auto copy = std::make_unique<ActionMap>(*_actions);
        _retired.push_back(std::exchange(_actions, std::move(copy)));
    }
    return *_actions;
}

void GEMPEvent::AddListener(int prior, const GEMPListener& act) {
    if (prior <= 0) {
        throw InvalidOperationError("Listener priority must be greater than or equal to 1");
    }
    Writable()[prior].push_back(act);
}

void GEMPEvent::RemoveListener(int prior, const GEMPListener& act) {
    auto found = _actions->find(prior);
    if (found == _actions->end()) return;
    const ListenerList& current = found->second;
    auto last = std::find(current.rbegin(), current.rend(), act);
    if (last == current.rend()) return;
    const auto index = static_cast<std::size_t>(std::distance(last, current.rend()) - 1);

    ActionMap& table = Writable();
    ListenerList& list = table[prior];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (list.empty()) table.erase(prior);
}

void GEMPEvent::Invoke(const EventPayload& data) {
    const void* argument = &data;
    if (_recordType) {
        argument = data.FindByType(*_recordType);
        if (!argument) {
            if (data) GEMP::LogWrongRecord(*this, data);
            argument = _nullRecord;
        }
    }
    // The table as it stands now; changes made by listeners go to a copy (see Writable).
    const ActionMap& snapshot = *_actions;
    WalkScope walk(*this);
    for (const auto& entry : snapshot) {
        for (const GEMPListener& listener : entry.second) {
            listener.Call(listener.Target, argument);
        }
    }
}

// --- GEMP state -----------------------------------------------------------------------------

struct GEMP::State {
    std::array<std::unique_ptr<GEMPEvent>, EventCount> EventList;
    std::unordered_map<const IEventBase*, ObjectMethods> InstanceMethods;
    std::map<int, Tmr> Timers;
    int Test = 0;
    // Tables dropped by ClearAllEvents while a delivery was walking them.
    std::vector<std::unique_ptr<GEMPEvent>> RetiredEvents;
};

GEMP::State& GEMP::Data() {
    // Never freed: objects destroyed during static destruction may still remove themselves.
    if (!_state) {
        _state = new State();
        _events = _state->EventList.data();
    }
    return *_state;
}

GEMPEvent& GEMP::EventFor(Events type) {
    std::unique_ptr<GEMPEvent>& slot = Data().EventList[static_cast<std::size_t>(type)];
    if (!slot) slot = std::make_unique<GEMPEvent>(type);
    return *slot;
}

const GEMPEvent* GEMP::FindEvent(Events type) {
    if (!_state || !IsKnownEvent(type)) return nullptr;
    return _state->EventList[static_cast<std::size_t>(type)].get();
}

// --- emitting -------------------------------------------------------------------------------

void GEMP::LogEmit(Events type) {
    LogSystem::Log(type);
}

// --- registration ---------------------------------------------------------------------------

void GEMP::AddAllInterfaceListeners(IEventBase* obj) {
    HandlerTargets targets;
    if (obj) {
        // Only the interfaces the object marked; dynamic_cast finds each one's address.
        for (int value = 0; value < EventCount; ++value) {
            if (!obj->_handledEvents.test(static_cast<std::size_t>(value))) continue;
            const HandlerBinding& binding = kHandlerBindings[value];
            if (!binding.Find) continue;
            if (void* target = binding.Find(obj))
                targets.Add(static_cast<Events>(value), target, nullptr);
        }
    }
    Register(obj, targets);
}

void GEMP::Register(IEventBase* obj, const HandlerTargets& targets) {
    if (!obj) {
        LogSystem::Log("GEMP: AddAllInterfaceListeners called without an object",
                       Importance::veryImportant, Kind::Error);
        return;
    }
    State& state = Data();
    if (state.InstanceMethods.contains(obj)) {
        // Registering twice would leave the first set of listeners without an owner entry,
        // and they would outlive the object.
        LogSystem::Log("GEMP: " + ObjectText(obj) +
                           " is registered already; the second registration is ignored",
                       Importance::veryImportant, Kind::Error);
        return;
    }

    ObjectMethods methods;
    try {
        for (std::size_t i = 0; i < targets.Count; ++i) {
            const HandlerTarget& found = targets.Items[i];
            const GEMPHandlerDeclaration declaration = obj->DeclareHandler(found.Event);
            if (!declaration.Subscribe) continue;
            if (methods.contains(found.Event)) {
                // The first binding is the one recorded; the second is not subscribed, so no
                // listener can outlive the object.
                std::string text =
                    "Error: Don't use one ENUM in several Interface Methods!!! Enum: {0}";
                text.replace(text.find("{0}"), 3, EventName(found.Event));
                LogSystem::Log(text, Importance::veryImportant, Kind::Error);
                continue;
            }
            const auto call = found.Call
                                  ? found.Call
                                  : kHandlerBindings[static_cast<std::size_t>(found.Event)].Call;
            const GEMPListener listener{found.Target, call, obj->_listenerSerial};
            EventFor(found.Event).AddListener(declaration.Priority, listener);
            methods.emplace(found.Event, ClassMethods{listener, declaration.Priority, true});
        }
    } catch (...) {
        // Undo the subscriptions made so far: the object is not entered, so nothing could
        // remove them later.
        RemoveSubscriptions(methods);
        throw;
    }
    state.InstanceMethods.emplace(obj, std::move(methods));
}

void GEMP::RemoveSubscriptions(const ObjectMethods& methods) {
    for (const auto& [type, method] : methods) {
        if (!method.SubScribe) continue;
        if (GEMPEvent* event = Data().EventList[static_cast<std::size_t>(type)].get()) {
            event->RemoveListener(method.Priority, method.Action);
        }
    }
}

void GEMP::RemoveAllInterfaceListeners(IEventBase* obj) {
    State& state = Data();
    auto found = state.InstanceMethods.find(obj);
    if (found == state.InstanceMethods.end()) {
        LogSystem::Log("You call remove all interface listners double" + ObjectText(obj),
                       Importance::veryImportant, Kind::Error);
        return;
    }
    const ObjectMethods methods = std::move(found->second);
    state.InstanceMethods.erase(found);
    RemoveSubscriptions(methods);
}

bool GEMP::IsRegistered(const IEventBase* obj) {
    return _state && _state->InstanceMethods.contains(obj);
}

void GEMP::ClearAllEvents() {
    State& state = Data();
    for (std::unique_ptr<GEMPEvent>& event : state.EventList) {
        if (!event) continue;
        // A delivery in progress may be walking this table: free it when deliveries end.
        if (_deliveryDepth > 0) {
            state.RetiredEvents.push_back(std::move(event));
            _cleanupPending = true;
        } else {
            event.reset();
        }
    }
    state.InstanceMethods.clear();
}

// --- lifetimes ------------------------------------------------------------------------------

void GEMP::ForgetDestroyed(IEventBase* obj) noexcept {
    if (!_state) return;
    auto found = _state->InstanceMethods.find(obj);
    if (found != _state->InstanceMethods.end()) {
        LogSystem::Log(
            "GEMP: an object was destroyed while still registered; its listeners were removed "
            "(objects must call RemoveAllInterfaceListeners when they are destroyed)",
            Importance::veryImportant, Kind::Error);
        const ObjectMethods methods = std::move(found->second);
        _state->InstanceMethods.erase(found);
        RemoveSubscriptions(methods);
    }
    if (_deliveryDepth > 0) SilenceInWalkedTables(obj->_listenerSerial);
}

namespace {
void SilentCall(void*, const void*) {}

void Silence(GEMPEvent::ActionMap& table, uint64_t serial) {
    for (auto& entry : table) {
        for (GEMPListener& listener : entry.second) {
            if (listener.Serial == serial) {
                listener.Target = nullptr;
                listener.Call = &SilentCall;
            }
        }
    }
}
}  // namespace

void GEMP::SilenceInWalkedTables(uint64_t serial) noexcept {
    // The object is being freed while deliveries may still reach it through the tables they
    // walk (it stays in them even after removing itself). Its entries there now call nothing;
    // the walk itself stays free of checks.
    auto silence = [serial](GEMPEvent& event) {
        if (event._walking == 0) return;
        Silence(*event._actions, serial);
        for (auto& table : event._retired) Silence(*table, serial);
    };
    for (auto& event : _state->EventList) {
        if (event) silence(*event);
    }
    for (auto& event : _state->RetiredEvents) silence(*event);
}

void GEMP::EndOfDeliveries() noexcept {
    _state->RetiredEvents.clear();
    _cleanupPending = false;
}

void GEMP::LogWrongRecord(const GEMPEvent& event, const EventPayload& data) {
    LogSystem::Log(std::string("GEMP: event ") + std::string(EventName(event.Type())) +
                       " carries " + data.TypeName() + " instead of " +
                       kRecords[static_cast<std::size_t>(event.Type())].Name +
                       "; its handlers receive null",
                   Importance::veryImportant, Kind::Error);
}

// --- delayed emits --------------------------------------------------------------------------

void GEMP::EmitDelayed(Events type, float timeInSec, EventPayload data) {
    State& state = Data();
    Tmr timer;
    timer.ElapseTime = timeInSec;
    timer.Callback = [type, data = std::move(data)] { GEMP::Emit(type, data); };
    state.Timers.insert_or_assign(state.Test, std::move(timer));
    // 32-bit counter that wraps instead of overflowing.
    state.Test = static_cast<int>(static_cast<uint32_t>(state.Test) + 1u);
}

std::size_t GEMP::PendingDelayedEmits() {
    return _state ? _state->Timers.size() : 0;
}

void GEMP::StepDelayedEmits() {
    State& state = Data();
    std::vector<int> due;
    for (auto& [key, timer] : state.Timers) {
        if (timer.ElapseTime > 0.f) {
            timer.ElapseTime -= 1.f;
        } else {
            due.push_back(key);
        }
    }
    // Fired after the walk: a callback may queue new delayed emits (first seen next step).
    for (int key : due) {
        auto found = state.Timers.find(key);
        if (found == state.Timers.end()) continue;
        std::function<void()> callback = std::move(found->second.Callback);
        state.Timers.erase(found);
        if (callback) callback();
    }
}

Routine GEMP::TimerCourutine() {
    while (true) {
        StepDelayedEmits();
        co_await Seconds{1.f};
    }
}
