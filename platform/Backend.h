// The backend interface: what drives the frame loop (time, devices, presentation).
// Implemented by platform/headless (virtual clock, no devices) and platform/sdl (a window).
#pragma once

#include <cstdint>

class World;

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;
    // Once, after the scene is built and before the first frame. False: the backend cannot
    // run here (it has logged why).
    virtual bool Start(World& world) = 0;
    // At the start of every frame: read devices, deliver pause/resume/quit to the World.
    virtual void PollEvents(World& world) = 0;
    // The game time the coming frame advances by, in seconds.
    virtual float FrameDelta(World& world) = 0;
    // After the frame's work: draw, present, and hold the frame rate.
    virtual void EndFrame(World& world) = 0;
    // Once, after the last frame, before the scene is torn down.
    virtual void Shutdown(World& world) = 0;
};

// Runs frames until the World asks to quit or `maxFrames` frames ran (0: no limit).
// Returns the number of frames run.
int64_t RunFrameLoop(World& world, Backend& backend, int64_t maxFrames);
