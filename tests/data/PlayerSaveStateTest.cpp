// The player record: a new player's values, reading saved text, and the choice of the next
// finished object in and out of the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"

namespace {

using DataTest::DataFixture;

// Tests the player record in two forms: the live one that the started hub holds, and separate
// records filled by Parse from JSON text. Parse repairs what it reads against the loaded content,
// so the hub has to be running even where a test never touches the live player. The choice of the
// next object is tested on the live record, outside the tutorial unless a test switches it on.
class PlayerSaveState : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_TRUE(DataManager::Start());
        // Has to follow Start, since it reads the last tutorial level from the content and writes
        // a level past it into the live record.
        SetTutorial(false);
    }

    // Stores an unchanged catalogue copy in the live player's collection. Records that a test
    // parses for itself are not affected. The Id must be in the catalogue.
    static void Collect(int id) {
        DataManager::BaseData()
            .ConstructableObjects.Find(id)
            ->get()
            ->Clone()
            ->SaveModelToCollection();
    }
};

TEST_F(PlayerSaveState, NewPlayerOwnsExactlyTheDefaultsAndTheDefaultShelves) {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    EXPECT_EQ(player.OwnedColors, (std::vector<int>{0, 1}));
    EXPECT_EQ(player.OwnedShapes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(player.OwnedStand, (std::vector<int>{0}));
    EXPECT_EQ(player.OwnedPatterns, (std::vector<int>{0, 1}));
    EXPECT_EQ(player.BoughtShelfIds, (std::vector<int>{0, 1}));
    EXPECT_EQ(player.UpgradeLevels, (std::vector<int>{0, 0, 0}));
    // -1 means that no object is chosen; 0 would read as an Id.
    EXPECT_EQ(player.CurrentProductionObject, -1);
    EXPECT_EQ(player.LastProductionObject, -1);
    // Locked shapes are the ones the player does not own: with 0, 1 and 2 owned, 3 and 4 remain.
    ASSERT_EQ(player.LockedShape.size(), 2u);
    EXPECT_EQ(player.LockedShape[0].Id, 3);
    EXPECT_EQ(player.LockedShape[1].Id, 4);
}

TEST_F(PlayerSaveState, ParseAddsPatternsZeroAndOneAndRecomputesLockedShapes) {
    PlayerPrefsDataObject player;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(
        R"({"OwnedPatterns": [2], "OwnedShapes": [0, 3], "LockedShape": [{"Id": 1}]})", player));
    // The saved pattern stays in front and the missing defaults are appended, so [2] becomes 2, 0,
    // 1.
    EXPECT_EQ(player.OwnedPatterns, (std::vector<int>{2, 0, 1}));
    ASSERT_EQ(player.LockedShape.size(), 1u);
    // The locked list in the text (Id 1) is ignored and worked out again. Owned 0 and 3 plus the
    // defaults 1 and 2 leave only shape 4 locked.
    EXPECT_EQ(player.LockedShape[0].Id, 4);
    // Keys the text lacks keep a new record's values.
    EXPECT_EQ(player.CurrentProductionObject, -1);
    EXPECT_EQ(player.BoughtShelfIds, (std::vector<int>{0, 1}));
}

// A save written against other content (renumbered elements, removed objects) loads into a
// player the line can serve: unknown Ids dropped, the defaults owned, the next object chosen
// again by the rules.
struct CatalogueRepairCase {
    // Becomes the last part of the test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Json;
    // The expected lists in exact order: Ids kept from the text first, then the defaults it
    // lacked.
    std::vector<int> Colors, Stands, Shapes, Patterns;
    // The expected object after loading, or -1 when the saved one is unknown or absent.
    int NextObject;
};

// The base class is already a gtest fixture, so only the parameter interface is added here.
class CatalogueRepair : public PlayerSaveState,
                        public ::testing::WithParamInterface<CatalogueRepairCase> {};

