// The crash reporter: the signal handler (async-signal-safe system calls only, into buffers
// prepared at install) and the report made from its files on the next start.
#define BOOST_STACKTRACE_LINK
#include "platform/CrashReporter.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/stacktrace.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <BuildSettings.h>

#include "platform/AnalyticsDelivery.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t MaxFrames = 128;
// Size of the handler's read buffer, and also the length at which LastLines assumes that the tail
// was cut.
constexpr std::size_t LogTailBytes = 4096;
constexpr std::size_t ReportLogLines = 30;

// --- what the handler uses, prepared at install -------------------------------------------

char dumpPath[4096];
char infoPath[4096];
char logPath[4096];
// "version ...\nmodule <base> <low> <high> <path>\n..." as the info file starts.
std::atomic<const std::vector<char>*> infoHead{nullptr};
char logTail[LogTailBytes];
// A stack overflow leaves no room on the normal stack, so the handler runs on this one.
alignas(16) char alternateStack[256 * 1024];
// Indexed by signal number, hence NSIG entries although only those of FatalSignals are filled.
struct sigaction previous[NSIG];
volatile sig_atomic_t handling = 0;
bool installed = false;

// write may accept only part of the data, so the loop goes on with the rest. An error or a zero
// result ends it silently and leaves a shorter file.
void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Formats by hand because printf is not async-signal-safe. Digits are stored from the end of the
// buffer backwards: for 11, digits[15] and digits[14] are filled, count is 2 and the write starts
// at digits + 14. A negative value is written as 0.
void WriteNumber(int fd, int value) {
    char digits[16];
    int count = 0;
    unsigned number = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < static_cast<int>(sizeof digits));
    WriteAll(fd, digits + sizeof digits - count, static_cast<std::size_t>(count));
}

void OnFatalSignal(int signal) {
    // A further fatal signal raised while the files are being written skips this block and goes
    // straight to the hand-over, so the handler cannot repeat itself endlessly.
    if (!handling) {
        handling = 1;
        boost::stacktrace::safe_dump_to(1, MaxFrames, dumpPath);  // from the interrupted frame on
        const int fd = ::open(infoPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            WriteAll(fd, "signal ", 7);
            WriteNumber(fd, signal);
            WriteAll(fd, "\n", 1);
            // The table was formatted in Install, so the handler only copies bytes and needs no
            // allocation or module lookup.
            if (const std::vector<char>* head = infoHead.load())
                WriteAll(fd, head->data(), head->size());
            // This must be the last section, since ReadInfo takes everything after the line as log
            // text, whatever it looks like.
            WriteAll(fd, "log\n", 4);
            const int log = ::open(logPath, O_RDONLY | O_CLOEXEC);
            if (log >= 0) {
                const off_t size = ::lseek(log, 0, SEEK_END);
                // A log of 10000 bytes is read from offset 5904; one of up to 4096 bytes is read
                // whole. A failed size query (-1) also ends up at 0.
                const off_t from = size > static_cast<off_t>(LogTailBytes)
                                       ? size - static_cast<off_t>(LogTailBytes)
                                       : 0;
                if (::lseek(log, from, SEEK_SET) == from) {
                    const ssize_t n = ::read(log, logTail, sizeof logTail);
                    if (n > 0) WriteAll(fd, logTail, static_cast<std::size_t>(n));
                }
                ::close(log);
            }
            ::close(fd);
        }
    }
    // Hand the signal on: the earlier handler (or the default action) runs when this returns.
    ::sigaction(signal, &previous[signal], nullptr);
    ::raise(signal);
}

// The handler cannot build strings, so paths wait in fixed buffers. snprintf always terminates the
// text and cuts a path that does not fit.
void CopyPath(char* target, std::size_t size, const std::string& path) {
    std::snprintf(target, size, "%s", path.c_str());
}

// --- modules -------------------------------------------------------------------------------

