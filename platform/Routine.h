// Routines: C++20 coroutines that a component runs across frames.
//
//   Routine Blink(Component& self) {
//       while (true) {
//           Toggle();
//           co_await Seconds{0.5f};   // resumes after half a second of game time
//       }
//   }
//   handle = StartCoroutine(Blink(*this));
//
// Waits: `co_await NextFrame{}` resumes on the following frame, `co_await Seconds{t}` on the
// first frame at least t seconds of game time later, `co_await WaitUntil{pred}` on the first
// frame pred() holds, and `co_await OtherRoutine()` runs another routine to its end as a nested
// step. The first step of a routine runs at once, inside StartCoroutine. Routines resume after
// the frame's Updates, in the order they were started; one started during a frame is first
// resumed on a later frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Component;
struct RoutineEntry;

struct NextFrame {};
struct Seconds {
    float Value = 0.f;
};
struct WaitUntil {
    std::function<bool()> Condition;
};

// Names a started routine so it can be stopped; an empty handle names nothing.
struct RoutineHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineEntry* Entry;
        int Kind;
        float SecondsToWait;
        std::function<bool()> Condition;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* Entry = nullptr;
        std::coroutine_handle<> Continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(NextFrame) { return {Entry, 0, 0.f, {}}; }
        WaitAwaiter await_transform(Seconds s) { return {Entry, 1, s.Value, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {Entry, 2, 0.f, std::move(w.Condition)}; }
        Routine&& await_transform(Routine&& nested) { return std::move(nested); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    // Awaiting a routine from another runs it as a nested step (see above).
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    Handle _handle;
};

// One started routine, owned by the scheduler.
struct RoutineEntry {
    enum class Wait { None, Frame, Time, Until };

    uint64_t Id = 0;
    Component* Owner = nullptr;
    Routine::Handle Root;
    std::coroutine_handle<> Current;  // the innermost running routine of a nested chain
    Wait Kind = Wait::None;
    int64_t ResumeFrame = 0;
    double ResumeTime = 0.0;
    std::function<bool()> Condition;
    bool Running = false;
    bool Finished = false;
    bool Stopped = false;
};

// Runs every routine of a World. Owned by the World; components reach it through it.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts `routine` for `owner` (may be null for routines of static facilities); its first
    // step runs now.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    // Resumes the routines whose wait is over. Called once a frame by the World.
    void Tick(int64_t frame, double time);
    size_t Count() const;
    bool IsRunning(RoutineHandle handle) const;

    // The frame and time the waits measure from; set by the World before each frame's work.
    int64_t CurrentFrame = 0;
    double CurrentTime = 0.0;

private:
    void Resume(RoutineEntry& entry);
    void Destroy(RoutineEntry& entry);
    void Sweep();

    std::vector<std::unique_ptr<RoutineEntry>> _entries;
    uint64_t _nextId = 1;
    int _ticking = 0;
};
