// Haptics: taps and vibrations reach the installed device, are counted, and bad lengths are
// handled.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Haptics.h"

namespace {

// Sends taps and vibrations through the static Haptics interface and compares what a recording
// device hears with the request counters. The counters and the installed device are static state
// that outlives one test. The fixture therefore clears the counters on entry and removes the
// device on exit.
class RecordingDevice : public IHapticsDevice {
public:
    std::vector<int> Requests;
    void Vibrate(int milliseconds) override { Requests.push_back(milliseconds); }
};

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() { Haptics::ResetCounters(); }
    ~HapticsTest() override { Haptics::SetDevice(nullptr); }
};

TEST_F(HapticsTest, ATapIsAShortVibrationCountedWithoutADevice) {
    Haptics::Tap();
    Haptics::Tap();
    EXPECT_EQ(Haptics::RequestCount(), 2);
    EXPECT_EQ(Haptics::LastMilliseconds(), Haptics::TapMilliseconds);
    EXPECT_GE(Haptics::TapMilliseconds, 20);
    EXPECT_LE(Haptics::TapMilliseconds, 50);
}

TEST_F(HapticsTest, TheInstalledDeviceReceivesRequestsWithLengthsKeptInRange) {
    RecordingDevice device;
    Haptics::SetDevice(&device);
    Haptics::Tap();
    Haptics::Vibrate(200);
    Haptics::Vibrate(0);
    Haptics::Vibrate(-5);
    Haptics::Vibrate(60000);
    // Five calls were made but three arrive: 0 and -5 are dropped uncounted, and 60000 is cut to
    // MaxMilliseconds.
    EXPECT_EQ(device.Requests,
              (std::vector<int>{Haptics::TapMilliseconds, 200, Haptics::MaxMilliseconds}));
    EXPECT_EQ(Haptics::RequestCount(), 3);

    Haptics::SetDevice(nullptr);
    Haptics::Tap();
    EXPECT_EQ(device.Requests.size(), 3u) << "a removed device hears nothing more";
}

}  // namespace
