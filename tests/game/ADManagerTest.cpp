// The advertising controller: interstitial pacing, each request ending in exactly one of its
// two events, the show time-out, availability announcements, the banner, and the SDK's
// notifications reaching the game only through the timer service's frame walk.
#include <gtest/gtest.h>

#include <BuildSettings.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/AdvertisingContent.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/TimerManager.h"
#include "data/DataManager.h"
#include "platform/Advertising.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "services/ADManager.h"
#include "services/AudioData.h"
#include "support/TempDirectory.h"
#include "support/FakeAdvertisingSdk.h"

namespace {

using AppodealEvents = AppodealTimer_Message::AppodealEvents;

// The pair every request of these tests carries: two events the recorder counts.
constexpr Events kDone = Events::OrderADWatched;
// The pair borrows two ordinary game events. What matters is that the recorder listens to both and
// that they differ, so its two counters tell which half of the pair ended a request.
constexpr Events kFailed = Events::RemakeModel;

// The last two arguments are null because the recorder's handlers for these two events never read
// their payload.
GEMPMessage Pair() {
    return GEMPMessage(kDone, kFailed, nullptr, nullptr);
}
// Emit runs the listeners before it returns, so a test can look at the SDK's show count, the mute
// state or a refusal straight after this call, without running a frame.
void RequestRewarded() {
    GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(Pair()));
}
// Carries the same pair as a rewarded request, so Done and Failed add up over both kinds of
// advertisement within one world.
void RequestInterstitial() {
    GEMP::Emit(Events::ADShowInterstitional,
               std::make_shared<ADShowInterstitional_Message>(Pair()));
}

