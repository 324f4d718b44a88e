// Window and GL ES context creation through SDL; GL entry points come from libepoxy.
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/Log.h"

namespace {

std::string& LastErrorText() {
    static std::string text;
    return text;
}

void Fail(const std::string& what) {
    LastErrorText() = what + ": " + SDL_GetError();
    PlatformLog::Write(LogLevel::Warning, LastErrorText());
}

// On a Linux desktop, the drivers worth trying for a window: the display servers the session
// has. SDL would otherwise try each in turn, printing the failures of the absent ones, and end
// on its offscreen driver, opening a window nobody can see. Empty: there is no display.
std::string DesktopVideoDrivers() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::string drivers;
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x11 = SDL_getenv("DISPLAY");
    if (wayland && *wayland) drivers += "wayland,";
    if (x11 && *x11) drivers += "x11,";
    if (!drivers.empty()) drivers.pop_back();
    return drivers;
#else
    return "default";
#endif
}

void RequestEsContext(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Mesa's CPU rasterisers (llvmpipe, softpipe, swrast) pay for every sample of multisampling.
bool IsSoftwareRenderer(const char* renderer) {
    if (!renderer) return false;
    const std::string name(renderer);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

const std::string& SdlWindow::LastError() {
    return LastErrorText();
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Settings& settings) {
    LastErrorText().clear();
    if (settings.Offscreen) {
        // The hint only counts before video starts; a previous run in this process (tests)
        // may have started another driver, so restart video on the one asked for.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* current = SDL_GetCurrentVideoDriver();
            if (!current || SDL_strcmp(current, "offscreen") != 0)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!SDL_getenv("SDL_VIDEODRIVER")) {
        const std::string drivers = DesktopVideoDrivers();
        if (drivers.empty()) {
            LastErrorText() =
                "No display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            PlatformLog::Write(LogLevel::Warning, LastErrorText());
            return nullptr;
        }
        if (drivers != "default") SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(settings.Offscreen ? "The offscreen video driver cannot start"
                                : "No display to open a window on");
        return nullptr;
    }

    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->_offscreen = settings.Offscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.Resizable && !settings.Offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.Offscreen) flags |= SDL_WINDOW_HIDDEN;

    // Multisampling smooths edges on a real GPU; a software rasteriser pays for every sample
    // (2.5 times the frame), so offscreen runs go without and a window on one is made again
    // without it. The glass outline's dots are smooth either way.
    const int samples = settings.Offscreen ? 0 : 4;
    for (int attempt = samples; attempt >= 0; attempt -= 4) {
        RequestEsContext(attempt);
        window->_window =
            SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.Width, settings.Height, flags);
        if (!window->_window) continue;
        window->_context = SDL_GL_CreateContext(window->_window);
        if (window->_context && attempt > 0) {
            SDL_GL_MakeCurrent(window->_window, window->_context);
            if (IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
                SDL_GL_DeleteContext(static_cast<SDL_GLContext>(window->_context));
                window->_context = nullptr;
                SDL_DestroyWindow(window->_window);
                window->_window = nullptr;
                continue;
            }
        }
        if (window->_context) break;
        SDL_DestroyWindow(window->_window);
        window->_window = nullptr;
    }
    if (!window->_window || !window->_context) {
        Fail("No OpenGL ES 3.0 context can be made");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        window->_window = nullptr;
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    SDL_GL_SetSwapInterval(0);

    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->_description =
        std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    if (epoxy_gl_version() < 30) {
        LastErrorText() = "The context is older than OpenGL ES 3.0: " + window->_description;
        PlatformLog::Write(LogLevel::Warning, LastErrorText());
        return nullptr;
    }
    PlatformLog::Write(LogLevel::Info, std::string("Video: ") + SDL_GetCurrentVideoDriver() + ", " +
                                           window->_description);
    return window;
}

SdlWindow::~SdlWindow() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int SdlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

int SdlWindow::WindowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int SdlWindow::WindowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(_window);
}
