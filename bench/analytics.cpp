// Analytics cost on the main thread: one AnalyticsSend through the analytics manager and the
// delivery's journal buffer (the file work happens on the delivery's worker), against one bus
// emit that nobody listens to. Variants: the record built per send as the game's senders do,
// and the game's log file receiving the manager's log line, as in a real run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/AnalyticsDelivery.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "services/AnalyticsManager.h"

namespace {

std::string BenchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gw-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

std::shared_ptr<AnalyticsSend_Message> OrderStart() {
    return std::make_shared<AnalyticsSend_Message>(AnalyticsType::OrderIdStart, GAType::PROGRESSION,
                                                   false, 12, 0);
}

// A headless world with the analytics manager and a running delivery writing into a
// temporary directory.
struct AnalyticsRig {
    std::string Directory = BenchDirectory();
    std::unique_ptr<AnalyticsDelivery> Delivery;
    std::unique_ptr<World> Scene;

    explicit AnalyticsRig(bool logFile) {
        GEMP::ClearAllEvents();
        PlatformLog::SetQuiet(true);
        PlatformLog::SetFile(logFile ? Directory + "/glasswright.log" : "");
        AnalyticsDelivery::Settings settings;
        settings.Enabled = true;
        Delivery = std::make_unique<AnalyticsDelivery>(settings, Directory);
        Scene = std::make_unique<World>();
        Scene->CreateGameObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    }
    ~AnalyticsRig() {
        Scene.reset();
        Delivery.reset();
        PlatformLog::SetFile("");
        GEMP::ClearAllEvents();
        std::error_code ignored;
        std::filesystem::remove_all(Directory, ignored);
    }
};

void BM_EmitWithoutListener(benchmark::State& state) {
    GEMP::ClearAllEvents();
    const auto record = OrderStart();
    for (auto _ : state) GEMP::Emit(Events::AnalyticsSend, record);
}
BENCHMARK(BM_EmitWithoutListener);

void BM_AnalyticsSendToJournal(benchmark::State& state) {
    AnalyticsRig rig(false);
    const auto record = OrderStart();
    for (auto _ : state) GEMP::Emit(Events::AnalyticsSend, record);
}
BENCHMARK(BM_AnalyticsSendToJournal);

void BM_AnalyticsSendToJournalNewRecord(benchmark::State& state) {
    AnalyticsRig rig(false);
    for (auto _ : state) GEMP::Emit(Events::AnalyticsSend, OrderStart());
}
BENCHMARK(BM_AnalyticsSendToJournalNewRecord);

void BM_AnalyticsSendToJournalWithLogFile(benchmark::State& state) {
    AnalyticsRig rig(true);
    const auto record = OrderStart();
    for (auto _ : state) GEMP::Emit(Events::AnalyticsSend, record);
}
BENCHMARK(BM_AnalyticsSendToJournalWithLogFile);

}  // namespace

BENCHMARK_MAIN();
