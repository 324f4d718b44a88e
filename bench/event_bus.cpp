// Event bus cost: one emit to N listeners (1 and 3 as the game's busiest events have, 8 and 64)
// against a plain loop over std::function and against Boost.Signals2 with N slots, each with
// one record shared by every emit and with a fresh record made for each emit (as the game
// does); heap allocations per emit (global operator new is counted here); and the
// registration of an object that implements ten handler interfaces.
//
// Read "per_listener" (time per listener call) and "allocs_per_emit". BM_BusOverPlainLoop times
// the bus and the plain loop side by side in one run and reports their ratio (goal: at most 2
// at 1 and 3 listeners with a fresh record).
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "core/GEMP.h"

// --- counting allocator ---------------------------------------------------------------------

namespace {
// A plain counter that is not atomic, so a benchmark registered with several threads would race on
// it. It is not reset; users take the difference of two readings.
std::size_t g_allocations = 0;  // benchmarks run on one thread

void* CountedAlloc(std::size_t size) {
    ++g_allocations;
    // malloc may return null for a size of 0, which would look like a failure here, while operator
    // new has to return a real pointer. One byte is requested instead.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc expects a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 become 128. A size of 0 stays 0 here and is replaced by one full
    // alignment unit in the call.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

// These replacements apply to the whole program, so allocations made by the standard library,
// Boost and the benchmark library are counted too. The new forms here take memory from malloc or
// aligned_alloc and the delete forms return it with free; changing one side alone would mismatch
// them.
void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
// Does its own counting and calls malloc directly, because CountedAlloc throws on failure. An
// exception leaving a noexcept function ends the program, while callers of this form expect null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
// Chosen by the compiler for types aligned more strictly than the default for new.
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
// free ignores null, which delete must accept as well.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released with plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// Reports time per listener call and heap allocations per emit.
class Measure {
public:
    // Takes the allocation count at the start. Create it after the setup and directly before the
    // timed loop, or the setup's allocations are charged to the emits.
    explicit Measure(benchmark::State& state) : _state(state), _start(g_allocations) {}
    ~Measure() {
        const std::size_t allocations = g_allocations - _start;  // before the counters allocate
        const auto iterations = static_cast<double>(_state.iterations());
        // The listener count is the benchmark's first argument, so a benchmark that uses this
        // class must be registered with Arg.
        const auto listeners = static_cast<double>(_state.range(0));
        // The rate flag divides the number of calls by the elapsed time, and the invert flag turns
        // that into time per call. One million emits to 8 listeners in 0.04 s give 5 ns.
        _state.counters["per_listener"] = benchmark::Counter(
            iterations * listeners, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // One-off allocations inside the measured block are spread over all iterations, so a small
        // fraction above a whole number need not mean that each emit allocates.
        _state.counters["allocs_per_emit"] =
            static_cast<double>(allocations) / (iterations > 0 ? iterations : 1);
    }

private:
    benchmark::State& _state;
    std::size_t _start;
};

// --- the bus --------------------------------------------------------------------------------

class PauseListener : public IGamePause {
public:
    void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override {
        // Reads the record without a null check, so GamePause must be emitted with a payload. The
        // benchmarks send true, which makes Count rise by one per emit.
        Count += data->IsPaused ? 1 : 0;
    }
    long Count = 0;
};

void BM_GEMP_Emit(benchmark::State& state) {
    // The bus is static and shared by all benchmarks in the program, so listeners left from
    // elsewhere would distort the result.
    GEMP::ClearAllEvents();
    // Created at its final size, because the bus is given the addresses of the elements. Growing
    // the vector after registration would move them.
    std::vector<PauseListener> listeners(static_cast<std::size_t>(state.range(0)));
    for (PauseListener& l : listeners) GEMP::AddAllInterfaceListeners(&l);
    // Made before Measure starts, so the record's own allocation is not counted.
    const EventPayload payload = std::make_shared<GamePause_Message>(true);
    {
        // The enclosing block ends Measure right after the loop, which keeps the removal of the
        // listeners out of the allocation count.
        Measure measure(state);
        for (auto _ : state) {
            GEMP::Emit(Events::GamePause, payload);
        }
    }
    // Reading a result after the loop keeps the compiler from treating the listeners' work as
    // unused.
    benchmark::DoNotOptimize(listeners.front().Count);
    // Must happen before the vector is destroyed, or the bus would be left with pointers to dead
    // listeners.
    for (PauseListener& l : listeners) GEMP::RemoveAllInterfaceListeners(&l);
}
BENCHMARK(BM_GEMP_Emit)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

// Most events of the game travel with a null payload: the bus's own cost, no reference count.
class RestartListener : public IRestartGame {
public:
    // Ignores its payload, so unlike PauseListener it can be called with a null one.
    void I_RestartGame(const EventPayload&) override { ++Count; }
    long Count = 0;
};

void BM_GEMP_EmitNullPayload(benchmark::State& state) {
    GEMP::ClearAllEvents();
    std::vector<RestartListener> listeners(static_cast<std::size_t>(state.range(0)));
    for (RestartListener& l : listeners) GEMP::AddAllInterfaceListeners(&l);
    {
        Measure measure(state);
        for (auto _ : state) {
            GEMP::Emit(Events::RestartGame);
        }
    }
    benchmark::DoNotOptimize(listeners.front().Count);
    for (RestartListener& l : listeners) GEMP::RemoveAllInterfaceListeners(&l);
}
BENCHMARK(BM_GEMP_EmitNullPayload)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

// The usual form in the game: the sender makes a new record for each emit. Its one
// allocation (make_shared) is the record's; the delivery adds none.
void BM_GEMP_EmitNewRecord(benchmark::State& state) {
    GEMP::ClearAllEvents();
    std::vector<PauseListener> listeners(static_cast<std::size_t>(state.range(0)));
    for (PauseListener& l : listeners) GEMP::AddAllInterfaceListeners(&l);
    {
        Measure measure(state);
        for (auto _ : state) {
            // The record is created and released within the iteration, so the time covers its
            // allocation, the delivery and its destruction.
            GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
        }
    }
    benchmark::DoNotOptimize(listeners.front().Count);
    for (PauseListener& l : listeners) GEMP::RemoveAllInterfaceListeners(&l);
}
BENCHMARK(BM_GEMP_EmitNewRecord)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

// --- baselines ------------------------------------------------------------------------------

// The listeners take the record as the bus's handlers do: a reference to its shared_ptr.
using PlainListener = std::function<void(const std::shared_ptr<GamePause_Message>&)>;

// Each function holds a reference to one element of counts. The vector must outlive the returned
// functions and must not be resized while they are in use.
std::vector<PlainListener> PlainListeners(std::vector<long>& counts) {
    std::vector<PlainListener> functions;
    for (long& count : counts) {
        functions.emplace_back([&count](const std::shared_ptr<GamePause_Message>& data) {
            count += data->IsPaused ? 1 : 0;
        });
    }
    return functions;
}

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<long> counts(static_cast<std::size_t>(state.range(0)));
    const std::vector<PlainListener> functions = PlainListeners(counts);
    auto record = std::make_shared<GamePause_Message>(true);
    {
        Measure measure(state);
        for (auto _ : state) {
            // Makes the compiler assume that the record may have changed, so it cannot read
            // IsPaused once and reuse the value for the whole loop.
            benchmark::DoNotOptimize(record);
            for (const auto& function : functions) function(record);
        }
    }
    benchmark::DoNotOptimize(counts.front());
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

void BM_PlainFunctionLoopNewRecord(benchmark::State& state) {
    std::vector<long> counts(static_cast<std::size_t>(state.range(0)));
    const std::vector<PlainListener> functions = PlainListeners(counts);
    {
        Measure measure(state);
        for (auto _ : state) {
            // The counterpart of BM_GEMP_EmitNewRecord: one make_shared per pass, then a direct
            // call of each function.
            const auto record = std::make_shared<GamePause_Message>(true);
            for (const auto& function : functions) function(record);
        }
    }
    benchmark::DoNotOptimize(counts.front());
}
BENCHMARK(BM_PlainFunctionLoopNewRecord)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

void BM_BoostSignals2(benchmark::State& state) {
    std::vector<long> counts(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(const std::shared_ptr<GamePause_Message>&)> signal;
    // The slots refer to elements of counts. counts is declared before the signal and so is
    // destroyed after it, which means no slot outlives its counter and no disconnecting is needed.
    for (long& count : counts) {
        signal.connect([&count](const std::shared_ptr<GamePause_Message>& data) {
            count += data->IsPaused ? 1 : 0;
        });
    }
    auto record = std::make_shared<GamePause_Message>(true);
    {
        Measure measure(state);
        for (auto _ : state) {
            benchmark::DoNotOptimize(record);
            signal(record);
        }
    }
    benchmark::DoNotOptimize(counts.front());
}
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

void BM_BoostSignals2NewRecord(benchmark::State& state) {
    std::vector<long> counts(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(const std::shared_ptr<GamePause_Message>&)> signal;
    for (long& count : counts) {
        signal.connect([&count](const std::shared_ptr<GamePause_Message>& data) {
            count += data->IsPaused ? 1 : 0;
        });
    }
    {
        Measure measure(state);
        // The temporary record lives until the signal call has returned, so all slots see the same
        // one.
        for (auto _ : state) signal(std::make_shared<GamePause_Message>(true));
    }
    benchmark::DoNotOptimize(counts.front());
}
BENCHMARK(BM_BoostSignals2NewRecord)->Arg(1)->Arg(3)->Arg(8)->Arg(64);

// The bus and the plain loop in one run, in alternating blocks so both see the same machine:
// "ratio_new_record" and "ratio_shared_record" are bus time over plain-loop time.
void BM_BusOverPlainLoop(benchmark::State& state) {
    const auto listenerCount = static_cast<std::size_t>(state.range(0));
    GEMP::ClearAllEvents();
    std::vector<PauseListener> listeners(listenerCount);
    for (PauseListener& l : listeners) GEMP::AddAllInterfaceListeners(&l);
    std::vector<long> counts(listenerCount);
    const std::vector<PlainListener> functions = PlainListeners(counts);
    // Two records of the same content, because the two sides take different pointer types: the bus
    // an EventPayload, the plain functions a shared_ptr to the message itself.
    const EventPayload shared = std::make_shared<GamePause_Message>(true);
    const auto sharedRecord = std::make_shared<GamePause_Message>(true);
    using Clock = std::chrono::steady_clock;
    // Each clock pair surrounds 4096 calls, so the cost of reading the clock hardly shows. One
    // iteration runs four such blocks, 16384 emits in all, so the time the library prints per
    // iteration is not the time of one emit; use the counters.
    constexpr int kBlock = 4096;
    double bus = 0, plain = 0, busShared = 0, plainShared = 0;
    // Returns the seconds taken by kBlock calls of body. The body's type is a template parameter,
    // so no type-erased call is added to either side.
    const auto time = [](auto&& body) {
        const auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i) body();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        // The four variants run one after another within each iteration, so a change in machine
        // speed during the run affects them all in a similar way.
        bus +=
            time([] { GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true)); });
        plain += time([&] {
            const auto record = std::make_shared<GamePause_Message>(true);
            for (const auto& function : functions) function(record);
        });
        busShared += time([&] { GEMP::Emit(Events::GamePause, shared); });
        plainShared += time([&] {
            benchmark::DoNotOptimize(sharedRecord);
            for (const auto& function : functions) function(sharedRecord);
        });
    }
    // Emits per variant, not in total. 100 iterations make 409,600, and 0.02048 s spent in the bus
    // blocks then comes to 50 ns per emit.
    const double emits = static_cast<double>(state.iterations()) * kBlock;
    state.counters["bus_ns"] = bus / emits * 1e9;
    state.counters["plain_ns"] = plain / emits * 1e9;
    // Above 1 the bus is slower: 60 ns against 40 ns gives 1.5. A plain time of zero reports 0
    // instead of dividing by it.
    state.counters["ratio_new_record"] = plain > 0 ? bus / plain : 0;
    state.counters["ratio_shared_record"] = plainShared > 0 ? busShared / plainShared : 0;
    benchmark::DoNotOptimize(counts.front());
    benchmark::DoNotOptimize(listeners.front().Count);
    for (PauseListener& l : listeners) GEMP::RemoveAllInterfaceListeners(&l);
}
BENCHMARK(BM_BusOverPlainLoop)->Arg(1)->Arg(3)->Arg(5)->Arg(8);

// --- registration ---------------------------------------------------------------------------

// A participant with ten handler interfaces, about the most any manager of the game has.
class TenHandlers : public IGamePause,
                    public IRestartGame,
                    public IShowHud,
                    public ISelectColor,
                    public ISelectStand,
                    public IPlayerInput,
                    public IAnimationEvent,
                    public IChangeProductionStage,
                    public ITutorialStage,
                    public IOrderPrepared {
public:
    // The handlers are empty because the benchmarks below only register and remove the object and
    // emit nothing.
    void I_GamePause(const std::shared_ptr<GamePause_Message>&) override {}
    void I_RestartGame(const EventPayload&) override {}
    void I_ShowHud(const std::shared_ptr<ShowHud_Message>&) override {}
    void I_SelectColor(const std::shared_ptr<SelectColor_Message>&) override {}
    void I_SelectStand(const std::shared_ptr<SelectStand_Message>&) override {}
    void I_PlayerInput(const std::shared_ptr<PlayerInput_Message>&) override {}
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>&) override {}
    void I_ChangeProductionStage(const std::shared_ptr<ChangeProductionStage_Message>&) override {}
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>&) override {}
    void I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>&) override {}
};

