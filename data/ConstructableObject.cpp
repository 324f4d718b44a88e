// Copying, rebuilding, storing and showing finished objects.
#include "data/ConstructableObject.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "platform/HtmlColor.h"

namespace {

// Converts finished glass objects between their full form and the form kept in the player's data,
// and passes them to an installed builder for display. A saved copy is shown by cloning the
// catalogue object of the same Id and laying the player's values over it, while a full object goes
// to the builder as it is. Storing runs through ForSave, which refills the inherited parts list
// before the object enters one of the player's maps. The builder is a single function shared by
// the whole process and has to be installed before models are created.
ConstructableModelBuilder& ModelBuilder() {
    static ConstructableModelBuilder builder;
    return builder;
}

// Both CreateModel versions end here, so an object that could not be rebuilt and a builder that is
// not installed give the same null.
GameObject* BuildModel(std::shared_ptr<const ConstructableObject> object) {
    const ConstructableModelBuilder& builder = ModelBuilder();
    if (!object || !builder) return nullptr;
    return builder(std::move(object));
}

}  // namespace

void SetConstructableModelBuilder(ConstructableModelBuilder builder) {
    ModelBuilder() = std::move(builder);
}

// --- parts ---------------------------------------------------------------------------------

std::shared_ptr<ConstructableObjectParts> ConstructableObjectPartsForSave::Clone() const {
    // Type, IsRoot and the pivot fields keep their defaults, because the saved record has no
    // values for them.
    auto part = std::make_shared<ConstructableObjectParts>();
    part->Id = Id;
    part->ColorId = ColorId;
    part->Size = Size;
    part->PatternId = PatternId;
    part->Model = Model;
    part->ColorType = ColorType;
    return part;
}

std::shared_ptr<ConstructableObjectParts> ConstructableObjectParts::Clone() const {
    return std::make_shared<ConstructableObjectParts>(*this);
}

ConstructableObjectParts& ConstructableObjectParts::UpdateColor() {
    HtmlColor::TryParseHtmlString(HTMLPivotColor, PivotColor);
    return *this;
}

// --- saved objects -------------------------------------------------------------------------

int ConstructableObjectForSave::PatternId() const {
    // A null first part counts as no parts. The method is not virtual, so a call through the saved
    // type reads the saved list even when the object is a full one.
    return Parts.empty() || !Parts.front() ? 0 : Parts.front()->PatternId;
}

// The raw pointer stays owned by the catalogue's map; callers must not delete it.
const ConstructableObject* ConstructableObjectForSave::StaticObject() const {
    const auto* found = DataManager::BaseData().ConstructableObjects.Find(Id);
    return found ? found->get() : nullptr;
}

GameObject* ConstructableObjectForSave::CreateModel() const {
    return BuildModel(GetConstructableObject());
}

std::shared_ptr<ConstructableObject> ConstructableObjectForSave::GetConstructableObject() const {
    const ConstructableObject* source = StaticObject();
    if (!source) {
        LogSystem::Log("No finished object " + std::to_string(Id) +
                           " in the catalogue; the saved copy cannot be shown.",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return nullptr;
    }
    // The clone comes first because the values written below would otherwise change the
    // catalogue's own object.
    std::shared_ptr<ConstructableObject> object = source->Clone();
    object->StandId = StandId;
    // A save from another catalogue version may differ in part count: the common parts take
    // the player's values, the rest keep the catalogue's.
    if (Parts.size() != object->Parts.size()) {
        LogSystem::Log("Saved finished object " + std::to_string(Id) + " has " +
                           std::to_string(Parts.size()) + " parts, the catalogue " +
                           std::to_string(object->Parts.size()) + ".",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    }
    // With 3 saved parts and 4 in the catalogue, parts 0 to 2 are overlaid and the fourth stays as
    // it is.
    const std::size_t common = std::min(Parts.size(), object->Parts.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!Parts[i]) continue;
        // Clone leaves null parts out, so there is a record behind this pointer.
        ConstructableObjectParts& part = *object->Parts[i];
        part.ColorId = Parts[i]->ColorId;
        part.PatternId = Parts[i]->PatternId;
        part.Size = Parts[i]->Size;
    }
    return object;
}

std::shared_ptr<ConstructableObjectForSave> ConstructableObjectForSave::Clone() const {
    auto copy = std::make_shared<ConstructableObjectForSave>();
    copy->Id = Id;
    copy->StandId = StandId;
    // Kept as well, so a copy of a shelf's object still names its sale tier.
    copy->AuctionTierId = AuctionTierId;
    copy->Parts.reserve(Parts.size());
    for (const auto& part : Parts) {
        // Null parts are dropped, so the copy can have fewer parts than its source.
        if (part) copy->Parts.push_back(part->ConstructableObjectPartsForSave::Clone());
    }
    return copy;
}

// --- full objects --------------------------------------------------------------------------

int ConstructableObject::PatternId() const {
    return Parts.empty() || !Parts.front() ? 0 : Parts.front()->PatternId;
}

GameObject* ConstructableObject::CreateModel() const {
    // The builder may keep the object; share this one when it is shared, else a copy.
    std::shared_ptr<const ConstructableObjectForSave> self = weak_from_this().lock();
    // The lock returns a pointer to this very object, which is what makes the static cast to the
    // full type valid.
    if (self) return BuildModel(std::static_pointer_cast<const ConstructableObject>(self));
    return BuildModel(Clone());
}

std::shared_ptr<ConstructableObject> ConstructableObject::Clone() const {
    auto copy = std::make_shared<ConstructableObject>();
    copy->Id = Id;
    copy->StandId = StandId;
    copy->Reward = Reward;
    copy->PublicName = PublicName;
    copy->AuctionTierId = AuctionTierId;
    copy->Parts.reserve(Parts.size());
    for (const auto& part : Parts) {
        // The list's element type selects the full part's Clone, which keeps Type, IsRoot and the
        // pivot fields that the saved part's version would lose.
        if (part) copy->Parts.push_back(part->Clone());
    }
    return copy;
}

std::shared_ptr<ConstructableObjectForSave> ConstructableObject::ForSave() {
    // This copies pointers, not parts, so both lists share the same records and a later change to
    // a part shows in both. Assigning replaces what an earlier store left, so storing twice does
    // not double the list.
    ConstructableObjectForSave::Parts.assign(Parts.begin(), Parts.end());
    std::shared_ptr<ConstructableObjectForSave> self = weak_from_this().lock();
    // The player's map then holds this same object, and changes made to it after storing reach the
    // stored entry too.
    if (self) return self;
    // Not shared (a record on the stack): store a copy of the saved form.
    auto copy = std::make_shared<ConstructableObjectForSave>(
        static_cast<const ConstructableObjectForSave&>(*this));
    return copy;
}

void ConstructableObject::SaveModelToCollection() {
    DataManager::PlayerData().Collection.Set(Id, ForSave());
    DataManager::SavePlayerPrefs();
}

void ConstructableObject::SaveModelToAuction() {
    // The object goes into the map before the save call, so that the save can include it.
    PutModelOnAuction();
    DataManager::SavePlayerPrefs();
}

void ConstructableObject::PutModelOnAuction() {
    DataManager::PlayerData().AuctionConstructableObjects.Set(Id, ForSave());
}
