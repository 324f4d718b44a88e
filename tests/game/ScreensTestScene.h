// A headless world with the game's screens (content/ScreensContent) over a fresh player, a
// scripted pointer, and a recorder of the events the screens send. Shared by the screen
// controller's and the order views' tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GlassModels.h"
#include "content/ScreensContent.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "data/ResourceManager.h"
#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/GameStatics.h"
#include "support/TempDirectory.h"
#include "ui/UserInterface.h"

namespace ScreensTest {

// Everything the screens tell the rest of the game, in order.
class EventRecorder : public Component,
                      public IGamePause,
                      public INextModel,
                      public IAcceptOrder,
                      public ICancelOrder,
                      public ISoundPlay,
                      public IAuctionViewChangeState,
                      public ITutorialStage {
public:
    // Shared by pause, unpause, next model, accept and cancel, so their relative order can be
    // checked. Sounds, auction states and tutorial reports go to their own lists, and their order
    // against these entries is not kept.
    std::vector<std::string> Seen;
    std::vector<int> NextModels;
    std::vector<SoundPlay_Message> Sounds;
    std::vector<int> AuctionStates;  // -1: without payload
    std::vector<TutorialStage_Message> TutorialReports;

    // A null message is recorded as a pause; it takes a payload with IsPaused false to record
    // "unpause".
    void I_GamePause(const std::shared_ptr<GamePause_Message>& m) override {
        Seen.push_back(m && !m->IsPaused ? "unpause" : "pause");
    }
    // Each event adds to both lists, and a missing payload is stored as -1 so that NextModels
    // keeps one entry per event.
    void I_NextModel(const std::shared_ptr<NextModel_Message>& m) override {
        Seen.push_back("next model");
        NextModels.push_back(m ? m->ModelId : -1);
    }
    void I_AcceptOrder(const EventPayload&) override { Seen.push_back("accept"); }
    void I_CancelOrder(const EventPayload&) override { Seen.push_back("cancel"); }
    // The message is copied, so the record stays as it was sent even if the sender changes its
    // object later. A null message leaves no entry.
    void I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& m) override {
        if (m) Sounds.push_back(*m);
    }
    void I_AuctionViewChangeState(
        const std::shared_ptr<AuctionViewChangeState_Message>& m) override {
        AuctionStates.push_back(m ? m->State : -1);
    }
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& m) override {
        if (m) TutorialReports.push_back(*m);
    }

protected:
    // Listening starts here and must be undone in OnDestroy, because the registration is made with
    // this component's own pointer.
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr float Frame = 1.f / 30.f;

    void SetUp() override {
        // Static game state outlives a single test, so it is reset both here and in TearDown.
        GameStatics::Reset();
        // The storage directory is set before the data manager starts, so each test works in its
        // own temporary folder.
        Storage::SetDataDirectory(Dir.Path());
        // A failed assertion here leaves SetUp early: the test body is then skipped, while
        // TearDown still runs.
        ASSERT_TRUE(DataManager::Start());
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        player.CurrentProductionObject = player.GetNextProductionObject();
        ResourceManager::Init();
        GlassModels::RegisterAll();
        Ui = &ScreensContent::BuildScreens();
        Recorder = &Scene.CreateGameObject("Recorder").AddComponent<EventRecorder>();
        // Runs after Ui and Recorder are set, so an override may use both, and before any frame
        // has run.
        BeforeFirstFrame();
        Frames(1);  // the controller wires its views before its first frame
    }
    void TearDown() override { GameStatics::Reset(); }

    // Plugs in views before the controller wires them.
    virtual void BeforeFirstFrame() {}
    void Frames(int count) { RunFrameLoop(Scene, Backend, count); }
    void PlayScript() {
        // The guard gives up after 1000 frames, so a script that does not finish cannot hang the
        // run. The extra frame afterwards lets the scene react to the last input.
        for (int guard = 0; guard < 1000 && !Backend.Pointer().Done(); ++guard) Frames(1);
        Frames(1);
    }
    // Taps the centre of the named object's screen rectangle, as a player would.
    void Tap(const char* name) {
        GameObject* object = Object(name);
        // A fatal assertion in a helper returns from Tap alone. The calling test goes on, so its
        // later checks may fail as a consequence.
        ASSERT_NE(object, nullptr) << name;
        ASSERT_TRUE(object->ActiveInHierarchy()) << name << " is not on screen";
        // The layout is rebuilt first, so the tap lands on the current rectangle and not on one
        // from before a change.
        Canvas::RebuildAll(Scene);
        Backend.Pointer().Tap(object->GetComponent<RectTransform>()->ScreenCenter());
        PlayScript();
    }
    GameObject* Object(const char* name) { return ScreensContent::Find(*CanvasObject(), name); }
    GameObject* CanvasObject() { return Scene.Find(ScreensContent::MainCanvasName); }
    // A null object counts as not shown, so callers can pass the result of a failed search.
    bool Shown(GameObject* object) const { return object && object->ActiveInHierarchy(); }
    static std::shared_ptr<Order> OrderOf(OrderType type) {
        // The enum value is the index into Orders, so the catalogue's order must match the enum.
        // The returned pointer shares the catalogue's record.
        return DataManager::BaseData().Orders[static_cast<size_t>(type)];
    }
    void Prepare(OrderType type) {
        // A free auction gets a new order with just its type set; the other types send the record
        // from the base data.
        if (type == OrderType::FreeAuction) {
            auto order = std::make_shared<Order>();
            order->Type = OrderType::FreeAuction;
            GEMP::Emit(Events::OrderPrepared, std::make_shared<OrderPrepared_Message>(order));
            return;
        }
        GEMP::Emit(Events::OrderPrepared, std::make_shared<OrderPrepared_Message>(OrderOf(type)));
    }

    // Members are destroyed in reverse order: the backend first, then the world, and the temporary
    // directory last. Ui and Recorder are plain pointers into objects that the world holds.
    TempDirectory Dir;
    World Scene;
    HeadlessBackend Backend;
    UserInterface* Ui = nullptr;
    EventRecorder* Recorder = nullptr;
};

}  // namespace ScreensTest
