// The advertising controller: requests, pacing, the show time-out and the hand-over of the
// SDK's notifications to the main loop.
#include "services/ADManager.h"

#include <BuildSettings.h>

#include <climits>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "core/TimerManager.h"
#include "data/DataManager.h"
#include "services/AudioData.h"

ADManager::ADManager() : appKey(BuildSettings::AppKey), IsTesting(BuildSettings::IsTesting) {}

bool ADManager::HasRewarded() {
    return Advertising::Sdk().IsLoaded(AdvertisingSdk::RewardedVideo);
}

// --- life ----------------------------------------------------------------------------------

void ADManager::Awake() {
    _watchingNow = false;
}

void ADManager::Start() {
    AdvertisingSdk& sdk = Advertising::Sdk();
    sdk.SetLogLevel(AdvertisingSdk::LogLevel::Verbose);
    sdk.SetTesting(IsTesting);
    sdk.Initialize(
        appKey,
        AdvertisingSdk::RewardedVideo | AdvertisingSdk::BannerBottom | AdvertisingSdk::Interstitial,
        false);
    sdk.SetRewardedVideoCallbacks(this);
    sdk.SetInterstitialCallbacks(this);
    _sdk = &sdk;
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
}

void ADManager::OnDestroy() {
    // After these return the SDK's thread no longer calls this object.
    if (_sdk && &Advertising::Sdk() == _sdk) {
        _sdk->SetRewardedVideoCallbacks(nullptr);
        _sdk->SetInterstitialCallbacks(nullptr);
    }
    _sdk = nullptr;
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

// --- requests ------------------------------------------------------------------------------

void ADManager::I_ADRewardedShow(const std::shared_ptr<ADRewardedShow_Message>& data) {
    if (!data) {
        LogSystem::Log("ADRewardedShow without a message: nothing to show",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    _actionAfterAD = data->GEMPMess;
    if (_isBlockedNow) return;
    ShowAdvertisement(AdvertisingSdk::RewardedVideo);
}

void ADManager::I_ADShowInterstitional(const std::shared_ptr<ADShowInterstitional_Message>& data) {
    if (!data) {
        LogSystem::Log("ADShowInterstitional without a message: nothing to show",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    _actionAfterAD = data->GEMPMess;
    if (GameManager::IsTutorial) {
        EmitComplete();
        return;
    }
    if (_isBlockedNow) return;

    // Its raw value: 0 shows one at every request, N lets N requests through first, and a
    // negative value never shows one.
    const int between =
        DataManager::NetworkData().GetParam(NewtorkDataParam::InterstitionalBetween);
    const bool show = Advertising::Sdk().IsLoaded(AdvertisingSdk::Interstitial) &&
                      _interstitialCounter >= between && between >= 0;
    if (!show) {
        _adWatchFinished = true;  // completes on the next frame
        if (_interstitialCounter < INT_MAX) ++_interstitialCounter;
        return;
    }
    _interstitialCounter = 0;
    ShowAdvertisement(AdvertisingSdk::Interstitial);
}

void ADManager::ShowAdvertisement(int adType) {
    AdvertisingSdk& sdk = Advertising::Sdk();
    if (!sdk.IsLoaded(adType)) {
        // Nothing to show: the views re-evaluate their offers, and the requester hears at once
        // that its advertisement will not come, so it never waits for ever.
        LogSystem::Log(
            std::string("No ") + Advertising::AdTypeName(adType) + " is loaded; the request fails",
            LogSystem::LogImportance::unimportant);
        GEMP::Emit(Events::ADRewardedAvailabilityEvent);
        EmitFail();
        return;
    }
    _watchingNow = true;
    _isBlockedNow = true;
    AudioData::ChangeMaster(false);
    GEMP::Emit(Events::ShowHideADBlockScreen,
               std::make_shared<ShowHideADBlockScreen_Message>(true));

    StopShowTimeout();
    _showConfirmed.store(false, std::memory_order_release);
    // A show refused by the SDK is reported as "show failed" and ends through the time-out.
    sdk.Show(adType);
    _adShowFail = StartCoroutine(ShowTimeout());
}

Routine ADManager::ShowTimeout() {
    co_await Seconds{ShowTimeoutSeconds};
    _adShowFail = {};
    if (!_showConfirmed.load(std::memory_order_acquire)) _adWatchFailed = true;
}

void ADManager::StopShowTimeout() {
    if (_adShowFail) StopCoroutine(_adShowFail);
    _adShowFail = {};
}

void ADManager::I_ADShowHideBaner(const std::shared_ptr<ADShowHideBaner_Message>& data) {
    if (!data) return;
    if (!DataManager::NetworkData().IsParamActive(NewtorkDataParam::ADBanner)) return;
    if (data->Show) {
        Advertising::Sdk().Show(AdvertisingSdk::BannerBottom);
    } else {
        Advertising::Sdk().Hide(AdvertisingSdk::BannerBottom);
    }
}

// --- notifications, on the main loop -------------------------------------------------------

void ADManager::Release() {
    GEMP::Emit(Events::ShowHideADBlockScreen,
               std::make_shared<ShowHideADBlockScreen_Message>(false));
    AudioData::ChangeMaster(true);
}

void ADManager::EndBlock() {
    _isBlockedNow = false;
    // The advertisement has ended; a late time-out must not end the next one.
    StopShowTimeout();
}

void ADManager::EmitComplete() {
    if (_actionAfterAD) _actionAfterAD->EmitCompleteEvent();
}

void ADManager::EmitFail() {
    if (_actionAfterAD) _actionAfterAD->EmitFailEvent();
}

void ADManager::I_AppodealTimer(const std::shared_ptr<AppodealTimer_Message>& data) {
    if (!data) return;
    switch (data->ADEvents) {
        case AppodealEvents::onRewardedVideoLoaded:
        case AppodealEvents::onRewardedVideoFailedToLoad:
            GEMP::Emit(Events::ADRewardedAvailabilityEvent);
            break;
        case AppodealEvents::onRewardedVideoShowFailed:
        case AppodealEvents::onRewardedVideoShown:
        case AppodealEvents::onRewardedVideoExpired:
        case AppodealEvents::onRewardedVideoClicked:
            GEMP::Emit(Events::ADRewardedAvailabilityEvent);
            Release();
            break;
        case AppodealEvents::onRewardedVideoFinished:
        case AppodealEvents::onInterstitialVideoFinished:
            GEMP::Emit(Events::ADRewardedAvailabilityEvent);
            Release();
            EndBlock();
            EmitComplete();
            break;
        case AppodealEvents::onRewardedVideoClosed:
            GEMP::Emit(Events::ADRewardedAvailabilityEvent);
            Release();
            EndBlock();
            if (data->WatchFinished) {
                EmitComplete();
            } else {
                EmitFail();
            }
            break;
        case AppodealEvents::onInterstitialVideoShown:
        default:
            break;
    }
}

void ADManager::Update() {
    if (_adWatchFinished) {
        _adWatchFinished = false;
        AudioData::ChangeMaster(true);
        _isBlockedNow = false;
        EmitComplete();
        _watchingNow = false;
    }
    if (_adWatchFailed) {
        _adWatchFailed = false;
        AudioData::ChangeMaster(true);
        // Cleared before the failure is emitted, so that the requester may ask again from it.
        _isBlockedNow = false;
        // Nothing came on screen in time: take the block screen down so the player can go on.
        GEMP::Emit(Events::ShowHideADBlockScreen,
                   std::make_shared<ShowHideADBlockScreen_Message>(false));
        GEMP::Emit(Events::ADRewardedAvailabilityEvent);
        EmitFail();
        _watchingNow = false;
    } else if (_watchingNow && !_isBlockedNow) {
        // An advertisement that ended through a notification.
        _watchingNow = false;
    }
}

// --- notifications, on the SDK's thread ----------------------------------------------------

void ADManager::Forward(AppodealEvents event, bool watchFinished) {
    auto message = std::make_shared<AppodealTimer_Message>(event, watchFinished);
    TimerManager::PostSetTimer(std::make_shared<SetTimer_Message>(TimersType::DelayedEmit, 0.f, 0.f,
                                                                  Events::AppodealTimer, message));
}

void ADManager::OnRewardedVideoLoaded(bool) {
    Forward(AppodealEvents::onRewardedVideoLoaded);
}
void ADManager::OnRewardedVideoFailedToLoad() {
    Forward(AppodealEvents::onRewardedVideoFailedToLoad);
}
void ADManager::OnRewardedVideoShowFailed() {
    Forward(AppodealEvents::onRewardedVideoShowFailed);
}
void ADManager::OnRewardedVideoShown() {
    _showConfirmed.store(true, std::memory_order_release);
    Forward(AppodealEvents::onRewardedVideoShown);
}
void ADManager::OnRewardedVideoFinished(double, const std::string&) {
    Forward(AppodealEvents::onRewardedVideoFinished);
}
void ADManager::OnRewardedVideoClosed(bool finished) {
    Forward(AppodealEvents::onRewardedVideoClosed, finished);
}
void ADManager::OnRewardedVideoExpired() {
    Forward(AppodealEvents::onRewardedVideoExpired);
}
void ADManager::OnRewardedVideoClicked() {
    Forward(AppodealEvents::onRewardedVideoClicked);
}

// Of the interstitial's notifications only "shown" and "closed" matter to the game.
void ADManager::OnInterstitialLoaded(bool) {}
void ADManager::OnInterstitialFailedToLoad() {}
void ADManager::OnInterstitialShowFailed() {}
void ADManager::OnInterstitialShown() {
    _showConfirmed.store(true, std::memory_order_release);
    Forward(AppodealEvents::onInterstitialVideoShown);
}
void ADManager::OnInterstitialClosed() {
    Forward(AppodealEvents::onInterstitialVideoFinished);
}
void ADManager::OnInterstitialClicked() {}
void ADManager::OnInterstitialExpired() {}
