// The small records of the content catalogue: part models, price tiers, auction tiers,
// customer figures, tutorial stages and upgrades.
#pragma once

#include <string>

#include "data/ResourceJson.h"

// One part model of a finished object.
struct ModelType {
    int Id = 0;
    std::string PublicName;
    std::string PrefabName;

    GW_JSON_FIELDS(ModelType, Id, PublicName, PrefabName)
};

// The price and reward of one element kind in one tier.
struct TierType {
    int Id = 0;
    ResourceAmount Cost;
    ResourceAmount Reward;

    TierType() = default;
    TierType(int id, ResourceAmount cost, ResourceAmount reward)
        : Id(id), Cost(cost), Reward(reward) {}

    GW_JSON_FIELDS(TierType, Id, Cost, Reward)
};

// The document's form of one price tier: costs and rewards of all four kinds. Its inherited
// Cost and Reward are not used.
struct FullTierType : TierType {
    ResourceAmount ShapeCost;
    ResourceAmount ShapeReward;
    ResourceAmount ColorsCost;
    ResourceAmount ColorsReward;
    ResourceAmount StandsCost;
    ResourceAmount StandsReward;
    ResourceAmount PatternsCost;
    ResourceAmount PatternsReward;

    GW_JSON_FIELDS(FullTierType, Id, Cost, Reward, ShapeCost, ShapeReward, ColorsCost, ColorsReward,
                   StandsCost, StandsReward, PatternsCost, PatternsReward)
};

// A sale tier of the free auction.
struct AuctionTierType {
    int Id = 0;
    float RewardCoef = 0.f;
    int SaleTime = 0;  // seconds

    GW_JSON_FIELDS(AuctionTierType, Id, RewardCoef, SaleTime)
};

// A customer figure.
struct CharacterData {
    std::string Name;
    std::string Description;
    std::string PrefabName;  // shown as the template "Character/" + PrefabName

    GW_JSON_FIELDS(CharacterData, Name, Description, PrefabName)
};

// One stage of the tutorial: the hints around it and the one report that completes it.
struct TutorialStageType {
    int Level = 0;
    int Stage = 0;
    int AnalyticStage = 0;
    bool AnalyticStartStage = false;
    bool AnalyticFinishStage = false;
    int ModalStartType = 0;
    int ModalCompleteType = 0;
    int ProductionStage = 0;
    int BlowingWeight = 0;
    int SelectColor = 0;
    int AcceptColor = 0;
    int SelectStand = 0;
    int OpenContentShop = 0;
    int BuyShapeId = 0;
    int ClickGoHome = 0;
    int CompleteConstructableObjectId = 0;
    int ClickToThirdPanelButton = 0;
    int ClickToChangeParam = 0;
    int SelectPattern = 0;

    GW_JSON_FIELDS(TutorialStageType, Level, Stage, AnalyticStage, AnalyticStartStage,
                   AnalyticFinishStage, ModalStartType, ModalCompleteType, ProductionStage,
                   BlowingWeight, SelectColor, AcceptColor, SelectStand, OpenContentShop,
                   BuyShapeId, ClickGoHome, CompleteConstructableObjectId, ClickToThirdPanelButton,
                   ClickToChangeParam, SelectPattern)
};

// One upgrade: price growth and multiplier growth per level.
struct UpgradeData {
    int Id = 0;
    std::string Name;
    int Price = 0;
    float PriceRatio = 0.f;
    float Param = 0.f;
    float ParamRatio = 0.f;

    GW_JSON_FIELDS(UpgradeData, Id, Name, Price, PriceRatio, Param, ParamRatio)
};
