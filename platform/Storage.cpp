// The data directory and whole-file access on POSIX calls, so every failure has an errno to
// report and a save is either the old file or the new one, never half of each.
#include "platform/Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace Storage {

namespace {

// Locates the data directory and reads, replaces, copies, renames and removes whole files. One
// mutex-guarded DirectoryState holds the directory: SetDataDirectory fills it, or else the first
// DataDirectory call does with the default. DataPath joins a checked name onto it, and the file
// functions work on the path they are given without touching that state. Fail turns an errno into
// a message and a false result. A write goes through a temporary file, a sync and a rename, and
// Copy is a full read followed by such a write.
struct DirectoryState {
    std::mutex Mutex;
    std::string Path;
    bool Resolved = false;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
DirectoryState& State() {
    static DirectoryState state;
    return state;
}

std::string Reason(int code) {
    // strerror may share one buffer between threads; this message is a string of its own.
    return std::error_code(code, std::generic_category()).message();
}

// Returns false in every case, so a bool caller can report and return in one statement. The code
// comes in by value, so building the message cannot disturb it.
bool Fail(std::string* error, std::string_view what, const std::string& path, int code) {
    if (error) *error = std::string(what) + ' ' + path + ": " + Reason(code);
    return false;
}

// mkdir -p, private to the user.
bool MakeDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "cannot create the data directory: empty path";
        return false;
    }
    // Starts at 1 to skip a root slash. For "/a/b" the first round makes "/a"; then slash is npos,
    // substr gives the whole path, and that round is the last.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST is normal for parents that are already there. It also comes back when a plain
        // file has the name, which the stat after the loop catches for the full path.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return Fail(error, "cannot create directory", prefix, errno);
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Fail(error, "cannot create directory", path, errno);
    if (!S_ISDIR(info.st_mode)) return Fail(error, "cannot use", path, ENOTDIR);
    return true;
}

// Gives "." for "pp.dat", "/" for "/pp.dat" and "/a" for "/a/pp.dat", so the result is never
// empty.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a rename or a new file in `directory` durable. Some file systems cannot sync a
// directory; the content is already in place then, so this only warns.
void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        PlatformLog::Write(LogLevel::Warning,
                           "cannot open " + directory + " to sync it: " + Reason(errno));
        return;
    }
    // EINVAL and EROFS mean that syncing is not supported here, which is no reason to warn.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        PlatformLog::Write(LogLevel::Warning, "cannot sync " + directory + ": " + Reason(errno));
    }
    ::close(fd);
}

bool WriteFully(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the loop drops what was taken and goes on with
        // the rest. EINTR means nothing was written, and the same bytes are tried again.
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the directory would then depend on where the program was
    // started.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/glasswright";
    std::string home;
    // An unset or empty HOME falls back to the user's password entry. If that gives nothing
    // either, the result is a directory relative to the working directory.
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    if (home.empty()) return "glasswright-data";
    return home + "/.local/share/glasswright";
}

// Trailing slashes are cut because DataPath adds its own; a lone "/" is kept.
bool SetDataDirectory(std::string path, std::string* error) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    DirectoryState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Path = std::move(path);
    state.Resolved = true;
    return MakeDirectories(state.Path, error);
}

std::string DataDirectory() {
    DirectoryState& state = State();
    std::lock_guard lock(state.Mutex);
    if (!state.Resolved) {
        state.Path = DefaultDataDirectory();
        // Set before the directory is made, so a failure is tried and logged once, not on each
        // call.
        state.Resolved = true;
        std::string error;
        if (!MakeDirectories(state.Path, &error)) PlatformLog::Write(LogLevel::Error, error);
    }
    return state.Path;
}

std::string DataPath(std::string_view fileName) {
    // ".." is refused anywhere in the name, so "a..b" fails too. The check comes before
    // DataDirectory(), so a bad name does not create the directory.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
        fileName.find("..") != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos) {
        PlatformLog::Write(LogLevel::Error,
                           "refused data file name \"" + std::string(fileName) + "\"");
        return {};
    }
    return DataDirectory() + '/' + std::string(fileName);
}

