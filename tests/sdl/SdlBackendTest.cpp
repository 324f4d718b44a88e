// The desktop backend in its offscreen mode: device events reach the World and the pointer,
// frames run on a fixed clock and leave pictures behind.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "DriverPin.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/sdl/SdlBackend.h"
#include "sdl/RequireGraphics.h"

namespace {

// Drives the SDL backend without a visible window: tests push synthetic events into SDL's own
// queue, PollEvents drains them, and the results are read from the static Input state, the World
// or this component's log. The log keeps application callbacks as words in the order they came, so
// a test can check both order and repeats. The last test runs the frame loop instead and looks at
// the pictures on disk.
class Recorder : public Component {
public:
    std::vector<std::string> Heard;

protected:
    void OnApplicationPause(bool paused) override { Heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { Heard.push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { Heard.push_back("quit"); }
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("gw_sdl_backend_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        // Pointer state is static and would otherwise carry over from the test before.
        Input::Reset();
        SdlBackendOptions options;
        // Width and height differ, so swapped axes show up in the size and pointer checks.
        options.Width = 60;
        options.Height = 100;
        options.ScreenshotDirectory = (_dir / "shots").string();
        options.DataDirectory = (_dir / "data").string();
        _backend = CreateSdlBackend(options);
        GameObject& cameraObject = _world.CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        _camera = &cameraObject.AddComponent<Camera>();
        // The recorder joins the World before Start. The World owns it, and the raw pointer stays
        // valid as long as the fixture's World does.
        _recorder = &_world.CreateGameObject("Recorder").AddComponent<Recorder>();
        if (!_backend->Start(_world)) {
            // Where graphics are required a missing context is a failure; elsewhere the test is
            // skipped. Both macros return from SetUp, so the driver is pinned only after a
            // successful start.
            if (GraphicsRequired()) GTEST_FAIL() << "No offscreen OpenGL ES 3.0 context here";
            GTEST_SKIP() << "No offscreen OpenGL ES 3.0 context here";
        }
        PinGraphicsDriver();
    }
    void TearDown() override {
        // Runs after a skipped or failed start too, since the backend exists by then. The check
        // for null covers a test that has already released it.
        if (_backend) _backend->Shutdown(_world);
        _backend.reset();
        std::filesystem::remove_all(_dir);
    }

    // The position is in SDL's window coordinates, with y counted down from the top. SDL copies
    // the event into its queue, so a local one is enough.
    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void PushWindow(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    std::filesystem::path _dir;
    World _world;
    Camera* _camera = nullptr;
    Recorder* _recorder = nullptr;
    std::unique_ptr<SdlBackend> _backend;
};

}  // namespace

TEST_F(SdlBackendTest, UsesTheGivenDataDirectory) {
    EXPECT_EQ(std::filesystem::path(Storage::DataDirectory()), _dir / "data");
    EXPECT_TRUE(std::filesystem::is_directory(_dir / "data"));
}

TEST_F(SdlBackendTest, TheScreenSizeIsTheDrawableSize) {
    EXPECT_EQ(Input::ScreenWidth(), 60);
    EXPECT_EQ(Input::ScreenHeight(), 100);
    EXPECT_EQ(Camera::ScreenWidth(), 60);
    EXPECT_EQ(Camera::ScreenHeight(), 100);
}

TEST_F(SdlBackendTest, TheMouseBecomesThePointerInBottomUpScreenPixels) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    _backend->PollEvents(_world);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    // The window is 100 high, so y 20 from the top becomes 100 - 20 = 80 from the bottom, while x
    // stays 10.
    EXPECT_EQ(Input::PointerPosition(), Vector2(10.f, 80.f));

    PushMouse(SDL_MOUSEBUTTONUP, 12, 30);
    _backend->PollEvents(_world);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(SdlBackendTest, DropsTheMouseCopiesSdlMakesOfTouches) {
    // SDL marks mouse events it synthesises from touches with this id. Taking them as well would
    // report one touch twice.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID);
    _backend->PollEvents(_world);
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(SdlBackendTest, TheFirstFingerIsThePointer) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e.tfinger.fingerId = 8;  // a second finger, elsewhere
    // Only id and x change; y stays 0.25. Had this finger taken over, the pointer would be at x 6
    // instead of 30.
    e.tfinger.x = 0.1f;
    SDL_PushEvent(&e);
    _backend->PollEvents(_world);
    EXPECT_TRUE(Input::GetPointer());
    // Finger positions are fractions of the window: 0.5 * 60 = 30 across, and 0.25 * 100 = 25 from
    // the top, which is 75 from the bottom.
    EXPECT_EQ(Input::PointerPosition(), Vector2(30.f, 75.f));
}

TEST_F(SdlBackendTest, FocusAndMinimisingPauseAndResumeTheGame) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);  // already paused: said once
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    // One poll handles all four events, so the log also proves their order: resume comes before
    // focus, mirroring blur before pause.
    _backend->PollEvents(_world);
    EXPECT_EQ(_recorder->Heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(SdlBackendTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    _backend->PollEvents(_world);
    EXPECT_TRUE(_world.QuitRequested());
    EXPECT_EQ(_recorder->Heard, std::vector<std::string>{"quit"});
}

TEST_F(SdlBackendTest, OffscreenFramesRunOnAFixedClockAndLeavePictures) {
    _world.TargetFrameRate = 30;
    // The step follows from the target rate alone, not from measured time, so offscreen runs
    // repeat exactly.
    EXPECT_FLOAT_EQ(_backend->FrameDelta(_world), 1.f / 30.f);
    const int64_t frames = RunFrameLoop(_world, *_backend, 3);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(_backend->ScreenshotsWritten(), 1) << "an unchanging screen is one picture";
    // Shut down by hand so the files can be checked before TearDown deletes the directory.
    _backend->Shutdown(_world);
    EXPECT_TRUE(std::filesystem::exists(_dir / "shots" / "frame_000001.png"));
    EXPECT_TRUE(std::filesystem::exists(_dir / "shots" / "final.png"));
    // Leaves the pointer null, which keeps TearDown from shutting the backend down a second time.
    _backend.reset();
}
