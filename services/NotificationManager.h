// Local notifications as the game uses them: when the player leaves (the app is paused), the
// exit reminders and one notification per running free-auction sale, timed for the moment the
// sale ends; when the player comes back, every notification of the game is withdrawn. It talks
// to the device through the installed INotification (platform/Notification.h). One lives in
// the scene; its templates are authored in content/NotificationsContent.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Notification.h"

class NotificationManager : public Component {
public:
    // Scheduled on every exit, in order.
    std::vector<NotificationSO> GameExitNotifications;
    // Copied for each running sale, with the time left as its delay.
    NotificationSO FreeAuctionNotificationReference;

    // The exit reminders (after withdrawing everything of the game).
    void SheduleNotifications();
    // One notification per running sale, in the order of the saved sales.
    void SheduleFreeAuctionNotifications();

    // Uses `scheduler` in place of the installed one (tests). Not owned.
    void SetExecuter(INotification* scheduler) { _notificationExecuter = scheduler; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    INotification& Executer();

    INotification* _notificationExecuter = nullptr;
};
