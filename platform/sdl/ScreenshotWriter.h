// Writes the offscreen frames as PNG pictures: when the picture changed since the last one
// written (its pixel hash differs), or every N-th frame, and one last picture at the end.
#pragma once

#include <cstdint>
#include <string>

class ScreenshotWriter {
public:
    // `every` 0: on change; N > 0: every N-th frame. `limit`: pictures at most (final aside).
    ScreenshotWriter(std::string directory, int every, int limit);

    // False (logged) when the directory cannot be made; nothing is written then.
    bool Ready() const { return _ready; }
    // Reads the frame just drawn (before Present) and writes it when due. Called once per frame.
    void Capture(int64_t frame, int width, int height);
    // Writes "final.png"; false (logged) when it cannot. Called once after the last frame,
    // before the context goes.
    bool CaptureFinal(int width, int height);

    int Written() const { return _written; }
    const std::string& Directory() const { return _directory; }

private:
    std::string _directory;
    int _every;
    int _limit;
    int _written = 0;
    uint64_t _lastHash = 0;
    bool _ready = false;
    bool _limitLogged = false;
};
