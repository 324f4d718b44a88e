// The built-in advertising network: loading with a fill rate, the full-screen overlay and the
// banner on the game clock, and the worker thread that delivers the notifications.
#include "platform/HouseAdNetwork.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace {

// Durations compare against accumulated frame times, which carry rounding.
constexpr double kTimeSlack = 1e-4;
// The longest the end of a frame waits for the worker (a listener that hangs must not
// freeze the game).
constexpr auto kDeliveryWait = std::chrono::seconds(2);

// Fallback lines for a network whose Promotions is empty. The list must keep at least one entry:
// Show takes an index modulo its size, and BuildBanner reads entry 0.
const char* const kDefaultPromotions[] = {
    "New shapes are waiting in the shop",
    "Blow a vase with a brand-new pattern",
    "Put your best glass on the free auction",
};

std::string OptionHelp() {
    return "expected \"off\" or a comma-separated list of \"fill=F\", \"fail=F\" and "
           "\"close-early=F\", each F from 0 to 1";
}

}  // namespace

// --- settings and the command line ---------------------------------------------------------

HouseAdNetwork::Settings& HouseAdNetwork::Defaults() {
    // Built on the first call and shared by every network created later. Each constructor copies
    // it into Config, so a change here doesn't reach a network that already exists.
    static Settings defaults;
    return defaults;
}

void HouseAdNetwork::ResetDefaults() {
    Defaults() = Settings{};
}

