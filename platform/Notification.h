// Local notifications: messages the device shows the player later, while the game is in the
// background or closed ("your sale has ended"). The game describes each one with a
// NotificationSO; an INotification hands them to the device. The app installs the one that
// works here (the desktop's notification service, or the headless journal); without one,
// Notifications::Current() is a neutral scheduler that only logs.
//
// Threads: every operation is called on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Routine.h"

// One authored notification: its texts and how long after scheduling it fires.
struct NotificationSO {
    enum class NotificationRepeat : int { None = 0, EveryMinute = 1 };

    std::string Title = "Demo Repeat Notification";
    std::string SubTitle = "Demo Repeat Notification Subtitle";  // carried, not shown
    std::string Message = "Demo repeat notification message";
    std::string CategoryId;  // carried, not used
    int32_t DelayHours = 0;
    int32_t DelayMinutes = 0;
    int32_t DelaySeconds = 25;
    NotificationRepeat RepeatType = NotificationRepeat::EveryMinute;  // carried, not used

    // The whole delay in seconds (negative parts count as given).
    int64_t TotalDelaySeconds() const {
        return static_cast<int64_t>(DelayHours) * 3600 + static_cast<int64_t>(DelayMinutes) * 60 +
               DelaySeconds;
    }
};

class INotification {
public:
    virtual ~INotification() = default;

    // The notification manager, while the game is being left: prepares one notification that
    // fires `notification`'s delays from now. Nothing reaches the device until CompleteSheduling.
    virtual void SheduleLocalNotification(const NotificationSO& notification) = 0;
    // The notification manager, once after start-up, on every return to the game and when the
    // game is left during an advertisement: withdraws every notification of the game, shown or
    // still to come, and drops what was prepared.
    virtual void CloseAllLocalNotifications() = 0;
    // The notification manager, when it comes to life (run as a routine on it): readies the
    // device's channel, then calls `callback` on a later frame.
    virtual Routine Init(std::function<void()> callback) = 0;
    // The notification manager, after the scheduling calls of one exit: hands every prepared
    // notification to the device, in order; the queue is then empty.
    virtual void CompleteSheduling() = 0;
};

namespace Notifications {

// The scheduler in use: the installed one, or a neutral one that logs and forgets.
INotification& Current();
// The app installs its scheduler at start-up (null: the neutral one again). Not owned.
void Install(INotification* scheduler);

}  // namespace Notifications
