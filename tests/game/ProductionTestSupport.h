// Shared pieces of the production line's tests: a fixture that builds the workshop (room,
// camera rig, the "ContentManager" copy with its props) in its own World over the shipped
// catalogue, a recorder of what the line tells the rest of the game, and drivers that play
// each stage with real PlayerInput events whose rays come from the scene's camera.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GlassModels.h"
#include "content/PatternTextures.h"
#include "content/WorkshopScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/ConstructableObject.h"
#include "data/DataManager.h"
#include "platform/Audio.h"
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
#include "production/MeshUnion.h"
#include "services/AudioData.h"
#include "support/GameStatics.h"
#include "support/TempDirectory.h"

namespace ProductionTest {

using Stage = ContentProductionStage;
using Gesture = PlayerInputType;

inline constexpr float Frame = 1.f / 30.f;

// Everything the line announces that the tests look at.
class Recorder : public ITutorialStage,
                 public IChangeProductionStage,
                 public IShowBlowScreen,
                 public IHideBlowScreen,
                 public IPlayerCompleteLevel,
                 public ISoundPlay,
                 public IShowOwnedPaints,
                 public IShowOwnedPatterns,
                 public IShowOwnedStands,
                 public IShowHud,
                 public IAnimationEvent {
public:
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& data) override {
        if (data) Tutorial.push_back(data->Values);
    }
    void I_ChangeProductionStage(
        const std::shared_ptr<ChangeProductionStage_Message>& data) override {
        if (data) Requested.push_back(data->ProductionStage);
    }
    void I_ShowBlowScreen(const EventPayload&) override { ++BlowScreens; }
    void I_HideBlowScreen(const EventPayload&) override { ++HiddenBlowScreens; }
    void I_PlayerCompleteLevel(const EventPayload&) override { ++CompletedLevels; }
    void I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& data) override {
        if (data) Sounds.push_back(*data);
    }
    void I_ShowOwnedPaints(const std::shared_ptr<ShowOwnedPaints_Message>&) override { ++Paints; }
    void I_ShowOwnedPatterns(const std::shared_ptr<ShowOwnedPatterns_Message>&) override {
        ++Patterns;
    }
    void I_ShowOwnedStands(const std::shared_ptr<ShowOwnedStands_Message>&) override { ++Stands; }
    void I_ShowHud(const std::shared_ptr<ShowHud_Message>&) override { ++Huds; }
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override {
        if (data) Animations.push_back(*data);
    }

    // What the line has asked for, sounds and reports, counted since the last Clear.
    size_t Outputs() const {
        return Requested.size() + Sounds.size() + BlowScreens + HiddenBlowScreens;
    }
    void Clear() {
        Tutorial.clear();
        Requested.clear();
        Sounds.clear();
        Animations.clear();
        BlowScreens = HiddenBlowScreens = CompletedLevels = Paints = Patterns = Stands = Huds = 0;
    }

    std::vector<std::map<TutorialStage_MessageType, int>> Tutorial;
    std::vector<Stage> Requested;
    std::vector<SoundPlay_Message> Sounds;
    std::vector<AnimationEvent_Message> Animations;
    int BlowScreens = 0, HiddenBlowScreens = 0, CompletedLevels = 0;
    int Paints = 0, Patterns = 0, Stands = 0, Huds = 0;
};

class ProductionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("GW_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
        Resources::SetAssetsDirectory(std::string(source) + "/assets");
        ASSERT_TRUE(Storage::SetDataDirectory(_dir.Path()));
        GameStatics::Reset();
        ASSERT_TRUE(DataManager::Start());
        PatternTextures::RegisterAll();
        GlassModels::RegisterAll();
        WorkshopScene::RegisterTemplates();
        // Silent clips, so the sound player has something to play.
        for (int e = 0; e <= static_cast<int>(SoundEffect::STAR3); ++e) {
            for (std::string_view name : AudioData::ResourceNames(static_cast<SoundEffect>(e))) {
                AudioClips::Register(AudioClip::Create(std::string(name), 1, 1, 22050));
            }
        }
        Input::SetScreenSize(540, 960);
        Camera::SetScreenSize(540, 960);

        _world = std::make_unique<World>();
        WorkshopScene::Build(*_world);
        GameObject* object = Templates::Instantiate(ContentManager::TemplateName);
        ASSERT_NE(object, nullptr);
        Manager = object->GetComponent<ContentManager>();
        ASSERT_NE(Manager, nullptr);
        GEMP::AddAllInterfaceListeners(&Record);
        Tick();
    }

    void TearDown() override {
        GEMP::RemoveAllInterfaceListeners(&Record);
        _world.reset();
        GameStatics::Reset();
        Resources::SetAssetsDirectory("");
    }

    World& GetWorld() { return *_world; }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            _world->Tick(Frame);
            Seen(Manager->CurrentStage());
        }
    }
    // Ticks until `done` holds, at most `frames` frames; whether it held.
    bool RunUntil(const std::function<bool()>& done, int frames = 300) {
        for (int i = 0; i < frames && !done(); ++i) Tick();
        return done();
    }
    bool RunUntilStage(Stage stage, int frames = 300) {
        return RunUntil([&] { return Manager->CurrentStage() == stage; }, frames);
    }

    Camera& MainCamera() { return *Camera::Main(*_world); }
    Vector2 Screen(Vector3 world) {
        const Vector3 p = MainCamera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // One gesture report as the input manager sends it: the pointer is at `now`, the ray comes
    // from the camera through `start`.
    void Send(Gesture type, Vector2 start, Vector2 now, float dragLength = 0.f) {
        const bool down = type != Gesture::NONE && type != Gesture::CLICK;
        Input::FeedPointer(down, now.x, now.y);
        GEMP::Emit(Events::PlayerInput,
                   std::make_shared<PlayerInput_Message>(type, MainCamera().ScreenPointToRay(start),
                                                         dragLength));
    }
    // A drag of `type` from `from` to `to` over `frames` frames, then the release.
    void Drag(Gesture type, Vector2 from, Vector2 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            const Vector2 now =
                from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            Send(type, from, now, glm::distance(from, now));
            Tick();
        }
        Send(Gesture::NONE, from, to);
    }

    // --- the stages, played as a player would ---
    void StartProduction(int modelId) {
        GEMP::Emit(Events::NextModel, std::make_shared<NextModel_Message>(modelId));
        ASSERT_TRUE(RunUntilStage(Stage::POURING)) << "the camera never reached the sand boxes";
    }
    void Pour() {
        const Vector2 box = Screen(WorkshopScene::AimPoint(Stage::POURING));
        Drag(Gesture::DRAG_DOWN, box, box - Vector2(0.f, 150.f), 6);
        ASSERT_TRUE(RunUntilStage(Stage::MIXING)) << "the pour never reported";
    }
    // Rubs the heap back and forth (the pointer stays down) until it is mixed; frames rubbed.
    int Rub(int maxFrames = 600) {
        const Vector3 heap = Manager->SandBunch->transform().Position();
        const Vector2 start = Screen(heap + Vector3(0.f, 0.05f, 0.f));
        int frame = 0;
        for (; frame < maxFrames && !MeshDeformer::BunchDeformed; ++frame) {
            // A raster over the heap: 9 columns across, 7 rows deep, back and forth.
            const int column = frame % 9, row = (frame / 9) % 7;
            const float x = -0.09f + 0.0225f * static_cast<float>(row % 2 ? 8 - column : column);
            const float z = -0.09f + 0.03f * static_cast<float>(row);
            const Vector2 now = Screen(heap + Vector3(x, 0.03f, z));
            Send(now.x < start.x ? Gesture::DRAG_LEFT : Gesture::DRAG_RIGHT, start, now,
                 glm::distance(start, now));
            Tick();
        }
        return frame;
    }
    void Mix() {
        Rub();
        ASSERT_TRUE(MeshDeformer::BunchDeformed) << "rubbing never mixed the sand";
        const Vector2 heap = Screen(Manager->SandBunch->transform().Position());
        Send(Gesture::NONE, heap, heap);
        ASSERT_TRUE(RunUntilStage(Stage::DROPPING));
    }
    void DropIntoFurnace() {
        const Vector2 bowl = Screen(WorkshopScene::AimPoint(Stage::DROPPING));
        Drag(Gesture::DRAG_DOWN, bowl, bowl - Vector2(0.f, 150.f), 6);
        ASSERT_TRUE(RunUntilStage(Stage::HEATING));
        ASSERT_TRUE(RunUntil([&] { return Manager->IsAllSandDropped(); }))
            << "the sand never fell in";
    }
    // Holds until the sand is hot; frames held.
    int Heat(int maxFrames = 200) {
        const Vector2 furnace = Screen(WorkshopScene::AimPoint(Stage::HEATING));
        int frame = 0;
        for (; frame < maxFrames && !Manager->IsStageComplete(Stage::HEATING); ++frame) {
            Send(Gesture::HOLD, furnace, furnace);
            Tick();
        }
        Send(Gesture::NONE, furnace, furnace);
        return frame;
    }
    void HeatAndPoke() {
        Heat();
        ASSERT_TRUE(Manager->IsStageComplete(Stage::HEATING));
        ASSERT_TRUE(RunUntilStage(Stage::POKING));
    }
    // Waits for the blow screen of the part about to be blown.
    void WaitForBlowScreen() {
        const int before = Record.BlowScreens;
        ASSERT_TRUE(RunUntilStage(Stage::BLOWING));
        ASSERT_TRUE(RunUntil([&] { return Record.BlowScreens > before; })) << "no blow screen";
    }
    // The blow button held for `frames` frames, then released.
    void Blow(int frames) {
        for (int i = 0; i < frames; ++i) {
            GEMP::Emit(Events::BlowModel);
            Tick();
        }
        GEMP::Emit(Events::CompleteBlowModel);
        ASSERT_TRUE(RunUntilStage(Stage::ROLLING)) << "the rod never left the bench";
    }
    Vector3 GlassCenter() {
        return ContentManager::ConstructableModel()->transform().Position() +
               Vector3(0.f, 0.02f, 0.f);
    }
    // Rubs over the glass until it is rolled and cooled; frames rubbed.
    int Roll(int maxFrames = 200) {
        int frame = 0;
        const Vector2 start = Screen(GlassCenter());
        for (; frame < maxFrames && !Manager->IsStageComplete(Stage::ROLLING); ++frame) {
            const float wiggle = (frame % 6 < 3 ? 1.f : -1.f) * 8.f;
            const Vector2 now = Screen(GlassCenter()) + Vector2(wiggle, 0.f);
            Send(wiggle > 0.f ? Gesture::DRAG_RIGHT : Gesture::DRAG_LEFT, start, now,
                 glm::distance(start, now));
            Tick();
        }
        Send(Gesture::NONE, start, start);
        return frame;
    }
    void RollAndCool() {
        Roll();
        ASSERT_TRUE(Manager->IsStageComplete(Stage::ROLLING))
            << "the glass was never rolled and cooled";
        ASSERT_TRUE(RunUntilStage(Stage::COLORING));
    }
    void ChooseColor(int colorId) {
        GEMP::Emit(Events::SelectColor, std::make_shared<SelectColor_Message>(colorId));
        GEMP::Emit(Events::SaveSelectedColor);
    }
    // From the furnace to the first blow.
    void UpToFirstBlow(int modelId) {
        StartProduction(modelId);
        Pour();
        Mix();
        DropIntoFurnace();
        HeatAndPoke();
        WaitForBlowScreen();
    }

    // The stages made current, in order, as the line went (one entry per change).
    std::vector<Stage> Visited;
    ContentManager* Manager = nullptr;
    Recorder Record;

private:
    void Seen(Stage stage) {
        if (Visited.empty() || Visited.back() != stage) Visited.push_back(stage);
    }

    TempDirectory _dir;
    std::unique_ptr<World> _world;
};

}  // namespace ProductionTest
