// The built-in advertisement network: loading with a fill rate, the overlay's timing on the
// game clock, the close button, the banner, notifications from a worker thread, and the
// --ads option.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Records every notification by name with the thread it arrived on.
class RecordingListener : public IRewardedVideoAdListener,
                          public IInterstitialAdListener,
                          public IBannerAdListener {
public:
    // The thread is kept beside the name so that a test can show a notification did not arrive on
    // its own thread.
    struct Entry {
        std::string Name;
        std::thread::id Thread;
    };

    // Copies the names out under the lock, so a test can compare the result while the network's
    // worker may still be adding entries.
    std::vector<std::string> Names() {
        std::lock_guard lock(_mutex);
        std::vector<std::string> names;
        for (const Entry& e : _entries) names.push_back(e.Name);
        return names;
    }
    std::vector<Entry> Entries() {
        std::lock_guard lock(_mutex);
        return _entries;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _entries.clear();
    }

    void OnRewardedVideoLoaded(bool) override { Add("RewardedLoaded"); }
    void OnRewardedVideoFailedToLoad() override { Add("RewardedFailedToLoad"); }
    void OnRewardedVideoShowFailed() override { Add("RewardedShowFailed"); }
    void OnRewardedVideoShown() override { Add("RewardedShown"); }
    void OnRewardedVideoFinished(double, const std::string&) override { Add("RewardedFinished"); }
    void OnRewardedVideoClosed(bool finished) override {
        Add(finished ? "RewardedClosed(finished)" : "RewardedClosed(not finished)");
    }
    void OnRewardedVideoExpired() override { Add("RewardedExpired"); }
    void OnRewardedVideoClicked() override { Add("RewardedClicked"); }
    void OnInterstitialLoaded(bool) override { Add("InterstitialLoaded"); }
    void OnInterstitialFailedToLoad() override { Add("InterstitialFailedToLoad"); }
    void OnInterstitialShowFailed() override { Add("InterstitialShowFailed"); }
    void OnInterstitialShown() override { Add("InterstitialShown"); }
    void OnInterstitialClosed() override { Add("InterstitialClosed"); }
    void OnInterstitialClicked() override { Add("InterstitialClicked"); }
    void OnInterstitialExpired() override { Add("InterstitialExpired"); }
    void OnBannerLoaded(int, bool) override { Add("BannerLoaded"); }
    void OnBannerFailedToLoad() override { Add("BannerFailedToLoad"); }
    void OnBannerShown() override { Add("BannerShown"); }
    void OnBannerClicked() override { Add("BannerClicked"); }
    void OnBannerExpired() override { Add("BannerExpired"); }

private:
    // Every callback ends here, on the thread that made the call, so get_id() names the notifying
    // thread and not the test's. The entry order is the order of arrival, which the tests compare
    // directly.
    void Add(std::string name) {
        std::lock_guard lock(_mutex);
        _entries.push_back({std::move(name), std::this_thread::get_id()});
    }
    // Guards _entries, which the worker thread appends to while the test thread reads or clears
    // it.
    std::mutex _mutex;
    std::vector<Entry> _entries;
};

constexpr int kAll =
    AdvertisingSdk::RewardedVideo | AdvertisingSdk::Interstitial | AdvertisingSdk::BannerBottom;

class HouseAdNetworkTest : public ::testing::Test {
protected:
    // The option defaults and the input state are static, so they are reset both before and after
    // each test. Otherwise a rate set through Configure would carry over into whichever test runs
    // next.
    void SetUp() override {
        Input::Reset();
        HouseAdNetwork::ResetDefaults();
    }
    void TearDown() override {
        HouseAdNetwork::ResetDefaults();
        Input::Reset();
    }

    // A network with `settings`, initialised for every kind, reporting to `listener`.
    HouseAdNetwork& Make(HouseAdNetwork::Settings settings = {}) {
        HouseAdNetwork& net =
            world.CreateGameObject("HouseAdNetwork").AddComponent<HouseAdNetwork>();
        // Settings and callbacks go in before Initialize, so the first load already runs under
        // these settings and its notification finds a listener.
        net.Config = settings;
        net.SetRewardedVideoCallbacks(&listener);
        net.SetInterstitialCallbacks(&listener);
        net.SetBannerCallbacks(&listener);
        net.Initialize("test-key", kAll, false);
        return net;
    }
    // Steps the game clock rather than real time. The tests count 30 frames to a game second, so
    // Frames(150) is five seconds.
    void Frames(int count) { RunFrameLoop(world, backend, count); }
    // Taps the centre of a named interface object, as a player would.
    void TapObject(const char* name) {
        // The layout is brought up to date first, because the tap position is taken from the
        // object's rectangle on screen.
        Canvas::RebuildAll(world);
        GameObject* object = world.Find(name);
        // A fatal assertion returns from this helper alone; the calling test carries on after it.
        ASSERT_NE(object, nullptr) << name;
        backend.Pointer().Tap(object->GetComponent<RectTransform>()->ScreenCenter());
        // Frames have to run for the tap to be handled and for its notification to arrive before
        // the caller checks the listener.
        Frames(2);
    }

