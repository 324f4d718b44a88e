// The installed notification scheduler, and the neutral one used without it.
#include "platform/Notification.h"

#include "platform/Log.h"

namespace {

// Holds the pointer to the scheduler in use and falls back to a neutral object that logs schedule
// requests, so Current() yields a usable reference even before Install.
class NeutralNotifications final : public INotification {
public:
    void SheduleLocalNotification(const NotificationSO& notification) override {
        PlatformLog::Write(LogLevel::Info, "Notifications: no scheduler here; \"" +
                                               notification.Title + "\" is not shown");
    }
    void CloseAllLocalNotifications() override {}
    Routine Init(std::function<void()> callback) override {
        // The callback waits for a later frame even though nothing here needs readying.
        co_await NextFrame{};
        if (callback) callback();
    }
    void CompleteSheduling() override {}
};

NeutralNotifications g_neutral;
INotification* g_installed = nullptr;

}  // namespace

namespace Notifications {

INotification& Current() {
    return g_installed ? *g_installed : g_neutral;
}

// Only the pointer is kept, so a scheduler must be uninstalled with null before it is destroyed.
void Install(INotification* scheduler) {
    g_installed = scheduler;
}

}  // namespace Notifications
