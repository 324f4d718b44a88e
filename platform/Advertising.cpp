// The installed advertising SDK, and the neutral one used when none is installed.
#include "platform/Advertising.h"

#include <atomic>
#include <string>

#include "platform/Log.h"

namespace {

// Refuses everything: nothing loads, nothing shows. Warns once per kind of call so a game
// without a network says so without flooding the log.
class NeutralSdk final : public AdvertisingSdk {
public:
    void SetLogLevel(LogLevel) override {}
    void SetTesting(bool) override {}
    void Initialize(const std::string&, int, bool) override {
        WarnOnce(_initWarned,
                 "no advertising network is installed: no advertisement will be shown");
    }
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener*) override {}
    void SetInterstitialCallbacks(IInterstitialAdListener*) override {}
    void SetBannerCallbacks(IBannerAdListener*) override {}
    void Load(int) override {}
    bool IsLoaded(int) const override { return false; }
    bool Show(int adType) override {
        WarnOnce(_showWarned, std::string("cannot show a ") + Advertising::AdTypeName(adType) +
                                  ": no advertising network is installed");
        return false;
    }
    void Hide(int) override {}

private:
    static void WarnOnce(std::atomic<bool>& flag, const std::string& text) {
        if (!flag.exchange(true)) PlatformLog::Write(::LogLevel::Warning, "Advertising: " + text);
    }
    std::atomic<bool> _initWarned{false};
    std::atomic<bool> _showWarned{false};
};

NeutralSdk& Neutral() {
    static NeutralSdk sdk;
    return sdk;
}

AdvertisingSdk* g_installed = nullptr;

}  // namespace

namespace Advertising {

AdvertisingSdk& Sdk() {
    return g_installed ? *g_installed : Neutral();
}

void SetSdk(AdvertisingSdk* sdk) {
    g_installed = sdk;
}

bool HasSdk() {
    return g_installed != nullptr;
}

const char* AdTypeName(int adType) {
    switch (adType) {
        case AdvertisingSdk::Interstitial:
            return "interstitial";
        case AdvertisingSdk::RewardedVideo:
            return "rewarded video";
        case AdvertisingSdk::BannerBottom:
            return "bottom banner";
        default:
            return "advertisement";
    }
}

}  // namespace Advertising
