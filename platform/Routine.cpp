// The routine scheduler: resumes coroutines whose waits are over, in start order.
#include "platform/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/Log.h"

namespace {
// Awaiters hold no scheduler, so they read the current frame and time through this pointer.
RoutineScheduler* g_activeScheduler = nullptr;  // set while a scheduler resumes a routine
}

// Writes the wait into the entry, where Tick reads it; control then returns to Resume. Kind is the
// number set by the matching await_transform. A routine without an entry records nothing.
void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    if (!Entry) return;
    RoutineScheduler* scheduler = g_activeScheduler;
    const int64_t frame = scheduler ? scheduler->CurrentFrame : 0;
    const double time = scheduler ? scheduler->CurrentTime : 0.0;
    switch (Kind) {
        case 0:
            Entry->Kind = RoutineEntry::Wait::Frame;
            Entry->ResumeFrame = frame + 1;
            break;
        case 1:
            Entry->Kind = RoutineEntry::Wait::Time;
            // Even a timed wait needs a later frame, so Seconds{0} does not resume within the same
            // frame.
            Entry->ResumeFrame = frame + 1;
            Entry->ResumeTime = time + static_cast<double>(SecondsToWait);
            break;
        default:
            Entry->Kind = RoutineEntry::Wait::Until;
            Entry->ResumeFrame = frame + 1;
            Entry->Condition = std::move(Condition);
            break;
    }
}

// A finished nested routine makes its parent current again and passes control straight to it,
// within the same step. A finished root has no continuation: it marks the entry, and the no-op
// handle returns control to Resume, which frees the frame.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.Continuation) {
        if (promise.Entry) promise.Entry->Current = promise.Continuation;
        return promise.Continuation;
    }
    if (promise.Entry) promise.Entry->Finished = true;
    return std::noop_coroutine();
}

// The bare rethrow recovers the exception's type to read its message. The coroutine then goes on
// to its final suspend, so a nested routine that threw counts as finished and its parent
// continues.
void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    PlatformLog::Write(LogLevel::Error, "A routine stopped on an exception: " + what);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// The child takes over the parent's entry before it runs, because its own waits copy that pointer.
// Current moves to the child so that Tick resumes the innermost routine, and returning the handle
// starts it at once.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = _handle.promise();
    child.Entry = parent.promise().Entry;
    child.Continuation = parent;
    if (child.Entry) child.Entry->Current = _handle;
    return _handle;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : _entries) Destroy(*entry);
}

// Ownership of the coroutine frame passes from `routine` to the entry. An empty routine gives an
// empty handle.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->Id = _nextId++;
    entry->Owner = owner;
    entry->Root = root;
    entry->Current = root;
    // Waits set during the first step count from the current frame.
    entry->ResumeFrame = CurrentFrame + 1;
    root.promise().Entry = entry.get();
    // The entry is on the heap, so this reference survives if the first step starts other routines
    // and the vector grows.
    RoutineEntry& ref = *entry;
    _entries.push_back(std::move(entry));
    const RoutineHandle handle{ref.Id};
    Resume(ref);
    if (_ticking == 0) Sweep();
    return handle;
}

// The wait is reset before the step, which then records the next one. Calls can nest when a
// routine starts another, so the previous scheduler is put back afterwards.
void RoutineScheduler::Resume(RoutineEntry& entry) {
    RoutineScheduler* previous = g_activeScheduler;
    g_activeScheduler = this;
    entry.Running = true;
    entry.Kind = RoutineEntry::Wait::None;
    entry.Current.resume();
    entry.Running = false;
    g_activeScheduler = previous;
    if (entry.Finished || entry.Stopped) Destroy(entry);
}

// A coroutine cannot be destroyed while it is executing, so a routine that stops itself is only
// marked; Resume calls here again once the step returns. Root is cleared before destroy() so that
// a call made from the frame's destructors finds nothing left to free.
void RoutineScheduler::Destroy(RoutineEntry& entry) {
    entry.Stopped = true;
    if (entry.Running || !entry.Root) return;  // finished off after its step returns
    Routine::Handle root = entry.Root;
    entry.Root = {};
    entry.Current = {};
    root.destroy();  // nested routines are owned by their parent's frame and go with it
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& entry : _entries) {
        if (entry->Id == handle.Id && !entry->Stopped) {
            Destroy(*entry);
            break;
        }
    }
    if (_ticking == 0) Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& entry : _entries) {
        if (entry->Owner == owner && !entry->Stopped) Destroy(*entry);
    }
    if (_ticking == 0) Sweep();
}

void RoutineScheduler::Tick(int64_t frame, double time) {
    CurrentFrame = frame;
    CurrentTime = time;
    ++_ticking;
    // Tick walks by index, and entries are not erased while _ticking is above zero, so starting or
    // stopping routines during a step shifts nothing.
    const size_t count = _entries.size();  // routines started now wait for a later frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *_entries[i];
        if (entry.Stopped || entry.Finished || entry.Running || !entry.Root) continue;
        if (frame < entry.ResumeFrame) continue;
        bool ready = false;
        switch (entry.Kind) {
            case RoutineEntry::Wait::None:
            case RoutineEntry::Wait::Frame:
                ready = true;
                break;
            case RoutineEntry::Wait::Time:
                // The small margin absorbs rounding in summed times: a wait until 1.5 is over at
                // 1.4999995.
                ready = time + 1e-6 >= entry.ResumeTime;
                break;
            case RoutineEntry::Wait::Until:
                // An empty condition counts as met, since calling an empty std::function would
                // throw.
                ready = !entry.Condition || entry.Condition();
                break;
        }
        if (ready) Resume(entry);
    }
    --_ticking;
    Sweep();
}

// A stopped entry that still has its Root is in the middle of a step, and Resume needs it
// afterwards, so it stays.
void RoutineScheduler::Sweep() {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const std::unique_ptr<RoutineEntry>& e) {
                                      return e->Stopped && !e->Root;
                                  }),
                   _entries.end());
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& entry : _entries) {
        if (!entry->Stopped) ++n;
    }
    return n;
}

// Ids only count up, so an old handle does not match a newer routine; a swept entry reads as not
// running.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& entry : _entries) {
        if (entry->Id == handle.Id) return !entry->Stopped;
    }
    return false;
}
