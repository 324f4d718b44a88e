// The desktop window and its OpenGL ES 3.0 context, or the same context on SDL's offscreen
// video driver (EGL pbuffer, no display server) for screenshots and rendering tests.
// Supports: resizable high-DPI windows (sizes in drawable pixels), no vsync (the backend paces
// frames itself). Limitations: one window per process.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

class SdlWindow {
public:
    struct Settings {
        int Width = 540;  // window size in screen coordinates (the offscreen size in pixels)
        int Height = 960;
        bool Offscreen = false;  // SDL's "offscreen" video driver instead of the desktop's
        bool Resizable = true;
        std::string Title = "Glasswright";
    };

    // Initialises SDL video, opens the window and makes a GL ES 3.0 context current. Null when
    // either is impossible here; the reason is logged (and kept for LastError()).
    static std::unique_ptr<SdlWindow> Open(const Settings& settings);
    // Why the last Open() failed, for callers that report it (tests skip with it).
    static const std::string& LastError();

    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Framebuffer size in pixels (larger than the window size on high-DPI screens).
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Window size in screen coordinates, the unit of SDL's mouse events.
    int WindowWidth() const;
    int WindowHeight() const;
    bool IsOffscreen() const { return _offscreen; }
    // "OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe ..." — logged at start, shown by tests.
    const std::string& ContextDescription() const { return _description; }

    // Shows the finished frame. Called by the backend once per frame.
    void Present();
    SDL_Window* Handle() const { return _window; }

private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    bool _offscreen = false;
    std::string _description;
};
