// The whole game in the headless backend, played by the autoplay bot: orders per second at
// machine speed (game time runs at 30 frames per second, so this is the whole game's frame
// rate divided by the frames of an order), the wall time of one game frame, and resident
// memory after order 10 and after the last order (it should stay flat). A new player on a
// fresh data directory, like `glasswright --headless --autoplay N --data-dir DIR` (second
// argument 0), and a player past the tutorial (1), who gets better orders, auctions and
// special offers and collects through rewarded advertisements.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "core/GEMP.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// The shipped content beside the binaries (build/bin/assets), or the source tree's.
std::string AssetsDirectory() {
    if (const char* source = std::getenv("GW_SOURCE_DIR")) return std::string(source) + "/assets";
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (exe.parent_path().parent_path() / "bin" / "assets").string();
}

// Resident memory now, in MiB (VmRSS).
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0.0;
            status >> kib;
            return kib / 1024.0;
        }
        std::getline(status, key);
    }
    return 0.0;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_AutoplayOrders(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    const bool pastTutorial = state.range(1) != 0;
    PlatformLog::SetQuiet(true);
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("gw-bench-autoplay-" + std::to_string(::getpid()));
    double rssAtTen = 0.0;
    double rssAtEnd = 0.0;
    int64_t frames = 0;
    int completed = 0;
    double wall = 0.0;

    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Resources::SetAssetsDirectory(AssetsDirectory());
        Storage::SetDataDirectory(data.string());
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        GameScene::RegisterResources();
        if (!DataManager::Start()) {
            state.SkipWithError("the content document did not load");
            return;
        }
        if (pastTutorial) {
            DataManager::PlayerData().TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
            DataManager::SavePlayerPrefs();
        }
        auto world = std::make_unique<World>();
        world->TargetFrameRate = 30;
        GameScene::Build(*world);
        HeadlessBackend backend;
        backend.Start(*world);

        AutoplayBot::Options options;
        options.Orders = orders;
        options.Output = [](const std::string&) {};
        options.OrderDone = [&](const AutoplayBot::OrderResult&) {
            ++completed;
            if (completed == 10) rssAtTen = ResidentMiB();
        };
        ScriptedPointerScript pointer(backend.Pointer());
        const auto start = std::chrono::steady_clock::now();
        const AutoplayBot::Report report = RunAutoplay(*world, backend, pointer, options);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rssAtEnd = ResidentMiB();
        frames = report.Frames;
        if (report.Stuck) state.SkipWithError(("the bot got stuck: " + report.StuckAt).c_str());

        world->NotifyQuit();
        backend.Shutdown(*world);
        world.reset();
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
    }
    std::filesystem::remove_all(data);

    state.counters["orders"] = completed;
    state.counters["orders_per_s"] = wall > 0.0 ? completed / wall : 0.0;
    state.counters["frames_per_s"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
    state.counters["frame_us"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["frames_per_order"] =
        completed > 0 ? static_cast<double>(frames) / completed : 0.0;
    state.counters["rss_order10_MiB"] = rssAtTen;
    state.counters["rss_end_MiB"] = rssAtEnd;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_AutoplayOrders)
    ->ArgNames({"orders", "past_tutorial"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
