// The built-in advertising network: it serves the game's own advertisements ("house ads")
// behind the AdvertisingSdk interface, so every advertising path of the game runs on this
// machine. Supports rewarded videos, interstitials and a bottom banner.
//
// Behaviour (times are seconds of the World's game clock, so headless runs are exact):
//   loading   rewarded videos and interstitials load LoadDelaySeconds after Initialize and
//             after each show; a load fills with the chance FillRate (0: never), otherwise it
//             fails and is retried after RetryDelaySeconds. Disabled ("--ads off"): nothing
//             loads and the banner is not served.
//   rewarded  a full-screen overlay for RewardedSeconds with a countdown and a close button;
//             at the end: finished, then closed (finished). Closing early: closed (not finished).
//   failures  with ShowFailRate a show of a loaded advertisement fails ("show failed"); with
//             CloseEarlyRate one on screen closes itself halfway (rewarded: not finished).
//   interstitial  the same overlay for InterstitialSeconds; at the end or when closed: closed.
//   banner    a strip of AdvertisingSdk::BannerHeight at the bottom of the screen.
//   clicks    tapping the overlay (not its close button) or the banner reports "clicked".
//
// Frames: an advertisement shown during frame S ends in the network's Update of frame
// S + Seconds * TargetFrameRate (rewarded 150, interstitial 90 frames at 30 per second), and
// the close button ends it in the frame of the click.
//
// Threads: notifications are raised on the main loop and held there until the frame ends. At
// the frame-end barrier the network releases them to a worker thread, which delivers them to
// the listeners, and waits (briefly, bounded) until it has. So a notification raised in frame
// N reaches its listener after every update of frame N and before frame N + 1 begins, always:
// the hand-over is real, its timing deterministic.
//
// The overlay lives under the network's object; the bot and tests find its parts by the names
// below (World::Find finds them while an advertisement is on screen).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Advertising.h"
#include "platform/Component.h"

class Button;
class GameObject;
class Text;

class HouseAdNetwork final : public Component, public AdvertisingSdk {
public:
    struct Settings {
        bool Enabled = true;   // false: nothing loads, no banner ("--ads off")
        float FillRate = 1.f;  // chance that a load fills, 0..1 ("--ads fill=F")
        // Chance that showing a loaded advertisement fails ("--ads fail=F"), and that one on
        // screen is closed halfway, as a player closing it ("--ads close-early=F"): the
        // failure paths the game must survive, which the network never takes by itself.
        float ShowFailRate = 0.f;
        float CloseEarlyRate = 0.f;
        float LoadDelaySeconds = 1.f;
        float RetryDelaySeconds = 5.f;
        float RewardedSeconds = 5.f;
        float InterstitialSeconds = 3.f;
        uint32_t FillSeed = 20240601;  // the fill rolls' own sequence (the game's is untouched)
    };

    enum class ShowingKind { None, RewardedVideo, Interstitial };

    // Names of the overlay's objects.
    static constexpr const char* OverlayName = "HouseAdOverlay";
    static constexpr const char* PanelName = "HouseAdPanel";
    static constexpr const char* TitleName = "HouseAdTitle";
    static constexpr const char* CountdownName = "HouseAdCountdown";
    static constexpr const char* CloseButtonName = "HouseAdCloseButton";
    static constexpr const char* BannerName = "HouseAdBanner";
    // Sort orders of the overlay's and the banner's canvases: above every screen of the game.
    static constexpr int OverlaySortOrder = 1000;
    static constexpr int BannerSortOrder = 900;
    // What a finished rewarded video reports as earned.
    static constexpr double RewardAmount = 1.0;
    static constexpr const char* RewardName = "Reward";

    // The settings each network starts with (copied when it is created).
    static Settings& Defaults();
    static void ResetDefaults();
    // Applies an "--ads" option to Defaults(): "off", or a comma-separated list of "fill=F",
    // "fail=F" and "close-early=F", each F from 0 to 1 ("fill=0.5,close-early=1"). Anything
    // else returns false with a message in `*error` and changes nothing. Called by the app
    // before the scene is built.
    static bool Configure(const std::string& option, std::string* error);

    HouseAdNetwork();
    ~HouseAdNetwork() override;

