// Screenshot files: frame_000042.png by frame number, final.png at the end.
#include "platform/sdl/ScreenshotWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"
#include "platform/sdl/FrameCapture.h"

// Capture picks frames by one of three rules: a fixed interval, which wins when `every` is
// positive, else a moment that has held still long enough, else a changed pixel hash. The
// interval, moment and limit tests run first, so pixels are read back only for a frame that passes
// them. The limit counts successful Capture writes, and CaptureFinal ignores it.
ScreenshotWriter::ScreenshotWriter(std::string directory, int every, int limit, MomentProbe moment)
    : _directory(std::move(directory)),
      _every(every < 0 ? 0 : every),
      _limit(limit),
      _moment(std::move(moment)) {
    std::error_code error;
    std::filesystem::create_directories(_directory, error);
    _ready = !error && std::filesystem::is_directory(_directory, error);
    if (!_ready) {
        PlatformLog::Write(LogLevel::Error, "Cannot make the screenshot directory " + _directory +
                                                ": " +
                                                (error ? error.message() : "not a directory"));
    }
}

void ScreenshotWriter::Capture(int64_t frame, int width, int height) {
    if (!_ready) return;
    if (_every > 0 && frame % _every != 0) return;
    const bool byMoment = _every == 0 && _moment;
    if (byMoment) {
        const uint64_t value = _moment();
        // A changed value restarts the wait: one first seen at frame 100 is due at 112, but if it
        // changes again at 105 it gets no picture and the next is due at 117.
        if (_momentSince < 0 || value != _momentValue) {
            _momentValue = value;
            _momentSince = frame;
            _momentWritten = false;
        }
        if (_momentWritten || frame - _momentSince < SettleFrames) return;
        // Set before the limit check and the save, so a failed write is not retried for this
        // moment.
        _momentWritten = true;
    }
    if (_limit > 0 && _written >= _limit) {
        if (!_limitLogged) {
            PlatformLog::Write(LogLevel::Info, "Written " + std::to_string(_written) +
                                                   " screenshots; only the final one follows");
            _limitLogged = true;
        }
        return;
    }
    const FrameImage image = FrameCapture::Read(width, height);
    const uint64_t hash = FrameCapture::Hash(image);
    if (_every == 0 && !byMoment && _written > 0 && hash == _lastHash) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
    if (FrameCapture::SavePng(image, (std::filesystem::path(_directory) / name).string())) {
        ++_written;
        // Kept only after a successful save, so in hash mode a picture that failed to write is
        // tried again next frame.
        _lastHash = hash;
    }
}

bool ScreenshotWriter::CaptureFinal(int width, int height) {
    if (!_ready) return false;
    const FrameImage image = FrameCapture::Read(width, height);
    return FrameCapture::SavePng(image, (std::filesystem::path(_directory) / "final.png").string());
}
