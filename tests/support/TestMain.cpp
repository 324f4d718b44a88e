// The test main: runs GoogleTest with the platform log kept off the console, so test output
// shows only failures. Set GW_TEST_LOG=1 to see the game's log lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* show = std::getenv("GW_TEST_LOG");
    PlatformLog::SetQuiet(!(show && *show == '1'));
    return RUN_ALL_TESTS();
}
