// The tutorial played end to end by the autoplay bot through the pointer, following the hints:
// a new player through every lesson (orders, the shop, the upgrade) to the game's own orders,
// and a player who quit in the middle of a lesson picking it up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "support/HeadlessGame.h"
#include "support/TempDirectory.h"

namespace {

// What the tutorial shows and says, in order.
class TutorialWatcher : public Component,
                        public IShowTutorialModal,
                        public ITutorialComplete,
                        public IAnalyticsSend {
public:
    std::vector<int> Hints;  // each hint shown, without repeats and without "none"
    int Completions = 0;
    int CompletionAnalytics = 0;

    void I_ShowTutorialModal(const std::shared_ptr<ShowTutorialModal_Message>& m) override {
        const int key = m ? static_cast<int>(m->ModalType) : 0;
        if (key != 0 && (Hints.empty() || Hints.back() != key)) Hints.push_back(key);
    }
    void I_TutorialComplete(const EventPayload&) override { ++Completions; }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& m) override {
        if (m && m->Type == AnalyticsType::CompleteTutorial) ++CompletionAnalytics;
    }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// One start of the game, as the app makes it, with a recorder of the tutorial's hints.
class Game : public HeadlessGame {
public:
    explicit Game(const std::string& dataDirectory, const std::function<void()>& setup = {})
        : HeadlessGame(dataDirectory, setup, [](World& scene) {
              scene.CreateGameObject("TutorialWatcher").AddComponent<TutorialWatcher>();
          }) {
        if (Scene) Watcher = Scene->FindObjectOfType<TutorialWatcher>();
    }

    int MadeId() const {
        const ContentManager* line = Scene->FindObjectOfType<ContentManager>();
        return line && line->ConstructableObjectData() ? line->ConstructableObjectData()->Id : -1;
    }

    TutorialWatcher* Watcher = nullptr;
};

// The start hints of the shipped stages from `level` on, as a player meets them.
std::vector<int> HintsFrom(int level) {
    std::vector<int> hints;
    for (const TutorialStageType& stage : DataManager::BaseData().TutorialStages) {
        const int key = std::abs(stage.ModalStartType);
        if (stage.Level >= level && key != 0 && (hints.empty() || hints.back() != key))
            hints.push_back(key);
    }
    return hints;
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// What the saved record on disk says.
PlayerPrefsDataObject Saved() {
    DataManager::Reset();
    return DataManager::PlayerData();
}

}  // namespace

TEST(TutorialAutoplay, ANewPlayerFollowsEveryLessonAndThenGetsOrdinaryOrders) {
    TempDirectory dir;
    Game game(dir.Path());
    ASSERT_TRUE(game.Started);
    std::vector<int> made;
    std::vector<int> offered;  // the order of the moment after each order
    std::vector<int> stands;
    AutoplayBot::Options options;
    options.Orders = 4;  // the tutorial's three, then one of the game's own
    // The fourth order must be the game's own choice, not a remake from the collection.
    options.RemakeFromCollection = false;
    options.OrderDone = [&](const AutoplayBot::OrderResult&) {
        made.push_back(game.MadeId());
        offered.push_back(DataManager::PlayerData().CurrentProductionObject);
        stands.push_back(static_cast<int>(DataManager::PlayerData().OwnedStand.size()));
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(made.size(), 4u) << game.Lines;

    EXPECT_EQ(game.Watcher->Hints, HintsFrom(0));
    EXPECT_EQ(game.Watcher->Completions, 1);
    EXPECT_EQ(game.Watcher->CompletionAnalytics, 1);
    EXPECT_FALSE(GameManager::IsTutorial);
    const auto& tutorialIds = DataManager::BaseData().TutorialModelsIds;
    EXPECT_EQ(made[0], tutorialIds[0]);
    EXPECT_EQ(made[1], tutorialIds[1]);
    // Each order's object is picked as it ends, by the level the player is at by then.
    EXPECT_EQ(made[2], tutorialIds[1]);
    // The game's own choice once the tutorial is over: none of the tutorial's objects. (The
    // bot may make something else from the collection now and then: what is offered counts.)
    EXPECT_FALSE(Contains({made[0], made[1], made[2]}, offered[2])) << offered[2];
    // Two stands from the shop lesson (between the second and the third order).
    EXPECT_EQ(stands[2], stands[1] + 2);

    const PlayerPrefsDataObject saved = Saved();
    EXPECT_GT(saved.TutorialLevel, DataManager::BaseData().MaxTutorialLevel);
    EXPECT_EQ(saved.UpgradeLevels.at(static_cast<std::size_t>(Upgrade::BlowingSpeed)), 1);
    EXPECT_EQ(saved.CurrentLevel, 4);
    EXPECT_FALSE(Contains({made[0], made[1], made[2]}, saved.CurrentProductionObject));
}

TEST(TutorialAutoplay, APlayerWhoQuitMidLessonTakesItUpAgainAndFinishes) {
    TempDirectory dir;
    {
        // Quit at the upgrade lesson's order, with a stage of that level already behind.
        Storage::SetDataDirectory(dir.Path());
        DataManager::Reset();
        ASSERT_TRUE(DataManager::Start());
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        player.TutorialLevel = 3;
        player.TutorialStage = 2;
        player.CurrentLevel = 2;
        player.CurrentProductionObject = DataManager::BaseData().TutorialModelsIds[2];
        ASSERT_TRUE(DataManager::SavePlayerPrefs());
        DataManager::Reset();
    }
    Game game(dir.Path());
    ASSERT_TRUE(game.Started);
    std::vector<int> made;
    std::vector<int> offered;
    AutoplayBot::Options options;
    options.Orders = 2;
    options.OrderDone = [&](const AutoplayBot::OrderResult&) {
        made.push_back(game.MadeId());
        offered.push_back(DataManager::PlayerData().CurrentProductionObject);
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(made.size(), 2u);
    // Level 3 from its first stage, then the upgrade lesson.
    EXPECT_EQ(game.Watcher->Hints, HintsFrom(3));
    EXPECT_EQ(game.Watcher->Completions, 1);
    EXPECT_EQ(made[0], DataManager::BaseData().TutorialModelsIds[2]);
    EXPECT_NE(offered[0], made[0]);
    const PlayerPrefsDataObject saved = Saved();
    EXPECT_GT(saved.TutorialLevel, DataManager::BaseData().MaxTutorialLevel);
    EXPECT_EQ(saved.UpgradeLevels.at(static_cast<std::size_t>(Upgrade::BlowingSpeed)), 1);
}
