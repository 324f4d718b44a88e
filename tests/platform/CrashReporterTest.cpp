// The crash reporter: a child process installs it and crashes; the next start (this test
// process, with its own address layout) finds the dump and writes a readable report.
#include "platform/CrashReporter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Storage.h"
#include "support/TempDirectory.h"

namespace {

// Writes through a pointer that points nowhere. Kept out of line so it is a frame of its own.
[[gnu::noinline]] void CrackTheGlassForTheReport(volatile int* target) {
    *target = 42;
}

bool DiedAbnormally(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The child process runs this test again from its start; it finds the parent's directory here.
constexpr const char* DirectoryVariable = "GW_CRASH_TEST_DIRECTORY";

TEST(CrashReporterDeathTest, TheNextStartTurnsTheDumpIntoAReportNamingTheCrashingFunction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child gets an address layout of its own
    std::optional<TempDirectory> owned;
    std::string path;
    if (const char* inherited = std::getenv(DirectoryVariable)) {
        path = inherited;
    } else {
        path = owned.emplace().Path();
        ::setenv(DirectoryVariable, path.c_str(), 1);
    }
    const auto in = [&](const std::string& name) { return path + "/" + name; };
    const std::string log = in("glasswright.log");
    ASSERT_TRUE(Storage::WriteAllTextAtomic(log, "first line\nthe last line before the crash\n"));

    EXPECT_EXIT(
        {
            CrashReports::Install(path, log, "9.8.7");
            volatile int* volatile target = reinterpret_cast<int*>(16);
            CrackTheGlassForTheReport(target);
        },
        DiedAbnormally, "");
    ::unsetenv(DirectoryVariable);
    ASSERT_TRUE(Storage::Exists(in(CrashReports::DumpFile)));
    ASSERT_TRUE(Storage::Exists(in(CrashReports::InfoFile)));

    const auto report = CrashReports::CollectPending(path);
    ASSERT_TRUE(report);
    const std::string& text = report->Text;
    EXPECT_NE(text.find("CrackTheGlassForTheReport"), std::string::npos) << text;
    EXPECT_NE(text.find("CrashReporterTest.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("Version: 9.8.7"), std::string::npos) << text;
    EXPECT_NE(text.find("Signal: 11 SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("  the last line before the crash\n"), std::string::npos) << text;

    // The report is on disk under the crash's time; the raw files are gone, so it is made once.
    EXPECT_EQ(report->Path.rfind(in("crash-"), 0), 0u) << report->Path;
    EXPECT_EQ(Storage::ReadAllText(report->Path).value_or(""), text);
    EXPECT_FALSE(Storage::Exists(in(CrashReports::DumpFile)));
    EXPECT_FALSE(Storage::Exists(in(CrashReports::InfoFile)));
    EXPECT_FALSE(CrashReports::CollectPending(path));
}

TEST(CrashReporter, ADirectoryWithoutACrashHasNoReport) {
    TempDirectory directory;
    EXPECT_FALSE(CrashReports::CollectPending(directory.Path()));
}

}  // namespace