    // Members are destroyed in reverse order of declaration, so this one must stay declared before
    // world, which owns the network.
    RecordingListener listener;  // outlives the network, whose worker may still call it
    World world;
    HeadlessBackend backend;
};

}  // namespace

TEST_F(HouseAdNetworkTest, LoadsAfterTheDelayAndReportsFromAnotherThreadBeforeTheNextFrame) {
    HouseAdNetwork& net = Make();
    // 29 frames are 29/30 of a second, one frame short of the load delay.
    Frames(29);
    EXPECT_FALSE(net.IsLoaded(AdvertisingSdk::RewardedVideo));
    EXPECT_TRUE(listener.Names().empty());

    Frames(1);  // one second of game time
    EXPECT_TRUE(net.IsLoaded(AdvertisingSdk::RewardedVideo));
    EXPECT_TRUE(net.IsLoaded(AdvertisingSdk::Interstitial));
    // Delivered by the end of the frame that raised them, and not on this thread.
    const auto entries = listener.Entries();
    // Two entries although three kinds were initialised: the banner reports nothing until it is
    // shown.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "RewardedLoaded");
    EXPECT_EQ(entries[1].Name, "InterstitialLoaded");
    for (const auto& entry : entries) EXPECT_NE(entry.Thread, std::this_thread::get_id());
}

TEST_F(HouseAdNetworkTest, FillRateDecidesWhetherLoadsFillAndWhetherTheyAreRetried) {
    struct Case {
        const char* Option;
        bool Loaded;
        std::vector<std::string> RewardedNotes;  // within 12 seconds
    };
    const std::vector<Case> cases = {
        {"fill=1", true, {"RewardedLoaded"}},
        // No fill: retried 5 seconds after each failure (at 1, 6 and 11 seconds).
        {"fill=0", false, {"RewardedFailedToLoad", "RewardedFailedToLoad", "RewardedFailedToLoad"}},
        // Off: one failure and no retries.
        {"off", false, {"RewardedFailedToLoad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Option);
        // Each case starts from the defaults, so the rate or the off switch of the case before it
        // has no effect here.
        HouseAdNetwork::ResetDefaults();
        ASSERT_TRUE(HouseAdNetwork::Configure(c.Option, nullptr));
        listener.Clear();
        HouseAdNetwork& net = Make(HouseAdNetwork::Defaults());
        // 360 frames cover the failures at 1, 6 and 11 seconds and stop before the next one, due
        // at 16.
        Frames(12 * 30);
        EXPECT_EQ(net.IsLoaded(AdvertisingSdk::RewardedVideo), c.Loaded);
        std::vector<std::string> rewarded;
        for (const std::string& name : listener.Names()) {
            // Interstitials load in the same period and report to the same listener, so names are
            // kept only if they begin with "Rewarded".
            if (name.rfind("Rewarded", 0) == 0) rewarded.push_back(name);
        }
        EXPECT_EQ(rewarded, c.RewardedNotes);
        // The old network is destroyed and given a frame to go, so that it cannot add notes to the
        // next case or stand beside the next network under the same name.
        world.Destroy(net.gameObject());
        Frames(1);
    }
}

TEST_F(HouseAdNetworkTest, HalfFillServesSomeLoadsAndRefusesOthers) {
    HouseAdNetwork::Settings settings;
    settings.FillRate = 0.5f;
    // Equal to the one-second load delay, so a refused load is tried again as quickly as a used
    // one is replaced.
    settings.RetryDelaySeconds = 1.f;
    HouseAdNetwork& net = Make(settings);
    int filled = 0;
    int failed = 0;
    // Each fill is used at once, so every second brings a new roll.
    for (int second = 0; second < 60; ++second) {
        Frames(30);
        if (net.IsLoaded(AdvertisingSdk::RewardedVideo)) {
            // Showing uses up the loaded advertisement and closing it clears the screen at once,
            // which lets the next load begin. Without this the first fill would stay loaded and
            // end the series of rolls.
            ASSERT_TRUE(net.Show(AdvertisingSdk::RewardedVideo));
            net.CloseAd();
        }
    }
    for (const std::string& name : listener.Names()) {
        // The comparison adds 1 when the name matches and 0 when it does not.
        filled += name == "RewardedLoaded";
        failed += name == "RewardedFailedToLoad";
    }
    // About 60 rolls at one half give some 30 of each result. The bound of 10 is far below that,
    // so an uneven run of rolls does not fail the test.
    EXPECT_GT(filled, 10);
    EXPECT_GT(failed, 10);
}

TEST_F(HouseAdNetworkTest, RewardedVideoRunsFiveSecondsThenFinishesAndCloses) {
    HouseAdNetwork& net = Make();
    Frames(30);
    // Drops the two load notifications, so that the lists below hold just what the show causes.
    listener.Clear();

    ASSERT_TRUE(net.Show(AdvertisingSdk::RewardedVideo));
    EXPECT_FALSE(net.IsLoaded(AdvertisingSdk::RewardedVideo));  // used up
    Frames(1);
    EXPECT_EQ(listener.Names(), std::vector<std::string>{"RewardedShown"});
    ASSERT_NE(world.Find(HouseAdNetwork::CloseButtonName), nullptr);
    // The countdown rounds up: after one frame about 4.97 seconds remain and it still reads 5.
    EXPECT_EQ(world.Find(HouseAdNetwork::CountdownName)->GetComponent<Text>()->GetText(),
              "Reward in 5");

    // At 149 frames about 0.03 seconds remain, which rounds up to 1, so the countdown does not
    // reach 0 while the video is on screen.
    Frames(148);  // 149 frames after the show
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::RewardedVideo);
    EXPECT_EQ(world.Find(HouseAdNetwork::CountdownName)->GetComponent<Text>()->GetText(),
              "Reward in 1");
    // Five seconds at 30 frames each make 150, and the overlay goes away in that very frame.
    Frames(1);  // 150
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::None);
    EXPECT_EQ(world.Find(HouseAdNetwork::OverlayName), nullptr);
    // The order matters: finished comes before closed, and the closed notification repeats the
    // outcome in its flag.
    EXPECT_EQ(listener.Names(), (std::vector<std::string>{"RewardedShown", "RewardedFinished",
                                                          "RewardedClosed(finished)"}));

    Frames(30);  // the next one loads a second later
    EXPECT_TRUE(net.IsLoaded(AdvertisingSdk::RewardedVideo));
}

