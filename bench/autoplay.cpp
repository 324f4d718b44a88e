// The whole game in the headless backend, played by the autoplay bot: orders per second at
// machine speed (game time runs at 30 frames per second, so this is the whole game's frame
// rate divided by the frames of an order), the wall time of a game frame on average, at the
// 95th percentile and at worst (with and without the first frame, which starts the scene), the
// process's CPU time per frame, and resident memory after order 10 and after the last order.
// A new player on a fresh data
// directory, like `glasswright --headless --autoplay N --data-dir DIR` (second argument 0), and
// a player past the tutorial (1), who gets better orders, auctions and special offers and
// collects through rewarded advertisements. Each case runs in a process of its own, so its
// memory figures are its own. GW_BENCH_DATA_DIR puts the saves on a chosen disk (default: the
// temporary directory).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

using BenchSupport::AssetsDirectory;
using BenchSupport::PeakMiB;
using BenchSupport::ProcessCpuSeconds;
using BenchSupport::ResidentMiB;

// The headless backend with every frame timed, from its events to its end.
class TimedBackend final : public Backend {
public:
    explicit TimedBackend(HeadlessBackend& inner) : _inner(inner) {}
    const char* Name() const override { return _inner.Name(); }
    bool Start(World& world) override { return _inner.Start(world); }
    void PollEvents(World& world) override {
        _start = std::chrono::steady_clock::now();
        _inner.PollEvents(world);
    }
    float FrameDelta(World& world) override { return _inner.FrameDelta(world); }
    void EndFrame(World& world) override {
        _inner.EndFrame(world);
        FrameUs.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - _start)
                .count());
    }
    void Shutdown(World& world) override { _inner.Shutdown(world); }
    std::vector<double> FrameUs;

private:
    HeadlessBackend& _inner;
    std::chrono::steady_clock::time_point _start;
};

struct Result {
    bool Ok = false;
    int Completed = 0;
    int64_t Frames = 0;
    double Wall = 0, Cpu = 0, RssAtTen = 0, RssAtEnd = 0, Peak = 0;
    double FrameUsMean = 0, FrameUsP95 = 0, FrameUsWorst = 0, FrameUsWorstAfterFirst = 0;
    char Error[200] = {};
};

Result Play(int orders, bool pastTutorial) {
    Result result;
    PlatformLog::SetQuiet(true);
    const char* chosen = std::getenv("GW_BENCH_DATA_DIR");
    const std::filesystem::path data =
        (chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path()) /
        ("gw-bench-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Resources::SetAssetsDirectory(AssetsDirectory());
    Storage::SetDataDirectory(data.string());
    GEMP::ClearAllEvents();
    DataManager::Reset();
    ResourceManager::Reset();
    GameScene::RegisterResources();
    if (!DataManager::Start()) {
        std::snprintf(result.Error, sizeof(result.Error), "the content document did not load");
        return result;
    }
    if (pastTutorial) {
        DataManager::PlayerData().TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
        DataManager::SavePlayerPrefs();
    }
    // As the game runs: saves are written on the worker, the frame only takes the snapshot.
    DataManager::SetBackgroundSaves(true);
    auto world = std::make_unique<World>();
    world->TargetFrameRate = 30;
    GameScene::Build(*world);
    HeadlessBackend headless;
    TimedBackend backend(headless);
    backend.Start(*world);

    AutoplayBot::Options options;
    options.Orders = orders;
    options.Output = [](const std::string&) {};
    options.OrderDone = [&](const AutoplayBot::OrderResult&) {
        ++result.Completed;
        if (result.Completed == 10) result.RssAtTen = ResidentMiB();
    };
    ScriptedPointerScript pointer(headless.Pointer());
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const AutoplayBot::Report report = RunAutoplay(*world, backend, pointer, options);
    result.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Cpu = ProcessCpuSeconds() - cpuStart;
    result.RssAtEnd = ResidentMiB();
    result.Frames = report.Frames;
    if (report.Stuck) {
        std::snprintf(result.Error, sizeof(result.Error), "the bot got stuck: %s",
                      report.StuckAt.c_str());
        return result;
    }
    std::vector<double> frames = backend.FrameUs;
    if (frames.size() > 1) {
        // The first frame starts every component of the scene; the rest are play.
        result.FrameUsWorstAfterFirst = *std::max_element(frames.begin() + 1, frames.end());
    }
    if (!frames.empty()) {
        double sum = 0;
        for (double f : frames) sum += f;
        result.FrameUsMean = sum / static_cast<double>(frames.size());
        std::sort(frames.begin(), frames.end());
        result.FrameUsP95 = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
        result.FrameUsWorst = frames.back();
    }
    world->NotifyQuit();
    backend.Shutdown(*world);
    world.reset();
    DataManager::FlushSaves();
    DataManager::SetBackgroundSaves(false);
    GEMP::ClearAllEvents();
    DataManager::Reset();
    ResourceManager::Reset();
    std::filesystem::remove_all(data);
    result.Peak = PeakMiB();
    result.Ok = true;
    return result;
}

void BM_AutoplayOrders(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    const bool pastTutorial = state.range(1) != 0;
    Result result;
    for (auto _ : state) {
        if (!BenchSupport::RunInChild(
                state, [&] { return Play(orders, pastTutorial); }, result))
            return;
        state.SetIterationTime(result.Wall);
    }
    const double frames = static_cast<double>(result.Frames);
    state.counters["orders"] = result.Completed;
    state.counters["orders_per_s"] = result.Wall > 0.0 ? result.Completed / result.Wall : 0.0;
    state.counters["frames_per_order"] = result.Completed > 0 ? frames / result.Completed : 0.0;
    state.counters["frame_us"] = result.FrameUsMean;
    state.counters["frame_us_p95"] = result.FrameUsP95;
    state.counters["frame_us_worst"] = result.FrameUsWorst;
    state.counters["frame_us_worst_after_first"] = result.FrameUsWorstAfterFirst;
    state.counters["cpu_us_per_frame"] = frames > 0 ? result.Cpu * 1e6 / frames : 0.0;
    state.counters["rss_order10_MiB"] = result.RssAtTen;
    state.counters["rss_end_MiB"] = result.RssAtEnd;
    state.counters["peak_MiB"] = result.Peak;
}
BENCHMARK(BM_AutoplayOrders)
    ->ArgNames({"orders", "past_tutorial"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
