// The timer service's frame walk and its thread-safe inbox.
#include "core/TimerManager.h"

#include <algorithm>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/World.h"

// Turns timer requests into delayed emits, keeping the running timers in one list. A request
// arrives as an emitted event or through this static queue, which a mutex guards and Update
// empties first, so both ways end in I_SetTimer. Update then advances the clock and walks the
// list, emitting ticks and due events; finished timers are marked during the walk and erased after
// it.
void TimerManager::PostSetTimer(std::shared_ptr<SetTimer_Message> message) {
    if (!message) return;
    std::lock_guard lock(_postedMutex);
    _posted.push_back(std::move(message));
}

void TimerManager::Awake() {
    _timers.clear();
    GEMP::AddAllInterfaceListeners(this);
}

void TimerManager::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

float TimerManager::Progress(const Timer& timer) {
    const float span = timer.FinishTime - timer.StartTime;
    // A delay of zero or less counts as complete, which also avoids dividing by zero.
    if (span <= 0.f) return 1.f;
    return std::clamp((CurrentTime - timer.StartTime) / span, 0.f, 1.f);
}

void TimerManager::I_SetTimer(const std::shared_ptr<SetTimer_Message>& data) {
    if (!data) {
        LogSystem::Log("SetTimer without a message: no timer was added",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    Timer timer;
    timer.Id = ++_lastTimerId;
    timer.StartTime = CurrentTime;
    timer.FinishTime = CurrentTime + data->DelayTime;
    timer.TriggeredTime = data->TriggeredTime;
    timer.Event = data->Event;
    timer.data = data->data;
    const int id = timer.Id;
    const bool ticks = timer.TriggeredTime > 0.f;
    _timers.push_back(std::move(timer));

    // The timer is already in the list, so a handler can remove it by the id it receives here.
    GEMP::Emit(Events::TimerAdded, std::make_shared<TimerAdded_Message>(id, data->TimerType));
    if (ticks) GEMP::Emit(Events::TimerTick, std::make_shared<TimerTick_Message>(id, 0.f));
}

void TimerManager::I_RemoveTimer(const std::shared_ptr<RemoveTimer_Message>& data) {
    if (!data) return;
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer& timer = _timers[i];
        if (timer.Removed || timer.Id != data->TimerId) continue;
        // Erasing during the walk would shift later timers under Update's index and leave its
        // stored count too large, so the timer is only marked.
        if (_walking) {
            timer.Removed = true;
        } else {
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void TimerManager::AddPosted() {
    std::vector<std::shared_ptr<SetTimer_Message>> posted;
    {
        std::lock_guard lock(_postedMutex);
        // The swap keeps the lock short and lets I_SetTimer emit without it; a handler that called
        // PostSetTimer under the lock would lock the same mutex twice.
        posted.swap(_posted);
    }
    for (const auto& message : posted) I_SetTimer(message);
}

void TimerManager::Update() {
    // Posted timers join before the clock moves and the count is taken, so one with a delay of 0
    // fires in this same frame.
    AddPosted();
    const float dt = GetWorld().DeltaTime();
    CurrentTime += dt;

    // Timers set while the walk runs (by the events it emits) are first seen next frame.
    _walking = true;
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_timers[i].Removed) continue;
        if (_timers[i].FinishTime <= CurrentTime) {
            // Copy what is needed: emitting may append to the list and move its elements.
            const int id = _timers[i].Id;
            const bool ticks = _timers[i].TriggeredTime > 0.f;
            const Events event = _timers[i].Event;
            EventPayload data = _timers[i].data;
            // Marked before the emits, so a handler that removes this id finds nothing, and the
            // event still goes out after the final tick.
            _timers[i].Removed = true;
            if (ticks) GEMP::Emit(Events::TimerTick, std::make_shared<TimerTick_Message>(id, 1.f));
            GEMP::Emit(event, std::move(data));
        } else if (_timers[i].TriggeredTime > 0.f) {
            Timer& timer = _timers[i];
            // The gathered time is tested before this frame's is added, and a tick resets it to 0
            // without carrying the surplus. With an interval of 1 s and frames of 0.4 s, three
            // frames gather 1.2 and the fourth ticks.
            if (timer.CurrentTriggeredTime >= timer.TriggeredTime) {
                timer.CurrentTriggeredTime = 0.f;
                const int id = timer.Id;
                const float progress = Progress(timer);
                GEMP::Emit(Events::TimerTick, std::make_shared<TimerTick_Message>(id, progress));
            } else {
                timer.CurrentTriggeredTime += dt;
            }
        }
    }
    _walking = false;
    _timers.erase(
        std::remove_if(_timers.begin(), _timers.end(), [](const Timer& t) { return t.Removed; }),
        _timers.end());
}
