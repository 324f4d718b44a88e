// The timer service's frame walk with 1,000 pending timers (none due, a tenth ticking).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/GEMP.h"
#include "core/TimerManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

static void BM_TimerFrameWalk1000(benchmark::State& state) {
    PlatformLog::SetQuiet(true);
    GEMP::ClearAllEvents();
    TimerManager::CurrentTime = 0.f;
    World world;
    world.CreateGameObject("TimerManager").AddComponent<TimerManager>();
    for (int i = 0; i < 1000; ++i) {
        const float tick = i % 10 == 0 ? 1000.f : 0.f;  // ticking timers that never tick here
        GEMP::Emit(Events::SetTimer,
                   std::make_shared<SetTimer_Message>(TimersType::DelayedEmit, 1e9f, tick,
                                                      Events::ShowStartScreen, nullptr));
    }
    for (auto _ : state) {
        world.Tick(1.f / 30.f);
    }
    state.counters["timers"] = 1000;
    GEMP::ClearAllEvents();
}
BENCHMARK(BM_TimerFrameWalk1000);

BENCHMARK_MAIN();
