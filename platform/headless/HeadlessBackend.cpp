// Headless backend: a virtual clock that advances one frame time per frame.
#include "platform/headless/HeadlessBackend.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/World.h"

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : _screenWidth(screenWidth), _screenHeight(screenHeight) {}

HeadlessBackend::~HeadlessBackend() {
    if (_ownsClock) Clock::SetSource(nullptr);
}

bool HeadlessBackend::Start(World& world) {
    // One virtual screen for the cameras and the pointer, the size of the default window.
    Camera::SetScreenSize(_screenWidth, _screenHeight);
    Input::SetScreenSize(_screenWidth, _screenHeight);
    if (!Clock::HasSource()) {
        const int64_t start = Clock::UtcNowSeconds();
        _clockStartGameTime = world.TimeSinceStart();
        _gameSeconds->store(0.0);
        Clock::SetSource([start, seconds = _gameSeconds] {
            return start + static_cast<int64_t>(std::floor(seconds->load()));
        });
        _ownsClock = true;
    }
    return true;
}

void HeadlessBackend::PollEvents(World&) {
    Input::BeginFrame();
    _pointer.Step();
}

float HeadlessBackend::FrameDelta(World& world) {
    const int rate = world.TargetFrameRate > 0 ? world.TargetFrameRate : 30;
    const float delta = 1.f / static_cast<float>(rate);
    // The UTC clock reads the time of the frame about to run.
    _gameSeconds->store(world.TimeSinceStart() + delta - _clockStartGameTime);
    return delta;
}

void HeadlessBackend::EndFrame(World&) {
    ++_frames;
}

void HeadlessBackend::Shutdown(World&) {
    // The World may go before the backend: the system clock serves from here on.
    if (_ownsClock) Clock::SetSource(nullptr);
    _ownsClock = false;
}
