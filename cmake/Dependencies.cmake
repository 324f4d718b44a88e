# Every library comes from a Debian package installed by scripts/install-deps.sh.
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
# The event bus keeps its listeners in Boost's flat maps (libboost-dev).
find_package(Boost 1.74 REQUIRED)
find_package(PkgConfig REQUIRED)
# Crash stacks: Boost.Stacktrace with libbacktrace, which reads the binary's own symbols and
# debug information (function names, files and lines) without an external tool.
find_package(boost_stacktrace_backtrace 1.74 CONFIG REQUIRED)

pkg_check_modules(GW_SDL IMPORTED_TARGET sdl2 SDL2_ttf SDL2_mixer SDL2_image epoxy egl fontconfig)
# Desktop notifications over the session's D-Bus, with the desktop backend.
pkg_check_modules(GW_NOTIFY IMPORTED_TARGET libnotify)
if(GW_SDL_FOUND AND NOT GW_NOTIFY_FOUND)
  message(FATAL_ERROR "libnotify not found: run scripts/install-deps.sh")
endif()
if(GW_SDL_FOUND)
  set(GW_HAVE_SDL ON)
  set(GW_SDL_LIBS PkgConfig::GW_SDL PkgConfig::GW_NOTIFY)
else()
  set(GW_HAVE_SDL OFF)
  message(WARNING "SDL2 libraries not found: building without the desktop backend")
endif()

if(GW_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GW_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
