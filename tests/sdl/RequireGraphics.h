// What a GL test does when no OpenGL ES 3.0 context can be made: skip (a developer's machine
// without a driver), unless the run demands the offscreen renderer (GW_REQUIRE_GL=1, which
// .ci/run sets), where a missing context is a failure so the renderer's tests cannot silently
// stop running.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool GraphicsRequired() {
    const char* value = std::getenv("GW_REQUIRE_GL");
    return value && std::string(value) == "1";
}
