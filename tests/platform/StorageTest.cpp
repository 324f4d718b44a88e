// The data directory and atomic whole-file writes: a failed save leaves the old file as it was.
#include "platform/Storage.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "support/TempDirectory.h"

namespace {

// Runs the file store against real temporary directories: whole-file writes, reads, copies,
// renames, removals and the choice of data directory. Failures are arranged through the operating
// system and judged twice, by the error text and by what is left on disk, where a listing of the
// folder before and after reveals stray temporary files. Environment variables, the file size
// limit and the signal action belong to the whole process, so the tests that change them undo the
// change before they go on.
std::string DirOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Sorted because a directory iterator gives no fixed order and the lists are compared whole. The
// iterator throws when the directory is missing, so callers check that first.
std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The name is kept as a pointer, not copied,
    // so it has to outlive this object; string literals do.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied before the change, since setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    const char* _name;
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string; the destructor then unsets it.
    std::optional<std::string> _old;
};

TEST(Storage, WriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempDirectory dir;
    const std::string path = dir / "pp.dat";
    // The length is given because a plain C string would stop at the embedded zero and keep only
    // "line". The 14 bytes are 4 + 1 + 9, the last being the newline.
    const std::string binary("line\0with nul\n", 14);
    std::string error;
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "first", &error)) << error;
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, binary, &error)) << error;
    EXPECT_EQ(Storage::ReadAllText(path), binary);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"pp.dat"});

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // a save is private to the player
}

// A file that lost its permissions (mode 000) must not stay unreadable through every rewrite.
TEST(Storage, WriteGivesTheGamesOwnModeWhateverTheOldFileHad) {
    TempDirectory dir;
    const std::string path = dir / "gs.dat";
    for (mode_t old : {0644, 0000, 0777}) {
        ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "a"));
        ASSERT_EQ(::chmod(path.c_str(), old), 0);
        ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "b"));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask 07777 also covers the set-id and sticky bits, which 0777 would leave unchecked.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << old;
    }
}