// Walks the list item by item, writing into a copy of the defaults that is stored only after the
// last item has passed. "fill=0.5,close-early=1" is cut at the comma, sets FillRate to 0.5, then
// CloseEarlyRate to 1, and leaves ShowFailRate as it was.
bool HouseAdNetwork::Configure(const std::string& option, std::string* error) {
    auto fail = [&](std::string text) {
        // The caller may pass null when it doesn't want the message.
        if (error) *error = std::move(text);
        return false;
    };
    if (option == "off") {
        Defaults().Enabled = false;
        Defaults().FillRate = 0.f;
        return true;
    }
    Settings settings = Defaults();
    std::string_view rest = option;
    while (true) {
        const std::size_t comma = rest.find(',');
        // When no comma is left, find returns npos and substr takes the whole remainder as the
        // last item.
        const std::string_view item = rest.substr(0, comma);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        float* target = name == "fill"          ? &settings.FillRate
                        : name == "fail"        ? &settings.ShowFailRate
                        : name == "close-early" ? &settings.CloseEarlyRate
                                                : nullptr;
        // Catches an unknown name, a known name without "=", and an empty item, so an empty option
        // and a trailing comma ("fill=1,") are both refused.
        if (!target || equals == std::string_view::npos) {
            return fail("--ads \"" + option + "\": " + OptionHelp());
        }
        const char* first = item.data() + equals + 1;
        const char* last = item.data() + item.size();
        float rate = 0.f;
        const auto [end, status] = std::from_chars(first, last, rate);
        // The whole value must be used up: "fill=" has nothing to parse and "fill=0.5x" leaves a
        // rest. The isfinite test matters because from_chars accepts "nan", which would slip
        // through both range comparisons below.
        if (first == last || status != std::errc() || end != last || !std::isfinite(rate)) {
            return fail("--ads \"" + option + "\": the " + std::string(name) +
                        " rate is not a number; " + OptionHelp());
        }
        if (rate < 0.f || rate > 1.f) {
            return fail("--ads \"" + option + "\": the " + std::string(name) +
                        " rate must be from 0 to 1");
        }
        *target = rate;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    settings.Enabled = true;
    Defaults() = settings;
    return true;
}

// --- life ----------------------------------------------------------------------------------

HouseAdNetwork::HouseAdNetwork() : Config(Defaults()) {}

HouseAdNetwork::~HouseAdNetwork() {
    // Needed when OnDestroy hasn't run: destroying a std::thread that is still joinable terminates
    // the program. After OnDestroy it finds nothing to join.
    StopWorker();
    if (Advertising::HasSdk() && &Advertising::Sdk() == this) Advertising::SetSdk(nullptr);
}

// The newest network takes over as the installed SDK. The one it replaces keeps its own worker and
// callback until it is destroyed.
void HouseAdNetwork::Awake() {
    if (Advertising::HasSdk() && &Advertising::Sdk() != this) {
        PlatformLog::Write(::LogLevel::Warning,
                           "House advertisements: replacing the advertising SDK installed before");
    }
    Advertising::SetSdk(this);
    _worker = std::thread([this] { WorkerLoop(); });
    // The callback captures this, so its handle is kept for OnDestroy to remove it before the
    // object goes away.
    _frameEndCallback = GetWorld().AddFrameEndCallback([this] { DeliverHeldNotifications(); });
}

void HouseAdNetwork::OnDestroy() {
    // The callback goes first, so no later frame end reaches this network while it is shutting
    // down. A handle of 0 means none is registered.
    if (_frameEndCallback) GetWorld().RemoveFrameEndCallback(_frameEndCallback);
    _frameEndCallback = 0;
    StopWorker();
    // Uninstalls only itself: if another network has taken over since Awake, that one stays
    // installed.
    if (Advertising::HasSdk() && &Advertising::Sdk() == this) Advertising::SetSdk(nullptr);
}

// --- set-up --------------------------------------------------------------------------------

void HouseAdNetwork::SetLogLevel(LogLevel level) {
    _logLevel = level;
}

void HouseAdNetwork::SetTesting(bool testing) {
    _testing = testing;
    // The label exists only after the first show. Before that the flag alone is stored, and
    // BuildOverlay reads it when it creates the label.
    if (_label) _label->SetText(_testing ? "Test advertisement" : "Advertisement");
}

// Seeds the rolls, then starts the first load of each full-screen kind whose bit is set in
// adTypes. Nothing loads inside this call; Update completes the loads once the delay has passed.
void HouseAdNetwork::Initialize(const std::string& appKey, int adTypes, bool /*hasConsent*/) {
    // The key identifies the game to a network; this one serves the game's own content and
    // needs none, but an empty one is a build mistake worth a line (the key itself never is).
    if (appKey.empty()) {
        PlatformLog::Write(::LogLevel::Warning,
                           "House advertisements: initialised without an application key");
    }
    // Reseeding here makes runs with the same seed and the same order of calls roll the same
    // results.
    _rng.seed(Config.FillSeed);
    _initialized = true;
    if (adTypes & RewardedVideo) {
        // Must be set before StartLoad, which ignores a slot that isn't initialised.
        _rewarded.Initialized = true;
        StartLoad(_rewarded, Config.LoadDelaySeconds);
    }
    if (adTypes & Interstitial) {
        _interstitial.Initialized = true;
        StartLoad(_interstitial, Config.LoadDelaySeconds);
    }
    _bannerEnabled = (adTypes & BannerBottom) != 0;
    Verbose(std::string("initialised") + (_testing ? " in test mode" : "") +
            (Config.Enabled ? "" : ", serving nothing"));
}

void HouseAdNetwork::SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) {
    // Waits for a notification being delivered to finish. Once this returns, the previous listener
    // is not being called and won't be called again, so its owner may destroy it.
    std::lock_guard lock(_listenerMutex);
    _rewardedListener = listener;
}

void HouseAdNetwork::SetInterstitialCallbacks(IInterstitialAdListener* listener) {
    std::lock_guard lock(_listenerMutex);
    _interstitialListener = listener;
}

void HouseAdNetwork::SetBannerCallbacks(IBannerAdListener* listener) {
    std::lock_guard lock(_listenerMutex);
    _bannerListener = listener;
}

// --- loading -------------------------------------------------------------------------------

HouseAdNetwork::Slot& HouseAdNetwork::SlotOf(int adType) {
    // Every kind other than RewardedVideo gets the interstitial slot, so callers must rule out
    // other kinds first, as Show does.
    return adType == RewardedVideo ? _rewarded : _interstitial;
}

// Compares the exact kind, not bits: a banner or a combination of kinds gives null, which IsLoaded
// reports as not loaded.
const HouseAdNetwork::Slot* HouseAdNetwork::FindSlot(int adType) const {
    if (adType == RewardedVideo) return &_rewarded;
    if (adType == Interstitial) return &_interstitial;
    return nullptr;
}

void HouseAdNetwork::StartLoad(Slot& slot, double delay) {
    // Makes repeated requests harmless: a load already running keeps its original time, and a
    // loaded advertisement isn't loaded again.
    if (!slot.Initialized || slot.Loaded || slot.Loading) return;
    slot.Loading = true;
    slot.LoadAt = _clock + delay;
}

