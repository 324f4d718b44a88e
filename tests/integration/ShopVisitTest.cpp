// The whole game in the headless backend: a player past the tutorial goes to the shop through
// the pointer, buys paints, stands and patterns and unlocks one stand after an advertisement,
// closes the shop, and finds what was bought in the pickers of the next order and in the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/MeshDeformer.h"
#include "support/HeadlessGame.h"
#include "support/TempDirectory.h"
#include "ui/UserInterface.h"

namespace {

// One start of the game over a player past the tutorial with `money`.
class Game : public HeadlessGame {
public:
    Game(const std::string& dataDirectory, int money)
        : HeadlessGame(dataDirectory, [money] {
              if (money <= 0) return;
              DataManager::PlayerData().TutorialLevel =
                  DataManager::BaseData().MaxTutorialLevel + 1;
              for (auto& balance : DataManager::PlayerData().Resources) {
                  if (balance.Type == ResourceType::MONEY) balance.Count = money;
              }
          }) {}
};

std::vector<int> Added(const std::vector<int>& before, const std::vector<int>& after) {
    std::vector<int> added;
    for (int id : after) {
        if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    }
    return added;
}

}  // namespace

TEST(ShopVisit, APlayerBuysInTheShopAndUsesWhatWasBoughtInTheNextOrder) {
    TempDirectory dir;
    std::vector<int> colorsBefore, standsBefore, colorsAfter, standsAfter;
    std::set<int> paintsSeenInProduction;
    std::string lines;
    {
        Game game(dir.Path(), 2000);
        ASSERT_TRUE(game.Started);
        colorsBefore = DataManager::PlayerData().OwnedColors;
        standsBefore = DataManager::PlayerData().OwnedStand;
        UserInterface* ui = game.Scene->FindObjectOfType<UserInterface>();
        ASSERT_NE(ui, nullptr);
        // What the colouring strip offers while it is on screen.
        const int watch = game.Scene->AddFrameEndCallback([&] {
            if (!ui->PaintList || !ui->PaintList->gameObject().ActiveInHierarchy()) return;
            for (const ContentElementInGameView* cell : ui->PaintList->Cells())
                paintsSeenInProduction.insert(cell->ElementId);
        });
        ScriptedPointerScript pointer(game.Backend.Pointer());
        AutoplayBot::Options options;
        options.Orders = 1;
        options.Output = [&lines](const std::string& line) { lines += line + "\n"; };
        const AutoplayBot::Report report =
            RunAutoplay(*game.Scene, game.Backend, pointer, std::move(options));
        game.Scene->RemoveFrameEndCallback(watch);
        ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << lines;
        colorsAfter = DataManager::PlayerData().OwnedColors;
        standsAfter = DataManager::PlayerData().OwnedStand;
    }
    EXPECT_NE(lines.find("content shop"), std::string::npos) << lines;
    const std::vector<int> paints = Added(colorsBefore, colorsAfter);
    const std::vector<int> stands = Added(standsBefore, standsAfter);
    ASSERT_FALSE(paints.empty()) << lines;
    EXPECT_FALSE(stands.empty()) << lines;
    for (int id : paints) {
        EXPECT_NE(lines.find("bought paint " + std::to_string(id)), std::string::npos) << lines;
        EXPECT_TRUE(paintsSeenInProduction.count(id)) << "paint " << id << "\n" << lines;
    }

    // The purchases are in the save.
    Game again(dir.Path(), 0);
    ASSERT_TRUE(again.Started);
    EXPECT_EQ(DataManager::PlayerData().OwnedColors, colorsAfter);
    EXPECT_EQ(DataManager::PlayerData().OwnedStand, standsAfter);
    // One stand came from an advertisement, the others for money.
    const auto advertised = [](int id) {
        return (*DataManager::BaseData().StandTypes.Find(id))->ADWatch;
    };
    EXPECT_EQ(std::count_if(stands.begin(), stands.end(), advertised), 1) << lines;
    EXPECT_NE(lines.find("unlocked after an advertisement stand"), std::string::npos) << lines;
}
