// Finished glass objects: the saved form (what the collection and the auction shelves keep in
// the save) and the full form (the catalogue's objects and the one being produced).
//
//   ConstructableObjectPartsForSave  <- ConstructableObjectParts      (one part)
//   ConstructableObjectForSave       <- ConstructableObject           (the whole object)
//
// A full object carries its own list of full parts, also named Parts, which hides the saved
// list it inherits; that saved list is filled only when the object is stored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseElementTypes.h"
#include "data/CatalogueRecords.h"
#include "data/ResourceJson.h"
#include "platform/Math.h"

class GameObject;
class ConstructableObject;
class ConstructableObjectParts;

// The saved fields of a part: its model, colour, blow size and pattern.
class ConstructableObjectPartsForSave {
public:
    int Id = 0;        // the part's model (a key of BaseData.Models)
    int ColorId = 0;   // a colour Id
    float Size = 0.f;  // blow size reached, signed; 0 is the ideal
    int PatternId = 0;
    // Copies of the catalogue's records, filled when the catalogue is read; never saved.
    ::ModelType Model;
    ::ColorType ColorType;

    // A new full part with only the saved fields and the catalogue fields set.
    std::shared_ptr<ConstructableObjectParts> Clone() const;

    GW_JSON_FIELDS(ConstructableObjectPartsForSave, Id, ColorId, Size, PatternId)
};

// A part as the catalogue describes it: its shape, whether it carries the others, and the
// vertex colour of its pivot in the model.
class ConstructableObjectParts : public ConstructableObjectPartsForSave {
public:
    int Type = 0;  // the shape Id
    bool IsRoot = false;
    std::string HTMLPivotColor;
    Color PivotColor{0.f, 0.f, 0.f, 0.f};

    // A copy with every field of both part records.
    std::shared_ptr<ConstructableObjectParts> Clone() const;
    // Parses HTMLPivotColor into PivotColor.
    ConstructableObjectParts& UpdateColor();

    GW_JSON_FIELDS(ConstructableObjectParts, Id, ColorId, Size, PatternId, Type, IsRoot,
                   HTMLPivotColor)
};

// A finished object as saved: which catalogue object it copies and what the player made of it.
class ConstructableObjectForSave : public std::enable_shared_from_this<ConstructableObjectForSave> {
public:
    int Id = 0;  // the catalogue object this is a copy of
    std::vector<std::shared_ptr<ConstructableObjectPartsForSave>> Parts;
    int StandId = 0;
    int AuctionTierId = 0;

    ConstructableObjectForSave() = default;
    ConstructableObjectForSave(const ConstructableObjectForSave& other) = default;
    ConstructableObjectForSave& operator=(const ConstructableObjectForSave& other) = default;
    virtual ~ConstructableObjectForSave() = default;

    // The object's pattern: the first saved part's; 0 without parts.
    int PatternId() const;
    // The catalogue object with the same Id; null when the catalogue has none.
    virtual const ConstructableObject* StaticObject() const;
    // The displayable model of this saved copy (see SetConstructableModelBuilder).
    virtual GameObject* CreateModel() const;

    // A full object rebuilt from the catalogue and this copy: the catalogue's models, shapes,
    // pivots and auction tier with this copy's colours, sizes, patterns and stand. Null, with
    // a logged error, when the catalogue has no object of this Id.
    std::shared_ptr<ConstructableObject> GetConstructableObject() const;
    // A copy (Id, StandId, AuctionTierId and a copy of each saved part).
    std::shared_ptr<ConstructableObjectForSave> Clone() const;

    GW_JSON_FIELDS(ConstructableObjectForSave, Id, Parts, StandId, AuctionTierId)
};

// A finished object in full.
class ConstructableObject : public ConstructableObjectForSave {
public:
    std::vector<std::shared_ptr<ConstructableObjectParts>> Parts;
    ResourceAmount Reward;
    std::string PublicName;

    // The first full part's pattern; 0 without parts.
    int PatternId() const;
    // The object itself.
    const ConstructableObject* StaticObject() const override { return this; }
    GameObject* CreateModel() const override;

    // A deep copy; its saved-parts list is left empty. Work on a catalogue object always starts
    // from such a clone, so the catalogue is never changed.
    std::shared_ptr<ConstructableObject> Clone() const;

    // Store this object in the player's collection (replacing an earlier copy of the same
    // catalogue object) or on the auction shelves, and save.
    void SaveModelToCollection();
    void SaveModelToAuction();
    // The same among the auction objects without saving: the free auction saves the object
    // together with its sale.
    void PutModelOnAuction();

    GW_JSON_FIELDS(ConstructableObject, Id, Parts, StandId, AuctionTierId, Reward, PublicName)

private:
    // The saved form that goes into the player's maps: this object with its full parts seen as
    // saved parts.
    std::shared_ptr<ConstructableObjectForSave> ForSave();
};

// Building the displayable model of a finished object belongs to the model assembly
// (production); it installs this builder at start-up. Without one CreateModel returns null.
// The builder receives the object to show: the full object itself, or a saved copy rebuilt by
// GetConstructableObject.
using ConstructableModelBuilder =
    std::function<GameObject*(std::shared_ptr<const ConstructableObject> object)>;
void SetConstructableModelBuilder(ConstructableModelBuilder builder);
