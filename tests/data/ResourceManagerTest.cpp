// The money ledger: starting money, saturation, clamped and refused spends, transactions, and
// the UpdateResource announcements of each.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"

namespace {

using DataTest::DataFixture;
using DataTest::ResourceRecorder;

// Drives ResourceManager through calls on the class itself and checks both the balances it answers
// and the updates it sends. InitWith writes a balance into the player record and then lets Init
// load it, so the record must be filled first. The last flag of the add, spend and has calls picks
// the pending balance when true and the main one when false. A ResourceRecorder collects updates
// from its construction on, so the place where a test constructs it decides which updates count.
constexpr int Max = std::numeric_limits<int>::max();
constexpr auto Money = ResourceType::MONEY;

struct Update {
    // The balance after the change, not the amount: pending additions of 20 and 5 show up as 20
    // and 25.
    int Count;
    bool Transaction;
    // True after spends as well as additions; Init and the emptying of the pending balance send
    // false.
    bool IsAdd;
    // Memberwise equality lets the tests compare whole vectors, which checks the number and order
    // of updates too.
    bool operator==(const Update&) const = default;
};

std::vector<Update> UpdatesOf(const ResourceRecorder& recorder) {
    std::vector<Update> updates;
    for (const auto& seen : recorder.Seen)
        updates.push_back({seen.Count, seen.Transaction, seen.IsAdd});
    return updates;
}

class Ledger : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, which relies on started data.
        ASSERT_TRUE(DataManager::Start());
    }

    // A fresh ledger over a player holding `money`.
    void InitWith(int money) {
        DataManager::PlayerData().Resources = {{Money, money}};
        ResourceManager::Init();
    }
};

TEST_F(Ledger, NewPlayerGetsThreeHundredWithoutAnEvent) {
    // With no saved balance Init grants the starting 300 silently; a saved one would be announced.
    DataManager::PlayerData().Resources.clear();
    ResourceRecorder recorder;
    ResourceManager::Init();
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), 300);
    EXPECT_TRUE(recorder.Seen.empty());
}

TEST_F(Ledger, InitAnnouncesEachSavedBalanceAndAnEmptyPendingOne) {
    DataManager::PlayerData().Resources = {{Money, 42}};
    ResourceRecorder recorder;
    ResourceManager::Init();
    EXPECT_EQ(UpdatesOf(recorder), (std::vector<Update>{{42, false, false}, {0, true, false}}));
}

TEST_F(Ledger, AdditionsSaturateAtTheLargestBalance) {
    InitWith(Max - 7);
    ResourceRecorder recorder;
    ResourceManager::AddResourceByType(Money, 10, false);
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), Max);
    // The balance is already Max, so a plain int sum would overflow; the update is still sent
    // although nothing changes.
    ResourceManager::AddResourceByType(Money, Max, false);
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), Max);
    EXPECT_EQ(UpdatesOf(recorder), (std::vector<Update>{{Max, false, true}, {Max, false, true}}));
}

struct SpendCase {
    int Balance;
    int Spend;
    // Lets an uncovered spend take what is there: 50 from 30 leaves 0, yet the result is still
    // false. Without it the balance stays 30.
    bool Clamp;
    bool Result;
    int After;
    bool Announced;
};

class LedgerSpend : public Ledger, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(LedgerSpend, ChangesTheBalanceAsTheRuleSays) {
    const SpendCase& c = GetParam();
    InitWith(c.Balance);
    ResourceRecorder recorder;
    EXPECT_EQ(ResourceManager::SpendResourceByType(Money, c.Spend, c.Clamp, false), c.Result);
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), c.After);
    if (c.Announced) {
        EXPECT_EQ(UpdatesOf(recorder), (std::vector<Update>{{c.After, false, true}}));
    } else {
        EXPECT_TRUE(recorder.Seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerSpend,
                         ::testing::Values(SpendCase{30, 50, false, false, 30, false},
                                           SpendCase{30, 50, true, false, 0, true},
                                           SpendCase{30, 30, false, true, 0, true},
                                           SpendCase{30, 12, true, true, 18, true}),
                         [](const auto& info) {
                             const SpendCase& c = info.param;
                             // The suffix keeps the first two cases apart, Spend50From30 and
                             // Spend50From30Clamped, since gtest needs unique names.
                             return "Spend" + std::to_string(c.Spend) + "From" +
                                    std::to_string(c.Balance) + (c.Clamp ? "Clamped" : "");
                         });

TEST_F(Ledger, SpendingAKindNeverCreditedStoresZeroAndRefuses) {
    ResourceManager::Init();
    ResourceRecorder recorder;
    EXPECT_FALSE(ResourceManager::SpendResourceByType(Money, 1, false, true));
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, true), 0);
    // This overload asks whether an amount is covered, and a balance of 0 covers 0.
    EXPECT_TRUE(ResourceManager::HasResourceByType(Money, 0, true));
    EXPECT_TRUE(recorder.Seen.empty());
}

