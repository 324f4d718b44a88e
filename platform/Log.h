// The platform log: where every line of the game ends up (stderr and a log file).
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Error, Warning, Info };

namespace PlatformLog {

// Writes one line. Called by LogSystem and by engine code; safe from any thread.
void Write(LogLevel level, std::string_view text);

// Also append every line to this file (the data directory's log). Empty path: stderr only.
// Called once by the app after the data directory is known.
void SetFile(const std::string& path);

// Replaces stderr with a sink (tests capture lines this way). Null restores stderr.
using Sink = std::function<void(LogLevel, std::string_view)>;
void SetSink(Sink sink);

// Silences stderr (the sink and the file still receive lines). The bot and tests use it.
void SetQuiet(bool quiet);

}  // namespace PlatformLog
