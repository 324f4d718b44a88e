// What the data layer costs: reading the content document, and saving and loading a grown-up
// player (200 finished objects in the collection, 6 running sales). The save is compared with
// the JSON serialisation of the same record alone: encryption must stay a small share of it
// (the key is derived once per process, not per save).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/BaseDataObject.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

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

// The shipped content document.
const std::string& ContentText() {
    static const std::string text = ReadFile(SourceDir() / "assets" / "data.json");
    return text;
}

// A data directory in memory when the machine has one, so the figures show the game's work
// more than the disk's.
std::string MakeDataDirectory() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gw-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Starts the hub over a fresh directory and grows the player: 200 collected objects built from
// the catalogue's, 6 objects on shelves with running sales.
void PrepareGrownPlayer() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    PlatformLog::SetQuiet(true);
    const std::string directory = MakeDataDirectory();
    Storage::SetDataDirectory(directory);
    Resources::SetAssetsDirectory((SourceDir() / "assets").string());
    DataManager::SetContentTextForNextStart(ContentText());
    if (!DataManager::Start()) {
        std::fprintf(stderr, "the shipped content has errors; see the log\n");
        std::abort();
    }
    const BaseDataObject& data = DataManager::BaseData();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const auto& objects = data.ConstructableObjectsList;
    for (int i = 0; i < 200; ++i) {
        auto made = objects[static_cast<std::size_t>(i) % objects.size()]->Clone();
        made->Id = 1000 + i;
        for (auto& part : made->Parts) part->Size = 0.01f * static_cast<float>(i % 37) - 0.13f;
        auto saved = std::make_shared<ConstructableObjectForSave>();
        saved->Id = made->Id;
        saved->StandId = made->StandId;
        saved->AuctionTierId = made->AuctionTierId;
        saved->Parts.assign(made->Parts.begin(), made->Parts.end());
        player.Collection.Set(saved->Id, saved);
    }
    for (int shelf = 0; shelf < 6; ++shelf) {
        auto onShelf = player.Collection.Find(1000 + shelf)->get()->Clone();
        player.AuctionConstructableObjects.Set(onShelf->Id, onShelf);
        player.AuctionModelsData.Set(onShelf->Id,
                                     AuctionModelData(1700000000 + shelf, shelf, onShelf->Id, 0));
    }
    player.OwnedColors = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ResourceManager::AddResourceByType(ResourceType::MONEY, 123456, false);
    DataManager::SavePlayerPrefs();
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

void BM_PlayerJsonOnly(benchmark::State& state) {
    PrepareGrownPlayer();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.SyncListsFromMaps();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string json = JsonUtility::ToJson(player, true);
        size = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PlayerJsonOnly);

// Everything SavePlayerPrefs does except touching the disk: balances, lists, JSON, AES, Base64.
void BM_EncodePlayerPrefs(benchmark::State& state) {
    PrepareGrownPlayer();
    for (auto _ : state) benchmark::DoNotOptimize(DataManager::EncodePlayerPrefs());
}
BENCHMARK(BM_EncodePlayerPrefs);

// The whole save: the above plus pp.dat.bak and pp.dat written atomically (fsync included).
void BM_SavePlayerPrefs(benchmark::State& state) {
    PrepareGrownPlayer();
    int flip = 0;
    for (auto _ : state) {
        // A change per save, so the backup is written too, as in play.
        DataManager::PlayerData().CurrentLevel = ++flip;
        benchmark::DoNotOptimize(DataManager::SavePlayerPrefs());
    }
}
BENCHMARK(BM_SavePlayerPrefs);

void BM_LoadPlayerPrefs(benchmark::State& state) {
    PrepareGrownPlayer();
    DataManager::SavePlayerPrefs();
    for (auto _ : state) DataManager::LoadPlayerPrefs();
    state.counters["collection"] = static_cast<double>(DataManager::PlayerData().Collection.Size());
}
BENCHMARK(BM_LoadPlayerPrefs);

}  // namespace

BENCHMARK_MAIN();
