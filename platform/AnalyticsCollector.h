// The analytics collector: sends analytics events in batches to a self-hosted product-analytics
// server, speaking its batch capture protocol:
//
//   POST {Url}/batch/   Content-Type: application/json
//   {"api_key": Key, "batch": [{"event": ..., "properties": {"distinct_id": ..., ...},
//                               "timestamp": ...}, ...]}
//
// Events wait in a queue that is kept on disk (OutboxPath, one event per line), so what was
// not sent survives a restart. A batch goes out when BatchSize events wait or the oldest has
// waited BatchDelay; one request at a time, on the HTTP client's worker. A failed batch stays
// queued and is retried after RetryFirst, doubling up to RetryLongest. The queue holds at most
// MaxQueued events: beyond that the oldest are dropped, counted and logged.
// HTTPS with verification; plain http only to a loopback address (the HTTP client's rules).
//
// Used by the analytics delivery's worker thread only (never the main loop); Pump is the
// clock: nothing happens between calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"

class AnalyticsCollector {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Settings {
        std::string Url;         // the server's address; batches go to Url + "/batch/"
        std::string Key;         // the project's API key (never logged)
        std::string OutboxPath;  // the unsent events; empty: kept in memory only
        std::size_t BatchSize = 50;
        std::chrono::milliseconds BatchDelay{10000};
        std::size_t MaxQueued = 5000;
        std::chrono::milliseconds RetryFirst{5000};
        std::chrono::milliseconds RetryLongest{300000};
        HttpRequest::Options Http;
    };

    // Loads the events a previous run left in the outbox; they are due at once. A URL the
    // HTTP client would refuse is logged and turns sending off (events are still kept).
    AnalyticsCollector(Settings settings, TimePoint now);
    // Saves the outbox; a batch in flight stays queued and goes again next time.
    ~AnalyticsCollector();
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    // Queues one event: a JSON object on one line, as it goes into the batch.
    void Add(std::string eventJson, TimePoint now);
    // Takes the answer of a finished request, saves the outbox when it changed, and starts the
    // next batch when one is due.
    void Pump(TimePoint now);
    // Writes the queue to the outbox now.
    void SaveOutbox();

    std::size_t Queued() const { return _queue.size(); }
    // Events dropped from a full queue since this collector started.
    uint64_t Dropped() const { return _dropped; }
    bool Sending() const { return _request != nullptr; }
    // Batches the server has accepted since this collector started.
    int BatchesSent() const { return _batchesSent; }
    // False when the URL was refused at the start.
    bool CanSend() const { return _canSend; }

    // The request body for a batch of events (each a JSON object text).
    static std::string BatchBody(const std::string& key, const std::vector<std::string>& events);

private:
    struct Entry {
        uint64_t Sequence = 0;
        std::string Json;
        TimePoint Since{};  // when it was queued
    };

    void LoadOutbox();
    void Drop();
    void Finish(TimePoint now);
    bool Due(TimePoint now) const;
    void Start();

    Settings _settings;
    std::string _endpoint;
    bool _canSend = false;
    std::deque<Entry> _queue;
    uint64_t _nextSequence = 1;
    TimePoint _loadedSince{};  // the arrival time given to what earlier runs left
    bool _outboxDirty = false;
    uint64_t _dropped = 0;
    uint64_t _droppedUnlogged = 0;

    std::unique_ptr<HttpRequest> _request;
    uint64_t _inFlightLast = 0;  // the last sequence number of the batch in flight
    TimePoint _nextAttempt{};
    std::chrono::milliseconds _retryDelay{0};
    bool _failureLogged = false;
    int _batchesSent = 0;
};
