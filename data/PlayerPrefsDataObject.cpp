// The player record: a new player's values, reading a save, and the choice of the next object.
#include "data/PlayerPrefsDataObject.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/GameManager.h"
#include "core/GameUtils.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/UpgradeManager.h"

namespace {

// Turns saved text into a usable player record and decides which object is made next. A fresh
// record comes from the constructor, with InitBaseValues adding the catalogue's defaults. A saved
// one goes through Parse, which fills the maps from the saved lists, repairs Ids, clamps numbers
// and rebuilds LockedShape, in that order. SyncListsFromMaps goes the other way, from the maps
// back to the lists that are written out. Constructor, repair and choice all read
// DataManager::BaseData, so the catalogue has to be there before a record is built.
bool Holds(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Lets the owned vectors work as ordered sets: a new Id goes last and a repeated one changes
// nothing, so granting the same default twice is harmless.
void AppendMissing(std::vector<int>& list, int value) {
    if (!Holds(list, value)) list.push_back(value);
}

// Every part's shape is owned.
bool CanMake(const ConstructableObject& object, const std::vector<int>& ownedShapes) {
    // A null part makes the object unmakeable, while an object with an empty part list passes, as
    // all_of is true for an empty range.
    return std::all_of(object.Parts.begin(), object.Parts.end(),
                       [&](const auto& part) { return part && Holds(ownedShapes, part->Type); });
}

}  // namespace

// Find yields a pointer to the stored shared_ptr, so it is tested before it is dereferenced; an
// unknown TierId gives null, which callers must expect.
std::shared_ptr<AuctionTierType> AuctionModelData::AuctionTier() const {
    const auto* tier = DataManager::BaseData().AuctionTiers.Find(TierId);
    return tier ? *tier : nullptr;
}

PlayerPrefsDataObject::PlayerPrefsDataObject() {
    const int shelves = DataManager::BaseData().DefaultShelfsCount;
    // With a default count of 3 the record owns shelves 0, 1 and 2. Parse starts from such a
    // record too.
    for (int i = 0; i < shelves; ++i) BoughtShelfIds.push_back(i);
}

// Owned elements are only added to, so a second call keeps what the player has, but it does put
// the upgrade levels back to zero.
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
    // Has to follow the shape loop, because the locked list is worked out from OwnedShapes.
    UpdateLockedShapes();
}

bool PlayerPrefsDataObject::Parse(std::string_view json, PlayerPrefsDataObject& out,
                                  std::string* error) {
    // Everything is built in a local record and moved to `out` at the end, so a failed read leaves
    // the caller's record as it was.
    PlayerPrefsDataObject data;
    if (!JsonUtility::FromJson(json, data, error)) return false;

    // The collection keeps the latest copy per object. The shelves hold one object and one
    // sale per model: a second one (a save written by a faulty build) is logged and left out,
    // and the rest of the save is kept.
    for (const SavedObject& item : data.CollectionList) {
        // Set overwrites, so the last copy of an Id wins but stays at the place of the first: Ids
        // 4, 7, 4 give the order 4, 7 with the second copy of 4.
        if (item) data.Collection.Set(item->Id, item);
    }
    for (std::size_t i = 0; i < data.AuctionConstructableObjectsList.size(); ++i) {
        const SavedObject& item = data.AuctionConstructableObjectsList[i];
        if (!item) continue;
        // Unlike the collection above, the first entry wins here, so the check must come before
        // Set, which would replace it.
        if (data.AuctionConstructableObjects.Contains(item->Id)) {
            LogSystem::Log("$.AuctionConstructableObjectsList[" + std::to_string(i) +
                               "].Id: a second auction object with Id " + std::to_string(item->Id) +
                               "; the first one is kept.",
                           LogSystem::LogImportance::veryImportant,
                           LogSystem::NotificationType::Warning);
            continue;
        }
        data.AuctionConstructableObjects.Set(item->Id, item);
    }
    for (std::size_t i = 0; i < data.AuctionModelsDataList.size(); ++i) {
        const AuctionModelData& sale = data.AuctionModelsDataList[i];
        // Sales are keyed by model and not by shelf, so this test catches two sales of one model
        // even when their ShelfId differs.
        if (data.AuctionModelsData.Contains(sale.ModelId)) {
            LogSystem::Log("$.AuctionModelsDataList[" + std::to_string(i) +
                               "].ModelId: a second sale of model " + std::to_string(sale.ModelId) +
                               "; the first one is kept.",
                           LogSystem::LogImportance::veryImportant,
                           LogSystem::NotificationType::Warning);
            continue;
        }
        data.AuctionModelsData.Set(sale.ModelId, sale);
    }

    // Patterns 0 and 1 are granted to every loaded save. This comes before the repair, which
    // removes them again if the catalogue does not know them.
    AppendMissing(data.OwnedPatterns, 0);
    AppendMissing(data.OwnedPatterns, 1);
    data.RepairAgainstCatalogue();
    data.ClampToSaneRanges();
    // Runs after the repair, which may drop or add owned shapes; done earlier, LockedShape would
    // describe the unrepaired list.
    data.UpdateLockedShapes();

    out = std::move(data);
    return true;
}

