// What the benchmark programs share: where the shipped content is, the process's memory and
// CPU time, and running a case in a process of its own (so its memory figures and its
// driver's thread count are its own).
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

namespace BenchSupport {

// The shipped content beside the binaries (build/bin/assets), or the source tree's.
inline std::string AssetsDirectory() {
    if (const char* source = std::getenv("GW_SOURCE_DIR")) return std::string(source) + "/assets";
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (exe.parent_path().parent_path() / "bin" / "assets").string();
}

// Resident memory now, in MiB (VmRSS).
inline double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0.0;
            status >> kib;
            return kib / 1024.0;
        }
        std::getline(status, key);
    }
    return 0.0;
}

// The most resident memory the process has had, in MiB.
inline double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU time of the whole process (every thread), in seconds.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `play` in a forked child and hands its Result back through a pipe. Result is a plain
// record with `bool Ok` and `char Error[]`. False (with the case skipped and the reason given)
// when the child failed or died.
template <class Result, class Play>
bool RunInChild(benchmark::State& state, Play&& play, Result& result) {
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe");
    int ends[2];
    if (pipe(ends) != 0) {
        state.SkipWithError("no pipe");
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const Result played = play();
        const ssize_t written = write(ends[1], &played, sizeof(played));
        _exit(written == static_cast<ssize_t>(sizeof(played)) ? 0 : 1);
    }
    close(ends[1]);
    const ssize_t got = read(ends[0], &result, sizeof(result));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof(result)) || !result.Ok) {
        state.SkipWithError(got == static_cast<ssize_t>(sizeof(result)) ? result.Error
                                                                        : "the case died");
        return false;
    }
    return true;
}

}  // namespace BenchSupport
