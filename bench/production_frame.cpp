// One headless frame of a running production with the full workshop: the room, the camera
// rig, every prop of the line with its animators and particle effects, and the glass model.
// Two moments: rubbing the sand heap (a deformation every frame) and the glass waiting on
// the bench to be blown (fire and smoke burning, the rod and the camera holding their poses).
// Goal: under 1% of the 33 ms frame budget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchSupport.h"
#include "content/GlassModels.h"
#include "content/PatternTextures.h"
#include "content/WorkshopScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"

namespace {

using BenchSupport::AssetsDirectory;

using Stage = ContentProductionStage;
// The game advances by this fixed step however long a tick really takes, so the frame limits below
// are game time: 300 frames are 10 seconds.
constexpr float kFrame = 1.f / 30.f;

// Builds the game world and plays it up to the stage a benchmark wants to time. Much of the state
// it touches is static (events, data, input, camera size, the deformer's flag), so only one
// Workshop may live at a time. The library can call a benchmark function several times while
// choosing its iteration count, and each call builds a new one.
class Workshop {
public:
    Workshop() {
        PlatformLog::SetQuiet(true);
        _data = std::filesystem::temp_directory_path() /
                ("gw-bench-production-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_data);
        Resources::SetAssetsDirectory(AssetsDirectory());
        Storage::SetDataDirectory(_data.string());
        GEMP::ClearAllEvents();
        DataManager::Reset();
        Ok = DataManager::Start();
        PatternTextures::RegisterAll();
        GlassModels::RegisterAll();
        WorkshopScene::RegisterTemplates();
        Input::Reset();
        Input::SetScreenSize(540, 960);
        Camera::SetScreenSize(540, 960);
        GameManager::GamePause = false;
        // ToBlowing rubs until this static flag is set; a value left over from an earlier run
        // would end its loop before the first stroke.
        MeshDeformer::BunchDeformed = false;
        Game = std::make_unique<World>();
        WorkshopScene::Build(*Game);
        GameObject* object = Templates::Instantiate(ContentManager::TemplateName);
        Manager = object ? object->GetComponent<ContentManager>() : nullptr;
        // Without a manager Ok turns false. Callers must test Ok first, because the stage methods
        // use Manager without checking it.
        Ok = Ok && Manager;
        Tick();
    }
    ~Workshop() {
        // The world goes first, while the event bus and the data its objects may use still exist;
        // the files go last.
        Game.reset();
        GEMP::ClearAllEvents();
        DataManager::Reset();
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the process.
        std::filesystem::remove_all(_data, ignored);
    }

    void Tick() {
        Input::BeginFrame();
        Game->Tick(kFrame);
    }
    // Tests the stage before each tick, so a stage already reached costs no frame, and once more
    // after the last tick, so arriving on the final frame counts.
    bool RunUntil(Stage stage, int frames = 300) {
        for (int i = 0; i < frames && Manager->CurrentStage() != stage; ++i) Tick();
        return Manager->CurrentStage() == stage;
    }
    // Valid only for the camera's pose at the moment of the call, which is why Rub projects its
    // points again every frame.
    Vector2 Screen(Vector3 world) {
        const Vector3 p = Camera::Main(*Game)->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Feeds both input paths: the polled pointer, which is up only for NONE, and the event, which
    // carries a ray through the start point and the distance moved in pixels. It does not advance
    // the game; a Tick must follow.
    void Send(PlayerInputType type, Vector2 start, Vector2 now) {
        Input::FeedPointer(type != PlayerInputType::NONE, now.x, now.y);
        GEMP::Emit(Events::PlayerInput, std::make_shared<PlayerInput_Message>(
                                            type, Camera::Main(*Game)->ScreenPointToRay(start),
                                            glm::distance(start, now)));
    }
    // One frame of rubbing the heap, the pointer moving across it.
    void Rub(int frame) {
        const Vector3 heap = Manager->SandBunch->transform().Position();
        // Sweeps ten columns per row and seven rows, then repeats after 70 frames. Frame 34 gives
        // x = -0.01 and z = 0.
        const float x = -0.09f + 0.02f * static_cast<float>(frame % 10);
        const float z = -0.09f + 0.03f * static_cast<float>((frame / 10) % 7);
        const Vector2 start = Screen(heap + Vector3(0.f, 0.05f, 0.f));
        Send(PlayerInputType::DRAG_RIGHT, start, Screen(heap + Vector3(x, 0.03f, z)));
        Tick();
    }

    bool ToMixing() {
        GEMP::Emit(Events::NextModel, std::make_shared<NextModel_Message>(2));
        if (!RunUntil(Stage::POURING)) return false;
        const Vector2 box = Screen(WorkshopScene::AimPoint(Stage::POURING));
        // A downward drag subtracts from y because screen y grows upwards here.
        Send(PlayerInputType::DRAG_DOWN, box, box - Vector2(0.f, 100.f));
        Send(PlayerInputType::NONE, box, box);
        return RunUntil(Stage::MIXING);
    }
    // Each stage needs the one before it, so the first timeout returns false. The rubbing loop has
    // no check of its own: if the heap is never finished, the wait for DROPPING fails instead.
    bool ToBlowing() {
        if (!ToMixing()) return false;
        for (int frame = 0; frame < 600 && !MeshDeformer::BunchDeformed; ++frame) Rub(frame);
        const Vector2 bowl = Screen(WorkshopScene::AimPoint(Stage::DROPPING));
        // Rub leaves the pointer down, so it is released here before waiting for the next stage.
        Send(PlayerInputType::NONE, bowl, bowl);
        if (!RunUntil(Stage::DROPPING)) return false;
        Send(PlayerInputType::DRAG_DOWN, bowl, bowl - Vector2(0.f, 100.f));
        if (!RunUntil(Stage::HEATING)) return false;
        for (int i = 0; i < 120 && !Manager->IsAllSandDropped(); ++i) Tick();
        // The hold is sent again before every tick until heating completes, and starts only after
        // the wait for the sand to drop.
        for (int i = 0; i < 120 && !Manager->IsStageComplete(Stage::HEATING); ++i) {
            Send(PlayerInputType::HOLD, bowl, bowl);
            Tick();
        }
        Send(PlayerInputType::NONE, bowl, bowl);
        if (!RunUntil(Stage::BLOWING)) return false;
        for (int i = 0; i < 90; ++i) Tick();  // the rod settles on the bench
        return true;
    }

    bool Ok = false;
    std::unique_ptr<World> Game;
    // Owned by the world in Game, so it dangles once Game is reset.
    ContentManager* Manager = nullptr;

private:
    std::filesystem::path _data;
};

void BM_ProductionFrameRubbingTheHeap(benchmark::State& state) {
    Workshop workshop;
    // The order matters: ToMixing dereferences Manager, which can be null when Ok is false.
    if (!workshop.Ok || !workshop.ToMixing()) {
        state.SkipWithError("the workshop did not reach MIXING");
        return;
    }
    int frame = 0;
    // The counter runs on across iterations so the pointer keeps moving, and no release is sent
    // between strokes.
    for (auto _ : state) workshop.Rub(frame++);
}
BENCHMARK(BM_ProductionFrameRubbingTheHeap)->Unit(benchmark::kMicrosecond);

void BM_ProductionFrameGlassOnTheBench(benchmark::State& state) {
    Workshop workshop;
    if (!workshop.Ok || !workshop.ToBlowing()) {
        state.SkipWithError("the workshop did not reach BLOWING");
        return;
    }
    // No input is sent: ToBlowing ended with the pointer up, so this times the scene running on
    // its own.
    for (auto _ : state) workshop.Tick();
}
BENCHMARK(BM_ProductionFrameGlassOnTheBench)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
