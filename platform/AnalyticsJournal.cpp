// The analytics journal file: appends, size cap, rotation.
#include "platform/AnalyticsJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"
#include "platform/Storage.h"

// Appends text to a size-capped file that stays open between calls. Append opens it on first use,
// tracks its length in _size, and closes, renames and reopens it when the cap would be passed.
// Problems go through Fail, which logs the first one and stays quiet afterwards.
AnalyticsJournal::AnalyticsJournal(std::string path, std::string rotatedPath, std::size_t maxBytes)
    : _path(std::move(path)), _rotatedPath(std::move(rotatedPath)), _maxBytes(maxBytes) {}

AnalyticsJournal::~AnalyticsJournal() {
    if (_file) std::fclose(_file);
}

bool AnalyticsJournal::Open() {
    if (_file) return true;
    // Readable by the player only, like the save.
    const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) _file = ::fdopen(fd, "a");
    if (!_file) {
        Fail(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Moves to the end so that ftell reports what earlier runs left, which counts toward the cap.
    std::fseek(_file, 0, SEEK_END);
    const long size = std::ftell(_file);
    _size = size > 0 ? static_cast<std::size_t>(size) : 0;
    return true;
}

void AnalyticsJournal::Fail(const std::string& reason) {
    if (_failed) return;
    _failed = true;
    PlatformLog::Write(LogLevel::Warning, "Analytics journal " + _path + ": cannot write (" +
                                              reason +
                                              "); analytics are not recorded on disk from now on");
}

bool AnalyticsJournal::Append(std::string_view lines) {
    if (lines.empty()) return true;
    if (!Open()) return false;
    // With a cap of 100 and 60 bytes present, 40 more still fit and 41 rotate. An empty file is
    // never rotated, so an oversized batch is written whole.
    if (_size > 0 && _size + lines.size() > _maxBytes) {
        std::fclose(_file);
        _file = nullptr;
        std::string error;
        if (!Storage::Rename(_path, _rotatedPath, &error)) {
            // Keep writing to the same file rather than lose the lines; try again next time.
            Fail(error);
        }
        if (!Open()) return false;
    }
    const std::size_t written = std::fwrite(lines.data(), 1, lines.size(), _file);
    const bool flushed = std::fflush(_file) == 0;
    // Counts partial writes too, since those bytes may be in the file.
    _size += written;
    if (written != lines.size() || !flushed) {
        Fail(std::strerror(errno));
        std::clearerr(_file);
        return false;
    }
    return true;
}
