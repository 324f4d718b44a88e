// The analytics delivery: records from the main loop, a worker that writes the journal and
// feeds the collector, the install and session ids, and the scene component that runs it.
#include "platform/AnalyticsDelivery.h"

#include <openssl/rand.h>

#include <BuildSettings.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "platform/AnalyticsCollector.h"
#include "platform/AnalyticsJournal.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

// Turns analytics calls into records and hands them from the main loop to one worker thread, which
// writes them as JSON lines and feeds the collector when a URL is set. Both services build a
// record and pass it to Queue, which appends it to a pending list under the mutex; Run swaps that
// list out and formats it with the lock released. Flush and the worker meet through two counters,
// one for requests and one for the last request served. The constructor makes the ids before it
// starts the worker, and the destructor uninstalls the services before it stops and joins it.
AnalyticsDelivery* current = nullptr;

// Flush waits this long for the worker; a stuck disk must not hang the game's exit.
constexpr std::chrono::seconds FlushWait{3};
// How often the worker looks at the collector while one is configured.
constexpr std::chrono::milliseconds CollectorTick{100};

std::string RandomUuid() {
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // No entropy from OpenSSL: the clock still makes two starts differ.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        // The shift repeats after eight bytes, so both halves see the same clock bytes; the XOR
        // with i * 37 keeps them from being equal.
        for (unsigned i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(now >> ((i % 8) * 8)) ^
                       static_cast<unsigned char>(i * 37);
    }
    // The masks overwrite just the fixed bits: 0xab in byte 6 becomes 0x4b, and 0xff in byte 8
    // becomes 0xbf. The third group thus starts with 4 and the fourth with 8, 9, a or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < sizeof bytes; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 36 characters in
        // all, with the dashes at the positions IsUuid checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

// Checks the shape alone: length, dash positions and hex digits of either case. Version and
// variant bits are not looked at, so an id from another generator is kept.
bool IsUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Returns the stored id, or makes and saves a new one when the file is missing, unreadable or
// malformed. The Exists test comes first so that a normal first start logs no warning.
std::string LoadOrMakeInstallId(const std::string& path) {
    if (Storage::Exists(path)) {
        std::string error;
        if (auto text = Storage::ReadAllText(path, &error)) {
            // The file is saved with a trailing newline, which would make the text 37 characters
            // long and fail IsUuid.
            while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back())))
                text->pop_back();
            if (IsUuid(*text)) return *text;
            PlatformLog::Write(LogLevel::Warning,
                               "Analytics: " + path + " holds no install id; making a new one");
        } else {
            PlatformLog::Write(LogLevel::Warning,
                               "Analytics: " + error + "; making a new install id");
        }
    }
    const std::string id = RandomUuid();
    std::string error;
    // A failed save is not fatal: the id is still returned and used, and the next start tries
    // again with another one.
    if (!Storage::WriteAllTextAtomic(path, id + "\n", &error))
        PlatformLog::Write(LogLevel::Warning,
                           "Analytics: " + error + "; the install id lasts for this run only");
    return id;
}

