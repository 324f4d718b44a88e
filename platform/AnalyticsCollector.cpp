// The analytics collector: queue, outbox file, batches, back-off.
#include "platform/AnalyticsCollector.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace {

// Keeps analytics events in a numbered queue, mirrors it to a file and posts it in batches from
// the front. Add() only queues; Pump() does the rest, taking a finished answer, saving the queue
// and starting the next batch. An event leaves the queue when the server has accepted its batch or
// when the queue overflows. Sequence numbers rise from front to back, which lets Finish() tell
// which entries a batch held, and _outboxDirty records that the queue has changed since the last
// save.
std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

AnalyticsCollector::AnalyticsCollector(Settings settings, TimePoint now)
    : _settings(std::move(settings)), _nextAttempt(now) {
    // Start() reads the entry at count - 1, so a batch size of 0 would index before the queue.
    if (_settings.BatchSize == 0) _settings.BatchSize = 1;
    // A limit of 0 would drop every event as soon as it was added.
    if (_settings.MaxQueued == 0) _settings.MaxQueued = 1;
    // Slashes are cut first so that an address ending in "/" does not yield "//batch/".
    _endpoint = WithoutTrailingSlashes(_settings.Url) + "/batch/";
    std::string reason;
    _canSend = HttpRequest::IsAllowedUrl(_endpoint, &reason);
    if (!_canSend) {
        PlatformLog::Write(LogLevel::Warning, "Analytics collector " + _endpoint + ": " + reason +
                                                  "; events are kept but not sent");
    }
    _loadedSince = now - _settings.BatchDelay;  // what earlier runs left is due at once
    LoadOutbox();
}

AnalyticsCollector::~AnalyticsCollector() {
    _request.reset();  // stops a transfer in flight; its events stay queued
    if (_outboxDirty) SaveOutbox();
}

void AnalyticsCollector::LoadOutbox() {
    if (_settings.OutboxPath.empty() || !Storage::Exists(_settings.OutboxPath)) return;
    std::string error;
    const auto text = Storage::ReadAllText(_settings.OutboxPath, &error);
    if (!text) {
        PlatformLog::Write(LogLevel::Warning, "Analytics outbox: " + error +
                                                  "; the events of earlier runs are not sent");
        return;
    }
    int broken = 0;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // A last line without a newline is still read.
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // With exceptions turned off, bad text gives a discarded value, which fails the
        // is_object() test below.
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || !event.contains("event")) {
            ++broken;
            continue;
        }
        // The file holds no sequence numbers, so loaded events are numbered afresh in file order.
        _queue.push_back(Entry{_nextSequence++, line, _loadedSince});
    }
    if (broken > 0) {
        PlatformLog::Write(LogLevel::Warning, "Analytics outbox " + _settings.OutboxPath + ": " +
                                                  std::to_string(broken) +
                                                  " unreadable lines skipped");
        // The next save rewrites the file without the broken lines.
        _outboxDirty = true;
    }
    // The file may hold more events than MaxQueued now allows.
    Drop();
}

void AnalyticsCollector::SaveOutbox() {
    // Cleared before writing, so a failed write is not repeated at each Pump() but waits for the
    // next change or a direct call.
    _outboxDirty = false;
    if (_settings.OutboxPath.empty()) return;
    std::string text;
    for (const Entry& entry : _queue) {
        text += entry.Json;
        text += '\n';
    }
    std::string error;
    if (text.empty()) {
        if (!Storage::Remove(_settings.OutboxPath, &error))
            PlatformLog::Write(LogLevel::Warning, "Analytics outbox: " + error);
    } else if (!Storage::WriteAllTextAtomic(_settings.OutboxPath, text, &error)) {
        PlatformLog::Write(LogLevel::Warning,
                           "Analytics outbox: " + error + "; unsent events may be lost on exit");
    }
}

void AnalyticsCollector::Drop() {
    while (_queue.size() > _settings.MaxQueued) {
        // May remove events of the batch in flight, since those stay queued until the answer
        // comes.
        _queue.pop_front();
        ++_dropped;
        ++_droppedUnlogged;
        _outboxDirty = true;
    }
}