struct Module {
    std::string Path;
    // The load offset: a runtime address minus Base is the address inside the module's file. Low
    // and High bound the mapped memory, with High itself excluded.
    uintptr_t Base = 0;
    uintptr_t Low = 0;
    uintptr_t High = 0;
};

std::string ExecutablePath() {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the result is empty.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::vector<Module> LoadedModules() {
    std::vector<Module> modules;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Module module;
            // The loader reports the main program with an empty name, which is resolved further
            // down.
            module.Path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "";
            module.Base = info->dlpi_addr;
            // Starts at the maximum so that std::min takes the first segment; a value still there
            // after the loop means nothing was loadable.
            module.Low = UINTPTR_MAX;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                // The range spans from the lowest segment start to the highest end. With base
                // 0x1000, a segment at 0x200 of size 0x300 covers 0x1200 up to 0x1500.
                module.Low = std::min<uintptr_t>(module.Low, info->dlpi_addr + segment.p_vaddr);
                module.High = std::max<uintptr_t>(
                    module.High, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }
            auto* list = static_cast<std::vector<Module>*>(data);
            if (module.Low == UINTPTR_MAX) return 0;
            // Only an unnamed module met while the list is empty is taken for the executable.
            // Later unnamed ones are left out, and their frames are printed as unknown.
            if (module.Path.empty() && list->empty()) module.Path = ExecutablePath();
            if (!module.Path.empty()) list->push_back(std::move(module));
            // Zero tells dl_iterate_phdr to go on to the next module.
            return 0;
        },
        &modules);
    return modules;
}

// --- the report ----------------------------------------------------------------------------

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (abort)";
        default:
            return "unknown signal";
    }
}

struct CrashInfo {
    int Signal = 0;
    std::string Version;
    std::vector<Module> Modules;
    std::string LogTail;
};

// Parses what OnFatalSignal wrote. Unknown lines are skipped and absent ones leave the defaults,
// so a file cut short still yields whatever came before the cut.
CrashInfo ReadInfo(const std::string& text) {
    CrashInfo info;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "log") {
            const auto at = in.tellg();
            // tellg gives -1 when the stream ended on the "log" line itself; the tail then stays
            // empty.
            if (at >= 0) info.LogTail = text.substr(static_cast<std::size_t>(at));
            break;
        }
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "signal") {
            fields >> info.Signal;
        } else if (kind == "version") {
            fields >> info.Version;
        } else if (kind == "module") {
            Module module;
            // Must match the format in Install: three hexadecimal numbers without a prefix, then
            // the path.
            fields >> std::hex >> module.Base >> module.Low >> module.High;
            // Drops the single space before the path. getline then takes the rest of the line, so
            // a path containing spaces survives.
            fields.get();
            std::getline(fields, module.Path);
            // A line without a path is discarded, since FrameLine matches modules by path.
            if (fields || !module.Path.empty()) info.Modules.push_back(std::move(module));
        }
    }
    return info;
}

std::string LastLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // The tail starts at a byte offset, so its first line may be cut: drop it when it is.
    if (text.size() >= LogTailBytes && !lines.empty()) lines.erase(lines.begin());
    // With 50 lines and a count of 30, output starts at index 20; with fewer lines than the count,
    // all are kept.
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) out += "  " + lines[i] + "\n";
    return out;
}