std::optional<std::string> ReadAllText(const std::string& path, std::string* error) {
    if (path.empty()) {
        Fail(error, "cannot read", "(empty path)", EINVAL);
        return std::nullopt;
    }
    // Non-blocking open: a FIFO planted under a save's name must not stall start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Fail(error, "cannot read", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        Fail(error, "cannot read", path, code);
        return std::nullopt;
    }
    // Tested on the open descriptor and not on the path, so the file checked is the file that is
    // read.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) *error = "cannot read " + path + ": not a regular file";
        return std::nullopt;
    }
    std::string text;
    // Only a hint to save reallocations. The loop reads until end of file, so a size that has
    // changed since does not cut the text short.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            Fail(error, "cannot read", path, code);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool WriteAllTextAtomic(const std::string& path, std::string_view text, std::string* error) {
    if (path.empty()) return Fail(error, "cannot write", "(empty path)", EINVAL);
    const std::string directory = DirectoryOf(path);
    // Placed beside the target, because rename cannot cross file systems. "/d/pp.dat" gives
    // "/d/.pp.dat.tmp-XXXXXX", and mkostemp replaces the X's in this very string.
    // RemoveTemporaryFiles looks for the same pattern, so the two must change together.
    std::string temporary = directory + "/." + FileNameOf(path) + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot write", path, errno);

    // The callers' errno is read before the call, so close and unlink cannot alter the code that
    // is reported.
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, "cannot write", path, code);
    };
    // mkostemp makes the file 0600; say so anyway, whatever the umask or the old file had.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return abandon(errno);
    if (!WriteFully(fd, text)) return abandon(errno);
    // Must come before the rename: otherwise a crash could leave the final name on content that
    // never reached the disk.
    if (::fsync(fd) != 0) return abandon(errno);
    // close can still report a write error. The descriptor must not be closed twice, so from here
    // on the failure paths only unlink and do not use abandon.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, "cannot write", path, code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, "cannot write", path, code);
    }
    SyncDirectory(directory);
    return true;
}

int RemoveTemporaryFiles(const std::string& path) {
    if (path.empty()) return 0;
    const std::string directory = DirectoryOf(path);
    const std::string prefix = "." + FileNameOf(path) + ".tmp-";
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return 0;
    // Names are collected first and removed after the listing is closed, since POSIX leaves open
    // what readdir returns for entries deleted meanwhile.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // mkostemp's six letters follow the prefix; nothing else is ours.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix) {
            stale.emplace_back(name);
        }
    }
    ::closedir(listing);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string file = directory + '/' + name;
        struct stat info {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(file.c_str()) == 0) {
            ++removed;
        } else {
            PlatformLog::Write(LogLevel::Warning, "cannot remove " + file + ": " + Reason(errno));
        }
    }
    return removed;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a dangling link counts as absent, and so does a path that cannot be
    // examined.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool Remove(const std::string& path, std::string* error) {
    if (path.empty()) return Fail(error, "cannot remove", "(empty path)", EINVAL);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Fail(error, "cannot remove", path, errno);
    }
    return true;
}

bool Rename(const std::string& from, const std::string& to, std::string* error) {
    if (from.empty() || to.empty()) return Fail(error, "cannot rename", "(empty path)", EINVAL);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = "cannot rename " + from + " to " + to + ": " + Reason(errno);
        return false;
    }
    SyncDirectory(DirectoryOf(to));
    return true;
}

bool Copy(const std::string& from, const std::string& to, std::string* error) {
    // The source is read completely before the target is touched, so a failed read leaves `to` as
    // it was.
    const auto text = ReadAllText(from, error);
    if (!text) return false;
    return WriteAllTextAtomic(to, *text, error);
}

}  // namespace Storage