// Formats in UTC whatever the machine's time zone; 86400 gives "1970-01-02T00:00:00Z". The result
// takes 20 characters for four-digit years, well within the buffer.
std::string IsoTime(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A float as the shortest decimal that reads back as the same float (0.1, not 0.100000001).
double Shortest(float value) {
    char buffer[32];
    // to_chars writes no terminator, and strtod needs one. Parsing the short text as a double
    // matters because widening 0.1f directly would print its float error in the JSON.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

// A parameter that is neither int nor float has to be a string, because std::get throws for any
// other alternative.
Json ToJson(const AnalyticsParameter& value) {
    if (const int* number = std::get_if<int>(&value)) return *number;
    if (const float* real = std::get_if<float>(&value)) return Shortest(*real);
    return std::get<std::string>(value);
}

}  // namespace

// --- the two services ------------------------------------------------------------------------

class AnalyticsDelivery::ProductService final : public ProductAnalyticsSdk {
public:
    explicit ProductService(AnalyticsDelivery& owner) : _owner(owner) {}

    // The empty event name makes Send fall back to the call name, so the collector sees
    // "Initialize".
    void Initialize() override { Send("Initialize", {}, {}); }
    void NewDesignEvent(const std::string& eventId) override {
        Send("NewDesignEvent", eventId, {{"eventId", eventId}});
    }
    void NewDesignEvent(const std::string& eventId, float value) override {
        Send("NewDesignEvent", eventId, {{"eventId", eventId}, {"value", value}});
    }
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override {
        Send(
            "NewProgressionEvent", progression,
            {{"status", std::string(Analytics::StatusName(status))}, {"progression", progression}});
    }
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression,
                             int score) override {
        Send("NewProgressionEvent", progression,
             {{"status", std::string(Analytics::StatusName(status))},
              {"progression", progression},
              {"score", score}});
    }
    // The item id becomes the event name, while flow, currency and amount travel as fields. An
    // empty item id falls back to "NewResourceEvent".
    void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override {
        Send("NewResourceEvent", itemId,
             {{"flow", std::string(Analytics::FlowName(flow))},
              {"currency", currency},
              {"amount", amount},
              {"itemType", itemType},
              {"itemId", itemId}});
    }

private:
    // Stamps the time here, on the caller's side, so a record keeps the moment of the call however
    // late the worker writes it. The record stores the call and field names as bare pointers, so
    // they must outlive it; the callers pass string literals.
    void Send(const char* call, const std::string& event,
              std::initializer_list<std::pair<const char*, AnalyticsParameter>> fields) {
        AnalyticsRecord record;
        record.Time = Clock::UtcNowSeconds();
        record.Service = "product";
        record.Call = call;
        record.Event = event.empty() ? std::string(call) : event;
        record.Fields.assign(fields.begin(), fields.end());
        _owner.Queue(std::move(record));
    }

    AnalyticsDelivery& _owner;
};

// Builds its records by hand rather than through a shared helper, because an app event can also
// carry an optional sum and a parameter map.
class AnalyticsDelivery::SocialService final : public AppEventLog {
public:
    explicit SocialService(AnalyticsDelivery& owner) : _owner(owner) {}

    void Initialize() override {
        AnalyticsRecord record;
        record.Time = Clock::UtcNowSeconds();
        record.Service = "social";
        record.Call = "Initialize";
        record.Event = "Initialize";
        _owner.Queue(std::move(record));
    }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParameters* parameters) override {
        AnalyticsRecord record;
        record.Time = Clock::UtcNowSeconds();
        record.Service = "social";
        record.Call = "LogAppEvent";
        record.Event = name;
        record.Fields.emplace_back("name", name);
        // Without a sum the field is left out entirely, so a reader can tell "no value" from a
        // value of 0.
        if (valueToSum) record.Fields.emplace_back("valueToSum", *valueToSum);
        // A null pointer and an empty map stay distinct: the empty map still yields "parameters":
        // {} in the journal. The map is copied because the worker reads it after this call has
        // returned.
        if (parameters) {
            record.HasParameters = true;
            record.Parameters = *parameters;
        }
        _owner.Queue(std::move(record));
    }

private:
    AnalyticsDelivery& _owner;
};

// --- settings --------------------------------------------------------------------------------

namespace {

// Sets the two collector values alone; everything else keeps its initializer from the struct, so
// Enabled starts out false.
AnalyticsDelivery::Settings BuildDefaults() {
    AnalyticsDelivery::Settings settings;
    settings.CollectorUrl = BuildSettings::AnalyticsUrl;
    settings.CollectorKey = BuildSettings::AnalyticsKey;
    return settings;
}

}  // namespace

AnalyticsDelivery::Settings& AnalyticsDelivery::Defaults() {
    static Settings settings = BuildDefaults();
    return settings;
}

// Also undoes an earlier Configure, since the whole settings object is replaced.
void AnalyticsDelivery::ResetDefaults() {
    Defaults() = BuildDefaults();
}

// The match is exact and case-sensitive. Any other text leaves the defaults untouched, and `error`
// may be null.
bool AnalyticsDelivery::Configure(const std::string& option, std::string* error) {
    if (option == "off" || option == "on") {
        Defaults().Enabled = option == "on";
        return true;
    }
    if (error) *error = "expected \"on\" or \"off\"";
    return false;
}