TEST_F(HouseAdNetworkTest, ClosingARewardedVideoEarlyWithItsButtonIsClosedNotFinished) {
    HouseAdNetwork& net = Make();
    Frames(30);
    ASSERT_TRUE(net.Show(AdvertisingSdk::RewardedVideo));
    Frames(30);
    // Removes the shown notification, which has arrived during the 30 frames above. One of the
    // five seconds has passed, so the video cannot end by itself during the tap.
    listener.Clear();

    TapObject(HouseAdNetwork::CloseButtonName);
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::None);
    // Closing early gives a single notification with the flag false and no finished one, so a
    // listener that pays on finished pays nothing.
    EXPECT_EQ(listener.Names(), std::vector<std::string>{"RewardedClosed(not finished)"});
}

TEST_F(HouseAdNetworkTest, WithFailEveryShowOfALoadedAdvertisementFailsAndANewOneLoads) {
    HouseAdNetwork::Settings settings;
    settings.ShowFailRate = 1.f;
    HouseAdNetwork& net = Make(settings);
    Frames(30);
    ASSERT_TRUE(net.IsLoaded(AdvertisingSdk::Interstitial));
    listener.Clear();
    EXPECT_FALSE(net.Show(AdvertisingSdk::RewardedVideo));
    // The first refusal put nothing on screen, so this one also comes from the failure rate and
    // not from another advertisement being in the way.
    EXPECT_FALSE(net.Show(AdvertisingSdk::Interstitial));
    Frames(1);
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::None);
    EXPECT_EQ(listener.Names(),
              (std::vector<std::string>{"RewardedShowFailed", "InterstitialShowFailed"}));
    // With the frame above this makes 31 frames since the failed shows, enough for a one-second
    // load.
    Frames(30);
    EXPECT_TRUE(net.IsLoaded(AdvertisingSdk::RewardedVideo));
}