// Takes a mask, so both kinds can be requested at once. The banner bit has no effect because the
// banner has no loading state.
void HouseAdNetwork::Load(int adTypes) {
    if (adTypes & RewardedVideo) StartLoad(_rewarded, Config.LoadDelaySeconds);
    if (adTypes & Interstitial) StartLoad(_interstitial, Config.LoadDelaySeconds);
}

bool HouseAdNetwork::RollFill() {
    return Roll(Config.FillRate);
}

// Certain and impossible chances draw nothing, so the fill sequence stays as it was.
bool HouseAdNetwork::Roll(float chance) {
    if (chance >= 1.f) return true;
    if (chance <= 0.f) return false;
    // Drops the low 8 of 32 random bits. The remaining 24 fit a float exactly, so the largest
    // result is 16777215/16777216 and never rounds up to 1. With a chance of 0.5, a value of
    // 8388607 passes and 8388608, exactly 0.5, does not.
    const float roll = static_cast<float>(_rng() >> 8) * (1.f / 16777216.f);  // [0, 1)
    return roll < chance;
}

// Settles a load that has come due. The flag must match the slot, since it alone picks which
// notification is raised.
void HouseAdNetwork::FinishLoad(Slot& slot, bool rewarded) {
    // Cleared before anything else because StartLoad refuses a slot that is still loading, which
    // would block the retry below.
    slot.Loading = false;
    // Enabled is tested first, so a network that is switched off doesn't advance the random
    // sequence.
    const bool filled = Config.Enabled && RollFill();
    if (filled) {
        slot.Loaded = true;
        Verbose(std::string(rewarded ? "rewarded video" : "interstitial") + " loaded");
        Raise(rewarded ? Note::RewardedLoaded : Note::InterstitialLoaded);
        return;
    }
    Verbose(std::string(rewarded ? "rewarded video" : "interstitial") + ": no fill");
    Raise(rewarded ? Note::RewardedFailedToLoad : Note::InterstitialFailedToLoad);
    // Switched off means switched off: no retries that would only fail again.
    if (Config.Enabled) StartLoad(slot, Config.RetryDelaySeconds);
}

bool HouseAdNetwork::IsLoaded(int adType) const {
    const Slot* slot = FindSlot(adType);
    // Stays true while another advertisement is on screen, although Show would refuse at that
    // moment.
    return slot && slot->Initialized && slot->Loaded;
}

// --- showing -------------------------------------------------------------------------------