// Counts what the game hears from the advertising controller.
class Recorder : public Component,
                 public IOrderADWatched,
                 public IRemakeModel,
                 public IADRewardedAvailabilityEvent,
                 public IShowHideADBlockScreen,
                 public IAppodealTimer {
public:
    // Totals since the recorder was created, never reset. A test that sends several requests
    // through one world compares against the earlier total or expects the running sum.
    int Done = 0;
    int Failed = 0;
    // Frame of the latest kDone event, overwritten by each new one; -1 means none has come yet.
    int64_t DoneFrame = -1;
    int64_t FailedFrame = -1;
    int Availability = 0;
    // The whole history in order of arrival, true for put up and false for taken down. A normal
    // show leaves {true, false}, and an empty list means the screen was never touched.
    std::vector<bool> BlockScreen;
    std::vector<AppodealEvents> Forwarded;
    // Parallel to Forwarded: entry i is the thread on which message i was delivered.
    std::vector<std::thread::id> ForwardedThreads;

    void I_OrderADWatched(const EventPayload&) override {
        ++Done;
        DoneFrame = GetWorld().FrameCount();
    }
    void I_RemakeModel(const EventPayload&) override {
        ++Failed;
        FailedFrame = GetWorld().FrameCount();
    }
    void I_ADRewardedAvailabilityEvent(const EventPayload&) override { ++Availability; }
    void I_ShowHideADBlockScreen(
        const std::shared_ptr<ShowHideADBlockScreen_Message>& data) override {
        // A missing payload is recorded as false, the same as a request to hide.
        BlockScreen.push_back(data && data->Show);
    }
    // Needs a non-null message, since the event code is read from it directly.
    void I_AppodealTimer(const std::shared_ptr<AppodealTimer_Message>& data) override {
        Forwarded.push_back(data->ADEvents);
        ForwardedThreads.push_back(std::this_thread::get_id());
    }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    // The tests destroy worlds between cases, so the listener has to sign off here or the event
    // system would keep a pointer to a dead recorder.
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Any timer inbox left by an earlier test is emptied before this one starts.
void DrainPostedTimers() {
    // Listeners go first, so whatever the drain below delivers reaches no listener of an earlier
    // test.
    GEMP::ClearAllEvents();
    // A throwaway world holding nothing but the timer service. One tick is enough, because the
    // service's frame walk hands out all the waiting messages at once, and the world dies at the
    // end of this function.
    World scratch;
    scratch.CreateGameObject("TimerManager").AddComponent<TimerManager>();
    scratch.Tick(1.f / 30.f);
}

// Common ground of the tests: SetUp resets the static state of the game, a Build function creates
// the world for one case, and Frames moves it forward. A test may build several worlds in turn,
// provided it resets the old one first.
class ADManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DrainPostedTimers();
        // Cleared a second time because the scratch world of the drain had a live timer service of
        // its own.
        GEMP::ClearAllEvents();
        Input::Reset();
        Storage::SetDataDirectory(dir.Path());
        DataManager::Reset();
        AudioMixers::Clear();
        AudioData::Reset();
        // The mixer gets its volumes and is registered before AudioData::Initialize runs. The
        // fixture keeps a shared pointer so that Muted can read the same mixer later.
        mixer = AudioMixer::CreateStandard("AudioMixer");
        mixer->SetFloat("MusicVolume", -3.f);
        mixer->SetFloat("FXVolume", -1.f);
        AudioMixers::Register(mixer);
        AudioData::Initialize();
        // Starting values for tests that don't choose their own: no spacing between interstitials
        // and the banner switched on.
        SetRemote(0, 1);
        GameManager::IsTutorial = false;
        // The network's settings are static, so a fill setting made by one test would otherwise
        // carry over into the next.
        HouseAdNetwork::ResetDefaults();
    }
    void TearDown() override {
        // The world goes first, while the SDK its controller talks to is still installed. Then the
        // SDK pointer is dropped, as it refers to a member of this fixture that is about to die.
        world.reset();
        Advertising::SetSdk(nullptr);
        GEMP::ClearAllEvents();
        AudioData::Reset();
        DataManager::Reset();
        GameManager::IsTutorial = false;
        Input::Reset();
    }

    static void SetRemote(int interstitialBetween, int banner) {
        // Builds the update text by hand: SetRemote(2, 1) yields
        // {"NP":[{"P":1,"V":2},{"P":14,"V":1}]}. A failed assertion here leaves only this helper,
        // and the calling test runs on.
        ASSERT_TRUE(DataManager::NetworkData().ParseUpdate(
            R"({"NP":[{"P":1,"V":)" + std::to_string(interstitialBetween) + R"(},{"P":14,"V":)" +
            std::to_string(banner) + "}]}"));
    }

    // The scripted SDK, the recorder, the controller and the timer service; started.
    void BuildWithFakeAdvertisingSdk() {
        // The SDK is installed before the controller exists, because the controller starts it and
        // registers its listeners during the frame at the end of this function. Only the address
        // is handed over; the fixture keeps ownership.
        Advertising::SetSdk(&sdk);
        world = std::make_unique<World>();
        recorder = &world->CreateGameObject("Recorder").AddComponent<Recorder>();
        ads = &world->CreateGameObject("ADManager").AddComponent<ADManager>();
        world->CreateGameObject("TimerManager").AddComponent<TimerManager>();
        Frames(1);
    }

    // The tests count 30 frames to a second, so Frames(59) stops just short of two seconds and
    // Frames(3 * 30) runs for three.
    void Frames(int count) { RunFrameLoop(*world, backend, count); }
    // Judges by the music channel alone; the effects volume is not looked at.
    bool Muted() const {
        float music = 0.f;
        mixer->GetFloat("MusicVolume", music);
        return music <= AudioData::MutedDecibels;
    }

    TempDirectory dir;
    std::shared_ptr<AudioMixer> mixer;
    FakeAdvertisingSdk sdk;
    // Declared before the world, as the SDK is, so that both outlive it: members are destroyed in
    // reverse order.
    HeadlessBackend backend;
    std::unique_ptr<World> world;
    // Borrowed pointers into the current world. They dangle after world.reset() until the next
    // Build function sets them again.
    Recorder* recorder = nullptr;
    ADManager* ads = nullptr;
};

}  // namespace

TEST_F(ADManagerFixture, StartsTheSdkWithTheBuildSettingsAndNeverLogsTheKey) {
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be removed before the test
    // returns. It spans just the start-up, when the key is handed to the SDK.
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    BuildWithFakeAdvertisingSdk();
    PlatformLog::SetSink(nullptr);

    EXPECT_EQ(sdk.Key, BuildSettings::AppKey);
    EXPECT_EQ(sdk.Testing, BuildSettings::IsTesting);
    EXPECT_EQ(sdk.Types, AdvertisingSdk::RewardedVideo | AdvertisingSdk::Interstitial |
                             AdvertisingSdk::BannerBottom);
    // The controller is itself the listener for both kinds. The other tests rely on this when they
    // call sdk.Rewarded or sdk.Interstitial_ to play the SDK's part.
    EXPECT_EQ(sdk.Rewarded, ads);
    EXPECT_EQ(sdk.Interstitial_, ads);
    EXPECT_EQ(recorder->Availability, 1);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(BuildSettings::AppKey), std::string::npos) << line;
}