TEST_F(Ledger, HasBeforeInitAnswersFalse) {
    ResourceManager::Reset();
    // After Reset even an amount of 0 is refused, unlike after Init, because there is no ledger to
    // ask.
    EXPECT_FALSE(ResourceManager::HasResourceByType(Money, 0, false));
    EXPECT_FALSE(ResourceManager::HasResourceByType(ResourceAmount{Money, 0}, false));
}

TEST_F(Ledger, CommittingAnEmptyTransactionEmitsNothing) {
    InitWith(10);
    ResourceRecorder recorder;
    ResourceManager::CompleteTransaction();
    ResourceManager::DiscardTransaction();
    EXPECT_TRUE(recorder.Seen.empty());
}

TEST_F(Ledger, CommittedPendingMoneyJoinsTheMainBalance) {
    InitWith(100);
    ResourceRecorder recorder;
    ResourceManager::AddResourceByType(Money, 20, true);
    ResourceManager::AddResourceByType(Money, 5, true);
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, true), 25);
    ResourceManager::CompleteTransaction();
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), 125);
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, true), 0);
    // The main balance is announced first, 100 + 25, and the emptied pending one after it.
    EXPECT_EQ(UpdatesOf(recorder),
              (std::vector<Update>{
                  {20, true, true}, {25, true, true}, {125, false, true}, {0, true, false}}));
}

TEST_F(Ledger, DiscardedPendingMoneyIsLost) {
    InitWith(100);
    ResourceManager::AddResourceByType(Money, 20, true);
    ResourceRecorder recorder;
    ResourceManager::DiscardTransaction();
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), 100);
    EXPECT_EQ(UpdatesOf(recorder), (std::vector<Update>{{0, true, false}}));
}

TEST_F(Ledger, PendingMoneySaturatesAgainstTheMainBalance) {
    InitWith(Max - 10);
    ResourceManager::AddResourceByType(Money, 5, true);
    ResourceManager::AddResourceByType(Money, 20, true);
    // Main plus pending would pass Max by 15, so the pending balance becomes Max instead of 25,
    // and the commit must saturate again.
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, true), Max);
    ResourceManager::CompleteTransaction();
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), Max);
}

TEST_F(Ledger, NegativeAmountsChangeNothing) {
    InitWith(50);
    ResourceManager::AddResourceByType(Money, -20, false);
    // A negative spend must not turn into a credit, even with clamping on.
    EXPECT_FALSE(ResourceManager::SpendResourceByType(Money, -20, true, false));
    EXPECT_EQ(ResourceManager::HasResourceByType(Money, false), 50);
}

TEST_F(Ledger, SaveCarriesTheMainBalanceOnly) {
    InitWith(70);
    ResourceManager::AddResourceByType(Money, 30, true);
    const auto saved = ResourceManager::GetResourceForSave();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (ResourceAmount{Money, 70}));
}

TEST_F(Ledger, RandomCountIsDrawnFromTheHalfOpenRange) {
    std::pair<int, int> asked;
    Random::SetIntSource([&](int from, int to) {
        asked = {from, to};
        return from + 1;
    });
    // The count 0 passed in is replaced by the drawn number: the stub answers 10 + 1.
    const ResourceAmount amount = ResourceManager::GetRandomCountResource({Money, 0}, {10, 20});
    EXPECT_EQ(asked, std::make_pair(10, 20));
    EXPECT_EQ(amount, (ResourceAmount{Money, 11}));
}

}  // namespace
