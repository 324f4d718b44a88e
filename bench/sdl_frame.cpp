// The rendered frame of the real game: the workshop and its screens as one order is played by
// the autoplay bot (start screen, the whole production line, the completion screen), drawn by
// the desktop renderer at 540 × 960 on Mesa's llvmpipe with 1, 2 and all of its rasteriser
// threads (LP_NUM_THREADS), offscreen and, when a display is there (xvfb-run), in a window.
//
// Each case runs in its own process (the driver reads its thread count once), so its memory
// is its own too. Counters per frame: the frame's wall time (game update, drawing and the
// driver finishing it) at the median, 95th percentile and worst; the process's CPU time (all
// threads: the rasteriser's work is counted); draw calls on average and at most; and the
// resident memory at the end. Goals: with one thread the 95th percentile under 33 ms; the
// window at most 1.2 times the CPU of offscreen.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "content/PatternTextures.h"
#include "core/GEMP.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextAtlas.h"

namespace {

using BenchSupport::AssetsDirectory;
using BenchSupport::ProcessCpuSeconds;
using BenchSupport::ResidentMiB;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// What a case's process reports back.
struct Result {
    bool Ok = false;
    int Frames = 0;
    double MedianMs = 0, P95Ms = 0, WorstMs = 0, CpuMsPerFrame = 0;
    double DrawCallsMean = 0, DrawCallsMax = 0, ResidentMiB = 0, WallSeconds = 0;
    char Error[200] = {};
};

// The headless game loop (fixed clock, scripted pointer) with every frame drawn.
class RenderingBackend final : public Backend {
public:
    RenderingBackend(HeadlessBackend& inner, GlRenderer& renderer, SdlWindow& window)
        : _inner(inner), _renderer(renderer), _window(window) {}
    const char* Name() const override { return "rendering"; }
    bool Start(World& world) override { return _inner.Start(world); }
    void PollEvents(World& world) override {
        _frameStart = std::chrono::steady_clock::now();
        _cpuStart = ProcessCpuSeconds();
        _inner.PollEvents(world);
    }
    float FrameDelta(World& world) override { return _inner.FrameDelta(world); }
    void EndFrame(World& world) override {
        _inner.EndFrame(world);
        const double cpuRender = ProcessCpuSeconds();
        _renderer.Render(world, kWidth, kHeight);
        _window.Present();
        glFinish();  // the frame is done when the rasteriser is
        FrameMs.push_back(std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - _frameStart)
                              .count());
        CpuMs.push_back((ProcessCpuSeconds() - _cpuStart) * 1e3);
        DrawCalls.push_back(_renderer.LastFrame().DrawCalls);
        RenderCpuMs.push_back((ProcessCpuSeconds() - cpuRender) * 1e3);
    }
    void Shutdown(World& world) override { _inner.Shutdown(world); }

    std::vector<double> FrameMs, CpuMs, RenderCpuMs;
    std::vector<int> DrawCalls;

private:
    HeadlessBackend& _inner;
    GlRenderer& _renderer;
    SdlWindow& _window;
    std::chrono::steady_clock::time_point _frameStart;
    double _cpuStart = 0.0;
};

Result PlayOneOrder(bool window) {
    Result result;
    const auto fail = [&](const std::string& why) {
        why.copy(result.Error, sizeof(result.Error) - 1);
        return result;
    };
    PlatformLog::SetQuiet(true);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("gw-bench-frame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Resources::SetAssetsDirectory(AssetsDirectory());
    Storage::SetDataDirectory(data.string());
    GameScene::RegisterResources();
    if (!DataManager::Start()) return fail("the content document did not load");
    DataManager::SetBackgroundSaves(true);   // as the game saves
    PatternTextures::PrepareInBackground();  // and draws its patterns

    SdlWindow::Settings settings;
    settings.Width = kWidth;
    settings.Height = kHeight;
    settings.Offscreen = !window;
    auto sdlWindow = SdlWindow::Open(settings);
    if (!sdlWindow) return fail("no GL ES context: " + SdlWindow::LastError());
    {
        TextAtlas text(FontLocator::Find("DejaVu Sans"));
        GlRenderer renderer(&text);
        auto world = std::make_unique<World>();
        world->TargetFrameRate = 30;
        GameScene::Build(*world);
        HeadlessBackend headless;
        RenderingBackend backend(headless, renderer, *sdlWindow);
        backend.Start(*world);
        Input::SetScreenSize(kWidth, kHeight);
        Camera::SetScreenSize(kWidth, kHeight);

        AutoplayBot::Options options;
        options.Orders = 1;
        options.Output = [](const std::string&) {};
        ScriptedPointerScript pointer(headless.Pointer());
        const auto start = std::chrono::steady_clock::now();
        const AutoplayBot::Report report = RunAutoplay(*world, backend, pointer, options);
        result.WallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (report.Stuck) return fail("the bot got stuck: " + report.StuckAt);
        result.ResidentMiB = ResidentMiB();
        world->NotifyQuit();
        backend.Shutdown(*world);

        if (const char* dump = std::getenv("GW_BENCH_FRAMES")) {
            // One line per frame: wall ms, CPU ms, draw calls (to find the heavy stages).
            std::ofstream out(dump);
            for (size_t i = 0; i < backend.FrameMs.size(); ++i)
                out << backend.FrameMs[i] << ' ' << backend.CpuMs[i] << ' ' << backend.DrawCalls[i]
                    << ' ' << backend.RenderCpuMs[i] << '\n';
        }
        std::vector<double> frames = backend.FrameMs;
        result.Frames = static_cast<int>(frames.size());
        if (frames.empty()) return fail("no frames");
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double q) {
            return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
        };
        result.MedianMs = at(0.5);
        result.P95Ms = at(0.95);
        result.WorstMs = frames.back();
        double cpu = 0.0, calls = 0.0;
        int most = 0;
        for (double c : backend.CpuMs) cpu += c;
        for (int c : backend.DrawCalls) calls += c, most = std::max(most, c);
        result.CpuMsPerFrame = cpu / static_cast<double>(frames.size());
        result.DrawCallsMean = calls / static_cast<double>(frames.size());
        result.DrawCallsMax = most;
        world.reset();
        DataManager::FlushSaves();
    }
    sdlWindow.reset();
    std::filesystem::remove_all(data);
    result.Ok = true;
    return result;
}

// threads: LP_NUM_THREADS (0: the driver's default, every core); window: 1 for a window.
void BM_GameFrame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const bool window = state.range(1) != 0;
    if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display for a window (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        Result result;
        const auto play = [&] {
            if (threads > 0) {
                setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
            } else {
                unsetenv("LP_NUM_THREADS");
            }
            return PlayOneOrder(window);
        };
        if (!BenchSupport::RunInChild(state, play, result)) return;
        state.SetIterationTime(result.WallSeconds);
        state.counters["frames"] = result.Frames;
        state.counters["frame_ms_median"] = result.MedianMs;
        state.counters["frame_ms_p95"] = result.P95Ms;
        state.counters["frame_ms_worst"] = result.WorstMs;
        state.counters["cpu_ms_per_frame"] = result.CpuMsPerFrame;
        state.counters["draw_calls_mean"] = result.DrawCallsMean;
        state.counters["draw_calls_max"] = result.DrawCallsMax;
        state.counters["rss_MiB"] = result.ResidentMiB;
    }
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"threads", "window"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