bool HouseAdNetwork::Show(int adType) {
    if (adType == BannerBottom) {
        if (!_bannerEnabled || !Config.Enabled) {
            Verbose("bottom banner: nothing to show");
            Raise(Note::BannerFailedToLoad);
            return false;
        }
        // Asking again for a visible banner succeeds without a second notification.
        if (_bannerShowing) return true;
        if (!_banner) BuildBanner();
        // Refreshed on each showing, so a change to Promotions appears the next time the banner
        // comes up. With no promotions the text from BuildBanner stays.
        if (_bannerText && !Promotions.empty()) _bannerText->SetText(Promotions.front());
        _banner->SetActive(true);
        _bannerShowing = true;
        // Loaded is reported only once in the network's life, while shown is reported each time
        // the banner reappears.
        if (!_bannerReported) {
            _bannerReported = true;
            Raise(Note::BannerLoaded);
        }
        Raise(Note::BannerShown);
        return true;
    }
    if (adType != RewardedVideo && adType != Interstitial) {
        PlatformLog::Write(
            ::LogLevel::Warning,
            "House advertisements: cannot show an advertisement of kind " + std::to_string(adType));
        return false;
    }
    const bool rewarded = adType == RewardedVideo;
    Slot& slot = SlotOf(adType);
    // Only one full-screen advertisement runs at a time. If another one is in the way, this slot
    // keeps its loaded advertisement for a later try.
    if (!slot.Loaded || _showing != ShowingKind::None) {
        Verbose(std::string(Advertising::AdTypeName(adType)) +
                (slot.Loaded ? ": another advertisement is on screen" : ": nothing loaded"));
        Raise(rewarded ? Note::RewardedShowFailed : Note::InterstitialShowFailed);
        return false;
    }
    // The advertisement is used up whether or not the show succeeds. It must be cleared before the
    // StartLoad below, which would otherwise do nothing.
    slot.Loaded = false;
    if (Roll(Config.ShowFailRate)) {
        Verbose(std::string(Advertising::AdTypeName(adType)) + ": the show failed");
        Raise(rewarded ? Note::RewardedShowFailed : Note::InterstitialShowFailed);
        StartLoad(slot, Config.LoadDelaySeconds);
        return false;
    }
    // Decided once at the start, so Update only has to compare times. This roll and the failure
    // roll share the generator with the fill rolls, so rates strictly between 0 and 1 shift later
    // results.
    _closesEarly = Roll(Config.CloseEarlyRate);
    _showing = rewarded ? ShowingKind::RewardedVideo : ShowingKind::Interstitial;
    _showDuration = rewarded ? Config.RewardedSeconds : Config.InterstitialSeconds;
    _showElapsed = 0.0;
    _shownFrame = GetWorld().FrameCount();

    if (!_overlay) BuildOverlay();
    // Rewarded videos and interstitials share one counter. With the three default lines,
    // successive shows use 0, 1, 2, then 0 again; a failed show doesn't advance it.
    const std::string promotion =
        Promotions.empty() ? kDefaultPromotions[_nextPromotion % std::size(kDefaultPromotions)]
                           : Promotions[_nextPromotion % Promotions.size()];
    ++_nextPromotion;
    _title->SetText(promotion);
    // Reads the kind, duration and elapsed time set above, so the first visible frame already has
    // the right text.
    UpdateCountdown();
    _overlay->SetActive(true);
    Verbose(std::string(Advertising::AdTypeName(adType)) + " shown");
    Raise(rewarded ? Note::RewardedShown : Note::InterstitialShown);
    return true;
}

void HouseAdNetwork::Hide(int adType) {
    if (adType != BannerBottom) return;  // full-screen advertisements close themselves
    if (!_bannerShowing) return;
    _bannerShowing = false;
    if (_banner) _banner->SetActive(false);
}

float HouseAdNetwork::SecondsLeft() const {
    if (_showing == ShowingKind::None) return 0.f;
    // Counts to the full duration even for a show picked to close halfway: a 5 second video then
    // ends with about 2.5 still left here.
    return static_cast<float>(std::max(0.0, _showDuration - _showElapsed));
}

void HouseAdNetwork::CloseAd() {
    if (_showing == ShowingKind::None) return;
    // Counts as not watched to the end, so a rewarded video raises closed without finished. For an
    // interstitial the result is the same as running out.
    EndShow(false);
}

void HouseAdNetwork::EndShow(bool watchedToEnd) {
    // Read before the state is reset on the next line, as the rest of the method depends on the
    // kind that was showing.
    const bool rewarded = _showing == ShowingKind::RewardedVideo;
    _showing = ShowingKind::None;
    if (_overlay) _overlay->SetActive(false);
    if (rewarded) {
        // Finished goes out before closed; the queue keeps that order, so a listener learns of the
        // reward first.
        if (watchedToEnd) Raise(Note::RewardedFinished);
        Raise(Note::RewardedClosed, watchedToEnd);
        Verbose(watchedToEnd ? "rewarded video finished" : "rewarded video closed early");
        StartLoad(_rewarded, Config.LoadDelaySeconds);
    } else {
        Raise(Note::InterstitialClosed);
        Verbose("interstitial closed");
        StartLoad(_interstitial, Config.LoadDelaySeconds);
    }
}

// Only reports the tap: the advertisement stays up and its countdown goes on.
void HouseAdNetwork::OnOverlayClicked() {
    if (_showing == ShowingKind::RewardedVideo) Raise(Note::RewardedClicked);
    if (_showing == ShowingKind::Interstitial) Raise(Note::InterstitialClicked);
}

