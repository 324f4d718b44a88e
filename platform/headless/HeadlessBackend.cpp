// Headless backend: a virtual clock that advances one frame time per frame.
#include "platform/headless/HeadlessBackend.h"

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/World.h"

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : _screenWidth(screenWidth), _screenHeight(screenHeight) {}

bool HeadlessBackend::Start(World&) {
    // One virtual screen for the cameras and the pointer, the size of the default window.
    Camera::SetScreenSize(_screenWidth, _screenHeight);
    Input::SetScreenSize(_screenWidth, _screenHeight);
    return true;
}

void HeadlessBackend::PollEvents(World&) {
    Input::BeginFrame();
    _pointer.Step();
}

float HeadlessBackend::FrameDelta(World& world) {
    const int rate = world.TargetFrameRate > 0 ? world.TargetFrameRate : 30;
    return 1.f / static_cast<float>(rate);
}

void HeadlessBackend::EndFrame(World&) {
    ++_frames;
}

void HeadlessBackend::Shutdown(World&) {}
