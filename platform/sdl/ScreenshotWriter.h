// Writes the offscreen frames as PNG pictures: at each moment the game marks (a screen or a
// stage it shows), or, without such marks, when the picture changed since the last one
// written (its pixel hash differs); or every N-th frame; and one last picture at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ScreenshotWriter {
public:
    // A value that changes exactly when the game moves to another screen or stage; read
    // once per frame.
    using MomentProbe = std::function<uint64_t()>;
    // Frames a new moment is left to settle (screens slide and pop in) before its picture.
    static constexpr int SettleFrames = 12;

    // `every` 0: on change (of the moment when `moment` is given, else of the picture);
    // N > 0: every N-th frame. `limit`: pictures at most (final aside).
    ScreenshotWriter(std::string directory, int every, int limit, MomentProbe moment = {});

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
    MomentProbe _moment;
    uint64_t _momentValue = 0;
    int64_t _momentSince = -1;  // frame the current moment began; -1 before the first
    bool _momentWritten = false;
    bool _ready = false;
    bool _limitLogged = false;
};
