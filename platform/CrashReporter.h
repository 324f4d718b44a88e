// The crash reporter: on a fatal signal it writes the raw stack (Boost.Stacktrace's
// async-signal-safe dump) and what is needed to read it into the data directory; on the next
// start it turns them into a readable report "crash-<time>.txt" with symbolised frames, the
// version, the signal and the last lines of the game's log.
//
// Files in the data directory: "crash.dump" (the raw frames), "crash.info" (signal, version,
// the loaded modules with their load addresses, the log's tail). Both go once the report is
// written. Frames are stored as addresses of the crashed process; the report maps each one to
// its module and offset and symbolises it in the current process, so address-space
// randomisation does not matter as long as the binary is the same.
//
// Started by the CrashReporter component of the scene when the game starts; no game logic
// calls it.
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"

namespace CrashReports {

inline constexpr const char* DumpFile = "crash.dump";
inline constexpr const char* InfoFile = "crash.info";

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, writing into
// `dataDirectory` and copying the tail of `logPath`. The handler runs on its own stack (a stack
// overflow is reported too), then hands the signal to the handler that was there before
// (a sanitizer's, or the default one that ends the process). A later call moves the paths.
// False when the handlers could not be installed.
bool Install(const std::string& dataDirectory, const std::string& logPath,
             const std::string& version);

struct Report {
    std::string Path;  // the report file ("<data directory>/crash-20240601T120000Z.txt")
    std::string Text;  // its content
};

// Turns a crash left by an earlier run in `dataDirectory` into a report and removes the raw
// files; nullopt when there was none. A report that cannot be written is logged and its text
// still returned.
std::optional<Report> CollectPending(const std::string& dataDirectory);

}  // namespace CrashReports

// The scene's crash reporter: when it comes to life it writes the report of an earlier crash
// (and logs where), then installs the handler; when it starts, it hands that report once to
// the analytics collector, if the build has one.
class CrashReporter final : public Component {
public:
    // The app turns it on; tests that build the scene leave signals alone.
    static inline bool Enabled = false;

    // The report written when this reporter came to life, if there was an earlier crash.
    const std::optional<CrashReports::Report>& LastReport() const { return _report; }

protected:
    void Awake() override;
    void Start() override;

private:
    std::optional<CrashReports::Report> _report;
};