void AnalyticsCollector::Add(std::string eventJson, TimePoint now) {
    // The text must contain no line break, because LoadOutbox() splits the file at each one.
    _queue.push_back(Entry{_nextSequence++, std::move(eventJson), now});
    _outboxDirty = true;
    Drop();
}

std::string AnalyticsCollector::BatchBody(const std::string& key,
                                          const std::vector<std::string>& events) {
    // Dumping the key as JSON adds its quotes and escapes; the events are pasted in as they are,
    // so each must already be valid JSON.
    std::string body = "{\"api_key\":" + nlohmann::json(key).dump() + ",\"batch\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) body += ',';
        body += events[i];
    }
    body += "]}";
    return body;
}

bool AnalyticsCollector::Due(TimePoint now) const {
    if (!_canSend || _queue.empty() || _request || now < _nextAttempt) return false;
    // Entries are appended in order of arrival, so the front is the oldest. With the default
    // settings, 3 events wait until the first is 10 seconds old, while 50 go at once.
    return _queue.size() >= _settings.BatchSize ||
           now - _queue.front().Since >= _settings.BatchDelay;
}

void AnalyticsCollector::Start() {
    std::vector<std::string> events;
    const std::size_t count = std::min(_settings.BatchSize, _queue.size());
    events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) events.push_back(_queue[i].Json);
    // Due() has ruled out an empty queue, so count is at least 1. A sequence number is kept
    // instead of a count: if 1 to 50 are in flight and 1 to 10 get dropped, Finish() removes just
    // 11 to 50.
    _inFlightLast = _queue[count - 1].Sequence;
    _request = HttpRequest::Post(_endpoint, BatchBody(_settings.Key, events), "application/json",
                                 _settings.Http);
}

void AnalyticsCollector::Finish(TimePoint now) {
    // The result and the error text must be read before reset() frees the request.
    const bool sent = _request->Succeeded();
    const std::string error = _request->Error();
    _request.reset();
    if (sent) {
        // Events dropped while the batch was in flight are already gone from the front.
        while (!_queue.empty() && _queue.front().Sequence <= _inFlightLast) _queue.pop_front();
        _outboxDirty = true;
        ++_batchesSent;
        if (_failureLogged) {
            PlatformLog::Write(LogLevel::Info, "Analytics collector: sending again");
            _failureLogged = false;
        }
        _retryDelay = std::chrono::milliseconds{0};
        // Lets a backlog continue in the same Pump() call.
        _nextAttempt = now;
        return;
    }
    // With the default settings the waits are 5, 10, 20, 40, 80 and 160 seconds, then 300, as 320
    // exceeds the limit.
    _retryDelay = _retryDelay.count() == 0 ? _settings.RetryFirst
                                           : std::min(_retryDelay * 2, _settings.RetryLongest);
    _nextAttempt = now + _retryDelay;
    // One warning covers a whole run of failures; the next success clears the flag.
    if (!_failureLogged) {
        _failureLogged = true;
        PlatformLog::Write(LogLevel::Warning, "Analytics collector: " + error + "; " +
                                                  std::to_string(_queue.size()) +
                                                  " events kept, retrying with back-off");
    }
}

void AnalyticsCollector::Pump(TimePoint now) {
    // Comes first because it frees _request, without which Due() would refuse a new batch.
    if (_request && _request->IsDone()) Finish(now);
    if (_droppedUnlogged > 0) {
        PlatformLog::Write(LogLevel::Warning, "Analytics collector: queue full, dropped the " +
                                                  std::to_string(_droppedUnlogged) +
                                                  " oldest events (" + std::to_string(_dropped) +
                                                  " in all)");
        _droppedUnlogged = 0;
    }
    // Saving before Start() puts new events on disk before they are sent.
    if (_outboxDirty) SaveOutbox();
    if (Due(now)) Start();
}
