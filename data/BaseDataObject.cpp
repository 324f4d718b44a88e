// Reading the content catalogue and completing it: maps by Id, parsed colours, part models.
#include "data/BaseDataObject.h"

#include <algorithm>

#include "platform/HtmlColor.h"

// Turns the JSON catalogue into maps keyed by Id and fills in the fields the document gives as
// text or references. The work happens in a local object that is moved into out at the end, so a
// failed read leaves out untouched. Models and colours are indexed before the finished objects,
// because their parts copy records from those maps. FindTier later reads the two-level tier map,
// first by tier Id and then by element kind.
bool BaseDataObject::Parse(std::string_view json, BaseDataObject& out, std::string* error,
                           bool loadTextures) {
    BaseDataObject data;
    if (!JsonUtility::FromJson(json, data, error)) return false;

    // Stages at levels 0, 0 and 2 give 2. Starting at -1 makes a loop from 0 up to this maximum
    // run no times when there are no stages.
    data.MaxTutorialLevel = -1;
    for (const TutorialStageType& stage : data.TutorialStages) {
        data.MaxTutorialLevel = std::max(data.MaxTutorialLevel, stage.Level);
    }

    for (const ShapeType& shape : data.ShapeTypesList) data.ShapeTypes.Set(shape.Id, shape);
    for (const ModelType& model : data.ModelsList) data.Models.Set(model.Id, model);

    // The list items get their colour too, so both ColorTypesList and ColorTypes carry it.
    for (ColorType& color : data.ColorTypesList) {
        color.UpdateColor();
        data.ColorTypes.Set(color.Id, color);
    }

    for (const std::shared_ptr<ConstructableObject>& object : data.ConstructableObjectsList) {
        if (!object) continue;
        for (const std::shared_ptr<ConstructableObjectParts>& part : object->Parts) {
            if (!part) continue;
            part->UpdateColor();
            // An Id without a match leaves the part's Model or ColorType at its default and does
            // not fail the parse.
            if (const ModelType* model = data.Models.Find(part->Id)) part->Model = *model;
            if (const ::ColorType* color = data.ColorTypes.Find(part->ColorId)) {
                part->ColorType = *color;
            }
        }
        data.ConstructableObjects.Set(object->Id, object);
    }

    for (const auto& tier : data.AuctionTiersList) {
        if (tier) data.AuctionTiers.Set(tier->Id, tier);
    }
    for (const auto& stand : data.StandTypesList) {
        if (stand) data.StandTypes.Set(stand->Id, stand);
    }

    for (const auto& tier : data.TierTypesList) {
        if (!tier) continue;
        // One row of the document becomes four records: the ShapeCost of tier 2 ends up as the
        // Cost under TierTypes[2][Shape].
        ElementTierMap kinds;
        kinds.Set(ElementType::Shape,
                  std::make_shared<TierType>(tier->Id, tier->ShapeCost, tier->ShapeReward));
        kinds.Set(ElementType::Color,
                  std::make_shared<TierType>(tier->Id, tier->ColorsCost, tier->ColorsReward));
        kinds.Set(ElementType::Stand,
                  std::make_shared<TierType>(tier->Id, tier->StandsCost, tier->StandsReward));
        kinds.Set(ElementType::Pattern,
                  std::make_shared<TierType>(tier->Id, tier->PatternsCost, tier->PatternsReward));
        data.TierTypes.Set(tier->Id, std::move(kinds));
    }

    // The results are not tested, so an unreadable colour text does not make Parse fail.
    HtmlColor::TryParseHtmlString(data.HTMLReferenceActiveColor, data.ReferenceActiveColor);
    HtmlColor::TryParseHtmlString(data.HTMLReferenceActivePassiveColor,
                                  data.ReferenceActivePassiveColor);
    HtmlColor::TryParseHtmlString(data.HTMLReferencePassiveColor, data.ReferencePassiveColor);
    HtmlColor::TryParseHtmlString(data.HTMLModelHotColor, data.ModelHotColor);
    HtmlColor::TryParseHtmlString(data.HTMLModelColdColor, data.ModelColdColor);

    // Only the map entries get colour and texture; the list items stay as read.
    for (const PatternType& item : data.PatternTypesList) {
        PatternType pattern = item;
        pattern.UpdateColor();
        if (loadTextures) pattern.LoadPattern();
        data.PatternTypes.Set(pattern.Id, std::move(pattern));
    }

    out = std::move(data);
    return true;
}

// Null means that either the tier or the kind is missing. Otherwise the result shares the
// catalogue's own record, so a change made through it would show in the catalogue.
std::shared_ptr<TierType> BaseDataObject::FindTier(int tierId, ElementType kind) const {
    const ElementTierMap* kinds = TierTypes.Find(tierId);
    if (!kinds) return nullptr;
    const std::shared_ptr<TierType>* tier = kinds->Find(kind);
    return tier ? *tier : nullptr;
}
