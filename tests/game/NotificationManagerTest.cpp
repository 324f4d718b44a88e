// Local notifications: what leaving the game schedules (the reminders, and one notification per
// running sale, timed for its end), what coming back withdraws, and leaving during an
// advertisement — against a scheduler that records every call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/NotificationsContent.h"
#include "core/GEMP.h"
#include "data/DataManager.h"
#include "platform/Advertising.h"
#include "platform/Clock.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/NotificationJournal.h"
#include "services/ADManager.h"
#include "services/NotificationManager.h"
#include "support/FakeAdvertisingSdk.h"
#include "support/TempDirectory.h"

namespace {

constexpr float Frame = 1.f / 30.f;
constexpr int64_t Now = 1'800'000'000;

// Every call, in order: "init", "close", "schedule <title> <h> <m> <s>", "complete".
class RecordingScheduler final : public INotification {
public:
    std::vector<std::string> Calls;
    void SheduleLocalNotification(const NotificationSO& n) override {
        Calls.push_back("schedule " + n.Title + " " + std::to_string(n.DelayHours) + " " +
                        std::to_string(n.DelayMinutes) + " " + std::to_string(n.DelaySeconds));
    }
    void CloseAllLocalNotifications() override { Calls.push_back("close"); }
    Routine Init(std::function<void()> callback) override {
        Calls.push_back("init");
        co_await NextFrame{};
        callback();
    }
    void CompleteSheduling() override { Calls.push_back("complete"); }
};

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        Storage::SetDataDirectory(Dir.Path());
        Clock::SetSource([] { return Now; });
        DataManager::Reset();
        ASSERT_TRUE(DataManager::Start());
        // The advertising controller clears what an earlier test left of its watching flag.
        Scene.CreateGameObject("Ads").AddComponent<ADManager>();
        Scene.BeginConstruction();  // the scheduler is set before the manager comes to life
        Manager =
            &Scene.CreateGameObject("NotificationManager").AddComponent<NotificationManager>();
        Manager->SetExecuter(&Device);
        Scene.EndConstruction();
        Manager->GameExitNotifications = {Reminder("Come back"), Reminder("We miss you")};
        Manager->FreeAuctionNotificationReference.Title = "Sold";
        Scene.Tick(Frame);
        Scene.Tick(Frame);
    }
    void TearDown() override {
        Advertising::SetSdk(nullptr);
        GEMP::ClearAllEvents();
        DataManager::Reset();
        Clock::SetSource(nullptr);
    }
    static NotificationSO Reminder(const char* title) {
        NotificationSO n;
        n.Title = title;
        n.DelayHours = 24;
        n.DelaySeconds = 0;
        return n;
    }
    // A sale of tier 0 with `left` seconds to go (0 or less: over).
    static void Sale(int model, int64_t left) {
        const int saleTime = DataManager::BaseData().AuctionTiersList[0]->SaleTime;
        DataManager::PlayerData().AuctionModelsData.Set(
            model, AuctionModelData(Now + left - saleTime, model % 6, model, 0));
    }
    std::vector<std::string> Leave() {
        Device.Calls.clear();
        Scene.NotifyPause(true);
        return Device.Calls;
    }

    TempDirectory Dir;
    World Scene;
    RecordingScheduler Device;
    NotificationManager* Manager = nullptr;
};

TEST_F(NotificationManagerTest, WhatWasScheduledBeforeIsWithdrawnOnceTheGameRuns) {
    EXPECT_EQ(Device.Calls, (std::vector<std::string>{"init", "close"}));
}

TEST_F(NotificationManagerTest, LeavingSchedulesTheRemindersThenEveryRunningSaleAtItsEnd) {
    Sale(2, 26 * 3600 + 5 * 60 + 3);
    Sale(4, 0);    // ended just now
    Sale(5, -90);  // ended a while ago
    Sale(1, 59);
    EXPECT_EQ(Leave(), (std::vector<std::string>{
                           "close", "schedule Come back 24 0 0", "schedule We miss you 24 0 0",
                           "schedule Sold 26 5 3", "schedule Sold 0 0 59", "complete"}));
}

TEST_F(NotificationManagerTest, ComingBackWithdrawsEverything) {
    Leave();
    Device.Calls.clear();
    Scene.NotifyPause(false);
    EXPECT_EQ(Device.Calls, std::vector<std::string>{"close"});
}

TEST_F(NotificationManagerTest, LeavingDuringAnAdvertisementSchedulesNothing) {
    FakeAdvertisingSdk sdk;  // shows a rewarded video and keeps it on screen
    Advertising::SetSdk(&sdk);
    Sale(2, 600);
    GEMP::Emit(Events::ADRewardedShow,
               std::make_shared<ADRewardedShow_Message>(
                   GEMPMessage(Events::StartAuctionGame, Events::ADCancelWatch, nullptr, nullptr)));
    ASSERT_TRUE(ADManager::WatchingNow());
    EXPECT_EQ(Leave(), std::vector<std::string>{"close"});
}

TEST_F(NotificationManagerTest, TwoExitsInARowEachSendOnlyTheirOwn) {
    NotificationJournal journal("");
    Manager->SetExecuter(&journal);
    Sale(2, 600);
    Scene.NotifyPause(true);
    ASSERT_EQ(journal.Scheduled().size(), 3u);
    EXPECT_EQ(journal.Scheduled().back().FireAt, Now + 600);
    Scene.NotifyPause(true);  // left again without a return in between
    EXPECT_EQ(journal.Scheduled().size(), 3u) << "the second exit replaced the first";
    EXPECT_EQ(journal.Sent().size(), 6u);
}

TEST(NotificationsContent, EveryAuthoredNotificationHasWordsAndALaterTime) {
    World scene;
    NotificationManager& manager =
        scene.CreateGameObject("NotificationManager").AddComponent<NotificationManager>();
    NotificationsContent::Author(manager);
    ASSERT_FALSE(manager.GameExitNotifications.empty());
    for (const NotificationSO& n : manager.GameExitNotifications) {
        EXPECT_FALSE(n.Title.empty());
        EXPECT_FALSE(n.Message.empty());
        EXPECT_GT(n.TotalDelaySeconds(), 3600) << n.Title;
    }
    EXPECT_FALSE(manager.FreeAuctionNotificationReference.Title.empty());
    EXPECT_FALSE(manager.FreeAuctionNotificationReference.Message.empty());
}

}  // namespace
