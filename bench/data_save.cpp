// What the data layer costs: reading the content document, and saving and loading a realistic
// player -- the record the autoplay bot leaves after 200 orders past the tutorial (28 objects
// collected; bench/fixtures/player-200-orders.json, decrypted with openssl), saved into a
// directory on a real disk (the build directory, or GW_BENCH_DIR), never tmpfs, so the fsyncs
// cost what they cost a player.
//
// The main thread's share of a save (JSON of a snapshot, handed to the save worker) is set
// against a save written on the calling thread; the encryption against the JSON serialisation
// it follows. BM_TwentyOrdersOnDisk plays 20 orders and reports the worst frame, with the saves
// on the worker (as the game runs) and on the main thread.
#include <benchmark/benchmark.h>

#include <sys/statfs.h>
#include <unistd.h>

#include <BuildSettings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "core/GEMP.h"
#include "data/AES.h"
#include "data/BaseDataObject.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Component.h"
#include "platform/Crypto.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#if __has_include("bot/AutoplayBot.h")
#include "bot/AutoplayBot.h"
#else
#include "bot/AutoplayBot.h"
#endif

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::filesystem::path& SourceDir() {
    static const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path();
    return dir;
}

const std::string& ContentText() {
    static const std::string text = ReadFile(SourceDir() / "assets" / "data.json");
    return text;
}

// A fresh directory on a real disk: GW_BENCH_DIR, else beside the benchmark binary (the build
// tree). Reports through `onTmpfs` whether the file system is tmpfs after all.
std::string MakeDiskDirectory(bool& onTmpfs) {
    std::filesystem::path base;
    if (const char* chosen = std::getenv("GW_BENCH_DIR"); chosen && *chosen) {
        base = chosen;
    } else {
        std::error_code error;
        base = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        if (error) base = std::filesystem::current_path();
    }
    std::filesystem::create_directories(base);
    std::string pattern = (base / "gw-bench-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    struct statfs info {};
    onTmpfs = ::statfs(pattern.c_str(), &info) == 0 && info.f_type == 0x01021994;  // TMPFS_MAGIC
    return pattern;
}

bool onTmpfs = false;
std::string realisticPlayerDirectory;

// Starts the hub over a fresh disk directory with the player the bot left after 200 orders.
void PrepareRealisticPlayer() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    PlatformLog::SetQuiet(true);
    realisticPlayerDirectory = MakeDiskDirectory(onTmpfs);
    Storage::SetDataDirectory(realisticPlayerDirectory);
    std::atexit([] {
        DataManager::FlushSaves();
        std::error_code ignored;
        std::filesystem::remove_all(realisticPlayerDirectory, ignored);
    });
    Resources::SetAssetsDirectory((SourceDir() / "assets").string());
    DataManager::SetContentTextForNextStart(ContentText());
    if (!DataManager::Start()) {
        std::fprintf(stderr, "the shipped content has errors; see the log\n");
        std::abort();
    }
    const std::string record =
        ReadFile(SourceDir() / "bench" / "fixtures" / "player-200-orders.json");
    auto player = std::make_unique<PlayerPrefsDataObject>();
    std::string error;
    if (!PlayerPrefsDataObject::Parse(record, *player, &error)) {
        std::fprintf(stderr, "bench/fixtures/player-200-orders.json: %s\n", error.c_str());
        std::abort();
    }
    DataManager::SetPlayerData(std::move(player));
    DataManager::SetBackgroundSaves(false);
    DataManager::SavePlayerPrefs();
}

void Describe(benchmark::State& state) {
    state.counters["collection"] = static_cast<double>(DataManager::PlayerData().Collection.Size());
    state.counters["on_tmpfs"] = onTmpfs ? 1 : 0;
}

