// The desktop backend: SDL events to the World and Input, frame pacing, drawing, pictures.
#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/ScreenshotWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextAtlas.h"

namespace {

// The longest frame time handed to the game: after a stall (a dragged window, a debugger) the
// game resumes instead of leaping ahead.
constexpr float kMaxFrameDelta = 0.1f;

// Divides in double because a float holds whole numbers exactly only up to 16,777,216; at a 1 GHz
// counter that is about 17 ms of ticks.
float TicksToSeconds(uint64_t ticks) {
    return static_cast<float>(static_cast<double>(ticks) /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

}  // namespace

// The directory is settled in three steps: the given one, else SDL's, else whatever Storage
// already uses. A failure at any step is logged as a warning and the backend is still made. The
// directory found here is not written back, so Options().DataDirectory stays empty when none was
// given.
std::unique_ptr<SdlBackend> CreateSdlBackend(SdlBackendOptions options) {
    std::string directory = options.DataDirectory;
    if (directory.empty()) {
        // SDL's pref path (on Linux $XDG_DATA_HOME/glasswright/); no SDL start is needed.
        if (char* pref = SDL_GetPrefPath("", "glasswright")) {
            directory = pref;
            // SDL allocated the string, so SDL must free it, after the copy above.
            SDL_free(pref);
        } else {
            PlatformLog::Write(LogLevel::Warning,
                               std::string("SDL has no per-user data directory here (") +
                                   SDL_GetError() + "); using " + Storage::DefaultDataDirectory());
        }
    }
    if (!directory.empty()) {
        std::string error;
        if (!Storage::SetDataDirectory(directory, &error))
            PlatformLog::Write(LogLevel::Warning, error);
    }
    // The options are moved from here, so every read of them has to come earlier.
    return std::make_unique<SdlBackend>(std::move(options));
}

SdlBackend::SdlBackend(SdlBackendOptions options) : _options(std::move(options)) {}

// The resets are explicit because members are destroyed only after this body, which would be after
// SDL_Quit. Resetting an empty pointer does nothing, so this also works after a failed Start or
// after Shutdown released audio and haptics.
SdlBackend::~SdlBackend() {
    // Everything GL goes before the context does.
    _screenshots.reset();
    // The renderer holds a raw pointer to the text atlas, so it goes first.
    _renderer.reset();
    _text.reset();
    _audio.reset();
    _haptics.reset();
    _window.reset();
    if (_sdlStarted) SDL_Quit();
}

// Brings the parts up in order of dependence: SDL, window with its GL context, text atlas,
// renderer, then the optional devices. Only a failure of SDL or the window returns false; missing
// audio or haptics leave a null pointer.
bool SdlBackend::Start(World& world) {
    // Video is left out on purpose: SdlWindow::Open picks the video driver by a hint that must be
    // set before video starts.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        PlatformLog::Write(LogLevel::Error, std::string("SDL cannot start: ") + SDL_GetError());
        return false;
    }
    // Set before the window is tried, so the destructor calls SDL_Quit even when the rest of Start
    // fails.
    _sdlStarted = true;
    const bool offscreen = !_options.ScreenshotDirectory.empty();
    SdlWindow::Settings settings;
    settings.Width = _options.Width;
    settings.Height = _options.Height;
    settings.Offscreen = offscreen;
    settings.Title = _options.Title;
    _window = SdlWindow::Open(settings);
    if (!_window) {
        PlatformLog::Write(LogLevel::Error,
                           offscreen ? "Cannot render offscreen: " + SdlWindow::LastError()
                                     : "Cannot open the game window: " + SdlWindow::LastError());
        return false;
    }
    _text = std::make_unique<TextAtlas>(FontLocator::Find("DejaVu Sans"));
    _renderer = std::make_unique<GlRenderer>(_text.get());
    if (!_renderer->Valid())
        PlatformLog::Write(LogLevel::Error,
                           "The renderer's shaders failed; the screen stays empty");
    if (_options.Audio && !offscreen) _audio = SdlAudio::Open();
    _haptics = SdlHaptics::Open();
    if (offscreen) {
        // From here on a non-null _screenshots also marks the offscreen mode: FrameDelta then uses
        // a fixed step and EndFrame skips the waiting.
        _screenshots = std::make_unique<ScreenshotWriter>(
            _options.ScreenshotDirectory, _options.ScreenshotEvery, _options.MaxScreenshots,
            _options.ScreenshotMoment);
    }
    SDL_StopTextInput();
    UpdateScreenSize();
    // Read last, so the time spent loading fonts and shaders does not count towards the first
    // frame.
    _lastTick = SDL_GetPerformanceCounter();
    _nextDeadline = _lastTick;
    (void)world;
    return true;
}

// Input and Camera get the same size, at least 1 × 1, so pointer positions and the view agree.
void SdlBackend::UpdateScreenSize() {
    const int width = std::max(1, _window->DrawableWidth());
    const int height = std::max(1, _window->DrawableHeight());
    Input::SetScreenSize(width, height);
    Camera::SetScreenSize(width, height);
}

// Several events can report one change, such as minimising and losing focus; the world is told
// only when the state really flips.
void SdlBackend::SetPaused(World& world, bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    world.NotifyPause(paused);
}

// Runs once per frame: opens a new input frame, drains SDL's queue into World and Input, then lets
// the scripted pointer act. The scale factors are taken before the queue is read, so a resize
// found in it affects pointer positions from the next call on.
void SdlBackend::PollEvents(World& world) {
    Input::BeginFrame();
    // Mouse positions are in window coordinates; the game works in drawable pixels with the
    // origin at the bottom.
    const float sx = static_cast<float>(_window->DrawableWidth()) /
                     static_cast<float>(std::max(1, _window->WindowWidth()));
    const float sy = static_cast<float>(_window->DrawableHeight()) /
                     static_cast<float>(std::max(1, _window->WindowHeight()));
    const float height = static_cast<float>(_window->DrawableHeight());
    const auto toScreen = [&](int x, int y) {
        // With a 540 × 960 window and a 1080 × 1920 drawable both scales are 2, so a click at
        // (100, 200) becomes (200, 1520).
        return Vector2(static_cast<float>(x) * sx, height - static_cast<float>(y) * sy);
    };
    const auto touchToScreen = [&](float x, float y) {
        // SDL gives touches as fractions of the window, 0 to 1 from the top left, so they need no
        // window scale: y = 0.25 on a height of 1920 becomes 1440.
        return Vector2(x * static_cast<float>(_window->DrawableWidth()), height - y * height);
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                world.NotifyQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(world, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(world, false);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Focus goes before the pause here, and comes back after the pause ends
                        // below, so the two notifications nest.
                        world.NotifyFocus(false);
                        SetPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetPaused(world, false);
                        world.NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Stops the drawing in EndFrame only; audio updates and frame pacing go
                        // on.
                        _minimised = true;
                        SetPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        _minimised = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        world.NotifyQuit();
                        break;
                    default:
                        break;
                }
                break;
            // Holding the key makes SDL repeat the event; only the first press counts as a step
            // back.
            case SDL_KEYDOWN:
                // Escape on a desktop, the back button on a phone.
                if (!event.key.repeat &&
                    (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                    Input::FeedBack();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as touch events; SDL's mouse copies of them are dropped.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                {
                    const Vector2 p = toScreen(event.button.x, event.button.y);
                    Input::FeedMouseButton(event.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                {
                    const Vector2 p = toScreen(event.motion.x, event.motion.y);
                    Input::FeedMouseMotion(p.x, p.y);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vector2 p = touchToScreen(event.tfinger.x, event.tfinger.y);
                const Input::TouchPhase phase =
                    event.type == SDL_FINGERDOWN ? Input::TouchPhase::Began
                    : event.type == SDL_FINGERUP ? Input::TouchPhase::Ended
                                                 : Input::TouchPhase::Moved;
                Input::FeedTouch(static_cast<int64_t>(event.tfinger.fingerId), phase, p.x, p.y);
                break;
            }
            default:
                break;
        }
    }
    // A scripted pointer (the autoplay bot) plays after the devices, so it wins the frame.
    _pointer.Step();
}

float SdlBackend::FrameDelta(World& world) {
    const int rate = world.TargetFrameRate > 0 ? world.TargetFrameRate : 30;
    // Offscreen pictures come from a fixed clock: the same run gives the same pictures, at
    // whatever speed the software rasteriser manages.
    if (_screenshots) return 1.f / static_cast<float>(rate);
    const uint64_t now = SDL_GetPerformanceCounter();
    // Unsigned subtraction of two counter readings; a _lastTick of 0 means no earlier frame, so
    // one nominal frame is used.
    float dt = _lastTick ? TicksToSeconds(now - _lastTick) : 1.f / static_cast<float>(rate);
    _lastTick = now;
    if (dt <= 0.f) dt = 1.f / static_cast<float>(rate);
    // _lastTick has already moved on, so time above the cap is dropped, not owed: after a 3 s
    // stall the game gets 0.1 s and never sees the other 2.9 s.
    return std::min(dt, kMaxFrameDelta);
}

void SdlBackend::EndFrame(World& world) {
    if (_audio) _audio->Update();
    if (!_minimised) {
        const int width = _window->DrawableWidth();
        const int height = _window->DrawableHeight();
        _renderer->Render(world, width, height);
        // Captured between drawing and presenting, since the back buffer's contents are undefined
        // after a swap.
        if (_screenshots) _screenshots->Capture(world.FrameCount(), width, height);
        _window->Present();
    }
    if (_screenshots) return;
    // Hold the frame rate: wait until this frame's slot is over. A late frame starts the next
    // slot from now rather than rushing to catch up.
    const int rate = world.TargetFrameRate > 0 ? world.TargetFrameRate : 30;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t slot = frequency / static_cast<uint64_t>(rate);
    _nextDeadline += slot;
    uint64_t now = SDL_GetPerformanceCounter();
    // At 30 frames a second a slot is 33.3 ms. With the deadline at 100 ms, a frame done at 120 ms
    // does not wait and keeps the schedule; one done at 140 ms is over a slot late, so the
    // deadline moves to 140 ms.
    if (now > _nextDeadline + slot) _nextDeadline = now;
    while (now < _nextDeadline) {
        const double remaining =
            static_cast<double>(_nextDeadline - now) / static_cast<double>(frequency);
        if (remaining > 0.002) {
            // A sleep may overrun, so it stops about 1 ms early and the last stretch is spent
            // yielding: with 10 ms left it sleeps 9 ms, then checks the clock again.
            std::this_thread::sleep_for(std::chrono::duration<double>(remaining - 0.001));
        } else {
            std::this_thread::yield();
        }
        now = SDL_GetPerformanceCounter();
    }
}

// Needs the GL context, so it runs before the destructor. Window, renderer and screenshot writer
// stay alive, which keeps the read-outs below usable afterwards.
void SdlBackend::Shutdown(World& world) {
    if (_screenshots && _renderer && _window) {
        // The last frame was presented; draw it once more to read it back.
        const int width = _window->DrawableWidth();
        const int height = _window->DrawableHeight();
        _renderer->Render(world, width, height);
        const bool final = _screenshots->CaptureFinal(width, height);
        // Written() does not include the final picture, so it is added here: 12 during the run and
        // a final one are logged as 13.
        PlatformLog::Write(LogLevel::Info,
                           "Wrote " + std::to_string(_screenshots->Written() + (final ? 1 : 0)) +
                               " pictures to " + _screenshots->Directory());
    }
    _audio.reset();
    _haptics.reset();
}

int SdlBackend::ScreenshotsWritten() const {
    return _screenshots ? _screenshots->Written() : 0;
}

int SdlBackend::LastDrawCalls() const {
    return _renderer ? _renderer->LastFrame().DrawCalls : 0;
}
