// The crash reporter: a child process installs it and crashes; the next start (this test
// process, with its own address layout) finds the dump and writes a readable report.
#include "platform/CrashReporter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnalyticsDelivery.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/LoopbackServer.h"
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

namespace {

// The scene's reporter on the next start: it writes the report, logs where it is, and hands it
// once to the collector of a running analytics delivery.
TEST(CrashReporter, TheSceneReporterWritesTheReportAndUploadsItOnce) {
    LoopbackServer server;
    server.Respond("/batch/", 200, "{\"status\":1}");
    TempDirectory directory;
    ASSERT_TRUE(Storage::SetDataDirectory(directory.Path()));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(directory / CrashReports::InfoFile,
                                            "signal 6\nversion 0.0.1\nlog\nlast words\n"));
    AnalyticsDelivery::Settings settings;
    settings.Enabled = true;
    settings.CollectorUrl = server.Url("");
    settings.BatchSize = 1;
    settings.FlushInterval = std::chrono::milliseconds(20);
    std::vector<std::string> lines;
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    {
        AnalyticsDelivery delivery(settings, directory.Path());
        CrashReporter::Enabled = true;
        World world;
        CrashReporter& reporter =
            world.CreateGameObject("CrashReporter").AddComponent<CrashReporter>();
        world.Tick(0.f);  // Start
        CrashReporter::Enabled = false;
        ASSERT_TRUE(reporter.LastReport());
        EXPECT_NE(reporter.LastReport()->Text.find("Signal: 6 SIGABRT"), std::string::npos);
        delivery.Flush();
        ASSERT_TRUE(server.WaitForRequests("/batch/", 1));
    }
    PlatformLog::SetSink(nullptr);
    Storage::SetDataDirectory(Storage::DefaultDataDirectory());
    const auto body = nlohmann::json::parse(server.ReceivedFor("/batch/")[0].Body);
    ASSERT_EQ(body["batch"].size(), 1u);
    EXPECT_EQ(body["batch"][0]["event"], "crash_report");
    EXPECT_NE(body["batch"][0]["properties"]["report"].get<std::string>().find("  last words\n"),
              std::string::npos);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("stopped with a crash last time"), std::string::npos) << lines[0];
    EXPECT_EQ(server.Requests("/batch/"), 1);
}

}  // namespace