void HouseAdNetwork::Update() {
    const float dt = GetWorld().DeltaTime();
    _clock += dt;
    // The slack stops rounding from costing a frame. Thirty steps of 1/30 may add up to slightly
    // under 1, and without it a 1 second load would wait for the 31st frame.
    if (_rewarded.Loading && _clock + kTimeSlack >= _rewarded.LoadAt) FinishLoad(_rewarded, true);
    if (_interstitial.Loading && _clock + kTimeSlack >= _interstitial.LoadAt)
        FinishLoad(_interstitial, false);

    // The frame of the show does not count: every advertisement lasts whole frames after it.
    if (_showing != ShowingKind::None && GetWorld().FrameCount() != _shownFrame) {
        _showElapsed += dt;
        // The halfway test comes first, so a show picked to close early can never reach its end
        // and earn the reward. A 5 second video closes at 2.5 seconds.
        if (_closesEarly && _showElapsed + kTimeSlack >= _showDuration / 2) {
            EndShow(false);
        } else if (_showElapsed + kTimeSlack >= _showDuration) {
            EndShow(true);
        } else {
            UpdateCountdown();
        }
    }
}

void HouseAdNetwork::UpdateCountdown() {
    if (!_countdown) return;
    const int left =
        static_cast<int>(std::ceil(std::max(0.0, _showDuration - _showElapsed) - kTimeSlack));
    // Never shows 0, even for a show with no duration.
    const std::string seconds = std::to_string(std::max(left, 1));
    _countdown->SetText(_showing == ShowingKind::RewardedVideo ? "Reward in " + seconds
                                                               : "Closes in " + seconds);
}

// --- the overlay and the banner ------------------------------------------------------------

void HouseAdNetwork::BuildOverlay() {
    GameObject& overlay = CreateUIObject(OverlayName, &transform());
    // Stays hidden until Show has filled in the title and countdown.
    overlay.SetActive(false);
    Canvas& canvas = overlay.AddComponent<Canvas>();
    canvas.SortOrder = OverlaySortOrder;

    // The panel takes every touch on the screen, so nothing of the game under it is pressed.
    GameObject& panel = CreateUIObject(PanelName, &overlay.transform());
    auto* panelRect = panel.GetComponent<RectTransform>();
    panelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    panelRect->SetSizeDelta({0.f, 0.f});
    panel.AddComponent<Image>().SetColor(Color(0.07f, 0.11f, 0.17f, 1.f));
    panel.AddComponent<Button>().OnClick().AddListener([this] { OnOverlayClicked(); });

    GameObject& label = CreateUIObject("HouseAdLabel", &panel.transform());
    auto* labelRect = label.GetComponent<RectTransform>();
    labelRect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    labelRect->SetPivot({0.f, 1.f});
    labelRect->SetAnchoredPosition({40.f, -60.f});
    labelRect->SetSizeDelta({600.f, 60.f});
    _label = &label.AddComponent<Text>();
    _label->FontSize = 36;
    _label->SetColor(Color(0.7f, 0.78f, 0.86f, 1.f));
    _label->SetText(_testing ? "Test advertisement" : "Advertisement");

    // A pane of "glass" to look at: the game's own product.
    GameObject& picture = CreateUIObject("HouseAdPicture", &panel.transform());
    auto* pictureRect = picture.GetComponent<RectTransform>();
    pictureRect->SetAnchoredPosition({0.f, 120.f});
    pictureRect->SetSizeDelta({520.f, 700.f});
    Image& glass = picture.AddComponent<Image>();
    glass.SetColor(Color(0.45f, 0.78f, 0.9f, 0.85f));
    // The picture lies over the panel, so it must let taps through to the panel's button to count
    // as clicks.
    glass.RaycastTarget = false;

    GameObject& title = CreateUIObject(TitleName, &panel.transform());
    auto* titleRect = title.GetComponent<RectTransform>();
    titleRect->SetAnchoredPosition({0.f, 640.f});
    titleRect->SetSizeDelta({960.f, 220.f});
    _title = &title.AddComponent<Text>();
    _title->FontSize = 72;
    _title->Style = Text::FontStyle::Bold;
    _title->Alignment = TextAnchor::MiddleCenter;
    _title->SetColor(Color(1.f));

    GameObject& countdown = CreateUIObject(CountdownName, &panel.transform());
    auto* countdownRect = countdown.GetComponent<RectTransform>();
    countdownRect->SetAnchoredPosition({0.f, -520.f});
    countdownRect->SetSizeDelta({900.f, 100.f});
    _countdown = &countdown.AddComponent<Text>();
    _countdown->FontSize = 56;
    _countdown->Alignment = TextAnchor::MiddleCenter;
    _countdown->SetColor(Color(0.95f, 0.85f, 0.4f, 1.f));

    GameObject& close = CreateUIObject(CloseButtonName, &panel.transform());
    auto* closeRect = close.GetComponent<RectTransform>();
    closeRect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    closeRect->SetPivot({1.f, 1.f});
    closeRect->SetAnchoredPosition({-40.f, -40.f});
    closeRect->SetSizeDelta({140.f, 140.f});
    close.AddComponent<Image>().SetColor(Color(0.92f, 0.94f, 0.96f, 1.f));
    _closeButton = &close.AddComponent<Button>();
    _closeButton->OnClick().AddListener([this] { CloseAd(); });
    GameObject& cross = CreateUIObject("HouseAdCloseLabel", &close.transform());
    auto* crossRect = cross.GetComponent<RectTransform>();
    crossRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    crossRect->SetSizeDelta({0.f, 0.f});
    Text& crossText = cross.AddComponent<Text>();
    crossText.SetText("X");
    crossText.FontSize = 72;
    crossText.Alignment = TextAnchor::MiddleCenter;
    crossText.SetColor(Color(0.1f, 0.12f, 0.16f, 1.f));

    // Show takes a non-null _overlay to mean that the title and countdown exist too, so this comes
    // last.
    _overlay = &overlay;
}

