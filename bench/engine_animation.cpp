// One frame of animation work for a workshop-size scene: 100 animators, each with a controller
// of five states whose clips drive four tracks on children and carry an event.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

constexpr int kAnimators = 100;
constexpr int kStates = 5;
constexpr float kFrame = 1.f / 30.f;

std::shared_ptr<AnimationClip> MakeClip(int state) {
    const float length = 0.5f + 0.25f * static_cast<float>(state);
    auto clip = AnimationClip::Create("clip" + std::to_string(state), length, state % 2 == 0);
    const float s = static_cast<float>(state);
    clip->Position(
        "Arm", {{0.f, {0.f, 0.f, 0.f}}, {length * 0.5f, {s, 1.f, 0.f}}, {length, {0.f, 0.f, s}}});
    clip->EulerRotation("Arm/Hand", {{0.f, {0.f, 0.f, 0.f}}, {length, {0.f, 90.f * s, 0.f}}});
    clip->Scale("", {{0.f, {1.f, 1.f, 1.f}}, {length, {1.f + s, 1.f, 1.f}}});
    clip->Active("Arm/Hand/Glow", {{0.f, true}, {length * 0.75f, false}});
    clip->AddEvent(length, state);
    return clip;
}

// Five states: the first loops as idle, any-state transitions on "State" reach each, and
// every non-idle state returns to idle at its end.
std::shared_ptr<AnimatorController> MakeController(int index, float fade) {
    auto c = std::make_shared<AnimatorController>("Prop" + std::to_string(index));
    c->AddInt("State", 0);
    c->AddTrigger("Reward");
    c->AddBool("Heat", false);
    for (int s = 0; s < kStates; ++s) c->AddState("S" + std::to_string(s), MakeClip(s));
    for (int s = 1; s < kStates; ++s) {
        c->AddAnyStateTransition("S" + std::to_string(s)).WhenEquals("State", s).WithDuration(fade);
        c->AddTransition("S" + std::to_string(s), "S0").AfterExitTime(1.f).WithDuration(fade);
    }
    c->AddTransition("S0", "S1").WhenTriggered("Reward");
    return c;
}

struct Scene {
    World Game;
    std::vector<Animator*> Animators;

    explicit Scene(float fade) {
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& prop = Game.CreateGameObject("Prop" + std::to_string(i));
            GameObject& arm = Game.CreateGameObject("Arm", &prop.transform());
            GameObject& hand = Game.CreateGameObject("Hand", &arm.transform());
            Game.CreateGameObject("Glow", &hand.transform());
            auto& animator = prop.AddComponent<Animator>(MakeController(i, fade));
            animator.AddEventListener(
                [](const AnimationClipEvent& e) { benchmark::DoNotOptimize(e.Value); });
            Animators.push_back(&animator);
        }
        Game.Tick(kFrame);
    }

    // The game changes a few parameters now and then; do it every 15 frames for a fifth.
    void Frame(int64_t n) {
        if (n % 15 == 0) {
            for (int i = static_cast<int>(n / 15 % 5); i < kAnimators; i += 5) {
                Animators[static_cast<size_t>(i)]->SetInteger(
                    "State", static_cast<int>((n / 15 + i) % kStates));
            }
        }
        Game.Tick(kFrame);
    }
};

void RunFrames(benchmark::State& state, float fade) {
    PlatformLog::SetQuiet(true);
    Scene scene(fade);
    int64_t n = 0;
    for (auto _ : state) scene.Frame(++n);
    state.SetItemsProcessed(state.iterations() * kAnimators);
    state.counters["animators"] = kAnimators;
}

void BM_AnimatorFrame100(benchmark::State& state) {
    RunFrames(state, 0.f);
}
void BM_AnimatorFrame100Crossfading(benchmark::State& state) {
    RunFrames(state, 0.25f);
}

BENCHMARK(BM_AnimatorFrame100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorFrame100Crossfading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
