// Element catalogue queries: ownership filters, their order, and the current price tiers.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "PickerTestSupport.h"
#include "data/DataManager.h"
#include "meta/ElementsUtils.h"

namespace {

using Status = ElementsUtils::ElementStatus;

// Checks what ElementsUtils reports about the element catalogue for ownership lists that the tests
// write straight into the player data. Tests on ElementsUtilsTest compare the returned lists by
// id, with this helper keeping the order they came in, so a wrong order fails like a wrong member.
// CurrentTier takes its rows from TierCase, writes one ownership list and asks for the money or
// the advertisement tier. Both fixtures hold a PickerTest::DataScope, whose Started flag has to be
// true before the catalogue or the player data is read.
std::vector<int> Ids(const std::vector<ElementsUtils::Element>& elements) {
    std::vector<int> ids;
    for (const auto& e : elements) ids.push_back(e->GetId());
    return ids;
}

class ElementsUtilsTest : public ::testing::Test {
protected:
    // A fatal assertion here makes the framework skip the test body, so no query runs against data
    // that failed to start.
    void SetUp() override { ASSERT_TRUE(data.Started); }
    PickerTest::DataScope data;
};

}  // namespace

TEST_F(ElementsUtilsTest, AllKeepsCatalogueOrderWithoutNegativeIds) {
    EXPECT_EQ(Ids(ElementsUtils::GetElements(ElementType::Color, Status::All)),
              (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids(ElementsUtils::GetElements(ElementType::Stand, Status::All)),
              (std::vector<int>{0, 1, 2, 3}));
}

// The expected order shows tier ranking before catalogue order: with 5, 2, 3 and 0 owned, colour 3
// (tier 0) comes ahead of colour 2 (tier 1), and 5 (tier 2) is last. The unknown id 99 is dropped.
TEST_F(ElementsUtilsTest, OwnedAndNotOwnedPartitionTheKindInTierThenCatalogueOrder) {
    // Neither the ownership list's order nor an id the catalogue lacks shows in the result.
    DataManager::PlayerData().OwnedColors = {5, 99, 2, 3, 0};
    EXPECT_EQ(Ids(ElementsUtils::GetElements(ElementType::Color, Status::Owned)),
              (std::vector<int>{0, 3, 2, 5}));
    DataManager::PlayerData().OwnedColors = {0};
    EXPECT_EQ(Ids(ElementsUtils::GetElements(ElementType::Color, Status::NotOwned)),
              (std::vector<int>{1, 3, 4, 2, 5}));
}

TEST_F(ElementsUtilsTest, UnknownKindGivesEmptyListsForEveryStatus) {
    // The value 7 stands for a kind the lookup does not know; the answer has to be an empty list
    // whichever status is asked for.
    for (Status status : {Status::Owned, Status::NotOwned, Status::All}) {
        EXPECT_TRUE(ElementsUtils::GetElements(static_cast<ElementType>(7), status).empty());
    }
}

TEST_F(ElementsUtilsTest, StandViewsShareTheCatalogueRecords) {
    const auto stands = ElementsUtils::GetElements(ElementType::Stand, Status::All);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(stands.size(), 4u);
    // Compares addresses, not contents: a query that cloned its records would fail here even with
    // equal data.
    EXPECT_EQ(stands[2].get(), DataManager::BaseData().StandTypesList[2].get());
}

struct TierCase {
    const char* Name;
    ElementType Kind;
    std::vector<int> Owned;
    bool AD;
    int ExpectedTier;  // -1: no tier
};

class CurrentTier : public ::testing::TestWithParam<TierCase> {
protected:
    PickerTest::DataScope data;
};

TEST_P(CurrentTier, IsTheLowestMissingTierElseTheHighestOwned) {
    const TierCase c = GetParam();
    ASSERT_TRUE(data.Started);
    // The nested conditional yields a reference to one of the three ownership vectors, so the
    // assignment replaces that list in the player data itself. The other two lists keep what
    // DataScope set up.
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    (c.Kind == ElementType::Color   ? player.OwnedColors
     : c.Kind == ElementType::Stand ? player.OwnedStand
                                    : player.OwnedPatterns) = c.Owned;
    const auto tier = c.AD ? ElementsUtils::CalcCurrentTierForAD(c.Kind)
                           : ElementsUtils::CalcCurrentTierForSoft(c.Kind);
    // A negative id means the query must return null; returning here keeps the dereference below
    // from running on it.
    if (c.ExpectedTier < 0) {
        EXPECT_EQ(tier, nullptr) << c.Name;
        return;
    }
    ASSERT_NE(tier, nullptr) << c.Name;
    EXPECT_EQ(tier->Id, c.ExpectedTier) << c.Name;
    // An equal id is not enough: the tier has to be the very object that FindTier returns for this
    // kind.
    EXPECT_EQ(tier.get(), DataManager::BaseData().FindTier(c.ExpectedTier, c.Kind).get()) << c.Name;
}

// The rows rely on the catalogue's tiers. With colours 0, 1 and 3 owned the lowest missing money
// colour is 2, hence tier 1; with 2 and 5 added none is missing and the highest owned tier, 2, is
// the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentTier,
    ::testing::Values(
        TierCase{"a hidden tier-0 colour still missing sets tier 0",
                 ElementType::Color,
                 {0, 1},
                 false,
                 0},
        TierCase{"owning a higher tier does not skip a missing lower one",
                 ElementType::Color,
                 {0, 1, 5},
                 false,
                 0},
        TierCase{"next missing money colour is tier 1", ElementType::Color, {0, 1, 3}, false, 1},
        TierCase{"every money colour owned: the highest owned tier",
                 ElementType::Color,
                 {0, 1, 2, 3, 5},
                 false,
                 2},
        TierCase{"advertisement elements are not money elements",
                 ElementType::Color,
                 {0, 1, 2, 3, 5, 4},
                 false,
                 2},
        TierCase{"advertisement tier of a missing ad colour", ElementType::Color, {0, 1}, true, 0},
        TierCase{
            "advertisement tier once all ad colours are owned", ElementType::Color, {4}, true, 0},
        TierCase{"stand: lowest missing money tier", ElementType::Stand, {0}, false, 0},
        TierCase{"stand: advertisement stand of tier 1", ElementType::Stand, {0}, true, 1},
        TierCase{"no advertisement pattern: no tier", ElementType::Pattern, {0, 1}, true, -1}),
    [](const auto& info) {
        // The case's description in camel case ("AHiddenTier0ColourStillMissingSetsTier0").
        std::string name;
        // Starts true so that the first letter is raised; a run of separators raises just one
        // letter, as in "stand: lowest" giving "StandLowest".
        bool upper = true;
        for (const char* c = info.param.Name; *c; ++c) {
            // The character functions need a value in the unsigned char range; a negative plain
            // char would be undefined behaviour.
            const auto ch = static_cast<unsigned char>(*c);
            // GoogleTest accepts letters, digits and underscores in a parameter name, so spaces,
            // colons and hyphens are dropped and merely mark where the next word begins.
            if (!std::isalnum(ch)) {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(ch)) : *c;
            upper = false;
        }
        return name;
    });
