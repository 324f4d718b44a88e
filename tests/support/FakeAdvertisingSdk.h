// One advertising SDK for the tests: loaded or not per kind, every show recorded, the
// listeners kept so a test can answer as the network would. Shows succeed only while
// ShowSucceeds (a test that wants the controller's failure path turns it off).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Advertising.h"

class FakeAdvertisingSdk final : public AdvertisingSdk {
public:
    bool RewardedLoaded = true;
    bool InterstitialLoaded = true;
    bool ShowSucceeds = true;
    std::vector<int> Shows;  // full-screen kinds asked for, in order
    int BannerShows = 0;
    int BannerHides = 0;
    std::string Key;
    bool Testing = false;
    int Types = 0;
    IRewardedVideoAdListener* Rewarded = nullptr;
    IInterstitialAdListener* Interstitial_ = nullptr;

    void SetLogLevel(LogLevel) override {}
    void SetTesting(bool testing) override { Testing = testing; }
    void Initialize(const std::string& appKey, int adTypes, bool) override {
        Key = appKey;
        Types = adTypes;
    }
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) override {
        Rewarded = listener;
    }
    void SetInterstitialCallbacks(IInterstitialAdListener* listener) override {
        Interstitial_ = listener;
    }
    void SetBannerCallbacks(IBannerAdListener*) override {}
    void Load(int) override {}
    bool IsLoaded(int adType) const override {
        return adType == RewardedVideo  ? RewardedLoaded
               : adType == Interstitial ? InterstitialLoaded
                                        : false;
    }
    bool Show(int adType) override {
        if (adType == BannerBottom) {
            ++BannerShows;
            return true;
        }
        Shows.push_back(adType);
        return ShowSucceeds && IsLoaded(adType);
    }
    void Hide(int adType) override {
        if (adType == BannerBottom) ++BannerHides;
    }
    int ShowsOf(int adType) const {
        return static_cast<int>(std::count(Shows.begin(), Shows.end(), adType));
    }
};