TEST_P(CatalogueRepair, UnknownIdsAreDroppedAndTheDefaultsAreOwned) {
    const CatalogueRepairCase& c = GetParam();
    PlayerPrefsDataObject player;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(c.Json, player));
    EXPECT_EQ(player.OwnedColors, c.Colors);
    EXPECT_EQ(player.OwnedStand, c.Stands);
    EXPECT_EQ(player.OwnedShapes, c.Shapes);
    EXPECT_EQ(player.OwnedPatterns, c.Patterns);
    EXPECT_EQ(player.CurrentProductionObject, c.NextObject);
}

// In "unknown_ids" the colours [999, 2, 2] lose 999 and the second 2, then gain 0 and 1, giving 2,
// 0, 1. In "known_kept" object 9 survives together with shape 3, the one it needs. A key missing
// from the text, such as the patterns in "nothing_owned", gives the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueRepair,
    ::testing::Values(
        CatalogueRepairCase{"nothing_owned",
                            R"({"OwnedColors": [], "OwnedStand": [], "OwnedShapes": []})",
                            {0, 1},
                            {0},
                            {0, 1, 2},
                            {0, 1},
                            -1},
        CatalogueRepairCase{"unknown_ids",
                            R"({"OwnedColors": [999, 2, 2], "OwnedStand": [999],
            "OwnedShapes": [-7, 4], "OwnedPatterns": [999], "CurrentProductionObject": 999})",
                            {2, 0, 1},
                            {0},
                            {4, 0, 1, 2},
                            {0, 1},
                            -1},
        CatalogueRepairCase{"negative_object",
                            R"({"CurrentProductionObject": -7})",
                            {0, 1},
                            {0},
                            {0, 1, 2},
                            {0, 1},
                            -1},
        CatalogueRepairCase{"known_kept",
                            R"({"OwnedColors": [3, 0, 1], "OwnedStand": [1, 0],
            "OwnedShapes": [0, 1, 2, 3], "OwnedPatterns": [2, 0, 1], "CurrentProductionObject": 9})",
                            {3, 0, 1},
                            {1, 0},
                            {0, 1, 2, 3},
                            {2, 0, 1},
                            9}),
    [](const auto& info) { return std::string(info.param.Name); });

// A number of the right type but out of range is moved to the nearest allowed value and the load
// still succeeds. For the upgrades, the price is about 1.66 billion at level 41 and 2.49 billion
// at level 42, so the huge level comes down to 42, -4 rises to 0 and 3 stays.
TEST_F(PlayerSaveState, OutOfRangeNumbersAreBroughtIntoTheirRanges) {
    PlayerPrefsDataObject player;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(R"({
        "CurrentLevel": 2147483647, "TutorialLevel": -3, "TutorialStage": -1,
        "CurrentStarCount": -5, "UpgradeLevels": [2147483647, -4, 3],
        "Resources": [{"Type": 1, "Count": -50}], "ExitTime": -9})",
                                             player));
    EXPECT_EQ(player.CurrentLevel, PlayerPrefsDataObject::MaxLevel);
    EXPECT_EQ(player.TutorialLevel, 0);
    EXPECT_EQ(player.TutorialStage, 0);
    EXPECT_EQ(player.CurrentStarCount, 0);
    EXPECT_EQ(player.Resources[0].Count, 0);
    EXPECT_EQ(player.ExitTime, 0);
    // Price 100 x 1.5^level passes the largest balance at level 42: no level past it is bought.
    EXPECT_EQ(player.UpgradeLevels, (std::vector<int>{42, 0, 3}));
}

TEST_F(PlayerSaveState, ParseRebuildsTheMapsAndKeepsTheLatestCollectionCopy) {
    PlayerPrefsDataObject player;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(R"({
        "CollectionList": [{"Id": 3, "StandId": 0}, {"Id": 1}, {"Id": 3, "StandId": 1}],
        "AuctionConstructableObjectsList": [{"Id": 7}],
        "AuctionModelsDataList": [{"StartTime": 5, "ShelfId": 1, "ModelId": 7, "TierId": 1}]})",
                                             player));
    // Three entries with two distinct Ids: the second entry for object 3 replaces the first.
    ASSERT_EQ(player.Collection.Size(), 2u);
    EXPECT_EQ((*player.Collection.Find(3))->StandId, 1);
    // The replaced entry keeps its old position. Removing and adding it again would put object 1
    // in front.
    EXPECT_EQ(player.Collection.begin()->first, 3);  // insertion order
    EXPECT_TRUE(player.AuctionConstructableObjects.Contains(7));
    // Auction data is keyed by the model's Id, 7 here, and its TierId is looked up in the content
    // to find the sale time.
    EXPECT_EQ(player.AuctionModelsData.Find(7)->AuctionTier()->SaleTime, 3600);
}

