// The content catalogue: every shape, model, colour, pattern, stand, price tier, finished object,
// order, tutorial stage and upgrade of the game, read once from the content document "data"
// and never changed afterwards.
//
// The small records it holds are in data/CatalogueRecords.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/BaseElementTypes.h"
#include "data/CatalogueRecords.h"
#include "data/ConstructableObject.h"
#include "data/Order.h"
#include "data/OrderedMap.h"
#include "data/ResourceJson.h"

// Lists keep the document's order; the maps are filled by Parse and keyed by Id. Lists of
// shared records hold pointers, so a map entry and its list item are the same record.
class BaseDataObject {
public:
    using ElementTierMap = OrderedMap<ElementType, std::shared_ptr<TierType>>;

    std::vector<ShapeType> ShapeTypesList;
    std::vector<ModelType> ModelsList;
    std::vector<std::shared_ptr<StandType>> StandTypesList;
    std::vector<std::shared_ptr<FullTierType>> TierTypesList;
    std::vector<ColorType> ColorTypesList;
    std::vector<std::shared_ptr<ConstructableObject>> ConstructableObjectsList;
    std::vector<std::shared_ptr<AuctionTierType>> AuctionTiersList;
    std::vector<PatternType> PatternTypesList;

    OrderedMap<int, ShapeType> ShapeTypes;
    OrderedMap<int, ModelType> Models;
    OrderedMap<int, ColorType> ColorTypes;
    OrderedMap<int, std::shared_ptr<StandType>> StandTypes;
    OrderedMap<int, ElementTierMap> TierTypes;
    OrderedMap<int, std::shared_ptr<ConstructableObject>> ConstructableObjects;
    OrderedMap<int, std::shared_ptr<AuctionTierType>> AuctionTiers;
    OrderedMap<int, PatternType> PatternTypes;

    std::string HTMLReferenceActiveColor;
    std::string HTMLReferenceActivePassiveColor;
    std::string HTMLReferencePassiveColor;
    std::string HTMLModelHotColor;
    std::string HTMLModelColdColor;
    Color ReferenceActiveColor{0.f, 0.f, 0.f, 0.f};
    Color ReferenceActivePassiveColor{0.f, 0.f, 0.f, 0.f};
    Color ReferencePassiveColor{0.f, 0.f, 0.f, 0.f};
    Color ModelHotColor{0.f, 0.f, 0.f, 0.f};
    Color ModelColdColor{0.f, 0.f, 0.f, 0.f};

    std::vector<int> BaseShelfPrices;
    std::vector<int> TutorialModelsIds;
    std::vector<TutorialStageType> TutorialStages;
    int MaxTutorialLevel = -1;  // the largest Level of TutorialStages; -1 without stages
    int IncomeIntervalOffline = 0;
    int MaximumIncomeTimeOffline = 0;
    std::vector<std::shared_ptr<UpgradeData>> UpgradeDataList;
    std::vector<std::shared_ptr<CharacterData>> Characters;
    std::vector<std::shared_ptr<Order>> Orders;
    int RegularOrderAppearChance = 0;
    int DefaultShelfsCount = 0;
    int AD_OfflineIncomeRatio = 0;
    int AD_InterstitialCounter = 0;
    int AD_OrderRewardRatio = 0;
    int AD_UpgradeCount = 0;
    int AD_FixedMoneyCount = 0;

    // Reads the catalogue from the content document and fills the maps and derived colours.
    // False and a message ("$.ShapeTypesList[2].Tier: expected integer, got string") when the
    // text is not a readable document; the semantic rules are the content check's
    // (ContentValidator.h), and Parse itself never looks things up that may be missing.
    // `loadTextures` false leaves the patterns' textures unloaded (the content check).
    static bool Parse(std::string_view json, BaseDataObject& out, std::string* error = nullptr,
                      bool loadTextures = true);

    // The price tier of one element kind, or null.
    std::shared_ptr<TierType> FindTier(int tierId, ElementType kind) const;

    GW_JSON_FIELDS(BaseDataObject, ShapeTypesList, ModelsList, StandTypesList, TierTypesList,
                   ColorTypesList, ConstructableObjectsList, AuctionTiersList, PatternTypesList,
                   HTMLReferenceActiveColor, HTMLReferenceActivePassiveColor,
                   HTMLReferencePassiveColor, HTMLModelHotColor, HTMLModelColdColor,
                   BaseShelfPrices, TutorialModelsIds, TutorialStages, IncomeIntervalOffline,
                   MaximumIncomeTimeOffline, UpgradeDataList, Characters, Orders,
                   RegularOrderAppearChance, DefaultShelfsCount, AD_OfflineIncomeRatio,
                   AD_InterstitialCounter, AD_OrderRewardRatio, AD_UpgradeCount, AD_FixedMoneyCount)
};
