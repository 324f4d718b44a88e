// TEMPORARY: pictures of the complete screen and the panel (deleted before the report).
#include <gtest/gtest.h>
#include "DriverPin.h"
#include "content/CompleteScreenContent.h"
#include "content/GlassModels.h"
#include "content/MainMenuPanelContent.h"
#include "content/PatternTextures.h"
#include "content/ScreensContent.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UpgradeManager.h"
#include "platform/Advertising.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/TempDirectory.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FrameCapture.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextAtlas.h"
#include "ui/CompleteView.h"
#include "ui/StartView.h"
#include "ui/UserInterface.h"

// Walks the real game screens through a fixed sequence and saves a picture at each stop. Game
// logic advances through RunFrameLoop on the headless backend, while a separate offscreen window
// and GlRenderer draw the World only when a picture is taken. Statics, directories and player data
// are set up before the screens are built, since those read them. Apart from the data hub's start
// nothing is asserted; the pictures are for looking at.
TEST(ZzTmpPictures, Shots) {
    constexpr int W = 540, H = 960;
    SdlWindow::Settings settings; settings.Width = W; settings.Height = H; settings.Offscreen = true;
    auto window = SdlWindow::Open(settings);
    if (!window) GTEST_SKIP();
    PinGraphicsDriver();
    TextAtlas text(FontLocator::Find("DejaVu Sans"), 1024);
    // The renderer keeps working with this atlas, so the atlas is declared first and destroyed
    // after it.
    GlRenderer renderer(&text);
    TempDirectory dir;
    Resources::SetAssetsDirectory("/work/main/assets");
    Storage::SetDataDirectory(dir.Path());
    GEMP::ClearAllEvents();
    PatternTextures::RegisterAll();
    GlassModels::RegisterAll();
    // Drops what earlier tests left in these statics, so Start loads from the empty temporary
    // directory set above.
    DataManager::Reset(); ResourceManager::Reset();
    ASSERT_TRUE(DataManager::Start());
    auto& player = DataManager::PlayerData();
    player.TutorialLevel = 9; GameManager::IsTutorial = false;
    player.CurrentProductionObject = player.GetNextProductionObject();
    player.CurrentStarCount = 1;
    ResourceManager::Init();
    Input::Reset(); Input::SetScreenSize(W, H); Camera::SetScreenSize(W, H);
    World world; HeadlessBackend backend;
    UserInterface& ui = ScreensContent::BuildScreens();
    MainMenuPanelContent::Build(ui);
    CompleteScreenContent::Build(ui);
    world.CreateGameObject("UpgradeManager").AddComponent<UpgradeManager>();
    RunFrameLoop(world, backend, 1);
    // Draws the current state without advancing the game, so taking a picture does not shift the
    // frame counts between stops.
    auto shot = [&](const char* name) {
        renderer.Render(world, W, H);
        FrameCapture::SavePng(FrameCapture::Read(W, H), std::string("/tmp/gwpic/") + name + ".png");
    };
    GEMP::Emit(Events::ShowStartScreen);
    RunFrameLoop(world, backend, 10);
    shot("menu");
    ui.SelectStartBottomTab(0);
    RunFrameLoop(world, backend, 15);
    shot("panel");
    ui.StartView->CloseBottomPanel();
    RunFrameLoop(world, backend, 15);
    // Works on a clone, so saving the model does not go through the shared base data record. Id 2
    // must exist there, as the result of Find is dereferenced unchecked.
    auto record = (*DataManager::BaseData().ConstructableObjects.Find(2))->Clone();
    record->SaveModelToCollection();
    // The new object is announced before the complete screen is asked for.
    GEMP::Emit(Events::AddNewObjectToCollection, std::make_shared<AddNewObjectToCollection_Message>(record->Id));
    GEMP::Emit(Events::ShowCompleteScreen);
    RunFrameLoop(world, backend, 90);
    shot("complete_model");
    // Continues the same sequence: this picture is taken 90 + 25 = 115 frames after the screen was
    // requested.
    RunFrameLoop(world, backend, 25);
    shot("complete_stars");
    // Steps one frame at a time until the view reports the unlocked shape, giving up after 300
    // frames so that the loop always ends.
    for (int i = 0; i < 300 && !dynamic_cast<CompleteView*>(ui.CompleteView)->IsNewShapeUnlocked(); ++i) RunFrameLoop(world, backend, 1);
    RunFrameLoop(world, backend, 10);
    shot("complete_unlocked");
    dynamic_cast<CompleteView*>(ui.CompleteView)->ShapeOpenedCloseWindow();
    RunFrameLoop(world, backend, 90);
    shot("complete_buttons");
    // Empties the static event bus while the World and its components still exist; they are
    // destroyed when the test returns.
    GEMP::ClearAllEvents();
}
