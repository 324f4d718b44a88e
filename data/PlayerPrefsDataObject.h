// The player's whole progress, one record held by DataManager and saved to pp.dat. The saved
// fields are the JSON keys of the save, in declaration order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/SharedTypes.h"
#include "data/BaseElementTypes.h"
#include "data/CatalogueRecords.h"
#include "data/ConstructableObject.h"
#include "data/OrderedMap.h"
#include "data/ResourceJson.h"

// A running sale on a free-auction shelf.
struct AuctionModelData {
    int64_t StartTime = 0;  // UTC seconds when the sale began
    int ShelfId = 0;
    int ModelId = 0;
    int TierId = 0;  // key into BaseData.AuctionTiers

    AuctionModelData() = default;
    AuctionModelData(int64_t startTime, int shelfId, int modelId, int tierId)
        : StartTime(startTime), ShelfId(shelfId), ModelId(modelId), TierId(tierId) {}

    // The catalogue's sale tier of this sale; null when the catalogue has none.
    std::shared_ptr<AuctionTierType> AuctionTier() const;

    GW_JSON_FIELDS(AuctionModelData, StartTime, ShelfId, ModelId, TierId)
};

class PlayerPrefsDataObject {
public:
    using ResourceType = ::ResourceAmount;
    using SavedObject = std::shared_ptr<ConstructableObjectForSave>;

    int TutorialLevel = 0;
    int TutorialStage = 0;
    int CurrentLevel = 0;
    int LastProductionObject = -1;
    int CurrentProductionObject = -1;
    bool NotificationOnShelfWasShown = false;
    std::vector<ResourceType> Resources;
    std::vector<SavedObject> CollectionList;
    OrderedMap<int, SavedObject> Collection;
    std::vector<SavedObject> AuctionConstructableObjectsList;
    OrderedMap<int, SavedObject> AuctionConstructableObjects;
    std::vector<AuctionModelData> AuctionModelsDataList;
    OrderedMap<int, AuctionModelData> AuctionModelsData;
    std::vector<int> BoughtShelfIds;
    int64_t ExitTime = 0;  // UTC seconds when the game was last left; 0: never
    std::vector<int> OwnedColors;
    std::vector<int> OwnedStand;
    std::vector<int> OwnedShapes;
    std::vector<int> OwnedPatterns;
    std::vector<int> UpgradeLevels;
    int CurrentStarCount = 0;
    // Offline income intervals announced at a start and not collected yet; they wait here for
    // the next start, so leaving without collecting loses nothing. Absent in older saves: 0.
    int OfflinePeriodCount = 0;
    std::vector<ShapeType> LockedShape;  // not saved: the catalogue's shapes not owned

    // A new, empty record; owns shelves 0 .. DefaultShelfsCount - 1 of the catalogue.
    PlayerPrefsDataObject();

    // Gives a new player the catalogue's default elements and upgrade levels [0, 0, 0].
    void InitBaseValues();

    // The largest saved values the game works with; a save holding more is brought back to
    // these on load, so the game's arithmetic on them cannot overflow.
    static constexpr int MaxLevel = 999'999'999;    // CurrentLevel, TutorialLevel and -Stage
    static constexpr int MaxStarCount = 1'000'000;  // CurrentStarCount
    static constexpr int MaxUpgradeLevel = 1000;    // each of UpgradeLevels

    // Keys every save of a player has held since the first one. A document lacking any of them
    // is not a player (a "{}" that decrypts is damage, not a fresh start); newer keys may be
    // missing from older saves and take a new record's values.
    static constexpr std::string_view CoreFields[] = {
        "TutorialLevel", "CurrentLevel", "CurrentProductionObject", "Resources", "OwnedColors",
        "OwnedStand",    "OwnedShapes"};

    // Builds a record from saved text. False and a message when the text is not a readable
    // record. A second auction object with one Id, or a second sale of one ModelId, is logged
    // and left out; the rest loads. What refers to the catalogue is repaired (see
    // RepairAgainstCatalogue) and numbers are brought into their ranges (ClampToSaneRanges).
    static bool Parse(std::string_view json, PlayerPrefsDataObject& out,
                      std::string* error = nullptr);
    // The first core field (above) the JSON object lacks; empty when it has them all. Text that
    // is not a JSON object lacks them all.
    static std::string MissingCoreField(std::string_view json);

    // Drops owned Ids the catalogue does not know (logged), gives back every default element,
    // and forgets a next object the catalogue lacks (-1: the rules choose it again). A content
    // update that renumbers elements or objects must not leave a player stuck on the line.
    void RepairAgainstCatalogue();
    // Levels, stars and upgrade levels into [0, their maximum]; balances and the leaving time
    // not below 0.
    void ClampToSaneRanges();

    // The Id of the finished object to make next (see the .cpp for the rule); -1 when the
    // catalogue offers nothing (the content check rules that out).
    int GetNextProductionObject() const;
    // Ids, in catalogue order, of the finished objects the owned shapes can make.
    std::vector<int> AvailableConstructableObjects() const;

    // Fills the saved lists from their maps, in the maps' order (done before every save).
    void SyncListsFromMaps();
    // LockedShape = the catalogue's shapes without the owned ones.
    void UpdateLockedShapes();

    GW_JSON_FIELDS(PlayerPrefsDataObject, TutorialLevel, TutorialStage, CurrentLevel,
                   LastProductionObject, CurrentProductionObject, NotificationOnShelfWasShown,
                   Resources, CollectionList, AuctionConstructableObjectsList,
                   AuctionModelsDataList, BoughtShelfIds, ExitTime, OwnedColors, OwnedStand,
                   OwnedShapes, OwnedPatterns, UpgradeLevels, CurrentStarCount, OfflinePeriodCount)
};
