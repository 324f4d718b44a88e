// NotificationJournal: notifications kept as a journal instead of shown.
#include "platform/headless/NotificationJournal.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Storage.h"

// Keeps notifications in three lists: entries wait in the queue until CompleteSheduling writes
// them to the file and moves them to the scheduled and sent lists. A cancel empties the first two
// but leaves the sent history. Queued entries are lost unless CompleteSheduling follows.
NotificationJournal::NotificationJournal(std::string fileName) : _fileName(std::move(fileName)) {}

void NotificationJournal::SheduleLocalNotification(const NotificationSO& notification) {
    // The fire time is fixed here, not at hand-over: at clock 1000 with a delay of 60 it is 1060,
    // however late CompleteSheduling runs.
    _queue.push_back({notification.Title, notification.Message,
                      Clock::UtcNowSeconds() + notification.TotalDelaySeconds()});
}

void NotificationJournal::CloseAllLocalNotifications() {
    _queue.clear();
    _scheduled.clear();
    ++_cancels;
    Append(nlohmann::json{{"Event", "cancel all"}, {"At", Clock::UtcNowSeconds()}}.dump());
}

Routine NotificationJournal::Init(std::function<void()> callback) {
    co_await NextFrame{};
    if (callback) callback();
}

void NotificationJournal::CompleteSheduling() {
    for (Entry& entry : _queue) {
        Append(nlohmann::json{{"Event", "send"},
                              {"Title", entry.Title},
                              {"Message", entry.Message},
                              {"FireAt", entry.FireAt}}
                   .dump());
        _scheduled.push_back(entry);
        // Moving from the entry must come last, since the journal line and the scheduled copy
        // still need its strings.
        _sent.push_back(std::move(entry));
    }
    _queue.clear();
}

void NotificationJournal::Append(const std::string& line) const {
    if (_fileName.empty() || Storage::DataDirectory().empty()) return;
    std::ofstream out(Storage::DataPath(_fileName), std::ios::app | std::ios::binary);
    if (!out) {
        PlatformLog::Write(LogLevel::Warning,
                           "Notifications: the journal cannot be written; it is kept in memory");
        return;
    }
    out << line << '\n';
}