// --- the delivery ----------------------------------------------------------------------------

AnalyticsDelivery::AnalyticsDelivery(Settings settings, std::string dataDirectory)
    : _settings(std::move(settings)),
      _dataDirectory(std::move(dataDirectory)),
      _product(std::make_unique<ProductService>(*this)),
      _social(std::make_unique<SocialService>(*this)) {
    _installId = LoadOrMakeInstallId(_dataDirectory + "/" + InstallIdFile);
    _sessionId = RandomUuid();
    // The worker reads the ids without the lock, so they must be final before this line and must
    // not change afterwards.
    _worker = std::thread([this] { Run(); });
    Analytics::SetProduct(_product.get());
    Analytics::SetAppEvents(_social.get());
    current = this;
}

AnalyticsDelivery::~AnalyticsDelivery() {
    // Each of these is cleared only if it still points at this delivery, so destroying an older
    // one does not uninstall a newer one. Uninstalling comes before the stop flag so that later
    // service calls no longer reach this queue.
    if (current == this) current = nullptr;
    if (&Analytics::Product() == _product.get()) Analytics::SetProduct(nullptr);
    if (&Analytics::AppEvents() == _social.get()) Analytics::SetAppEvents(nullptr);
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // Waits without a time limit, unlike Flush: the worker writes its last batch and saves the
    // outbox before the members it uses are destroyed.
    _worker.join();
}

AnalyticsDelivery* AnalyticsDelivery::Current() {
    return current;
}

ProductAnalyticsSdk& AnalyticsDelivery::Product() {
    return *_product;
}

AppEventLog& AnalyticsDelivery::AppEvents() {
    return *_social;
}

// Does not wake the worker; the record waits for the next timed write or for a Flush, which keeps
// this call cheap and the writes batched.
void AnalyticsDelivery::Queue(AnalyticsRecord record) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(record));
}

void AnalyticsDelivery::SendReport(const std::string& eventName, AnalyticsParameters properties) {
    AnalyticsRecord record;
    record.Time = Clock::UtcNowSeconds();
    record.Service = "crash";
    record.Call = "Report";
    record.Event = eventName;
    record.HasParameters = true;
    record.Parameters = std::move(properties);
    Queue(std::move(record));
}

// Takes a numbered ticket and waits until the worker has served that number or a later one. If
// _flushRequested goes from 3 to 4, the wait ends once _flushDone reaches 4. On a timeout it
// returns without a sign, and the worker carries on with the request.
void AnalyticsDelivery::Flush() {
    std::unique_lock lock(_mutex);
    const uint64_t ticket = ++_flushRequested;
    _wake.notify_all();
    _flushed.wait_for(lock, FlushWait, [&] { return _flushDone >= ticket; });
}

