// The small content document and remote defaults the data layer's tests (and the save
// writer of the cross-check) run on.
#pragma once

namespace DataTest {

// A small catalogue: shapes 0-2 default, 3-4 locked; finished objects 3, 1, 7 (default shapes
// only, listed out of order), 9 (needs shape 3) and 11 (needs shape 4); two price tiers; the
// four orders; two tutorial levels; the three upgrades.
inline const char* const Content = R"json({
    "ShapeTypesList": [
        {"Id": 0, "Tier": 0, "StarsToUnlock": 0, "TypeName": "Body", "PrefabName": "Shapes/Body", "Default": true},
        {"Id": 1, "Tier": 0, "StarsToUnlock": 0, "TypeName": "Neck", "PrefabName": "Shapes/Neck", "Default": true},
        {"Id": 2, "Tier": 0, "StarsToUnlock": 0, "TypeName": "Foot", "PrefabName": "Shapes/Foot", "Default": true},
        {"Id": 3, "Tier": 1, "StarsToUnlock": 3, "TypeName": "Handle", "PrefabName": "Shapes/Handle"},
        {"Id": 4, "Tier": 1, "StarsToUnlock": 5, "TypeName": "Spout", "PrefabName": "Shapes/Spout"}
    ],
    "ModelsList": [
        {"Id": 0, "PublicName": "Round body", "PrefabName": "Models/RoundBody"},
        {"Id": 1, "PublicName": "Neck", "PrefabName": "Models/Neck"},
        {"Id": 2, "PublicName": "Foot", "PrefabName": "Models/Foot"},
        {"Id": 3, "PublicName": "Handle", "PrefabName": "Models/Handle"},
        {"Id": 4, "PublicName": "Spout", "PrefabName": "Models/Spout"}
    ],
    "StandTypesList": [
        {"Id": 0, "Tier": 0, "PrefabName": "Stands/Plain", "PublicName": "Plain", "Default": true},
        {"Id": 1, "Tier": 1, "PrefabName": "Stands/Gold", "PublicName": "Gold", "ADWatch": true}
    ],
    "TierTypesList": [
        {"Id": 0, "ShapeCost": {"Type": 1, "Count": 50}, "ShapeReward": {"Type": 1, "Count": 0},
         "ColorsCost": {"Type": 1, "Count": 40}, "ColorsReward": {"Type": 1, "Count": 2},
         "StandsCost": {"Type": 1, "Count": 60}, "StandsReward": {"Type": 1, "Count": 3},
         "PatternsCost": {"Type": 1, "Count": 70}, "PatternsReward": {"Type": 1, "Count": 1}},
        {"Id": 1, "ShapeCost": {"Type": 1, "Count": 500}, "ShapeReward": {"Type": 1, "Count": 0},
         "ColorsCost": {"Type": 1, "Count": 400}, "ColorsReward": {"Type": 1, "Count": 5},
         "StandsCost": {"Type": 1, "Count": 600}, "StandsReward": {"Type": 1, "Count": 6},
         "PatternsCost": {"Type": 1, "Count": 700}, "PatternsReward": {"Type": 1, "Count": 4}}
    ],
    "ColorTypesList": [
        {"Id": 0, "Tier": 0, "PublicName": "Clear", "HTMLColor": "#FFFFFF", "Default": true},
        {"Id": 1, "Tier": 0, "PublicName": "Sea", "HTMLColor": "#2080C0", "Default": true},
        {"Id": 2, "Tier": 1, "PublicName": "Ruby", "HTMLColor": "#C01030"},
        {"Id": 3, "Tier": 1, "PublicName": "Amber", "HTMLColor": "#FF9900CC", "HiddenInStore": true}
    ],
    "ConstructableObjectsList": [
        {"Id": 3, "PublicName": "Bowl", "StandId": 0, "AuctionTierId": 0, "Reward": {"Type": 1, "Count": 9},
         "Parts": [{"Id": 0, "ColorId": 0, "Size": 0, "PatternId": 0, "Type": 0, "IsRoot": true, "HTMLPivotColor": "#FF0000"}]},
        {"Id": 1, "PublicName": "Bottle", "StandId": 0, "AuctionTierId": 1,
         "Parts": [{"Id": 0, "ColorId": 1, "PatternId": 1, "Type": 0, "IsRoot": true, "HTMLPivotColor": "#FF0000"},
                   {"Id": 1, "ColorId": 0, "PatternId": 1, "Type": 1, "HTMLPivotColor": "#00FF00"}]},
        {"Id": 7, "PublicName": "Cup", "StandId": 1, "AuctionTierId": 0,
         "Parts": [{"Id": 2, "ColorId": 2, "PatternId": 2, "Type": 2, "IsRoot": true, "HTMLPivotColor": "#0000FF"}]},
        {"Id": 9, "PublicName": "Jug", "StandId": 0, "AuctionTierId": 1,
         "Parts": [{"Id": 0, "ColorId": 0, "PatternId": 0, "Type": 0, "IsRoot": true, "HTMLPivotColor": "#FF0000"},
                   {"Id": 3, "ColorId": 1, "PatternId": 0, "Type": 3, "HTMLPivotColor": "#FFFF00"}]},
        {"Id": 11, "PublicName": "Teapot", "StandId": 1, "AuctionTierId": 1,
         "Parts": [{"Id": 4, "ColorId": 2, "PatternId": 2, "Type": 4, "IsRoot": true, "HTMLPivotColor": "#FF00FF"}]}
    ],
    "AuctionTiersList": [
        {"Id": 0, "RewardCoef": 1.5, "SaleTime": 600},
        {"Id": 1, "RewardCoef": 3, "SaleTime": 3600}
    ],
    "PatternTypesList": [
        {"Id": 0, "Tier": 0, "HTMLColor": "#FFFFFF", "PatternName": "Patterns/None", "Default": true},
        {"Id": 1, "Tier": 0, "HTMLColor": "#101010", "PatternName": "Patterns/Stripes", "Default": true},
        {"Id": 2, "Tier": 1, "HTMLColor": "#D0A000", "PatternName": "Patterns/Dots"}
    ],
    "HTMLReferenceActiveColor": "#00FF00",
    "HTMLReferenceActivePassiveColor": "#80FF80",
    "HTMLReferencePassiveColor": "#808080",
    "HTMLModelHotColor": "#FF6000",
    "HTMLModelColdColor": "#FFFFFF40",
    "BaseShelfPrices": [0, 0, 500, 1000, 2000, 4000],
    "TutorialModelsIds": [7, 3],
    "TutorialStages": [
        {"Level": 0, "Stage": 0, "ProductionStage": 1, "ModalStartType": 1},
        {"Level": 0, "Stage": 1, "CompleteConstructableObjectId": 1},
        {"Level": 1, "Stage": 0, "CompleteConstructableObjectId": 2}
    ],
    "IncomeIntervalOffline": 60,
    "MaximumIncomeTimeOffline": 3600,
    "UpgradeDataList": [
        {"Id": 0, "Name": "Sales revenue", "Price": 100, "PriceRatio": 1.5, "Param": 1, "ParamRatio": 1.1},
        {"Id": 1, "Name": "Offline income", "Price": 100, "PriceRatio": 1.5, "Param": 2, "ParamRatio": 1.5},
        {"Id": 2, "Name": "Blowing speed", "Price": 100, "PriceRatio": 1.5, "Param": 1, "ParamRatio": 1.2}
    ],
    "Characters": [{"Name": "Ann", "Description": "", "PrefabName": "Ann"}],
    "Orders": [
        {"Name": "Regular", "Type": 0, "PriceRatio": 1, "CharacterPoint1": [{"PrefabName": "Ann"}, {"PrefabName": "Bob"}]},
        {"Name": "Special", "Type": 1, "PriceRatio": 2, "CharacterPoint1": [{"PrefabName": "Cid"}]},
        {"Name": "Auction", "Type": 2, "PriceRatio": 1.5,
         "CharacterPoint1": [{"PrefabName": "Ann"}], "CharacterPoint2": [{"PrefabName": "Ann"}, {"PrefabName": "Bob"}]},
        {"Name": "Offer", "Type": 3, "FixedPrice": 250, "CharacterPoint1": [{"PrefabName": "Dee"}]}
    ],
    "DefaultShelfsCount": 2,
    "AD_OfflineIncomeRatio": 2,
    "AD_OrderRewardRatio": 5,
    "AD_UpgradeCount": 1,
    "AD_FixedMoneyCount": 100
})json";

// A raw string in the JSON shape that the network data parser takes: an "NP" array of pairs, where
// P is the parameter's number and V its value. The numbers run from 1 to 14 with 12 left out, so a
// parameter has to be found by its P and not by its position: the entry for 13 is the twelfth in
// the list. The advertising tests write the same shape for two of these numbers, 1 for how many
// interstitial requests pass between two shows and 14 for the banner switch; here they are 3 and
// 1, so spaced interstitials and the banner on.
inline const char* const NetworkDefaults = R"json({"NP": [
    {"P": 1, "V": 3}, {"P": 2, "V": 60}, {"P": 3, "V": 40}, {"P": 4, "V": 40}, {"P": 5, "V": 20},
    {"P": 6, "V": 1}, {"P": 7, "V": 1}, {"P": 8, "V": 1}, {"P": 9, "V": 1}, {"P": 10, "V": 1},
    {"P": 11, "V": 1}, {"P": 13, "V": 1}, {"P": 14, "V": 1}
]})json";

}  // namespace DataTest
