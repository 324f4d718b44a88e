// Shared pieces of the order-complete screen and main-menu panel tests: a headless world with
// the shipped catalogue, the game's screens (content/ScreensContent) with these views plugged
// in, and a scripted pointer; an advertising SDK whose fill the test sets; a stand-in
// advertising controller that answers each request with the outcome the test chooses; and a
// recorder of the events these views send.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CompleteScreenContent.h"
#include "content/GlassModels.h"
#include "content/MainMenuPanelContent.h"
#include "content/PatternTextures.h"
#include "content/ScreensContent.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Advertising.h"
#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/FakeAdvertisingSdk.h"
#include "support/GameStatics.h"
#include "support/TempDirectory.h"
#include "ui/CompleteView.h"
#include "ui/StartView.h"
#include "ui/UserInterface.h"

namespace ViewTest {

// Answers every advertisement request on the frame after it, with `Outcome`.
class AdService : public Component, public IADRewardedShow, public IADShowInterstitional {
public:
    enum class Answer { Complete, Fail };
    Answer Outcome = Answer::Complete;
    int RewardedRequests = 0;
    int InterstitialRequests = 0;

    void I_ADRewardedShow(const std::shared_ptr<ADRewardedShow_Message>& data) override {
        ++RewardedRequests;
        if (data) _pending.push_back(data->GEMPMess);
    }
    void I_ADShowInterstitional(
        const std::shared_ptr<ADShowInterstitional_Message>& data) override {
        ++InterstitialRequests;
        if (data) _pending.push_back(data->GEMPMess);
    }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
    void Update() override {
        std::vector<GEMPMessage> due;
        due.swap(_pending);
        for (GEMPMessage& pair : due) {
            if (Outcome == Answer::Complete) {
                pair.EmitCompleteEvent();
            } else {
                pair.EmitFailEvent();
            }
        }
    }

private:
    std::vector<GEMPMessage> _pending;
};

// What the views send that the tests look at.
class EventLog : public Component,
                 public IRestartGame,
                 public IUpgradeLevelUp,
                 public ISoundPlay,
                 public IAnimationEvent,
                 public IAnalyticsSend {
public:
    int Restarts = 0;
    std::vector<int> LevelUps;
    std::vector<SoundPlay_Message> Sounds;
    std::vector<AnimationEvent_Message> Animations;
    std::vector<AnalyticsType> Analytics;

    void I_RestartGame(const EventPayload&) override { ++Restarts; }
    void I_UpgradeLevelUp(const std::shared_ptr<UpgradeLevelUp_Message>& data) override {
        if (data) LevelUps.push_back(data->Type);
    }
    void I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& data) override {
        if (data) Sounds.push_back(*data);
    }
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override {
        if (data) Animations.push_back(*data);
    }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& data) override {
        if (data) Analytics.push_back(data->Type);
    }

    // The ids reported by animation events of `kind`, in order.
    std::vector<int> AnimationIds(AnimationEvents kind) const {
        std::vector<int> ids;
        for (const auto& e : Animations)
            if (e.AnimationEvent == kind) ids.push_back(e.AnimationId);
        return ids;
    }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Each test: the shipped catalogue over a fresh data directory, a player past the tutorial,
// the glass templates, an empty bus, a World with the game's screens on a 1080 x 1920 canvas,
// the upgrade panel and the order-complete screen plugged into the screen controller (which
// wires them on the first frame), the headless backend's pointer, and the fake advertising SDK as
// the advertising SDK (nothing loaded).
class ViewFixture : public ::testing::Test {
protected:
    static constexpr float Frame = 1.f / 30.f;

    void SetUp() override {
        const char* source = std::getenv("GW_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
        Resources::SetAssetsDirectory(std::string(source) + "/assets");
        ASSERT_TRUE(Storage::SetDataDirectory(_dir.Path()));
        GameStatics::Reset();
        PatternTextures::RegisterAll();
        GlassModels::RegisterAll();
        ASSERT_TRUE(DataManager::Start());
        ResourceManager::Init();
        SetTutorial(false);
        Sdk.RewardedLoaded = false;
        Sdk.InterstitialLoaded = false;
        Sdk.ShowSucceeds = false;
        Advertising::SetSdk(&Sdk);
        Input::SetScreenSize(1080, 1920);
        _world = std::make_unique<World>();
        Ui = &ScreensContent::BuildScreens();
        MainCanvas = _world->Find(ScreensContent::MainCanvasName)->GetComponent<Canvas>();
        Menu = MainMenuPanelContent::Build(*Ui);
        Complete = CompleteScreenContent::Build(*Ui);
        ASSERT_NE(Menu, nullptr);
        ASSERT_NE(Complete, nullptr);
        Log = &_world->CreateGameObject("EventLog").AddComponent<EventLog>();
        BeforeFirstFrame();
        Frames(1);  // the controller wires its views before its first frame
    }

    // Adds to the scene before the controller's first frame.
    virtual void BeforeFirstFrame() {}

    void TearDown() override {
        _world.reset();
        Advertising::SetSdk(nullptr);
        GameStatics::Reset();
        Resources::SetAssetsDirectory("");
    }

    static void SetTutorial(bool inTutorial, int level = 0, int stage = 0) {
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        player.TutorialLevel = inTutorial ? level : DataManager::BaseData().MaxTutorialLevel + 1;
        player.TutorialStage = stage;
        GameManager::IsTutorial = inTutorial;
    }

    static int Money() { return ResourceManager::HasResourceByType(ResourceType::MONEY, false); }
    static void SetMoney(int count) {
        ResourceManager::SpendResourceByType(ResourceType::MONEY, Money(), true, false);
        ResourceManager::AddResourceByType(ResourceType::MONEY, count, false);
    }

    World& GetWorld() { return *_world; }

    void Frames(int count) {
        if (count > 0) RunFrameLoop(*_world, _backend, count);  // 0 would mean "no limit"
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }
    // Runs frames until `done` holds; false when `seconds` of game time pass first.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int limit = static_cast<int>(seconds / Frame) + 1;
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Taps the centre of `object` on the screen, as a player would, and plays the tap out.
    void Tap(const Component& element) {
        MainCanvas->Rebuild();
        const RectTransform* rect = element.gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        _backend.Pointer().Tap(rect->ScreenCenter());
        for (int guard = 0; guard < 10 && !_backend.Pointer().Done(); ++guard) Frames(1);
        Frames(1);
    }

    FakeAdvertisingSdk Sdk;
    UserInterface* Ui = nullptr;
    Canvas* MainCanvas = nullptr;
    StartView* Menu = nullptr;
    CompleteView* Complete = nullptr;
    EventLog* Log = nullptr;

private:
    TempDirectory _dir;
    std::unique_ptr<World> _world;
    HeadlessBackend _backend;
};

}  // namespace ViewTest
