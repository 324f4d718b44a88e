// The headless notification scheduler: no device, so every notification handed over is kept
// in a journal — in memory for tests and the bot, and as one JSON line per event in
// "notifications.jsonl" in the data directory ({"Event": "send", "Title", "Message", "FireAt"}
// with FireAt in UTC seconds, or {"Event": "cancel all", "At"}).
// Supports: scheduling, cancelling, the queue of one exit. Limitations: nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Notification.h"

class NotificationJournal final : public INotification {
public:
    struct Entry {
        std::string Title;
        std::string Message;
        int64_t FireAt = 0;  // UTC seconds
    };

    // `fileName` under the data directory; empty: memory only.
    explicit NotificationJournal(std::string fileName = "notifications.jsonl");

    void SheduleLocalNotification(const NotificationSO& notification) override;
    void CloseAllLocalNotifications() override;
    Routine Init(std::function<void()> callback) override;
    void CompleteSheduling() override;

    // Sent and not cancelled since, in order.
    const std::vector<Entry>& Scheduled() const { return _scheduled; }
    // Everything ever sent, in order.
    const std::vector<Entry>& Sent() const { return _sent; }
    int CancelCount() const { return _cancels; }

private:
    void Append(const std::string& line) const;

    std::string _fileName;
    std::vector<Entry> _queue;
    std::vector<Entry> _scheduled;
    std::vector<Entry> _sent;
    int _cancels = 0;
};