TEST(Storage, FailedWritesReportThePathAndKeepTheOldFile) {
    struct Case {
        const char* Name;
        // Prepares the failure; returns false to skip (e.g. root ignores a read-only folder).
        std::function<bool(const TempDirectory&, std::string& target)> Setup;
        // Runs even when Setup returned false, because a setup may already have changed process
        // state by then.
        std::function<void()> Undo;
    };
    const Case cases[] = {
        {"missing directory",
         [](const TempDirectory& dir, std::string& target) {
             target = dir / "missing/pp.dat";
             return true;
         },
         [] {}},
        {"read-only directory",
         [](const TempDirectory& dir, std::string& target) {
             const std::string sub = dir / "ro";
             ::mkdir(sub.c_str(), 0700);
             target = sub + "/pp.dat";
             // The old file goes in while the folder is still writable. Mode 0500 then bars new
             // entries in the folder, yet the old text can still be read for the comparison.
             if (!Storage::WriteAllTextAtomic(target, "old")) return false;
             ::chmod(sub.c_str(), 0500);
             // Root writes anyway; then this case cannot be shown here.
             return ::access(sub.c_str(), W_OK) != 0;
         },
         [] {}},
        {"target is a directory",
         [](const TempDirectory& dir, std::string& target) {
             // A directory already holds the target's name, so no file can take its place.
             target = dir / "pp.dat";
             ::mkdir(target.c_str(), 0700);
             return true;
         },
         [] {}},
        {"disk full part-way (file size limit)",
         [](const TempDirectory& dir, std::string& target) {
             target = dir / "pp.dat";
             if (!Storage::WriteAllTextAtomic(target, "old")) return false;
             // Going over the file size limit raises SIGXFSZ, which ends the process by default.
             // With the signal ignored, the write call fails with an error instead.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             // 1000 bytes lies between the 3-byte old text and the 5000-byte new one, so the new
             // write breaks off part-way.
             limit.rlim_cur = 1000;
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         [] {
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             // Setup lowered only the soft limit, which any process may raise again up to the hard
             // one.
             limit.rlim_cur = limit.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        std::string target;
        if (!c.Setup(dir, target)) {
            c.Undo();
            std::printf("skipped: %s (cannot be arranged for this user)\n", c.Name);
            continue;
        }
        const bool dirExists = Storage::Exists(DirOf(target));
        // Listing a missing directory would throw, so that case gets an empty list.
        const auto before = dirExists ? FilesIn(DirOf(target)) : std::vector<std::string>{};
        const auto oldText = Storage::ReadAllText(target);
        std::string error;
        const bool written = Storage::WriteAllTextAtomic(target, std::string(5000, 'n'), &error);
        // Undone before the checks, because the size limit would also apply to files the test
        // program itself writes from here on.
        c.Undo();
        EXPECT_FALSE(written) << c.Name;
        EXPECT_NE(error.find(target), std::string::npos) << c.Name << ": " << error;
        // Where nothing could be read beforehand, both sides are empty results and still have to
        // match.
        EXPECT_EQ(Storage::ReadAllText(target), oldText) << c.Name;
        // For the missing directory this means a failed write must not create it.
        EXPECT_EQ(Storage::Exists(DirOf(target)), dirExists) << c.Name;
        if (dirExists) {
            EXPECT_EQ(FilesIn(DirOf(target)), before) << c.Name;  // no temporary left behind
        }
    }
}

TEST(Storage, ReadReportsMissingFilesAndRefusesWhatIsNotAFile) {
    TempDirectory dir;
    std::string error;
    EXPECT_FALSE(Storage::ReadAllText(dir / "none.dat", &error));
    EXPECT_NE(error.find("none.dat: No such file or directory"), std::string::npos) << error;

    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    const std::string fifo = dir / "pp.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Storage::ReadAllText(fifo, &error));  // returns at once, no writer needed
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(Storage::ReadAllText(dir.Path(), &error));
}

TEST(Storage, DataDirectoryIsCreatedAndPathsUseOnlyFixedNames) {
    TempDirectory dir;
    // Neither a nor b exists yet, so the parents have to be created too. The trailing slash is
    // dropped from the stored path, as the next checks show.
    const std::string nested = dir / "a/b/glasswright/";
    std::string error;
    ASSERT_TRUE(Storage::SetDataDirectory(nested, &error)) << error;
    EXPECT_EQ(Storage::DataDirectory(), dir / "a/b/glasswright");
    EXPECT_TRUE(std::filesystem::is_directory(Storage::DataDirectory()));
    EXPECT_EQ(Storage::DataPath("pp.dat"), dir / "a/b/glasswright/pp.dat");
    for (const char* bad : {"", "../pp.dat", "sub/pp.dat", "..", "/etc/passwd"}) {
        EXPECT_EQ(Storage::DataPath(bad), "") << bad;
    }
    // DataPath turns the bad name into an empty path, and writing to that fails rather than
    // landing somewhere else.
    EXPECT_FALSE(Storage::WriteAllTextAtomic(Storage::DataPath("../x"), "text", &error));

    // A file in the way: reported, and kept as the directory so nothing goes elsewhere.
    const std::string blocked = dir / "file";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(blocked, ""));
    // A regular file cannot have children, so the directory below it cannot be made.
    EXPECT_FALSE(Storage::SetDataDirectory(blocked + "/sub", &error));
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    EXPECT_EQ(Storage::DataDirectory(), blocked + "/sub");
}

TEST(Storage, DefaultDataDirectoryFollowsXdgThenHome) {
    struct Case {
        const char* Xdg;
        const char* Home;
        const char* Expected;
    };
    // A relative or empty XDG_DATA_HOME counts the same as an unset one: the path under HOME is
    // used.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/glasswright"},
        {"relative/data", "/home/p", "/home/p/.local/share/glasswright"},
        {nullptr, "/home/p", "/home/p/.local/share/glasswright"},
        {"", "/home/p", "/home/p/.local/share/glasswright"},
    };
    for (const Case& c : cases) {
        // Both guards live for one pass of the loop, so each case starts from the original
        // environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(Storage::DefaultDataDirectory(), c.Expected);
    }
}

TEST(Storage, BackupOperationsCopyRenameAndRemove) {
    TempDirectory dir;
    const std::string save = dir / "pp.dat";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(save, "player"));
    std::string error;
    ASSERT_TRUE(Storage::Copy(save, dir / "pp.dat.bak", &error)) << error;
    EXPECT_EQ(Storage::ReadAllText(save), "player");
    EXPECT_EQ(Storage::ReadAllText(dir / "pp.dat.bak"), "player");

    ASSERT_TRUE(Storage::WriteAllTextAtomic(dir / "pp.dat.corrupt-1", "older"));
    ASSERT_TRUE(Storage::Rename(save, dir / "pp.dat.corrupt-1", &error)) << error;
    EXPECT_FALSE(Storage::Exists(save));
    // Rename replaced the file that already had this name: "older" is gone.
    EXPECT_EQ(Storage::ReadAllText(dir / "pp.dat.corrupt-1"), "player");

    EXPECT_TRUE(Storage::Remove(dir / "pp.dat.bak", &error)) << error;
    EXPECT_FALSE(Storage::Exists(dir / "pp.dat.bak"));
    EXPECT_TRUE(Storage::Remove(dir / "pp.dat.bak", &error));  // already gone is fine
    // Unlike Remove, Rename and Copy treat a missing source as an error.
    EXPECT_FALSE(Storage::Rename(dir / "nothing", dir / "x", &error));
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;
    EXPECT_FALSE(Storage::Copy(dir / "nothing", dir / "x", &error));
}

}  // namespace