std::string FrameLine(std::size_t index, uintptr_t address, const CrashInfo& info,
                      const std::vector<Module>& now) {
    char head[64];
    std::snprintf(head, sizeof head, "#%-3zu 0x%016llx ", index,
                  static_cast<unsigned long long>(address));
    // The address belongs to the crashed process, so it is looked up in the ranges saved then, not
    // in those of this process.
    const auto old = std::find_if(info.Modules.begin(), info.Modules.end(), [&](const Module& m) {
        return address >= m.Low && address < m.High;
    });
    if (old == info.Modules.end()) return head + std::string("(unknown module)\n");
    // Modules may load elsewhere on each start, but offsets within an unchanged file stay the
    // same. Address 0x7f10001234 with old base 0x7f10000000 gives 0x1234; if the module now sits
    // at 0x7e00000000, the address symbolised is 0x7e00001234.
    const uintptr_t offset = address - old->Base;
    char where[64];
    std::snprintf(where, sizeof where, "+0x%llx", static_cast<unsigned long long>(offset));
    const std::string place = old->Path + where;
    const auto here =
        std::find_if(now.begin(), now.end(), [&](const Module& m) { return m.Path == old->Path; });
    // Without the module in this process there is nothing to symbolise against, so the path and
    // offset are printed for looking up by hand.
    if (here == now.end()) return head + std::string("in ") + place + "\n";
    // The same module in this process: symbolise the address it has here.
    const boost::stacktrace::frame frame(reinterpret_cast<void*>(here->Base + offset));
    std::string name = frame.name();
    std::string line = head + (name.empty() ? std::string("??") : name);
    const std::string file = frame.source_file();
    if (!file.empty()) line += " at " + file + ":" + std::to_string(frame.source_line());
    return line + "  (" + place + ")\n";
}