TEST_F(HouseAdNetworkTest, WithCloseEarlyARewardedVideoEndsHalfwayClosedNotFinished) {
    HouseAdNetwork::Settings settings;
    settings.CloseEarlyRate = 1.f;
    HouseAdNetwork& net = Make(settings);
    Frames(30);
    listener.Clear();
    ASSERT_TRUE(net.Show(AdvertisingSdk::RewardedVideo));
    // 74 frames are about 2.47 seconds, one frame short of the halfway point at 2.5.
    Frames(74);
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::RewardedVideo);
    Frames(1);  // 75 frames: half of the five seconds
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::None);
    EXPECT_EQ(listener.Names(),
              (std::vector<std::string>{"RewardedShown", "RewardedClosed(not finished)"}));
}

TEST_F(HouseAdNetworkTest, TappingTheAdvertisementReportsAClickAndKeepsItOnScreen) {
    HouseAdNetwork& net = Make();
    Frames(30);
    ASSERT_TRUE(net.Show(AdvertisingSdk::Interstitial));
    // Gives the shown notification a frame to arrive, so that the Clear below removes it and the
    // click stands alone in the list.
    Frames(1);
    listener.Clear();

    TapObject(HouseAdNetwork::TitleName);  // a label over the panel: the panel takes the tap
    EXPECT_EQ(listener.Names(), std::vector<std::string>{"InterstitialClicked"});
    // Three frames have passed since the show, far fewer than the 90 an interstitial lasts, so a
    // closed overlay here could only come from the tap.
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::Interstitial);
}

TEST_F(HouseAdNetworkTest, InterstitialClosesAfterThreeSeconds) {
    HouseAdNetwork& net = Make();
    Frames(30);
    ASSERT_TRUE(net.Show(AdvertisingSdk::Interstitial));
    // Three seconds are 90 frames; after 89 the overlay must still be up, and the next frame
    // closes it.
    Frames(89);
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::Interstitial);
    Frames(1);
    EXPECT_EQ(net.Showing(), HouseAdNetwork::ShowingKind::None);
    const auto names = listener.Names();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "InterstitialClosed");
}

TEST_F(HouseAdNetworkTest, ShowFailsWhenNothingIsLoadedOrAnotherAdvertisementIsOnScreen) {
    HouseAdNetwork& net = Make();
    EXPECT_FALSE(net.Show(AdvertisingSdk::RewardedVideo));  // still loading
    Frames(30);
    ASSERT_TRUE(net.Show(AdvertisingSdk::Interstitial));
    EXPECT_FALSE(net.Show(AdvertisingSdk::RewardedVideo));     // the interstitial is on screen
    EXPECT_TRUE(net.IsLoaded(AdvertisingSdk::RewardedVideo));  // and it stays loaded
    Frames(1);
    const auto names = listener.Names();
    // One failure for each refused call. They are counted rather than compared as a whole list,
    // because load and show notifications are mixed in with them.
    EXPECT_EQ(std::count(names.begin(), names.end(), "RewardedShowFailed"), 2);
}

TEST_F(HouseAdNetworkTest, BannerIsAStripAlongTheBottomUntilHidden) {
    HouseAdNetwork& net = Make();
    // No frames have run since Initialize: unlike the other two kinds, the banner can be shown
    // without waiting for a load.
    ASSERT_TRUE(net.Show(AdvertisingSdk::BannerBottom));
    // No frame has laid out the new banner yet, so its rectangle is computed here before it is
    // measured.
    Canvas::RebuildAll(world);
    GameObject* banner = world.Find(HouseAdNetwork::BannerName);
    ASSERT_NE(banner, nullptr);
    const Rect rect = banner->GetComponent<RectTransform>()->ScreenRect();
    const Vector2 screen = Input::ScreenSize();
    EXPECT_NEAR(rect.X, 0.f, 0.5f);
    EXPECT_NEAR(rect.Y, 0.f, 0.5f);
    EXPECT_NEAR(rect.Width, screen.x, 0.5f);
    // The height is given for a screen 1080 wide and scales with the real width; on a screen 540
    // wide the strip would be half as high.
    EXPECT_NEAR(rect.Height, AdvertisingSdk::BannerHeight * screen.x / 1080.f, 0.5f);

    net.Hide(AdvertisingSdk::BannerBottom);
    EXPECT_FALSE(net.IsBannerShowing());
    // Hiding removes the object at once, before another frame runs.
    EXPECT_EQ(world.Find(HouseAdNetwork::BannerName), nullptr);
    Frames(1);
    // Hiding adds no notification of its own. One frame is also too short for the other two kinds
    // to load, so the list holds the banner's two alone.
    EXPECT_EQ(listener.Names(), (std::vector<std::string>{"BannerLoaded", "BannerShown"}));
}

