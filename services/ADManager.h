// The game's advertising controller: shows rewarded videos and interstitials on request
// (ADRewardedShow, ADShowInterstitional), paces interstitials, shows the banner, blocks the
// interface and mutes the game while an advertisement is on screen, and ends each request
// with exactly one of the two events of its GEMPMessage.
//
// Threads: the SDK's notifications arrive on the SDK's thread. They do no game work there:
// each one posts a zero-delay timer (TimerManager::PostSetTimer) whose AppodealTimer event the
// timer service emits from its frame walk, and the two "shown" notifications also call off
// the show time-out (an atomic flag the time-out reads). Everything else runs on the main loop.
//
// How a request ends (the requester gets exactly one event, once):
//   rewarded, shown and watched to the end   completion (finished, then closed: still once)
//   rewarded, closed early                   failure
//   rewarded, nothing loaded ("no fill")     ADRewardedAvailabilityEvent, then failure at once
//   interstitial shown and closed            completion
//   interstitial not shown (pacing, no fill) completion on the next frame
//   during the tutorial (interstitial)       completion at once
//   the SDK does not report "shown" within ShowTimeoutSeconds (show failed, or silent)
//                                            next frame: block screen off, game unmuted,
//                                            ADRewardedAvailabilityEvent, failure
// A request made while an advertisement is on screen is not shown; its pair replaces the
// pending one, so the advertisement on screen ends with the newer pair.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "core/events/HandlerInterfaces.h"
#include "platform/Advertising.h"
#include "platform/Component.h"
#include "platform/Routine.h"

class ADManager : public Component,
                  public IADRewardedShow,
                  public IADShowInterstitional,
                  public IADShowHideBaner,
                  public IAppodealTimer,
                  public IRewardedVideoAdListener,
                  public IInterstitialAdListener {
public:
    using AppodealEvents = AppodealTimer_Message::AppodealEvents;

    // How long the SDK has to report an advertisement shown before the request fails.
    static constexpr float ShowTimeoutSeconds = 2.f;

    ADManager();

    // The advertising service's application key and test switch (build settings by default).
    std::string appKey;
    bool IsTesting = false;

    // A rewarded video is loaded: views read it to decide whether to offer an advertisement.
    static bool HasRewarded();
    // An advertisement has been shown and the frame check has not yet seen it end. Read by the
    // notification controller when the game is left.
    static bool WatchingNow() { return _watchingNow; }

    // --- bus handlers ---
    void I_ADRewardedShow(const std::shared_ptr<ADRewardedShow_Message>& data) override;
    void I_ADShowInterstitional(const std::shared_ptr<ADShowInterstitional_Message>& data) override;
    void I_ADShowHideBaner(const std::shared_ptr<ADShowHideBaner_Message>& data) override;
    void I_AppodealTimer(const std::shared_ptr<AppodealTimer_Message>& data) override;

    // --- SDK notifications (the SDK's thread) ---
    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoFinished(double amount, const std::string& name) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
    void OnRewardedVideoClicked() override;
    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialShown() override;
    void OnInterstitialClosed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialExpired() override;

    // --- read-outs (tests) ---
    // An advertisement is being shown; new requests are not shown.
    bool IsBlockedNow() const { return _isBlockedNow; }
    int InterstitialCounter() const { return _interstitialCounter; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Steps 2-4 of showing: refusal when nothing is loaded, else block, mute, show, time-out.
    void ShowAdvertisement(int adType);
    // The block screen off and the game's sound back.
    void Release();
    // The advertisement on screen has ended: new requests may be shown.
    void EndBlock();
    void StopShowTimeout();
    Routine ShowTimeout();
    // Hands one SDK notification to the main loop (any thread).
    static void Forward(AppodealEvents event, bool watchFinished = false);
    void EmitComplete();
    void EmitFail();

    int _interstitialCounter = 0;
    static inline bool _watchingNow = false;
    std::optional<GEMPMessage> _actionAfterAD;
    bool _adWatchFinished = false;
    bool _adWatchFailed = false;
    bool _isBlockedNow = false;
    RoutineHandle _adShowFail;
    // Set by the SDK's thread when it reports an advertisement shown; read by the time-out.
    std::atomic<bool> _showConfirmed{false};

    AdvertisingSdk* _sdk = nullptr;  // the SDK this controller registered with
    bool _registered = false;
};
