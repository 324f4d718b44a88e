// The whole game on a save left an hour ago by a player past the tutorial, played by the
// autoplay bot: the income-while-away dialog shows what an hour earned, the bot collects it,
// browses the collection, and the ledger and the save agree on the money afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/NumbersConverter.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UpgradeManager.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/MeshDeformer.h"
#include "support/TempDirectory.h"
#include "ui/OfflineIncomeView.h"
#include "ui/UserInterface.h"

namespace {

// The save of a player past the tutorial who made the catalogue's first objects and left the
// game `awaySeconds` ago.
void SaveReturningPlayer(const std::string& dataDirectory, int64_t awaySeconds, int made) {
    Storage::SetDataDirectory(dataDirectory);
    DataManager::Reset();
    ASSERT_TRUE(DataManager::Start());
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
    for (int i = 0; i < made; ++i) {
        auto object = DataManager::BaseData().ConstructableObjects.Values().at(i)->Clone();
        object->SaveModelToCollection();
    }
    player.ExitTime = Clock::UtcNowSeconds() - awaySeconds;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    DataManager::Reset();
}

}  // namespace

TEST(OfflineIncomeAutoplay, AReturningPlayerIsShownAnHoursIncomeCollectsItAndTheSaveAgrees) {
    const char* source = std::getenv("GW_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
    TempDirectory dir;
    GEMP::ClearAllEvents();
    Resources::SetAssetsDirectory(std::string(source) + "/assets");
    SaveReturningPlayer(dir.Path(), 3600, 7);

    ResourceManager::Reset();
    HouseAdNetwork::ResetDefaults();
    MeshDeformer::BunchDeformed = false;
    GameManager::IsTutorial = false;
    Input::Reset();
    GameScene::RegisterResources();
    ASSERT_TRUE(DataManager::Start());
    const int hour = 3600 / DataManager::BaseData().IncomeIntervalOffline;
    const int income = static_cast<int>(
        std::nearbyint(UpgradeManager::OfflineIncomeRatio() * static_cast<float>(hour)));
    ASSERT_GT(income, 0);
    auto scene = std::make_unique<World>();
    scene->TargetFrameRate = 30;
    GameScene::Build(*scene);
    HeadlessBackend backend;
    ASSERT_TRUE(backend.Start(*scene));

    // What the dialog shows, the first time it is seen.
    std::string shownTime;
    std::string shownCoins;
    const int watch = scene->AddFrameEndCallback([&] {
        UserInterface* ui = scene->FindObjectOfType<UserInterface>();
        if (!shownTime.empty() || !ui || !ui->OfflineIncomeOpen()) return;
        shownTime = ui->OfflineIncomeView->TimeText->GetText();
        shownCoins =
            ui->OfflineIncomeView->AdditionalCoins->gameObject().GetComponent<Text>()->GetText();
    });

    std::string lines;
    AutoplayBot::Options options;
    options.Orders = 1;
    options.VisitShop = false;  // the money must add up to the income and the order alone
    options.Output = [&](const std::string& line) { lines += line + "\n"; };
    int64_t orderReward = -1;
    options.OrderDone = [&](const AutoplayBot::OrderResult& result) {
        orderReward = result.Reward;
    };
    ScriptedPointerScript pointer(backend.Pointer());
    const AutoplayBot::Report report = RunAutoplay(*scene, backend, pointer, options);
    scene->RemoveFrameEndCallback(watch);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << lines;

    EXPECT_EQ(shownTime, "1h ");
    EXPECT_EQ(shownCoins, NumbersConverter::Format(income));
    const bool doubled = lines.find("doubled after a rewarded advertisement") != std::string::npos;
    const int collected = income * (doubled ? DataManager::BaseData().AD_OfflineIncomeRatio : 1);
    EXPECT_NE(lines.find("offline income collected: +" + std::to_string(collected)),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("opens the collection"), std::string::npos) << lines;
    ASSERT_GE(orderReward, 0);
    const int64_t money = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
    EXPECT_EQ(money, ResourceManager::StartingMoney + collected + orderReward) << lines;
    EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, 0);

    scene->NotifyQuit();
    backend.Shutdown(*scene);
    scene.reset();
    // The save read back holds the same money, and nothing more is waiting.
    DataManager::Reset();
    ResourceManager::Reset();
    ASSERT_TRUE(DataManager::Start());
    ResourceManager::Init();
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), money);
    EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, 0);
    GEMP::ClearAllEvents();
    DataManager::Reset();
    ResourceManager::Reset();
}
