// DesktopNotifications: libnotify on a worker thread that owns every call into it.
#include "platform/sdl/DesktopNotifications.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <utility>

#include "platform/Log.h"

// Shows notifications from a worker thread, which takes them from a list shared with the calling
// thread. Scheduling fills a private queue without locking; CompleteSheduling moves it into the
// pending list under the mutex and wakes the worker. Run sleeps until the earliest fire time, then
// shows what is due with the mutex released. Shown handles are kept so that a later cancel can
// close them.
struct DesktopNotifications::Shown {
    NotifyNotification* Notification = nullptr;
    ~Shown() {
        if (Notification) g_object_unref(Notification);
    }
};

// The thread starts inside the initializer list and uses the other members at once, so _worker
// must stay the last member declared.
DesktopNotifications::DesktopNotifications(std::string appName)
    : _appName(std::move(appName)), _worker([this] { Run(); }) {}

DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    // The worker finishes a batch it has already taken before it sees the stop flag; entries still
    // pending are dropped.
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void DesktopNotifications::SheduleLocalNotification(const NotificationSO& notification) {
    // A negative delay counts as zero, so the entry is due as soon as it is handed over.
    const auto delay = std::chrono::seconds(std::max<int64_t>(notification.TotalDelaySeconds(), 0));
    _queue.push_back({notification.Title, notification.Message, Clock::now() + delay});
}

void DesktopNotifications::CloseAllLocalNotifications() {
    _queue.clear();
    {
        std::lock_guard lock(_mutex);
        _pending.clear();
        // The worker owns the shown handles, so this thread leaves a request instead of closing
        // them itself.
        _closeRequested = true;
    }
    _wake.notify_all();
}

Routine DesktopNotifications::Init(std::function<void()> callback) {
    // The worker connects to the service when it starts; the channel needs nothing more.
    co_await NextFrame{};
    if (callback) callback();
}

void DesktopNotifications::CompleteSheduling() {
    {
        std::lock_guard lock(_mutex);
        for (Pending& pending : _queue) _pending.push_back(std::move(pending));
    }
    _queue.clear();
    _wake.notify_all();
}

int DesktopNotifications::ShownCount() const {
    std::lock_guard lock(_mutex);
    return _shownCount;
}

int DesktopNotifications::PendingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_pending.size());
}

void DesktopNotifications::Run() {
    if (!notify_init(_appName.c_str())) {
        _serviceUsable = false;
        PlatformLog::Write(LogLevel::Warning,
                           "Notifications: the desktop notification service cannot be reached; "
                           "none will be shown");
    }
    std::unique_lock lock(_mutex);
    while (!_stop) {
        // Checked before due entries, so a batch shown while the cancel arrived is closed, and
        // entries handed over after the cancel are not shown first and then withdrawn.
        if (_closeRequested) {
            _closeRequested = false;
            lock.unlock();
            CloseShown();
            lock.lock();
            continue;
        }
        const Clock::time_point now = Clock::now();
        // Moves due entries to the front in hand-over order: with fire times 5, 20, 3 at time 10
        // the list becomes 5, 3, 20 and due points at 20.
        auto due = std::stable_partition(_pending.begin(), _pending.end(),
                                         [now](const Pending& p) { return p.FireAt <= now; });
        if (due != _pending.begin()) {
            std::vector<Pending> show(std::make_move_iterator(_pending.begin()),
                                      std::make_move_iterator(due));
            _pending.erase(_pending.begin(), due);
            // ShowNow locks the same non-recursive mutex to count, so holding it here would
            // deadlock.
            lock.unlock();
            for (const Pending& pending : show) ShowNow(pending);
            lock.lock();
            continue;
        }
        if (_pending.empty()) {
            _wake.wait(lock);
        } else {
            const auto next = std::min_element(
                _pending.begin(), _pending.end(),
                [](const Pending& a, const Pending& b) { return a.FireAt < b.FireAt; });
            // The wait needs no predicate: after any wake, spurious ones included, the loop tests
            // everything again.
            _wake.wait_until(lock, next->FireAt);
        }
    }
    lock.unlock();
    // What was shown stays on the desktop for the player to read; ours are only released.
    _shown.clear();
    // The handles are released before libnotify is shut down.
    if (notify_is_initted()) notify_uninit();
}

void DesktopNotifications::ShowNow(const Pending& pending) {
    if (!_serviceUsable) return;
    auto shown = std::make_unique<Shown>();
    shown->Notification = notify_notification_new(pending.Title.c_str(), pending.Message.c_str(),
                                                  "dialog-information");
    if (!shown->Notification) return;
    notify_notification_set_urgency(shown->Notification, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    if (!notify_notification_show(shown->Notification, &error)) {
        if (!_warned) {
            PlatformLog::Write(LogLevel::Warning,
                               std::string("Notifications: the desktop refused a notification (") +
                                   (error ? error->message : "no reason given") +
                                   "); later ones are tried as well");
            _warned = true;
        }
        if (error) g_error_free(error);
        return;
    }
    _shown.push_back(std::move(shown));
    std::lock_guard lock(_mutex);
    ++_shownCount;
}

void DesktopNotifications::CloseShown() {
    for (const auto& shown : _shown) {
        GError* error = nullptr;
        if (!notify_notification_close(shown->Notification, &error) && error) g_error_free(error);
    }
    _shown.clear();
}
