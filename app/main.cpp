// glasswright: the command line, the data directory, the scene, the choice of backend, and
// the frame loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "content/PatternTextures.h"
#include "content/ScreenMoments.h"
#include "data/ContentValidator.h"
#include "data/DataManager.h"
#include "platform/AnalyticsDelivery.h"
#include "platform/Backend.h"
#include "platform/CrashReporter.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Log.h"
#include "platform/Notification.h"
#include "platform/Random.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/NotificationJournal.h"

#if GW_HAVE_SDL
#include "platform/sdl/DesktopNotifications.h"
#include "platform/sdl/SdlBackend.h"
#endif

namespace {

struct Options {
    bool Headless = false;
    int64_t Frames = 0;
    std::string DataDir;
    std::string RemoteConfig;
    uint64_t Seed = 0;
    bool SeedGiven = false;
    std::string ValidateFile;
    std::string Screenshots;
    int ScreenshotEvery = 0;
    std::string Ads;
    std::string Analytics;
    int Autoplay = 0;
};

// Runs the built-in bot for `orders` orders in place of the plain frame loop; returns the exit
// status (0: every order completed, 1: the bot got stuck).
int RunBot(World& world, Backend& backend, int orders) {
    // The bot prints its own lines; the game's log goes to the log file only.
    PlatformLog::SetQuiet(true);
    AutoplayBot::Options botOptions;
    botOptions.Orders = orders;
    botOptions.PlayFreeAuction = true;
    if (auto* headless = dynamic_cast<HeadlessBackend*>(&backend))
        return RunAutoplay(world, *headless, orders, botOptions);
#if GW_HAVE_SDL
    if (auto* sdl = dynamic_cast<SdlBackend*>(&backend)) {
        ScriptedPointerScript pointer(sdl->Pointer());
        const AutoplayBot::Report report = RunAutoplay(world, backend, pointer, botOptions);
        return !report.Stuck && static_cast<int>(report.Orders.size()) >= orders ? 0 : 1;
    }
#endif
    std::fputs("glasswright: this backend cannot be driven by the bot\n", stderr);
    return 1;
}

int RunGame(const Options& options) {
    if (options.SeedGiven) Random::InitState(options.Seed);

    // The desktop backend comes first: it decides the data directory (SDL's pref path) unless
    // --data-dir names one.
    // The scene the pictures are taken of; it is built once the backend has started.
    World* scene = nullptr;
    std::unique_ptr<Backend> backend;
#if GW_HAVE_SDL
    if (!options.Headless) {
        SdlBackendOptions sdl;
        sdl.DataDirectory = options.DataDir;
        sdl.ScreenshotDirectory = options.Screenshots;
        sdl.ScreenshotEvery = options.ScreenshotEvery;
        // A picture for each screen and stage the player sees.
        sdl.ScreenshotMoment = [&scene] { return scene ? ScreenMoments::Current(*scene) : 0; };
        backend = CreateSdlBackend(std::move(sdl));
    }
#endif
    if (!backend) backend = std::make_unique<HeadlessBackend>();

    std::string error;
    if (!options.DataDir.empty() && !Storage::SetDataDirectory(options.DataDir, &error)) {
        std::fprintf(stderr, "glasswright: cannot use the data directory %s: %s\n",
                     options.DataDir.c_str(), error.c_str());
        return 1;
    }
    PlatformLog::SetFile(Storage::DataPath("glasswright.log"));
    if (!options.RemoteConfig.empty()) DataManager::SetRemoteConfigUrl(options.RemoteConfig);
    // The templates and textures first, so the content check can find every name it gives.
    GameScene::RegisterTemplates();
    ContentValidator::SetCheckResources(true);

    // The content document is checked before anything else: a broken one stops start-up
    // with the same messages as validate-content.
    if (!DataManager::Start()) {
        std::fputs("glasswright: the content document has errors; the game cannot start.\n",
                   stderr);
        for (const std::string& line : DataManager::ContentErrors())
            std::fprintf(stderr, "  %s\n", line.c_str());
        return 1;
    }

    // From here on a save never holds a frame: it is written on the save worker.
    DataManager::SetBackgroundSaves(true);
    // A run that draws has the patterns made in the background before they are first shown.
    if (!options.Headless) PatternTextures::PrepareInBackground();

    // Notifications: the desktop's service for a window, a journal in the data directory
    // otherwise (headless and offscreen runs).
    std::unique_ptr<INotification> notifications;
#if GW_HAVE_SDL
    if (!options.Headless && options.Screenshots.empty())
        notifications = std::make_unique<DesktopNotifications>();
#endif
    if (!notifications) notifications = std::make_unique<NotificationJournal>();
    Notifications::Install(notifications.get());

    World world;
    world.TargetFrameRate = 30;
    GameScene::Build(world);
    scene = &world;

    if (!backend->Start(world)) {
        std::fputs(
            "glasswright: no window can be opened here (see the log); try --screenshots DIR or "
            "--headless\n",
            stderr);
        return 1;
    }
    int status = 0;
    if (options.Autoplay > 0) {
        status = RunBot(world, *backend, options.Autoplay);
    } else {
        const int64_t frames = RunFrameLoop(world, *backend, options.Frames);
        PlatformLog::Write(LogLevel::Info,
                           "Ran " + std::to_string(frames) + " frames (" + backend->Name() + ").");
    }
    world.NotifyQuit();
    backend->Shutdown(world);
    // The last save is on disk before the process ends.
    DataManager::FlushSaves();
    if (options.Autoplay > 0 && DataManager::SaveFailures() > 0) {
        std::fprintf(stdout, "autoplay: the game could not be saved (%d failed saves; last: %s)\n",
                     DataManager::SaveFailures(), DataManager::LastSaveError().c_str());
        status = 1;
    }
    Notifications::Install(nullptr);
    scene = nullptr;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Glasswright: run a glass workshop, turn sand into glass."};
    app.set_version_flag("--version", "glasswright 0.1.0");
    Options options;
    app.add_flag("--headless", options.Headless,
                 "Run the real game loop without window or audio device");
    app.add_option("--frames", options.Frames, "Stop after N frames (0: run until quit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", options.DataDir, "Per-user data directory (saves, settings, log)");
    app.add_option("--remote-config", options.RemoteConfig,
                   "Remote configuration document (https URL; default: none, offline)");
    app.add_option("--seed", options.Seed, "Fix the random source")->each([&](const std::string&) {
        options.SeedGiven = true;
    });
    app.add_option("--screenshots", options.Screenshots,
                   "Render offscreen and save a PNG into DIR at each screen or stage the "
                   "game shows, and the last frame as final.png");
    app.add_option("--screenshot-every", options.ScreenshotEvery,
                   "With --screenshots: a picture every N-th frame instead")
        ->check(CLI::PositiveNumber);
    app.add_option(
        "--ads", options.Ads,
        "Simulate the advertisement network: off (no advertisements), or fill=F, fail=F and "
        "close-early=F (chances from 0 to 1, comma-separated)");
    app.add_option("--analytics", options.Analytics,
                   "on (default): keep a journal of analytics events in the data directory and "
                   "send them to the build's collector, if it names one; off: record and send "
                   "nothing");
    app.add_option("--autoplay", options.Autoplay,
                   "The built-in bot plays N orders through the pointer, then the game quits "
                   "(exit status 1 when it gets stuck)")
        ->check(CLI::NonNegativeNumber);
    CLI::App* validate =
        app.add_subcommand("validate-content", "Check a content document and explain every error");
    validate->add_option("FILE", options.ValidateFile, "The content document (JSON)")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }

    if (validate->parsed()) {
        PlatformLog::SetQuiet(true);
        GameScene::RegisterTemplates();
        ContentValidator::SetCheckResources(true);
        return RunValidateContent(options.ValidateFile);
    }
    if (!options.Ads.empty()) {
        std::string error;
        if (!HouseAdNetwork::Configure(options.Ads, &error)) {
            std::fprintf(stderr, "glasswright: --ads %s: %s\n", options.Ads.c_str(), error.c_str());
            return 2;
        }
    }
    // Analytics are on unless switched off; the crash reporter always runs in the game.
    AnalyticsDelivery::Defaults().Enabled = true;
    if (!options.Analytics.empty()) {
        std::string error;
        if (!AnalyticsDelivery::Configure(options.Analytics, &error)) {
            std::fprintf(stderr, "glasswright: --analytics %s: %s\n", options.Analytics.c_str(),
                         error.c_str());
            return 2;
        }
    }
    CrashReporter::Enabled = true;
    return RunGame(options);
}