TEST_F(HouseAdNetworkTest, NoBannerWhenSwitchedOff) {
    HouseAdNetwork::Settings settings;
    settings.Enabled = false;
    HouseAdNetwork& net = Make(settings);
    // The banner normally shows without a load, so the off switch has to be checked in Show itself
    // and not just when loading.
    EXPECT_FALSE(net.Show(AdvertisingSdk::BannerBottom));
    EXPECT_EQ(world.Find(HouseAdNetwork::BannerName), nullptr);
}

TEST_F(HouseAdNetworkTest, InstallsItselfAsTheSdkWhileItLives) {
    HouseAdNetwork& net = Make();
    EXPECT_EQ(&Advertising::Sdk(), &net);
    world.Destroy(net.gameObject());
    // The check comes a frame after Destroy, when the component is gone and has withdrawn itself.
    Frames(1);
    EXPECT_FALSE(Advertising::HasSdk());
    // Sdk() can still be called with none installed, and what it returns reports nothing as
    // loaded.
    EXPECT_FALSE(Advertising::Sdk().IsLoaded(AdvertisingSdk::RewardedVideo));
}

TEST(HouseAdNetworkOption, FailureChancesCombineWithTheFillRate) {
    // These option tests do not use the fixture, so they restore the static defaults themselves at
    // both ends.
    HouseAdNetwork::ResetDefaults();
    ASSERT_TRUE(HouseAdNetwork::Configure("fail=0.25,close-early=1", nullptr));
    EXPECT_FLOAT_EQ(HouseAdNetwork::Defaults().ShowFailRate, 0.25f);
    EXPECT_FLOAT_EQ(HouseAdNetwork::Defaults().CloseEarlyRate, 1.f);
    // A part the option does not mention keeps its default, here a fill rate of 1.
    EXPECT_FLOAT_EQ(HouseAdNetwork::Defaults().FillRate, 1.f);
    std::string error;
    EXPECT_FALSE(HouseAdNetwork::Configure("close-early=x", &error));
    EXPECT_NE(error.find("close-early rate is not a number"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(HouseAdNetwork::Defaults().CloseEarlyRate, 1.f);  // unchanged
    HouseAdNetwork::ResetDefaults();
}

TEST(HouseAdNetworkOption, AcceptsFillRatesFromZeroToOneAndOffAndExplainsAnythingElse) {
    // For a refused option, Enabled and Fill hold the untouched defaults, true and 1.
    struct Case {
        std::string Option;
        bool Ok;
        bool Enabled;
        float Fill;
    };
    // An option is taken whole or not at all: "fill=0.5," leaves the rate at 1 although its first
    // part is valid. "off" sets the rate to 0 as well as disabling, while "fill=0" stays enabled
    // and so keeps retrying.
    const std::vector<Case> cases = {
        {"fill=0.5", true, true, 0.5f},  {"fill=0", true, true, 0.f},
        {"fill=1", true, true, 1.f},     {"fill=.25", true, true, 0.25f},
        {"off", true, false, 0.f},       {"fill=1.5", false, true, 1.f},
        {"fill=-0.1", false, true, 1.f}, {"fill=", false, true, 1.f},
        {"fill=abc", false, true, 1.f},  {"fill=0.5x", false, true, 1.f},
        {"fill=nan", false, true, 1.f},  {"fill=inf", false, true, 1.f},
        {"on", false, true, 1.f},        {"", false, true, 1.f},
        {"Fill=0.5", false, true, 1.f},  {"fill=0.5,fail=1", true, true, 0.5f},
        {"fill=0.5,", false, true, 1.f}, {"fail=2", false, true, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("--ads " + c.Option);
        HouseAdNetwork::ResetDefaults();
        std::string error;
        EXPECT_EQ(HouseAdNetwork::Configure(c.Option, &error), c.Ok);
        EXPECT_EQ(HouseAdNetwork::Defaults().Enabled, c.Enabled);
        EXPECT_FLOAT_EQ(HouseAdNetwork::Defaults().FillRate, c.Fill);
        if (c.Ok) {
            EXPECT_TRUE(error.empty());
        } else {
            // The message has to name the option, so that a player who mistyped it can tell which
            // argument was refused.
            EXPECT_NE(error.find("--ads"), std::string::npos) << error;
        }
    }
    HouseAdNetwork::ResetDefaults();
}
