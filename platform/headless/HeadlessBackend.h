// The headless backend: no window, no audio device, no waiting. Each frame advances a virtual
// clock by exactly 1 / TargetFrameRate, so a run is as fast as the machine allows and
// reproducible. Tests, the autoplay bot and benchmarks run here.
// Supports: frame loop, pause/resume/quit requested by code, a scripted pointer (Pointer()),
// a UTC clock (Clock.h) that starts at the real time and then runs with the virtual clock, so
// real-time rules (sales on shelves, income while away) play out at the speed of the frames.
// Installed by Start unless a test has installed its own clock; removed with the backend.
// Limitations: nothing is drawn or heard; other device reads return neutral values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/Backend.h"
#include "platform/ScriptedPointer.h"

class HeadlessBackend final : public Backend {
public:
    // The virtual screen the cameras and the pointer use, by default the desktop window's size.
    explicit HeadlessBackend(int screenWidth = 540, int screenHeight = 960);
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }
    bool Start(World& world) override;
    void PollEvents(World& world) override;
    float FrameDelta(World& world) override;
    void EndFrame(World& world) override;
    void Shutdown(World& world) override;

    int64_t FramesRun() const { return _frames; }
    // The scripted pointer played into Input at the start of every frame (ScriptedPointer.h).
    ScriptedPointer& Pointer() { return _pointer; }

private:
    int _screenWidth;
    int _screenHeight;
    int64_t _frames = 0;
    ScriptedPointer _pointer;
    bool _ownsClock = false;
    // Game seconds since Start as the UTC clock reads them; shared with the clock's source so
    // that it never points into the backend or the World.
    std::shared_ptr<std::atomic<double>> _gameSeconds = std::make_shared<std::atomic<double>>(0.0);
    double _clockStartGameTime = 0.0;
};
