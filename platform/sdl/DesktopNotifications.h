// Local notifications on a desktop: the session's notification service over D-Bus, through
// libnotify.
// Supports: notifications handed over while the game is paused or minimised are shown at their
// time (a worker thread waits for each and shows it); CloseAllLocalNotifications withdraws the
// shown ones from the desktop and drops those still to come.
// Limitations: a desktop has no service that shows a notification after the program has ended,
// so those still to come when the game quits are dropped. Without a notification service (no
// session bus, as in the offscreen mode) every call is logged once and does nothing else.
// Settings: the application name the desktop shows ("Glasswright").
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Notification.h"

class DesktopNotifications final : public INotification {
public:
    explicit DesktopNotifications(std::string appName = "Glasswright");
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void SheduleLocalNotification(const NotificationSO& notification) override;
    void CloseAllLocalNotifications() override;
    Routine Init(std::function<void()> callback) override;
    void CompleteSheduling() override;

    // --- read-outs (tests) ---
    // Notifications the service accepted so far.
    int ShownCount() const;
    // Waiting for their time.
    int PendingCount() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string Title;
        std::string Message;
        Clock::time_point FireAt;
    };
    struct Shown;

    void Run();
    void ShowNow(const Pending& pending);
    void CloseShown();

    std::string _appName;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Pending> _queue;    // prepared during this exit (main loop only)
    std::vector<Pending> _pending;  // handed over, waiting for their time
    bool _closeRequested = false;
    bool _stop = false;
    int _shownCount = 0;
    std::vector<std::unique_ptr<Shown>> _shown;  // the worker's only
    bool _serviceUsable = true;                  // the worker's only
    bool _warned = false;                        // the worker's only
    std::thread _worker;
};
