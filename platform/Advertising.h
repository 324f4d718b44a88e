// The advertising service as the game sees it: an SDK with rewarded videos, interstitials and
// a bottom banner, and the listener interfaces through which it reports what happened.
//
// Threads: every operation of AdvertisingSdk is called on the main loop. The SDK calls its
// listeners on a thread of its own (the built-in network does, from a worker thread), so a
// listener must do no game work there: it hands the notification over to the main loop
// (TimerManager::PostSetTimer) and may set atomics. It must not call back into the SDK.
// Once Set*Callbacks(nullptr) (or another listener) has returned, the SDK neither calls nor
// will call the listener that was replaced, so a listener may be freed after unregistering.
//
// Without an installed SDK, Advertising::Sdk() is a neutral one: nothing is ever loaded,
// shows fail, and each kind of call logs one warning.
#pragma once

#include <string>

// What the SDK reports about rewarded videos. Called on the SDK's thread.
class IRewardedVideoAdListener {
public:
    virtual ~IRewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoShown() = 0;
    // The player watched to the end and earned `amount` of `name`.
    virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
    // The video left the screen; `finished` tells whether it had been watched to the end.
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

// What the SDK reports about interstitials. Called on the SDK's thread.
class IInterstitialAdListener {
public:
    virtual ~IInterstitialAdListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

// What the SDK reports about the banner. Called on the SDK's thread.
class IBannerAdListener {
public:
    virtual ~IBannerAdListener() = default;
    virtual void OnBannerLoaded(int height, bool isPrecache) = 0;
    virtual void OnBannerFailedToLoad() = 0;
    virtual void OnBannerShown() = 0;
    virtual void OnBannerClicked() = 0;
    virtual void OnBannerExpired() = 0;
};

class AdvertisingSdk {
public:
    // Advertisement kinds; combined as flags where an operation takes several.
    enum AdType : int { Interstitial = 1, RewardedVideo = 2, BannerBottom = 4 };
    enum class LogLevel { None, Debug, Verbose };

    // The banner's height in canvas units of the 1080 x 1920 reference canvas, so that screens
    // can keep the bottom strip free.
    static constexpr float BannerHeight = 150.f;

    virtual ~AdvertisingSdk() = default;

    // --- set-up (the advertising controller, once, before its first frame) ---
    virtual void SetLogLevel(LogLevel level) = 0;
    // Test mode: the network serves test advertisements only.
    virtual void SetTesting(bool testing) = 0;
    // Starts the SDK for the kinds in `adTypes` with the application's key; rewarded videos
    // and interstitials then load on their own. The key is never written to a log.
    virtual void Initialize(const std::string& appKey, int adTypes, bool hasConsent) = 0;
    // The listeners (null: none). See the thread rules at the top.
    virtual void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) = 0;
    virtual void SetInterstitialCallbacks(IInterstitialAdListener* listener) = 0;
    virtual void SetBannerCallbacks(IBannerAdListener* listener) = 0;

    // --- use (main loop) ---
    // Asks for the kinds in `adTypes` to be loaded now (they also load on their own).
    virtual void Load(int adTypes) = 0;
    // An advertisement of `adType` is loaded and can be shown now. Read by the game to decide
    // whether to offer an advertisement.
    virtual bool IsLoaded(int adType) const = 0;
    // Shows an advertisement of `adType` (or the bottom banner); false when it cannot be shown
    // now, which the SDK also reports as "show failed" for rewarded videos and interstitials.
    virtual bool Show(int adType) = 0;
    // Takes the banner down.
    virtual void Hide(int adType) = 0;
};

namespace Advertising {

// The SDK in use: the installed one, else the neutral one (see the top).
AdvertisingSdk& Sdk();
// Installs `sdk` (null: back to the neutral one). The built-in network installs itself when it
// comes to life and removes itself when destroyed.
void SetSdk(AdvertisingSdk* sdk);
// True when an SDK other than the neutral one is installed.
bool HasSdk();

// The readable name of a kind ("rewarded video") for log lines.
const char* AdTypeName(int adType);

}  // namespace Advertising
