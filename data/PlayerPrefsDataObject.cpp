// The player record: a new player's values, reading a save, and the choice of the next object.
#include "data/PlayerPrefsDataObject.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/GameManager.h"
#include "core/GameUtils.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"

namespace {

bool Holds(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AppendMissing(std::vector<int>& list, int value) {
    if (!Holds(list, value)) list.push_back(value);
}

// Every part's shape is owned.
bool CanMake(const ConstructableObject& object, const std::vector<int>& ownedShapes) {
    return std::all_of(object.Parts.begin(), object.Parts.end(),
                       [&](const auto& part) { return part && Holds(ownedShapes, part->Type); });
}

}  // namespace

std::shared_ptr<AuctionTierType> AuctionModelData::AuctionTier() const {
    const auto* tier = DataManager::BaseData().AuctionTiers.Find(TierId);
    return tier ? *tier : nullptr;
}

PlayerPrefsDataObject::PlayerPrefsDataObject() {
    const int shelves = DataManager::BaseData().DefaultShelfsCount;
    for (int i = 0; i < shelves; ++i) BoughtShelfIds.push_back(i);
}

void PlayerPrefsDataObject::InitBaseValues() {
    const BaseDataObject& data = DataManager::BaseData();
    for (const ColorType& color : data.ColorTypesList) {
        if (color.Default) AppendMissing(OwnedColors, color.Id);
    }
    for (const ShapeType& shape : data.ShapeTypesList) {
        if (shape.Default) AppendMissing(OwnedShapes, shape.Id);
    }
    for (const auto& stand : data.StandTypesList) {
        if (stand && stand->Default) AppendMissing(OwnedStand, stand->Id);
    }
    for (const PatternType& pattern : data.PatternTypesList) {
        if (pattern.Default) AppendMissing(OwnedPatterns, pattern.Id);
    }
    UpgradeLevels = {0, 0, 0};
    UpdateLockedShapes();
}

bool PlayerPrefsDataObject::Parse(std::string_view json, PlayerPrefsDataObject& out,
                                  std::string* error) {
    PlayerPrefsDataObject data;
    if (!JsonUtility::FromJson(json, data, error)) return false;

    // The collection keeps the latest copy per object; the shelves allow one per Id.
    for (const SavedObject& item : data.CollectionList) {
        if (item) data.Collection.Set(item->Id, item);
    }
    for (std::size_t i = 0; i < data.AuctionConstructableObjectsList.size(); ++i) {
        const SavedObject& item = data.AuctionConstructableObjectsList[i];
        if (!item) continue;
        if (data.AuctionConstructableObjects.Contains(item->Id)) {
            if (error) {
                *error = "$.AuctionConstructableObjectsList[" + std::to_string(i) +
                         "].Id: a second auction object with Id " + std::to_string(item->Id);
            }
            return false;
        }
        data.AuctionConstructableObjects.Set(item->Id, item);
    }
    for (std::size_t i = 0; i < data.AuctionModelsDataList.size(); ++i) {
        const AuctionModelData& sale = data.AuctionModelsDataList[i];
        if (data.AuctionModelsData.Contains(sale.ModelId)) {
            if (error) {
                *error = "$.AuctionModelsDataList[" + std::to_string(i) +
                         "].ModelId: a second sale of model " + std::to_string(sale.ModelId);
            }
            return false;
        }
        data.AuctionModelsData.Set(sale.ModelId, sale);
    }

    data.UpdateLockedShapes();
    AppendMissing(data.OwnedPatterns, 0);
    AppendMissing(data.OwnedPatterns, 1);

    out = std::move(data);
    return true;
}

void PlayerPrefsDataObject::UpdateLockedShapes() {
    LockedShape.clear();
    for (const ShapeType& shape : DataManager::BaseData().ShapeTypesList) {
        if (!Holds(OwnedShapes, shape.Id)) LockedShape.push_back(shape);
    }
}

void PlayerPrefsDataObject::SyncListsFromMaps() {
    CollectionList = Collection.Values();
    AuctionConstructableObjectsList = AuctionConstructableObjects.Values();
    AuctionModelsDataList = AuctionModelsData.Values();
}

int PlayerPrefsDataObject::GetNextProductionObject() const {
    const BaseDataObject& data = DataManager::BaseData();
    if (GameManager::IsTutorial) {
        if (TutorialLevel >= 0 && TutorialLevel < static_cast<int>(data.TutorialModelsIds.size())) {
            return data.TutorialModelsIds[static_cast<std::size_t>(TutorialLevel)];
        }
        // The content check rules this out; carry on with the ordinary choice.
        LogSystem::Log("No tutorial object for tutorial level " + std::to_string(TutorialLevel),
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    }

    // The smallest Id among the makeable objects not yet collected.
    std::optional<int> best;
    for (const auto& object : data.ConstructableObjectsList) {
        if (!object || Collection.Contains(object->Id)) continue;
        if (!CanMake(*object, OwnedShapes)) continue;
        if (!best || object->Id < *best) best = object->Id;
    }
    if (best) return *best;

    // Everything makeable is collected: any makeable object, at random.
    std::vector<int> makeable = AvailableConstructableObjects();
    const int* pick = GameUtils::SelectRandomElement(makeable);
    if (pick) return *pick;
    LogSystem::Log("No finished object can be made with the owned shapes",
                   LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    return -1;
}

std::vector<int> PlayerPrefsDataObject::AvailableConstructableObjects() const {
    std::vector<int> ids;
    for (const auto& object : DataManager::BaseData().ConstructableObjectsList) {
        if (object && CanMake(*object, OwnedShapes)) ids.push_back(object->Id);
    }
    return ids;
}