    // This network's settings; may be changed until Initialize (tests).
    Settings Config;
    // The lines the advertisements show, in turn (the game's own content; set by content/).
    std::vector<std::string> Promotions;

    // --- AdvertisingSdk (main loop) ---
    void SetLogLevel(LogLevel level) override;
    void SetTesting(bool testing) override;
    void Initialize(const std::string& appKey, int adTypes, bool hasConsent) override;
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) override;
    void SetInterstitialCallbacks(IInterstitialAdListener* listener) override;
    void SetBannerCallbacks(IBannerAdListener* listener) override;
    void Load(int adTypes) override;
    bool IsLoaded(int adType) const override;
    bool Show(int adType) override;
    void Hide(int adType) override;

    // --- read-outs (tests, the bot) ---
    ShowingKind Showing() const { return _showing; }
    // Seconds until the advertisement on screen ends by itself (0 when none).
    float SecondsLeft() const;
    bool IsBannerShowing() const { return _bannerShowing; }
    // The overlay's close button (null until the first show).
    Button* CloseButton() const { return _closeButton; }
    // The same as pressing the close button.
    void CloseAd();
    // Notifications raised so far (delivered or not).
    int64_t RaisedCount() const { return _raised; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Note {
        RewardedLoaded,
        RewardedFailedToLoad,
        RewardedShowFailed,
        RewardedShown,
        RewardedFinished,
        RewardedClosed,
        RewardedClicked,
        InterstitialLoaded,
        InterstitialFailedToLoad,
        InterstitialShowFailed,
        InterstitialShown,
        InterstitialClosed,
        InterstitialClicked,
        BannerLoaded,
        BannerFailedToLoad,
        BannerShown,
        BannerClicked,
    };
    struct Notification {
        Note What;
        bool Finished = false;  // RewardedClosed
    };
    // The loading state of one full-screen kind.
    struct Slot {
        bool Initialized = false;
        bool Loaded = false;
        bool Loading = false;
        double LoadAt = 0.0;
    };

    Slot& SlotOf(int adType);
    const Slot* FindSlot(int adType) const;
    void StartLoad(Slot& slot, double delay);
    void FinishLoad(Slot& slot, bool rewarded);
    bool RollFill();
    bool Roll(float chance);
    void EndShow(bool watchedToEnd);
    void BuildOverlay();
    void BuildBanner();
    void UpdateCountdown();
    void OnOverlayClicked();
    void Verbose(const std::string& text) const;

    // Holds a notification until the end of the frame.
    void Raise(Note what, bool finished = false);
    void Deliver(const Notification& note);
    void WorkerLoop();
    void StopWorker();
    // The frame-end barrier: hands the held notifications to the worker and waits (bounded)
    // until it has delivered them.
    void DeliverHeldNotifications();

    Slot _rewarded;
    Slot _interstitial;
    bool _initialized = false;
    bool _bannerEnabled = false;
    bool _testing = false;
    LogLevel _logLevel = LogLevel::Debug;
    std::mt19937 _rng;

    double _clock = 0.0;
    ShowingKind _showing = ShowingKind::None;
    int64_t _shownFrame = 0;
    double _showElapsed = 0.0;
    bool _closesEarly = false;  // this show ends halfway (CloseEarlyRate)
    double _showDuration = 0.0;
    size_t _nextPromotion = 0;

    bool _bannerShowing = false;
    bool _bannerReported = false;

    GameObject* _overlay = nullptr;
    Text* _title = nullptr;
    Text* _label = nullptr;
    Text* _countdown = nullptr;
    Button* _closeButton = nullptr;
    GameObject* _banner = nullptr;
    Text* _bannerText = nullptr;

    int _frameEndCallback = 0;
    int64_t _raised = 0;
    // Raised this frame, not yet handed to the worker (main loop only).
    std::vector<Notification> _held;

    // Worker and queue.
    std::mutex _queueMutex;
    std::condition_variable _queueChanged;
    std::condition_variable _drained;
    std::deque<Notification> _queue;
    bool _delivering = false;
    bool _stopping = false;
    std::thread _worker;

    // Held while a listener is called and while listeners are replaced.
    std::mutex _listenerMutex;
    IRewardedVideoAdListener* _rewardedListener = nullptr;
    IInterstitialAdListener* _interstitialListener = nullptr;
    IBannerAdListener* _bannerListener = nullptr;
};