// Registers a batch of objects per iteration (removal untimed); reports time per object.
void BM_GEMP_RegisterTenInterfaces(benchmark::State& state) {
    GEMP::ClearAllEvents();
    constexpr int kBatch = 256;
    // As with the listeners above, the bus is given element addresses, so the vector keeps its
    // size while the objects are registered.
    std::vector<TenHandlers> objects(kBatch);
    std::size_t allocations = 0;
    for (auto _ : state) {
        // The count is read around the registration alone, so allocations made by the removal or
        // the timer calls are left out.
        const std::size_t before = g_allocations;
        for (TenHandlers& o : objects) GEMP::AddAllInterfaceListeners(&o);
        allocations += g_allocations - before;
        // Pausing and resuming the timer has a cost of its own, which the batch of 256 objects
        // spreads thin. The removal in between lets each iteration register the objects anew.
        state.PauseTiming();
        for (TenHandlers& o : objects) GEMP::RemoveAllInterfaceListeners(&o);
        state.ResumeTiming();
    }
    // Objects registered over the whole run, 256,000 after 1000 iterations. Both counters divide
    // by it, so they hold per object and not per batch.
    const auto registered = static_cast<double>(state.iterations()) * kBatch;
    state.counters["per_object"] =
        benchmark::Counter(registered, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_object"] = static_cast<double>(allocations) / registered;
}
BENCHMARK(BM_GEMP_RegisterTenInterfaces);

// The same through a base-class pointer: every interface of the table is looked up at run time.
void BM_GEMP_RegisterTenInterfacesThroughBase(benchmark::State& state) {
    GEMP::ClearAllEvents();
    constexpr int kBatch = 256;
    std::vector<TenHandlers> objects(kBatch);
    for (auto _ : state) {
        // The cast hides the concrete type from the call. It compiles only while IEventBase is an
        // unambiguous base of TenHandlers, so interfaces that derive from it have to share it
        // through virtual inheritance.
        for (TenHandlers& o : objects) GEMP::AddAllInterfaceListeners(static_cast<IEventBase*>(&o));
        state.PauseTiming();
        // Removal goes through the concrete type, so it has to find the same registrations that
        // were made through the base pointer.
        for (TenHandlers& o : objects) GEMP::RemoveAllInterfaceListeners(&o);
        state.ResumeTiming();
    }
    const auto registered = static_cast<double>(state.iterations()) * kBatch;
    state.counters["per_object"] =
        benchmark::Counter(registered, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GEMP_RegisterTenInterfacesThroughBase);

void BM_GEMP_RegisterAndRemoveTenInterfaces(benchmark::State& state) {
    GEMP::ClearAllEvents();
    TenHandlers object;
    // Both calls are timed and the timer is not paused, so the result is the cost of one add and
    // remove pair. Each iteration removes what it added, which keeps the bus from filling up.
    for (auto _ : state) {
        GEMP::AddAllInterfaceListeners(&object);
        GEMP::RemoveAllInterfaceListeners(&object);
    }
}
BENCHMARK(BM_GEMP_RegisterAndRemoveTenInterfaces);

}  // namespace

// Defines main() for this program. Keep it separate from the other benchmarks, since the counting
// operators above would replace theirs as well.
BENCHMARK_MAIN();
