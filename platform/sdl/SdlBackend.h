// The desktop backend: an SDL2 window with an OpenGL ES 3.0 renderer, SDL2_ttf text,
// SDL2_mixer audio, SDL haptics, and mouse and touch as the primary pointer.
//
// Supports:
//   - a portrait window (540 × 960 by default), resizable and high-DPI aware: the screen size
//     the game sees is the drawable size in pixels, updated on every resize;
//   - frames held at the World's TargetFrameRate (real time, capped; a stall of more than
//     0.1 s is not passed on as one huge frame);
//   - focus lost / minimised → World::NotifyFocus(false) and NotifyPause(true); focus back /
//     restored → NotifyPause(false) and NotifyFocus(true); closing the window → NotifyQuit;
//   - the offscreen mode (`Screenshots`): SDL's "offscreen" video driver (EGL pbuffer, no
//     display server; Mesa's llvmpipe on a machine without a GPU), a fixed frame time of
//     1 / TargetFrameRate and no waiting, and a PNG written whenever the picture differs from
//     the last one written (or every N-th frame), plus "final.png" at the end;
//   - audio through SDL2_mixer; with no audio device the game runs silently (logged once);
//   - haptic rumble on the first haptic device, when there is one.
// Limitations: one window; no on-screen keyboard; multi-touch beyond the first finger is
// ignored (first touch wins).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/ScriptedPointer.h"

struct SdlBackendOptions {
    int Width = 540;  // window size in screen coordinates (offscreen: pixels)
    int Height = 960;
    std::string Title = "Glasswright";
    // Non-empty: render offscreen and write PNG pictures into this directory (created).
    std::string ScreenshotDirectory;
    // With ScreenshotDirectory: 0 writes a picture whenever the screen changed; N > 0 writes
    // every N-th frame instead.
    int ScreenshotEvery = 0;
    // At most this many pictures in a run (a game that never stands still would fill the disk);
    // "final.png" is written regardless.
    int MaxScreenshots = 2000;
    // With ScreenshotEvery 0: a value the game changes at each screen or stage change; a
    // picture is then written once per such moment, after it settled (empty: whenever the
    // picture changed).
    std::function<uint64_t()> ScreenshotMoment;
    // Non-empty: the per-user data directory (--data-dir). Empty: SDL's pref path.
    std::string DataDirectory;
    // False: no audio device is opened (the game is silent; sound sources still play and
    // finish on time).
    bool Audio = true;
};

class SdlWindow;
class GlRenderer;
class TextAtlas;
class SdlAudio;
class SdlHaptics;
class ScreenshotWriter;

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(SdlBackendOptions options);
    ~SdlBackend() override;

    const char* Name() const override {
        return _options.ScreenshotDirectory.empty() ? "sdl" : "sdl-offscreen";
    }
    bool Start(World& world) override;
    void PollEvents(World& world) override;
    float FrameDelta(World& world) override;
    void EndFrame(World& world) override;
    void Shutdown(World& world) override;

    // --- read-outs for the app, tests and the benchmark ---
    const SdlBackendOptions& Options() const { return _options; }
    // Pictures written so far in the offscreen mode.
    int ScreenshotsWritten() const;
    // Draw calls of the last frame drawn.
    int LastDrawCalls() const;
    GlRenderer* Renderer() const { return _renderer.get(); }
    // A scripted pointer played into Input after the devices every frame (the autoplay bot
    // drives a window this way); without steps it changes nothing.
    ScriptedPointer& Pointer() { return _pointer; }

private:
    void UpdateScreenSize();
    void SetPaused(World& world, bool paused);

    SdlBackendOptions _options;
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<TextAtlas> _text;
    std::unique_ptr<GlRenderer> _renderer;
    std::unique_ptr<SdlAudio> _audio;
    std::unique_ptr<SdlHaptics> _haptics;
    std::unique_ptr<ScreenshotWriter> _screenshots;
    uint64_t _lastTick = 0;      // performance counter at the last frame start
    uint64_t _nextDeadline = 0;  // performance counter when the next frame may start
    bool _paused = false;
    bool _minimised = false;
    bool _sdlStarted = false;
    ScriptedPointer _pointer;
};

// Makes the desktop backend. The per-user data directory is applied at once (the given one, or
// SDL's pref path), so call this before the data layer loads. Called by the app.
std::unique_ptr<SdlBackend> CreateSdlBackend(SdlBackendOptions options);
