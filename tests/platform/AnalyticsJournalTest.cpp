// The analytics journal file: lines appended and flushed, the size cap with its rotation, and
// a failed write reported once while the caller goes on.
#include "platform/AnalyticsJournal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Storage.h"
#include "support/TempDirectory.h"

namespace {

// Works on real files in a temporary directory, so the tests judge the journal by what reached the
// disk and not by its own account. Each test makes its own directory and journal, then calls
// Append and checks its result together with the files, the log or the failure flag. An unreadable
// file reads as "<missing>", so a comparison fails with a clear text instead of an exception.
std::string Read(const std::string& path) {
    return Storage::ReadAllText(path).value_or("<missing>");
}

TEST(AnalyticsJournal, AppendsLinesThatAreOnDiskAtOnce) {
    TempDirectory directory;
    AnalyticsJournal journal(directory / "a.jsonl", directory / "a.1.jsonl", 1024);
    EXPECT_TRUE(journal.Append("{\"n\":1}\n"));
    EXPECT_TRUE(journal.Append("{\"n\":2}\n{\"n\":3}\n"));
    EXPECT_EQ(Read(directory / "a.jsonl"), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    struct stat status {};
    ASSERT_EQ(::stat((directory / "a.jsonl").c_str(), &status), 0);
    // The mask 0077 covers the permission bits of group and others: mode 0600 gives 0, while 0644
    // would give 044 and fail.
    EXPECT_EQ(status.st_mode & 0077, 0u) << "only the player reads the journal";
}

TEST(AnalyticsJournal, RotatesBeforeAWriteWouldPassTheCap) {
    TempDirectory directory;
    // These 21 bytes exist before the journal is built, so the cap of 40 has to count what an
    // earlier run left behind.
    Storage::WriteAllTextAtomic(directory / "a.jsonl", std::string(20, 'x') + "\n");
    AnalyticsJournal journal(directory / "a.jsonl", directory / "a.1.jsonl", 40);
    EXPECT_TRUE(journal.Append(std::string(10, 'a') + "\n"));  // 32 bytes: still fits
    EXPECT_TRUE(journal.Append(std::string(10, 'b') + "\n"));  // 43 would not: rotate
    EXPECT_EQ(Read(directory / "a.1.jsonl"),
              std::string(20, 'x') + "\n" + std::string(10, 'a') + "\n");
    EXPECT_EQ(Read(directory / "a.jsonl"), std::string(10, 'b') + "\n");
    // 11 bytes are in the file and 31 more would make 42, again past 40.
    EXPECT_TRUE(journal.Append(std::string(30, 'c') + "\n"));  // rotates again, replacing .1
    EXPECT_EQ(Read(directory / "a.1.jsonl"), std::string(10, 'b') + "\n");
    EXPECT_EQ(Read(directory / "a.jsonl"), std::string(30, 'c') + "\n");
}

TEST(AnalyticsJournal, AFailedWriteIsLoggedOnceAndTheCallerGoesOn) {
    TempDirectory directory;
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns.
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    AnalyticsJournal journal(directory / "missing/a.jsonl", directory / "missing/a.1.jsonl", 1024);
    EXPECT_FALSE(journal.Append("{}\n"));
    EXPECT_FALSE(journal.Append("{}\n"));
    PlatformLog::SetSink(nullptr);
    EXPECT_TRUE(journal.HasFailed());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing/a.jsonl: cannot write"), std::string::npos) << lines[0];
}

}  // namespace
