// NotificationManager: what is scheduled when the game is left, and the withdrawal on return.
#include "services/NotificationManager.h"

#include "data/DataManager.h"
#include "platform/Clock.h"
#include "services/ADManager.h"

INotification& NotificationManager::Executer() {
    return _notificationExecuter ? *_notificationExecuter : Notifications::Current();
}

void NotificationManager::Awake() {
    // Whatever the game scheduled before it was last left goes once it runs again.
    StartCoroutine(Executer().Init([this] { Executer().CloseAllLocalNotifications(); }));
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused && !ADManager::WatchingNow()) {
        SheduleNotifications();
        SheduleFreeAuctionNotifications();
        Executer().CompleteSheduling();
        return;
    }
    // Back in the game, or only an advertisement in front of it.
    Executer().CloseAllLocalNotifications();
}

void NotificationManager::SheduleNotifications() {
    Executer().CloseAllLocalNotifications();
    for (const NotificationSO& reminder : GameExitNotifications)
        Executer().SheduleLocalNotification(reminder);
}

void NotificationManager::SheduleFreeAuctionNotifications() {
    const int64_t now = Clock::UtcNowSeconds();
    const BaseDataObject& data = DataManager::BaseData();
    // The sales in progress, in the order they are saved (the map is what the save is made of).
    for (const auto& [modelId, sale] : DataManager::PlayerData().AuctionModelsData) {
        // A sale whose tier is gone cannot end on time; the free auction clears it.
        const auto* tier = data.AuctionTiers.Find(sale.TierId);
        if (!tier || !*tier) continue;
        const int64_t remaining = sale.StartTime + static_cast<int64_t>((*tier)->SaleTime) - now;
        if (remaining <= 0) continue;
        NotificationSO notification = FreeAuctionNotificationReference;
        notification.DelayHours = static_cast<int32_t>(remaining / 3600);
        notification.DelayMinutes = static_cast<int32_t>(remaining % 3600 / 60);
        notification.DelaySeconds = static_cast<int32_t>(remaining % 60);
        Executer().SheduleLocalNotification(notification);
    }
}