// Duplicates in the auction list follow the opposite rule to the collection: the first copy stays,
// so StandId is 1. The repeat costs only itself, and the rest of the record loads.
TEST_F(PlayerSaveState, ParseKeepsTheFirstOfTwoAuctionObjectsWithOneIdAndTheRest) {
    PlayerPrefsDataObject player;
    std::string error;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(
        R"({"CurrentLevel": 4, "AuctionConstructableObjectsList": [{"Id": 7, "StandId": 1},
            {"Id": 7, "StandId": 2}]})",
        player, &error))
        << error;
    EXPECT_EQ(player.CurrentLevel, 4);
    ASSERT_EQ(player.AuctionConstructableObjects.Size(), 1u);
    EXPECT_EQ((*player.AuctionConstructableObjects.Find(7))->StandId, 1);
    // The warning gives the JSON path of the dropped entry; index 1 is the second one.
    EXPECT_TRUE(Logged(LogLevel::Warning, "$.AuctionConstructableObjectsList[1].Id"));
}

// A value of the wrong type is not converted, not even "7" to 7: the whole parse fails and the
// error names the path.
TEST_F(PlayerSaveState, ParseRefusesValuesOfTheWrongType) {
    PlayerPrefsDataObject player;
    std::string error;
    EXPECT_FALSE(PlayerPrefsDataObject::Parse(R"({"CurrentLevel": "7"})", player, &error));
    EXPECT_NE(error.find("$.CurrentLevel"), std::string::npos) << error;
}

TEST_F(PlayerSaveState, NextObjectIsTheSmallestMakeableIdNotCollected) {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    // The catalogue lists object 3 before object 1, so getting 1 shows that the smallest Id
    // decides, not the position.
    EXPECT_EQ(player.GetNextProductionObject(), 1);
    Collect(1);
    EXPECT_EQ(player.GetNextProductionObject(), 3);  // 9 and 11 need locked shapes
    Collect(3);
    EXPECT_EQ(player.GetNextProductionObject(), 7);
}

TEST_F(PlayerSaveState, NextObjectIsARandomMakeableOneWhenAllAreCollected) {
    for (int id : {1, 3, 7}) Collect(id);
    std::vector<std::pair<int, int>> ranges;
    // Records every requested range and returns the last index. The upper bound is exclusive: for
    // 0 to 3 it returns 2, the third entry.
    Random::SetIntSource([&](int from, int to) {
        ranges.emplace_back(from, to);
        return to - 1;
    });
    // Makeable in catalogue order: 3, 1, 7; the last index picks 7.
    EXPECT_EQ(DataManager::PlayerData().GetNextProductionObject(), 7);
    // Exactly one draw is made, over the three makeable objects.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(DataManager::PlayerData().AvailableConstructableObjects(),
              (std::vector<int>{3, 1, 7}));
}

TEST_F(PlayerSaveState, InTheTutorialTheNextObjectComesFromTheTutorialList) {
    SetTutorial(true);
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Object 7 is collected beforehand to show that the tutorial list ignores the collection. The
    // normal rule would pick 1 here.
    Collect(7);
    EXPECT_EQ(player.GetNextProductionObject(), 7);
    // The tutorial level is the position in the tutorial list: level 0 gives object 7, level 1
    // gives object 3.
    player.TutorialLevel = 1;
    EXPECT_EQ(player.GetNextProductionObject(), 3);
}

TEST_F(PlayerSaveState, UnlockingAShapeOpensItsObjects) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    for (int id : {1, 3, 7}) Collect(id);
    // Only the owned list is changed and LockedShape still holds 3, so the choice must go by what
    // is owned.
    player.OwnedShapes.push_back(3);
    EXPECT_EQ(player.GetNextProductionObject(), 9);
}

}  // namespace