void HouseAdNetwork::BuildBanner() {
    GameObject& root = CreateUIObject("HouseAdBannerCanvas", &transform());
    root.SetActive(false);
    root.AddComponent<Canvas>().SortOrder = BannerSortOrder;

    GameObject& strip = CreateUIObject(BannerName, &root.transform());
    auto* rect = strip.GetComponent<RectTransform>();
    rect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rect->SetPivot({0.5f, 0.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    rect->SetSizeDelta({0.f, BannerHeight});
    strip.AddComponent<Image>().SetColor(Color(0.12f, 0.2f, 0.3f, 1.f));
    // Raises the click directly, since the banner is independent of the full-screen state that
    // OnOverlayClicked checks.
    strip.AddComponent<Button>().OnClick().AddListener([this] { Raise(Note::BannerClicked); });

    GameObject& text = CreateUIObject("HouseAdBannerText", &strip.transform());
    auto* textRect = text.GetComponent<RectTransform>();
    textRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    textRect->SetSizeDelta({-40.f, 0.f});
    _bannerText = &text.AddComponent<Text>();
    _bannerText->FontSize = 44;
    _bannerText->Alignment = TextAnchor::MiddleCenter;
    _bannerText->SetColor(Color(1.f));
    _bannerText->SetText(kDefaultPromotions[0]);

    // Keeps the canvas root, not the strip, so Show and Hide switch the whole banner at once.
    _banner = &root;
}

void HouseAdNetwork::Verbose(const std::string& text) const {
    // Written only at the Verbose level; at the initial level, Debug, these messages are dropped.
    if (_logLevel == LogLevel::Verbose)
        PlatformLog::Write(::LogLevel::Info, "House advertisements: " + text);
}

// --- delivery ------------------------------------------------------------------------------

void HouseAdNetwork::Raise(Note what, bool finished) {
    ++_raised;
    // Held on the main loop until the frame ends: releasing it to the worker now would let the
    // worker race this frame's remaining updates for the hand-over.
    _held.push_back({what, finished});
}

// Takes one notification at a time, in order, and holds the queue mutex except while sleeping or
// calling a listener.
void HouseAdNetwork::WorkerLoop() {
    std::unique_lock lock(_queueMutex);
    while (true) {
        // The condition is checked before sleeping and after each wake, so notifications queued
        // earlier and spurious wake-ups are both handled.
        _queueChanged.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) break;
        const Notification note = _queue.front();
        _queue.pop_front();
        // Marks a notification that has left the queue but hasn't been handled yet. Without it the
        // frame-end barrier would see an empty queue and let the next frame start while the
        // listener is still running.
        _delivering = true;
        // Released so that a slow listener doesn't block the main loop on this mutex, which it
        // needs for its timed wait and for StopWorker.
        lock.unlock();
        Deliver(note);
        lock.lock();
        _delivering = false;
        if (_queue.empty()) _drained.notify_all();
    }
    _delivering = false;
    // Wakes a barrier that may still be waiting when the worker stops.
    _drained.notify_all();
}

void HouseAdNetwork::Deliver(const Notification& note) {
    // Held through the listener call, which is what lets the setters promise that an old listener
    // is no longer in use. The mutex isn't recursive, so a listener must not replace callbacks
    // from inside a notification. A notification without a listener is dropped.
    std::lock_guard lock(_listenerMutex);
    IRewardedVideoAdListener* rewarded = _rewardedListener;
    IInterstitialAdListener* interstitial = _interstitialListener;
    IBannerAdListener* banner = _bannerListener;
    switch (note.What) {
        case Note::RewardedLoaded:
            if (rewarded) rewarded->OnRewardedVideoLoaded(false);
            break;
        case Note::RewardedFailedToLoad:
            if (rewarded) rewarded->OnRewardedVideoFailedToLoad();
            break;
        case Note::RewardedShowFailed:
            if (rewarded) rewarded->OnRewardedVideoShowFailed();
            break;
        case Note::RewardedShown:
            if (rewarded) rewarded->OnRewardedVideoShown();
            break;
        case Note::RewardedFinished:
            if (rewarded) rewarded->OnRewardedVideoFinished(RewardAmount, RewardName);
            break;
        case Note::RewardedClosed:
            if (rewarded) rewarded->OnRewardedVideoClosed(note.Finished);
            break;
        case Note::RewardedClicked:
            if (rewarded) rewarded->OnRewardedVideoClicked();
            break;
        case Note::InterstitialLoaded:
            if (interstitial) interstitial->OnInterstitialLoaded(false);
            break;
        case Note::InterstitialFailedToLoad:
            if (interstitial) interstitial->OnInterstitialFailedToLoad();
            break;
        case Note::InterstitialShowFailed:
            if (interstitial) interstitial->OnInterstitialShowFailed();
            break;
        case Note::InterstitialShown:
            if (interstitial) interstitial->OnInterstitialShown();
            break;
        case Note::InterstitialClosed:
            if (interstitial) interstitial->OnInterstitialClosed();
            break;
        case Note::InterstitialClicked:
            if (interstitial) interstitial->OnInterstitialClicked();
            break;
        case Note::BannerLoaded:
            if (banner) banner->OnBannerLoaded(static_cast<int>(BannerHeight), false);
            break;
        case Note::BannerFailedToLoad:
            if (banner) banner->OnBannerFailedToLoad();
            break;
        case Note::BannerShown:
            if (banner) banner->OnBannerShown();
            break;
        case Note::BannerClicked:
            if (banner) banner->OnBannerClicked();
            break;
    }
}

// Runs on the main loop at the end of each frame and moves this frame's notifications to the
// worker in one batch.
void HouseAdNetwork::DeliverHeldNotifications() {
    std::unique_lock lock(_queueMutex);
    // With no worker to take them, held notifications are discarded so that the list can't grow.
    if (!_worker.joinable() || _stopping) {
        _held.clear();
        return;
    }
    // A quiet frame costs no wait. Work left over from an earlier timeout still counts, so the
    // barrier waits for it again.
    if (_held.empty() && _queue.empty() && !_delivering) return;
    // Appended behind any leftovers, which keeps the order in which they were raised.
    _queue.insert(_queue.end(), _held.begin(), _held.end());
    _held.clear();
    _queueChanged.notify_one();
    // Gives up the mutex while waiting, so the worker can take it and proceed. After a timeout
    // nothing is lost: the remaining notifications stay queued and the worker goes on with them.
    const bool done = _drained.wait_for(
        lock, kDeliveryWait, [this] { return _stopping || (_queue.empty() && !_delivering); });
    if (!done) {
        PlatformLog::Write(
            ::LogLevel::Warning,
            "House advertisements: a listener is slow; notifications reach the game late");
    }
}

void HouseAdNetwork::StopWorker() {
    {
        std::lock_guard lock(_queueMutex);
        // Set under the mutex so that the worker can't miss it between checking its condition and
        // falling asleep. It is never reset, so a stopped network delivers nothing more.
        _stopping = true;
        // Notifications not yet started are dropped, so shutting down waits for one listener call
        // at most.
        _queue.clear();
    }
    _queueChanged.notify_all();
    // Joined after the mutex is released, because the worker needs it to leave its loop. This wait
    // has no time limit: a listener in the middle of a call must return first.
    if (_worker.joinable()) _worker.join();
}