// Has no colons, unlike IsoTime, because the result becomes part of a file name.
std::string CompactTime(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string IsoTime(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

namespace CrashReports {

// May be called again: paths and module table are then refreshed while the handlers already in
// place stay. The module table is a snapshot, so frames in libraries loaded after the last call
// are reported as unknown.
bool Install(const std::string& dataDirectory, const std::string& log, const std::string& version) {
    CopyPath(dumpPath, sizeof dumpPath, dataDirectory + "/" + DumpFile);
    CopyPath(infoPath, sizeof infoPath, dataDirectory + "/" + InfoFile);
    CopyPath(logPath, sizeof logPath, log);

    std::string head = "version " + version + "\n";
    for (const Module& module : LoadedModules()) {
        char line[128];
        std::snprintf(line, sizeof line, "module %llx %llx %llx ",
                      static_cast<unsigned long long>(module.Base),
                      static_cast<unsigned long long>(module.Low),
                      static_cast<unsigned long long>(module.High));
        head += line + module.Path + "\n";
    }
    // Swapped in whole, and earlier tables are kept: a handler only ever reads a complete one.
    static std::deque<std::vector<char>> tables;
    // A deque does not move its elements when it grows at the end, so a pointer already taken from
    // infoHead stays valid.
    tables.emplace_back(head.begin(), head.end());
    infoHead.store(&tables.back());
    if (installed) return true;

    stack_t stack{};
    // The alternate stack is a per-thread setting; this one is registered for the thread that
    // calls Install.
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // Without SA_NODEFER the signal stays blocked while its handler runs, so the raise at the
    // handler's end takes effect only after it returns, with the earlier action restored.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : FatalSignals) {
        // The action replaced is saved here, and OnFatalSignal puts it back before raising the
        // signal again.
        if (::sigaction(signal, &action, &previous[signal]) != 0) {
            PlatformLog::Write(LogLevel::Warning, "Crash reporter: cannot handle signal " +
                                                      std::to_string(signal) + ": " +
                                                      std::strerror(errno));
            return false;
        }
    }
    installed = true;
    return true;
}

std::optional<Report> CollectPending(const std::string& dataDirectory) {
    const std::string dump = dataDirectory + "/" + DumpFile;
    const std::string infoFile = dataDirectory + "/" + InfoFile;
    const bool hasDump = Storage::Exists(dump);
    const bool hasInfo = Storage::Exists(infoFile);
    // Either file alone is enough for a report, as the handler may have managed to write only one
    // of them.
    if (!hasDump && !hasInfo) return std::nullopt;

    struct stat status {};
    std::time_t when = std::time(nullptr);
    // The handler wrote the file as the process died, so its modification time stands for the time
    // of the crash. The current time is used only if stat fails.
    if (::stat(hasInfo ? infoFile.c_str() : dump.c_str(), &status) == 0) when = status.st_mtime;

    CrashInfo info;
    if (hasInfo) {
        // If the text cannot be read, info keeps its defaults, and signal and version are reported
        // as unknown.
        if (const auto text = Storage::ReadAllText(infoFile)) info = ReadInfo(*text);
    }
    std::string text = "Glasswright crash report\n";
    text += "Time: " + IsoTime(when) + "\n";
    text += "Version: " + (info.Version.empty() ? std::string("unknown") : info.Version) + "\n";
    if (info.Version != BuildSettings::Version)
        text += "(read by version " + std::string(BuildSettings::Version) +
                "; frame names may be wrong if the binary changed)\n";
    text += "Signal: " +
            (info.Signal ? std::to_string(info.Signal) + " " + SignalName(info.Signal)
                         : std::string("unknown")) +
            "\n\nStack (innermost first):\n";
    if (hasDump) {
        std::ifstream in(dump, std::ios::binary);
        const boost::stacktrace::stacktrace stack = boost::stacktrace::stacktrace::from_dump(in);
        // Taken once for the whole stack, since FrameLine needs the present load addresses for
        // each frame.
        const std::vector<Module> now = LoadedModules();
        std::size_t index = 0;
        for (const boost::stacktrace::frame& frame : stack) {
            text +=
                "  " + FrameLine(index++, reinterpret_cast<uintptr_t>(frame.address()), info, now);
        }
        if (index == 0) text += "  (no frames were recorded)\n";
    } else {
        text += "  (no stack was recorded)\n";
    }
    text += "\nLast lines of glasswright.log:\n";
    text +=
        info.LogTail.empty() ? std::string("  (none)\n") : LastLines(info.LogTail, ReportLogLines);

    Report report;
    // Named after the crash time, not the present one, so a retry after a failed write aims at the
    // same file.
    report.Path = dataDirectory + "/crash-" + CompactTime(when) + ".txt";
    report.Text = std::move(text);
    std::string error;
    if (!Storage::WriteAllTextAtomic(report.Path, report.Text, &error)) {
        PlatformLog::Write(LogLevel::Warning, "Crash reporter: " + error);
        return report;  // the raw files stay for the next try
    }
    // Removed only once the report is stored. Left in place, they would be reported again on the
    // next start.
    Storage::Remove(dump);
    Storage::Remove(infoFile);
    return report;
}

}  // namespace CrashReports

void CrashReporter::Awake() {
    if (!Enabled) return;
    const std::string directory = Storage::DataDirectory();
    // Must come before Install: a crash under the new handler overwrites these same two files, and
    // the earlier crash would be lost.
    _report = CrashReports::CollectPending(directory);
    if (_report) {
        PlatformLog::Write(
            LogLevel::Warning,
            "The game stopped with a crash last time; the report is " + _report->Path);
    }
    CrashReports::Install(directory, Storage::DataPath("glasswright.log"), BuildSettings::Version);
}

void CrashReporter::Start() {
    if (!_report) return;
    AnalyticsDelivery* delivery = AnalyticsDelivery::Current();
    // Without a collector nothing is sent, and the report remains only as the file on disk.
    if (!delivery || !delivery->HasCollector()) return;
    // Limits the upload only. A report of 40000 bytes is sent as its first 32768, losing the end,
    // where the log lines are, while the file on disk stays complete.
    constexpr std::size_t MaxUpload = 32 * 1024;
    // Sends the bare file name without the local directory: "/data/crash-x.txt" becomes
    // "crash-x.txt".
    const std::string name = _report->Path.substr(_report->Path.rfind('/') + 1);
    delivery->SendReport("crash_report",
                         {{"report", _report->Text.substr(0, MaxUpload)}, {"file", name}});
}
