// The analytics journal: every analytics call as one JSON line in a file of the data directory
// ("analytics.jsonl"), capped in size by rotating to a second file ("analytics.1.jsonl").
//
// Used by the analytics delivery's worker thread only; nothing here runs on the main loop.
// A failed write is logged once (naming the path and the reason) and the lines are dropped:
// the game goes on without its journal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class AnalyticsJournal {
public:
    // Appends to `path` (created when missing); when a write would take the file past
    // `maxBytes`, the file first becomes `rotatedPath` (replacing an older one).
    AnalyticsJournal(std::string path, std::string rotatedPath, std::size_t maxBytes);
    ~AnalyticsJournal();
    AnalyticsJournal(const AnalyticsJournal&) = delete;
    AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

    // Writes `lines` (complete lines, each ending in '\n') and flushes them to the file. False
    // when they could not be written.
    bool Append(std::string_view lines);

    // True once a write has failed (and been logged).
    bool HasFailed() const { return _failed; }

private:
    bool Open();
    void Fail(const std::string& reason);

    std::string _path;
    std::string _rotatedPath;
    std::size_t _maxBytes;
    std::FILE* _file = nullptr;
    std::size_t _size = 0;
    bool _failed = false;
};
