// The frame loop shared by every backend.
#include "platform/Backend.h"

#include "platform/World.h"

// Quit is tested again after PollEvents because polling can deliver it; that frame is then neither
// ticked, drawn nor counted in the result.
int64_t RunFrameLoop(World& world, Backend& backend, int64_t maxFrames) {
    int64_t frames = 0;
    while (!world.QuitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        backend.PollEvents(world);
        if (world.QuitRequested()) break;
        world.Tick(backend.FrameDelta(world));
        backend.EndFrame(world);
        ++frames;
    }
    return frames;
}