void BM_ParseContentDocument(benchmark::State& state) {
    const std::string& text = ContentText();
    for (auto _ : state) {
        BaseDataObject data;
        benchmark::DoNotOptimize(BaseDataObject::Parse(text, data, nullptr, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseContentDocument);

// The JSON serialisation of the record alone: the yardstick of the encoding.
void BM_PlayerJsonOnly(benchmark::State& state) {
    PrepareRealisticPlayer();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.SyncListsFromMaps();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string json = JsonUtility::ToJson(player, true);
        size = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(size);
    Describe(state);
}
BENCHMARK(BM_PlayerJsonOnly);

// The encoding the save worker does: AES-CBC in place and Base64 into reused buffers.
void BM_EncryptInReusedBuffers(benchmark::State& state) {
    PrepareRealisticPlayer();
    const std::string json = DataManager::PlayerPrefsJson();
    Crypto::TextEncryptor encryptor;
    std::string out;
    for (auto _ : state) {
        encryptor.Encrypt(json, BuildSettings::SavePassPhrase, AES::SaltKey(), AES::VIKey(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_EncryptInReusedBuffers);

// The same through fresh buffers for every save (the one-shot API).
void BM_EncryptFreshBuffers(benchmark::State& state) {
    PrepareRealisticPlayer();
    const std::string json = DataManager::PlayerPrefsJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(AES::Encrypt(json, BuildSettings::SavePassPhrase));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_EncryptFreshBuffers);

// What a frame pays for a save in the game: the snapshot (balances, lists, JSON) and the hand
// over to the worker. The worker's writes are waited for outside the timing.
void BM_SaveMainThreadShare(benchmark::State& state) {
    PrepareRealisticPlayer();
    DataManager::SetBackgroundSaves(true);
    int level = 0;
    for (auto _ : state) {
        DataManager::PlayerData().CurrentLevel = ++level;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DataManager::SavePlayerPrefs());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        DataManager::FlushSaves();
    }
    DataManager::SetBackgroundSaves(false);
    Describe(state);
}
BENCHMARK(BM_SaveMainThreadShare)->UseManualTime();

// The whole save waited for: snapshot, encryption, pp.dat.bak and pp.dat each written through
// a temporary file, fsync and rename, on the disk.
void BM_SaveWholeOnDisk(benchmark::State& state) {
    PrepareRealisticPlayer();
    int level = 0;
    for (auto _ : state) {
        // A change per save, so the backup is written too, as in play.
        DataManager::PlayerData().CurrentLevel = ++level;
        benchmark::DoNotOptimize(DataManager::SavePlayerPrefs());
    }
    Describe(state);
}
BENCHMARK(BM_SaveWholeOnDisk)->UseRealTime();

void BM_LoadFromDisk(benchmark::State& state) {
    PrepareRealisticPlayer();
    DataManager::SavePlayerPrefs();
    for (auto _ : state) DataManager::LoadPlayerPrefs();
    Describe(state);
}
BENCHMARK(BM_LoadFromDisk)->UseRealTime();

// The wall time of every frame: the time from one frame's Update of this component to the
// next (the headless loop runs frames back to back).
class FrameClock : public Component {
public:
    std::vector<double> FrameMs;

protected:
    void Update() override {
        const auto now = std::chrono::steady_clock::now();
        if (_started)
            FrameMs.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
        _started = true;
        _last = now;
    }

private:
    bool _started = false;
    std::chrono::steady_clock::time_point _last;
};

// 20 orders of a new player, headless, saving into the disk directory: the worst frame, the
// 99th percentile and the frames over 3 ms. Argument 1: saves on the worker (the game's way);
// 0: every save written on the main thread.
void BM_TwentyOrdersOnDisk(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    PlatformLog::SetQuiet(true);
    bool tmpfs = false;
    const std::string data = MakeDiskDirectory(tmpfs);
    std::vector<double> frames;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Resources::SetAssetsDirectory((SourceDir() / "assets").string());
        Storage::SetDataDirectory(data);
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        DataManager::SetContentTextForNextStart(ContentText());
        GameScene::RegisterResources();
        if (!DataManager::Start()) {
            state.SkipWithError("the content document did not load");
            return;
        }
        DataManager::SetBackgroundSaves(background);
        auto world = std::make_unique<World>();
        world->TargetFrameRate = 30;
        GameScene::Build(*world);
        FrameClock& clock = world->CreateGameObject("FrameClock").AddComponent<FrameClock>();
        HeadlessBackend backend;
        backend.Start(*world);
        AutoplayBot::Options options;
        options.Orders = 20;
        options.Output = [](const std::string&) {};
        ScriptedPointerScript pointer(backend.Pointer());
        const AutoplayBot::Report report = RunAutoplay(*world, backend, pointer, options);
        if (report.Stuck) state.SkipWithError(("the bot got stuck: " + report.StuckAt).c_str());
        frames = clock.FrameMs;
        world->NotifyQuit();
        backend.Shutdown(*world);
        world.reset();
        DataManager::FlushSaves();
        DataManager::SetBackgroundSaves(false);
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
    }
    std::filesystem::remove_all(data);
    if (!frames.empty()) {
        // Where the worst frame fell (frame number of the run): start-up, or a save.
        state.counters["worst_frame_at"] =
            static_cast<double>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["worst_frame_ms"] = frames.back();
        state.counters["p99_frame_ms"] = frames[frames.size() * 99 / 100];
        state.counters["median_frame_ms"] = frames[frames.size() / 2];
        state.counters["frames_over_3ms"] =
            static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 3.0));
        state.counters["frames"] = static_cast<double>(frames.size());
    }
    state.counters["on_tmpfs"] = tmpfs ? 1 : 0;
}
BENCHMARK(BM_TwentyOrdersOnDisk)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
