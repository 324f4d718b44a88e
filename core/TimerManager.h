// The timer service: emits an event of the sender's choice after a delay, with optional
// progress ticks. It is also the hand-over from other threads (the advertising service's
// callbacks) to the main loop: PostSetTimer may be called from any thread, and every timer's
// event is emitted from the frame walk on the main loop.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class TimerManager : public Component, public ISetTimer, public IRemoveTimer {
public:
    using TimersType = ::TimersType;

    struct Timer {
        int Id = 0;
        float StartTime = 0.f;
        float FinishTime = 0.f;
        float TriggeredTime = 0.f;         // tick interval; 0 or less: no ticks
        float CurrentTriggeredTime = 0.f;  // time gathered towards the next tick
        Events Event{};
        EventPayload data;
        bool Removed = false;  // taken out during a walk; dropped when the walk ends
    };

    // The service's clock in seconds: 0 at first, advanced by the frame time every frame.
    static inline float CurrentTime = 0.f;

    // Queues a SetTimer request from any thread; the main loop adds it at the start of the
    // service's next frame, exactly as if SetTimer had been emitted there.
    static void PostSetTimer(std::shared_ptr<SetTimer_Message> message);

    void I_SetTimer(const std::shared_ptr<SetTimer_Message>& data) override;
    void I_RemoveTimer(const std::shared_ptr<RemoveTimer_Message>& data) override;

    const std::vector<Timer>& Timers() const { return _timers; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static float Progress(const Timer& timer);
    void AddPosted();

    std::vector<Timer> _timers;
    int _lastTimerId = 0;
    bool _walking = false;

    static inline std::mutex _postedMutex;
    static inline std::vector<std::shared_ptr<SetTimer_Message>> _posted;
};
