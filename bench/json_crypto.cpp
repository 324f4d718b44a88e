// Cost of one save and one load: the player record to indented JSON and back, and the
// encryption round (key cached, as in the game), against a save-shaped record; the encryption
// through fresh buffers and through the save worker's reused ones.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "platform/Json.h"

namespace {

// The record types mirror the nesting of a save: a BenchSave holds objects, and each object holds
// its parts. GW_JSON_FIELDS names the members that JsonUtility writes and reads, so a field left
// out of its list drops out of the measured work. MakeSave fills BenchPart and BenchObject by
// position, so swapping two int members compiles and quietly changes the data.
struct BenchPart {
    int Id = 0;
    int ColorId = 0;
    float Size = 0.f;
    int PatternId = 0;
    GW_JSON_FIELDS(BenchPart, Id, ColorId, Size, PatternId)
};

struct BenchObject {
    int Id = 0;
    std::vector<BenchPart> Parts;
    int StandId = 0;
    int AuctionTierId = 0;
    GW_JSON_FIELDS(BenchObject, Id, Parts, StandId, AuctionTierId)
};

struct BenchSave {
    int TutorialLevel = 0;
    int CurrentLevel = 0;
    std::int64_t ExitTime = 0;
    std::vector<BenchObject> CollectionList;
    std::vector<int> OwnedColors;
    std::vector<int> OwnedShapes;
    GW_JSON_FIELDS(BenchSave, TutorialLevel, CurrentLevel, ExitTime, CollectionList, OwnedColors,
                   OwnedShapes)
};

// A late-game player: `objects` finished objects of four parts each.
BenchSave MakeSave(int objects) {
    BenchSave save;
    save.CurrentLevel = 412;
    save.ExitTime = 1700000000;
    for (int i = 0; i < objects; ++i) {
        BenchObject object{i, {}, i % 7, i % 3};
        // Size differs per part so the text holds signed fractions as well as integers: p = 0
        // gives -0.2 and p = 3 gives about 0.1702.
        for (int p = 0; p < 4; ++p) object.Parts.push_back({p, i % 30, 0.1234f * p - 0.2f, i % 12});
        save.CollectionList.push_back(object);
    }
    // The two owned lists have a fixed length, so only CollectionList grows with the benchmark
    // argument.
    for (int i = 0; i < 60; ++i) save.OwnedColors.push_back(i);
    for (int i = 0; i < 40; ++i) save.OwnedShapes.push_back(i);
    return save;
}

// Encryption and decryption share these three values; BM_DecryptSave can read its own input only
// while both calls pass the same ones.
constexpr const char* Pass = "glasswright-sand01";
constexpr const char* Salt = "gw-salt-0123abcd";
constexpr const char* Iv = "gw-iv-4567efghij";

void BM_SaveToIndentedJson(benchmark::State& state) {
    const BenchSave save = MakeSave(static_cast<int>(state.range(0)));
    // Kept outside the loop for the counters below; the record never changes, so the last length
    // stands for every iteration.
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = JsonUtility::ToJson(save, true);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// The two sizes give 40 and 800 parts, which separates the fixed cost from the cost per object.
BENCHMARK(BM_SaveToIndentedJson)->Arg(10)->Arg(200);

void BM_SaveFromJson(benchmark::State& state) {
    const std::string text = JsonUtility::ToJson(MakeSave(static_cast<int>(state.range(0))), true);
    for (auto _ : state) {
        // A new record per iteration keeps the growth of its vectors in the timing; a reused one
        // would already have capacity.
        BenchSave save;
        bool ok = JsonUtility::FromJson(text, save);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveFromJson)->Arg(10)->Arg(200);

void BM_EncryptSave(benchmark::State& state) {
    const std::string text = JsonUtility::ToJson(MakeSave(static_cast<int>(state.range(0))), true);
    for (auto _ : state) {
        auto cipher = Crypto::EncryptText(text, Pass, Salt, Iv);
        benchmark::DoNotOptimize(cipher);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncryptSave)->Arg(10)->Arg(200);

// The save worker's way: padded and encrypted in place, Base64 into a string kept between saves.
void BM_EncryptSaveReusedBuffers(benchmark::State& state) {
    const std::string text = JsonUtility::ToJson(MakeSave(static_cast<int>(state.range(0))), true);
    // The encryptor and the output string outlive the iterations, so buffers grown by the first
    // one can serve the rest. Moving either into the loop would measure the same thing as
    // BM_EncryptSave.
    Crypto::TextEncryptor encryptor;
    std::string out;
    for (auto _ : state) {
        encryptor.Encrypt(text, Pass, Salt, Iv, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncryptSaveReusedBuffers)->Arg(10)->Arg(200);

void BM_DecryptSave(benchmark::State& state) {
    const std::string text = JsonUtility::ToJson(MakeSave(static_cast<int>(state.range(0))), true);
    const std::string cipher = *Crypto::EncryptText(text, Pass, Salt, Iv);
    for (auto _ : state) {
        auto plain = Crypto::DecryptText(cipher, Pass, Salt, Iv);
        benchmark::DoNotOptimize(plain);
    }
    // The rate counts plain text bytes, not the longer cipher text, so it compares directly with
    // the encryption cases.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecryptSave)->Arg(10)->Arg(200);

// What the first save or load of a process pays once.
void BM_DeriveKeyUncached(benchmark::State& state) {
    for (auto _ : state) {
        Crypto::Bytes key;
        // Calls the derivation itself rather than going through EncryptText, so every iteration
        // pays for all the rounds.
        Crypto::Pbkdf2HmacSha1(Pass, Salt, Crypto::KeyIterations, Crypto::KeyLength, key);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_DeriveKeyUncached);

}  // namespace

BENCHMARK_MAIN();
