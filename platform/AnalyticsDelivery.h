// The analytics services of this machine: both analytics interfaces implemented by one
// delivery that turns every call into a record, writes it to the journal (analytics.jsonl in
// the data directory) and, when the build names a collector (AnalyticsUrl), sends it there.
//
// Threads: the interface calls run on the main loop and only queue the record (no file or
// network work, no waiting). A worker thread writes the journal every FlushInterval and
// feeds the collector; Flush() (on pause and quit) has it write everything queued so far.
//
// Identity: an install id, random and made on first start, kept in "analytics-id" in the data
// directory; a session id, random per start. Nothing personal is recorded or sent, and the
// game's own random source is never used (a run with a seed plays the same with or without
// analytics).
//
// Files in the data directory:
//   analytics.jsonl, analytics.1.jsonl   the journal and its rotated predecessor
//   analytics-outbox.jsonl               events not yet accepted by the collector
//   analytics-id                         the install id
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Component.h"

// One analytics call, as the worker formats it.
struct AnalyticsRecord {
    int64_t Time = 0;          // seconds since 1970 UTC, when the call was made
    const char* Service = "";  // "product", "social" or "crash"
    const char* Call = "";     // the operation ("NewDesignEvent", "LogAppEvent", ...)
    std::string Event;         // the collector's event name (identifier or app-event name)
    std::vector<std::pair<const char*, AnalyticsParameter>> Fields;  // the call's arguments
    bool HasParameters = false;  // an app event's parameter map was given
    AnalyticsParameters Parameters;
};

class AnalyticsDelivery final {
public:
    struct Settings {
        bool Enabled = false;      // the app turns it on unless "--analytics off"
        std::string CollectorUrl;  // empty: journal only (the build setting AnalyticsUrl)
        std::string CollectorKey;  // the build setting AnalyticsKey
        std::chrono::milliseconds FlushInterval{2000};
        std::size_t JournalMaxBytes = 4 * 1024 * 1024;
        std::size_t BatchSize = 50;
        std::chrono::milliseconds BatchDelay{10000};
        std::size_t MaxQueued = 5000;
        std::chrono::milliseconds RetryFirst{5000};
        std::chrono::milliseconds RetryLongest{300000};
    };

    // File names in the data directory.
    static constexpr const char* JournalFile = "analytics.jsonl";
    static constexpr const char* RotatedJournalFile = "analytics.1.jsonl";
    static constexpr const char* OutboxFile = "analytics-outbox.jsonl";
    static constexpr const char* InstallIdFile = "analytics-id";

    // The settings each delivery starts with (collector from the build settings, disabled).
    static Settings& Defaults();
    static void ResetDefaults();
    // Applies one "--analytics" option to Defaults(): "on" or "off". Anything else returns
    // false with a message in `*error`. Called by the app before the scene is built.
    static bool Configure(const std::string& option, std::string* error);

    // Starts the worker on the files of `dataDirectory` and installs both services.
    AnalyticsDelivery(Settings settings, std::string dataDirectory);
    // Writes what is queued, saves the outbox, stops the worker and uninstalls the services.
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    // The running delivery, or null. Read by the crash reporter.
    static AnalyticsDelivery* Current();

    // Has the worker write every record queued so far (journal and outbox) and waits for it,
    // at most a few seconds. Called on pause and quit.
    void Flush();
    // Records one report that is not a service call (a crash report): journal and collector.
    void SendReport(const std::string& eventName, AnalyticsParameters properties);

    bool HasCollector() const { return !_settings.CollectorUrl.empty(); }
    const std::string& InstallId() const { return _installId; }
    const std::string& SessionId() const { return _sessionId; }
    // The two services this delivery implements (installed while it runs).
    ProductAnalyticsSdk& Product();
    AppEventLog& AppEvents();

    // The journal line and the collector event of a record (the worker's formatting).
    std::string JournalLine(const AnalyticsRecord& record) const;
    std::string CollectorEvent(const AnalyticsRecord& record) const;

    // Queues a record for the worker. Main loop; takes the lock for a moment.
    void Queue(AnalyticsRecord record);

private:
    class ProductService;
    class SocialService;

    void Run();

    Settings _settings;
    std::string _dataDirectory;
    std::string _installId;
    std::string _sessionId;
    std::unique_ptr<ProductService> _product;
    std::unique_ptr<SocialService> _social;

    std::mutex _mutex;  // guards everything below
    std::condition_variable _wake;
    std::condition_variable _flushed;
    std::vector<AnalyticsRecord> _pending;
    uint64_t _flushRequested = 0;
    uint64_t _flushDone = 0;
    bool _stop = false;
    std::thread _worker;
};

// The scene's analytics services: starts a delivery from AnalyticsDelivery::Defaults() when
// it comes to life (if enabled), flushes it on pause and quit, stops it when destroyed.
class AnalyticsServices final : public Component {
public:
    AnalyticsDelivery* Delivery() const { return _delivery.get(); }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AnalyticsDelivery> _delivery;
};
