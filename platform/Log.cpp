// The platform log: stderr (or a sink) plus an optional log file, behind one mutex.
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace {

// Sends each log line to the sink or stderr, then to a file if one is open. One LogState, built on
// first use, holds all the settings and closes the file when it is destroyed. Write and the
// setters take its mutex, so no line meets a half-changed setting.
struct LogState {
    std::mutex Mutex;
    PlatformLog::Sink Sink;
    std::FILE* File = nullptr;
    bool Quiet = false;

    ~LogState() {
        if (File) std::fclose(File);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "[error] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Info:
            break;
    }
    return "";
}

}  // namespace

namespace PlatformLog {

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Sink) {
        // Runs under the lock, which is not recursive, so a sink must not call back into this log.
        state.Sink(level, text);
    } else if (!state.Quiet) {
        // The precision bounds the read, since a string_view need not end in a NUL.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (state.File) {
        std::fprintf(state.File, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(state.File);
    }
}

void SetFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.File) std::fclose(state.File);
    // A failed open leaves null here, and Write then skips the file.
    state.File = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Sink = std::move(sink);
}

void SetQuiet(bool quiet) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Quiet = quiet;
}

}  // namespace PlatformLog