// Keeps the parameter map nested under "parameters", apart from the call's own fields. The ordered
// JSON type writes the keys in the order they are set here.
std::string AnalyticsDelivery::JournalLine(const AnalyticsRecord& record) const {
    Json fields = Json::object();
    for (const auto& [name, value] : record.Fields) fields[name] = ToJson(value);
    if (record.HasParameters) {
        Json parameters = Json::object();
        for (const auto& [key, value] : record.Parameters) parameters[key] = ToJson(value);
        fields["parameters"] = std::move(parameters);
    }
    Json line;
    line["time"] = IsoTime(record.Time);
    line["session"] = _sessionId;
    line["install"] = _installId;
    line["service"] = record.Service;
    line["call"] = record.Call;
    line["fields"] = std::move(fields);
    // Indent -1 puts everything on one line, and line breaks inside strings are escaped, so one
    // record stays one journal line. Invalid UTF-8 is replaced instead of throwing, as an
    // exception leaving the worker thread would end the process.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string AnalyticsDelivery::CollectorEvent(const AnalyticsRecord& record) const {
    Json properties;
    properties["distinct_id"] = _installId;
    properties["session_id"] = _sessionId;
    properties["service"] = record.Service;
    properties["call"] = record.Call;
    properties["app_version"] = BuildSettings::Version;
    // Fields and parameters are flattened into one object, so on equal names the last one set
    // wins: an app-event parameter called "name" replaces the "name" field.
    for (const auto& [name, value] : record.Fields) properties[name] = ToJson(value);
    for (const auto& [key, value] : record.Parameters) properties[key] = ToJson(value);
    Json event;
    event["event"] = record.Event;
    event["properties"] = std::move(properties);
    event["timestamp"] = IsoTime(record.Time);
    return event.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The worker's whole life. The journal and the collector are locals of this thread and need no
// lock; the mutex covers just the pending list, the counters and the stop flag.
void AnalyticsDelivery::Run() {
    AnalyticsJournal journal(_dataDirectory + "/" + JournalFile,
                             _dataDirectory + "/" + RotatedJournalFile, _settings.JournalMaxBytes);
    std::unique_ptr<AnalyticsCollector> collector;
    if (HasCollector()) {
        AnalyticsCollector::Settings settings;
        settings.Url = _settings.CollectorUrl;
        settings.Key = _settings.CollectorKey;
        settings.OutboxPath = _dataDirectory + "/" + OutboxFile;
        settings.BatchSize = _settings.BatchSize;
        settings.BatchDelay = _settings.BatchDelay;
        settings.MaxQueued = _settings.MaxQueued;
        settings.RetryFirst = _settings.RetryFirst;
        settings.RetryLongest = _settings.RetryLongest;
        collector = std::make_unique<AnalyticsCollector>(std::move(settings),
                                                         std::chrono::steady_clock::now());
    }
    // With a collector and the default settings this is min(100 ms, 2000 ms), so the worker wakes
    // every 100 ms but still writes every 2 seconds; without one it sleeps the full 2 seconds.
    const auto tick =
        collector ? std::min(CollectorTick, _settings.FlushInterval) : _settings.FlushInterval;
    auto lastWrite = std::chrono::steady_clock::now();
    std::vector<AnalyticsRecord> records;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait_for(lock, tick, [&] { return _stop || _flushRequested > _flushDone; });
        const auto now = std::chrono::steady_clock::now();
        const bool stopping = _stop;
        // Copied under the same lock as the swap below, so every record queued before that Flush
        // is in this batch. A Flush that arrives during the writing gets a higher ticket and is
        // served by the next round.
        const uint64_t ticket = _flushRequested;
        const bool write =
            stopping || ticket > _flushDone || now - lastWrite >= _settings.FlushInterval;
        if (write) {
            // `records` is empty here, so the swap leaves an empty pending list and moves no
            // record.
            records.swap(_pending);
            lastWrite = now;
        }
        // File work and the collector run unlocked, so Queue on the main loop does not wait for
        // them.
        lock.unlock();

        if (!records.empty()) {
            std::string lines;
            for (const AnalyticsRecord& record : records) {
                lines += JournalLine(record);
                lines += '\n';
                if (collector) collector->Add(CollectorEvent(record), now);
            }
            journal.Append(lines);
            records.clear();
        }
        // Runs on each round, even with no new records.
        if (collector) collector->Pump(now);

        lock.lock();
        if (write && ticket > _flushDone) {
            _flushDone = ticket;
            _flushed.notify_all();
        }
        // Checked after the write, so the batch taken when the stop was seen still reaches the
        // journal.
        if (stopping) break;
    }
    lock.unlock();
    collector.reset();  // saves the outbox
    lock.lock();
    // Releases a Flush that asked while the outbox was being saved, as no further round will
    // answer it.
    _flushDone = _flushRequested;
    _flushed.notify_all();
}

// --- the scene component ---------------------------------------------------------------------

void AnalyticsServices::Awake() {
    // When disabled, the pointer stays null, which is why the handlers below test it.
    if (!AnalyticsDelivery::Defaults().Enabled) return;
    _delivery = std::make_unique<AnalyticsDelivery>(AnalyticsDelivery::Defaults(),
                                                    Storage::DataDirectory());
}

// Flushes on entering the pause, not on resuming.
void AnalyticsServices::OnApplicationPause(bool paused) {
    if (paused && _delivery) _delivery->Flush();
}

void AnalyticsServices::OnApplicationQuit() {
    if (_delivery) _delivery->Flush();
}

void AnalyticsServices::OnDestroy() {
    _delivery.reset();
}