TEST_F(ADManagerFixture, InterstitialPacingFollowsTheRemoteParameter) {
    struct Case {
        const char* Name;
        // How many requests pass without a show before one is due: with 2, requests 1 and 2 pass
        // and request 3 shows. A negative value turns interstitials off.
        int Between;
        bool Tutorial;
        std::vector<bool> Loaded;  // per request
        std::vector<int> ShownAt;  // 1-based request numbers that showed one
    };
    // In the third case request 3 is due but nothing is loaded, so it ends without a show and the
    // count is kept. Request 4 then shows at once, the count starts over, 5 and 6 pass, and 7
    // shows.
    const std::vector<Case> cases = {
        {"0: every request", 0, false, {true, true, true, true}, {1, 2, 3, 4}},
        {"2: every third", 2, false, {true, true, true, true, true, true}, {3, 6}},
        {"2: the next loaded one", 2, false, {true, true, false, true, true, true, true}, {4, 7}},
        {"negative: never", -1, false, {true, true, true, true}, {}},
        {"tutorial: never", 0, true, {true, true, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetRemote(c.Between, 1);
        GameManager::IsTutorial = c.Tutorial;
        // Assigning a fresh object clears the recorded calls while the address stays the same. No
        // world is alive at this point, so no controller is using it.
        sdk = FakeAdvertisingSdk();
        BuildWithFakeAdvertisingSdk();
        std::vector<int> shownAt;
        for (size_t i = 0; i < c.Loaded.size(); ++i) {
            sdk.InterstitialLoaded = c.Loaded[i];
            const size_t showsBefore = sdk.Shows.size();
            const int doneBefore = recorder->Done;
            RequestInterstitial();
            // During the tutorial the request ends inside the Emit call itself, with no frame
            // needed.
            if (c.Tutorial) {
                EXPECT_EQ(recorder->Done, doneBefore + 1);  // at once
            }
            // A request that shows nothing still ends with kDone, so the events can't tell the two
            // apart. A growing list of show calls can.
            if (sdk.Shows.size() > showsBefore) {
                shownAt.push_back(static_cast<int>(i) + 1);
                EXPECT_TRUE(ads->IsBlockedNow());
                // The SDK's side of a show, in its natural order. The reports are only posted
                // here; the frames below deliver them.
                sdk.Interstitial_->OnInterstitialShown();
                sdk.Interstitial_->OnInterstitialClosed();
            }
            Frames(2);
            // Holds for shown, skipped and not loaded alike: the game continues after each
            // request, exactly once.
            EXPECT_EQ(recorder->Done, doneBefore + 1) << "request " << i + 1;
            EXPECT_FALSE(ads->IsBlockedNow());
        }
        EXPECT_EQ(shownAt, c.ShownAt);
        EXPECT_EQ(recorder->Failed, 0);
        if (c.Tutorial) {
            // Requests made during the tutorial don't count towards the spacing.
            EXPECT_EQ(ads->InterstitialCounter(), 0);
        }
        // Destroys the controller before the next case replaces the SDK object it refers to.
        world.reset();
    }
}

TEST_F(ADManagerFixture, ARewardedRequestEndsWithExactlyOneOfItsEvents) {
    struct Case {
        const char* Name;
        bool Loaded;
        std::function<void(IRewardedVideoAdListener&)> Sdk;  // what the SDK reports after the show
        int Done;
        int Failed;
    };
    // The first three cases pin down how the outcome is chosen. A finished report is enough for
    // kDone, even when the close that follows carries false; a close with false and no finished
    // report gives kFailed.
    const std::vector<Case> cases = {
        {"finished then closed", true,
         [](IRewardedVideoAdListener& l) {
             l.OnRewardedVideoShown();
             l.OnRewardedVideoFinished(1.0, "Reward");
             l.OnRewardedVideoClosed(true);
         },
         1, 0},
        {"finished then closed without the flag", true,
         [](IRewardedVideoAdListener& l) {
             l.OnRewardedVideoShown();
             l.OnRewardedVideoFinished(1.0, "Reward");
             l.OnRewardedVideoClosed(false);
         },
         1, 0},
        {"closed without finishing", true,
         [](IRewardedVideoAdListener& l) {
             l.OnRewardedVideoShown();
             l.OnRewardedVideoClosed(false);
         },
         0, 1},
        {"failed to show", true, [](IRewardedVideoAdListener& l) { l.OnRewardedVideoShowFailed(); },
         0, 1},
        {"no fill", false, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sdk = FakeAdvertisingSdk();
        sdk.RewardedLoaded = c.Loaded;
        BuildWithFakeAdvertisingSdk();
        RequestRewarded();
        EXPECT_EQ(sdk.ShowsOf(AdvertisingSdk::RewardedVideo), c.Loaded ? 1 : 0);
        // The sound goes off as soon as the show is asked for. With nothing loaded it is never
        // touched.
        EXPECT_EQ(Muted(), c.Loaded);
        // Empty for the case without an advertisement, where there is no show to report on.
        if (c.Sdk) c.Sdk(*sdk.Rewarded);
        // The wait gives a time-out that was not called off the chance to fire, which would appear
        // below as a second ending.
        Frames(3 * 30);  // past the show time-out
        EXPECT_EQ(recorder->Done, c.Done);
        EXPECT_EQ(recorder->Failed, c.Failed);
        EXPECT_FALSE(ads->IsBlockedNow());
        EXPECT_FALSE(ADManager::WatchingNow());
        EXPECT_FALSE(Muted());
        if (c.Loaded) {
            // An assertion and not an expectation, because front() and back() on an empty vector
            // are undefined.
            ASSERT_FALSE(recorder->BlockScreen.empty());
            EXPECT_TRUE(recorder->BlockScreen.front());
            EXPECT_FALSE(recorder->BlockScreen.back());
        } else {
            EXPECT_TRUE(recorder->BlockScreen.empty());  // nothing was put up
        }
        world.reset();
    }
}

TEST_F(ADManagerFixture, ShowTimeOutTakesTheBlockScreenDownAndFailsOnceAfterTwoSeconds) {
    BuildWithFakeAdvertisingSdk();
    RequestRewarded();  // the SDK never reports anything
    // 59 frames are about 1.97 seconds, just under the limit. The three frames further down bring
    // the total to 62, about 2.07 seconds, so the test tolerates a frame or two of rounding.
    Frames(59);
    EXPECT_EQ(recorder->Failed, 0);
    EXPECT_TRUE(ads->IsBlockedNow());
    EXPECT_EQ(recorder->BlockScreen, std::vector<bool>{true});

    Frames(3);
    EXPECT_EQ(recorder->Failed, 1);
    EXPECT_EQ(recorder->Done, 0);
    EXPECT_EQ(recorder->BlockScreen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ads->IsBlockedNow());
    EXPECT_FALSE(Muted());

    // A late report of the same advertisement cannot end the request a second time.
    sdk.Rewarded->OnRewardedVideoFinished(1.0, "Reward");
    // The time-out has already used up the pair, so even a finished report followed by a close
    // with true finds nothing left to end.
    sdk.Rewarded->OnRewardedVideoClosed(true);
    Frames(2);
    EXPECT_EQ(recorder->Done, 0);
    EXPECT_EQ(recorder->Failed, 1);
}

TEST_F(ADManagerFixture, ShownReportCallsOffTheTimeOutAndReleasesTheScreenWhileTheVideoPlays) {
    BuildWithFakeAdvertisingSdk();
    RequestRewarded();
    sdk.Rewarded->OnRewardedVideoShown();
    // Three seconds without a failure prove that the shown report stopped the two-second time-out.
    Frames(3 * 30);
    EXPECT_EQ(recorder->Failed, 0);
    EXPECT_EQ(recorder->BlockScreen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Muted());
    // Two states part ways here: the block screen is down and the sound is back, yet the
    // controller still counts as busy and will not start another show.
    EXPECT_TRUE(ads->IsBlockedNow());  // until finished or closed
    EXPECT_TRUE(ADManager::WatchingNow());

    RequestRewarded();  // refused while the video is on screen
    EXPECT_EQ(sdk.ShowsOf(AdvertisingSdk::RewardedVideo), 1);
    // No finished report came before this one, so the true flag alone is enough for kDone.
    // Together with the rewarded cases above: either sign of completion will do.
    sdk.Rewarded->OnRewardedVideoClosed(true);
    Frames(2);
    EXPECT_EQ(recorder->Done, 1);  // the newer pair, once
    EXPECT_FALSE(ADManager::WatchingNow());
}

TEST_F(ADManagerFixture, AnnouncesRewardedAvailabilityAndReportsWhatTheSdkHolds) {
    BuildWithFakeAdvertisingSdk();
    EXPECT_EQ(recorder->Availability, 1);  // at start
    EXPECT_TRUE(ADManager::HasRewarded());
    // Changed without any notification, so the next line proves that HasRewarded asks the SDK each
    // time and keeps no copy of the answer.
    sdk.RewardedLoaded = false;
    EXPECT_FALSE(ADManager::HasRewarded());

    sdk.Rewarded->OnRewardedVideoFailedToLoad();
    sdk.Rewarded->OnRewardedVideoLoaded(false);
    sdk.Interstitial_->OnInterstitialLoaded(false);  // not the views' business
    EXPECT_EQ(recorder->Availability, 1);            // nothing happens off the main loop
    Frames(1);
    // One from the start plus one each for the failed and the successful rewarded load. The
    // interstitial load adds nothing.
    EXPECT_EQ(recorder->Availability, 3);
}

TEST_F(ADManagerFixture, BannerFollowsTheRemoteSwitch) {
    struct Case {
        int Switch;
        bool Show;
        int Shows;
        int Hides;
    };
    // Each row is switch, request, expected shows, expected hides. With the switch at 0 neither
    // call reaches the SDK, not even the one to hide.
    for (const Case& c :
         std::vector<Case>{{1, true, 1, 0}, {1, false, 0, 1}, {0, true, 0, 0}, {0, false, 0, 0}}) {
        SCOPED_TRACE("switch " + std::to_string(c.Switch) + (c.Show ? ", show" : ", hide"));
        SetRemote(0, c.Switch);
        sdk = FakeAdvertisingSdk();
        BuildWithFakeAdvertisingSdk();
        // Acts inside the Emit call, so the counts are checked without running a frame.
        GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(c.Show));
        EXPECT_EQ(sdk.BannerShows, c.Shows);
        EXPECT_EQ(sdk.BannerHides, c.Hides);
        world.reset();
    }
}

// --- with the built-in network: notifications come from its worker thread -----------------

class ADManagerWithHouseAds : public ADManagerFixture {
protected:
    // No scripted SDK is installed here, so the advertisements come from the network that
    // AdvertisingContent builds into the scene. Without timers the network still runs, but its
    // notifications pile up undelivered until AddTimers is called.
    void Build(bool withTimers) {
        world = std::make_unique<World>();
        recorder = &world->CreateGameObject("Recorder").AddComponent<Recorder>();
        GameObject& scene = world->CreateGameObject("Scene");
        ads = AdvertisingContent::Build(*world, &scene.transform()).GetComponent<ADManager>();
        if (withTimers) AddTimers();
        Frames(31);  // started, and one of each loaded
    }
    void AddTimers() { world->CreateGameObject("TimerManager").AddComponent<TimerManager>(); }
    // Looks the network up in the current world and dereferences the result, so it may only be
    // called after Build.
    HouseAdNetwork& Network() { return *world->FindObjectOfType<HouseAdNetwork>(); }
};

TEST_F(ADManagerWithHouseAds, NotificationsReachTheGameOnlyThroughTheTimerServicesFrameWalk) {
    Build(false);
    ASSERT_TRUE(ADManager::HasRewarded());
    RequestRewarded();
    // 150 frames of video leave 50 for closing and for loading the next one.
    Frames(200);  // the video has played and closed in the network, and the next one loaded
    EXPECT_EQ(Network().Showing(), HouseAdNetwork::ShowingKind::None);
    // The controller received every notification from the network, but with no timer service in
    // the world none of them has become a game event.
    EXPECT_TRUE(recorder->Forwarded.empty());
    EXPECT_EQ(recorder->Done, 0);
    EXPECT_EQ(recorder->Failed, 0);  // "shown" still called the time-out off

    AddTimers();
    // A single frame empties the whole backlog in the order it was posted. The first entry dates
    // from Build, before the request was made. Interstitial loads do not appear among the
    // forwarded events.
    Frames(1);
    EXPECT_EQ(recorder->Forwarded,
              (std::vector<AppodealEvents>{
                  AppodealEvents::onRewardedVideoLoaded, AppodealEvents::onRewardedVideoShown,
                  AppodealEvents::onRewardedVideoFinished, AppodealEvents::onRewardedVideoClosed,
                  AppodealEvents::onRewardedVideoLoaded}));  // the next one
    // The notifications were posted from the network's worker thread; delivery has to happen on
    // the thread that runs the frames, where game code may touch the world.
    for (const auto& thread : recorder->ForwardedThreads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(recorder->Done, 1);
    EXPECT_EQ(recorder->Failed, 0);
}

TEST_F(ADManagerWithHouseAds, HouseAdvertisementsEndTheirRequestsOnExactFrames) {
    SetRemote(0, 1);
    Build(true);

    // Rewarded, watched to the end: 150 frames on screen, the outcome on the frame after.
    const int64_t rewardedAt = world->FrameCount();
    RequestRewarded();
    ASSERT_NE(world->Find(HouseAdNetwork::CloseButtonName), nullptr);
    Frames(200);
    EXPECT_EQ(recorder->Done, 1);
    EXPECT_EQ(recorder->DoneFrame, rewardedAt + 151);

    // Interstitial: 90 frames.
    const int64_t interstitialAt = world->FrameCount();
    RequestInterstitial();
    Frames(120);
    // The running total: one from the rewarded video and one from this interstitial. DoneFrame has
    // been overwritten, so it now belongs to the second.
    EXPECT_EQ(recorder->Done, 2);
    EXPECT_EQ(recorder->DoneFrame, interstitialAt + 91);

    // Rewarded, closed with the button after a second: not finished.
    Frames(30);  // reloaded
    ASSERT_TRUE(ADManager::HasRewarded());
    RequestRewarded();
    Frames(30);
    // Brings the layout up to date, so that the button's screen centre read below is where the tap
    // has to land.
    Canvas::RebuildAll(*world);
    // Looked up again because this show has a button of its own; the one found earlier belonged to
    // the first video.
    GameObject* close = world->Find(HouseAdNetwork::CloseButtonName);
    ASSERT_NE(close, nullptr);
    backend.Pointer().Tap(close->GetComponent<RectTransform>()->ScreenCenter());
    Frames(2);  // press, release: the click
    // Read after the click has been handled. The close is posted on that frame and delivered on
    // the following one, hence the + 1 below.
    const int64_t clickFrame = world->FrameCount();
    Frames(2);
    EXPECT_EQ(recorder->Failed, 1);
    EXPECT_EQ(recorder->FailedFrame, clickFrame + 1);
    // Still the two from before: closing early yields kFailed alone.
    EXPECT_EQ(recorder->Done, 2);
    EXPECT_FALSE(ads->IsBlockedNow());
    EXPECT_FALSE(Muted());
}

TEST_F(ADManagerWithHouseAds, NoFillFailsRewardedRequestsAndLetsInterstitialRequestsThrough) {
    // Has to come before Build, so that the network never gets to load anything.
    ASSERT_TRUE(HouseAdNetwork::Configure("fill=0", nullptr));
    Build(true);
    EXPECT_FALSE(ADManager::HasRewarded());
    RequestRewarded();
    // The refusal is immediate: kFailed arrives inside the Emit call, before any frame runs.
    EXPECT_EQ(recorder->Failed, 1);
    RequestInterstitial();
    Frames(1);
    // With nothing to show, an interstitial request ends in kDone where a rewarded one ends in
    // kFailed: the game just moves on, while a reward is not given without a video.
    EXPECT_EQ(recorder->Done, 1);
    EXPECT_EQ(Network().Showing(), HouseAdNetwork::ShowingKind::None);
    EXPECT_TRUE(recorder->BlockScreen.empty());
}