std::string PlayerPrefsDataObject::MissingCoreField(std::string_view json) {
    JsonDetail::Node root;
    // Unreadable text and a non-object root are reported as lacking the first core field, so the
    // caller gets a non-empty answer for them as well.
    if (!JsonDetail::Parse(json, root, nullptr) || root.Type != JsonDetail::Node::Kind::Object) {
        return std::string(CoreFields[0]);
    }
    // Fields are tried in the order of CoreFields and the search stops at the first gap: text
    // without Resources and OwnedShapes yields "Resources".
    for (std::string_view key : CoreFields) {
        std::size_t hint = 0;
        if (!root.Find(key, hint)) return std::string(key);
    }
    return {};
}

namespace {

// Keeps the Ids of `list` the catalogue knows (each once, in order), logs the others, then
// appends the catalogue's default Ids the list lacks.
void RepairOwned(std::vector<int>& list, std::string_view name, const auto& known,
                 const std::vector<int>& defaults) {
    // For the list 5, 9, 5, 2 with 9 unknown and defaults 0 and 5, `kept` becomes 5, 2, then 0 is
    // appended, and the log names 9.
    std::vector<int> kept;
    std::string dropped;
    for (int id : list) {
        if (!known(id)) {
            dropped += (dropped.empty() ? "" : ", ") + std::to_string(id);
        } else if (!Holds(kept, id)) {
            kept.push_back(id);
        }
    }
    if (!dropped.empty()) {
        LogSystem::Log("The save owns " + std::string(name) + " the content lacks (" + dropped +
                           "); they are dropped",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    }
    // Defaults are appended without asking `known`, so they must come from the same catalogue list
    // that `known` stands for.
    for (int id : defaults) AppendMissing(kept, id);
    list = std::move(kept);
}

template <class List, class GetId, class IsDefault>
std::vector<int> DefaultIds(const List& list, GetId id, IsDefault isDefault) {
    std::vector<int> ids;
    for (const auto& item : list) {
        // `id` is called only for items that pass `isDefault`, so a null item that `isDefault`
        // rejects never has its Id read.
        if (isDefault(item)) ids.push_back(id(item));
    }
    return ids;
}

// Returns by value, so no reference to a temporary bound escapes from std::clamp. `low` must not
// exceed `high`, or the result is undefined.
int Clamp(int value, int low, int high) {
    return std::clamp(value, low, high);
}

}  // namespace

void PlayerPrefsDataObject::RepairAgainstCatalogue() {
    const BaseDataObject& data = DataManager::BaseData();
    auto byValue = [](const auto& item) { return item.Id; };
    auto valueDefault = [](const auto& item) { return item.Default; };
    RepairOwned(
        OwnedColors, "colours", [&](int id) { return data.ColorTypes.Contains(id); },
        DefaultIds(data.ColorTypesList, byValue, valueDefault));
    RepairOwned(
        OwnedShapes, "shapes", [&](int id) { return data.ShapeTypes.Contains(id); },
        DefaultIds(data.ShapeTypesList, byValue, valueDefault));
    // Stands are held by pointer, unlike the other three kinds, so they need their own
    // null-checking lambdas; the -1 is never added, since a null stand does not count as default.
    RepairOwned(
        OwnedStand, "stands", [&](int id) { return data.StandTypes.Contains(id); },
        DefaultIds(
            data.StandTypesList, [](const auto& stand) { return stand ? stand->Id : -1; },
            [](const auto& stand) { return stand && stand->Default; }));
    RepairOwned(
        OwnedPatterns, "patterns", [&](int id) { return data.PatternTypes.Contains(id); },
        DefaultIds(data.PatternTypesList, byValue, valueDefault));

    // -1 means no object is chosen, so it is not looked up and causes no warning.
    if (CurrentProductionObject != -1 &&
        !data.ConstructableObjects.Contains(CurrentProductionObject)) {
        LogSystem::Log("The save's next object " + std::to_string(CurrentProductionObject) +
                           " is not in the content; the next object is chosen again",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        CurrentProductionObject = -1;
    }
    // Forgotten without a log entry, unlike the next object above.
    if (LastProductionObject != -1 && !data.ConstructableObjects.Contains(LastProductionObject)) {
        LastProductionObject = -1;
    }
}

void PlayerPrefsDataObject::ClampToSaneRanges() {
    TutorialLevel = Clamp(TutorialLevel, 0, MaxLevel);
    TutorialStage = Clamp(TutorialStage, 0, MaxLevel);
    CurrentLevel = Clamp(CurrentLevel, 0, MaxLevel);
    CurrentStarCount = Clamp(CurrentStarCount, 0, MaxStarCount);
    for (std::size_t i = 0; i < UpgradeLevels.size(); ++i) {
        // The position in the vector is the Upgrade value, so reordering the enum would give saved
        // levels the wrong maximum.
        const int most = UpgradeManager::MaxLevel(static_cast<Upgrade>(i), MaxUpgradeLevel);
        UpgradeLevels[i] = Clamp(UpgradeLevels[i], 0, most);
    }
    // Only the lower bound is enforced here: a balance of -50 becomes 0, a large one stays.
    for (ResourceType& amount : Resources) amount.Count = std::max(amount.Count, 0);
    ExitTime = std::max<int64_t>(ExitTime, 0);
}

// Rebuilds the list from nothing, so call it after each change to OwnedShapes; the entries are
// copies of the catalogue's shapes.
void PlayerPrefsDataObject::UpdateLockedShapes() {
    LockedShape.clear();
    for (const ShapeType& shape : DataManager::BaseData().ShapeTypesList) {
        if (!Holds(OwnedShapes, shape.Id)) LockedShape.push_back(shape);
    }
}

// The lists are replaced outright, so anything added to a list but not to its map is lost here.
// Saved objects are shared pointers, so list and map then refer to the same objects.
void PlayerPrefsDataObject::SyncListsFromMaps() {
    CollectionList = Collection.Values();
    AuctionConstructableObjectsList = AuctionConstructableObjects.Values();
    AuctionModelsDataList = AuctionModelsData.Values();
}

int PlayerPrefsDataObject::GetNextProductionObject() const {
    const BaseDataObject& data = DataManager::BaseData();
    if (GameManager::IsTutorial) {
        // TutorialLevel is an index into the tutorial list, so both ends are checked before the
        // cast to an unsigned type.
        if (TutorialLevel >= 0 && TutorialLevel < static_cast<int>(data.TutorialModelsIds.size())) {
            return data.TutorialModelsIds[static_cast<std::size_t>(TutorialLevel)];
        }
        // The content check rules this out; carry on with the ordinary choice.
        LogSystem::Log("No tutorial object for tutorial level " + std::to_string(TutorialLevel),
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    }

    // The smallest Id among the makeable objects not yet collected.
    std::optional<int> best;
    // The whole list is scanned because nothing here relies on it being sorted by Id. With 7, 3
    // and 9 makeable and 3 collected, the answer is 7.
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

// Collected objects are included, which is what lets GetNextProductionObject repeat one once the
// collection has everything makeable.
std::vector<int> PlayerPrefsDataObject::AvailableConstructableObjects() const {
    std::vector<int> ids;
    for (const auto& object : DataManager::BaseData().ConstructableObjectsList) {
        if (object && CanMake(*object, OwnedShapes)) ids.push_back(object->Id);
    }
    return ids;
}
