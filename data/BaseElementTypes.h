// The four kinds of shop element (shapes, colours, stands, patterns) and the two interfaces
// through which the shop and the element lists treat them alike.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/events/SharedTypes.h"
#include "data/ResourceJson.h"
#include "platform/Math.h"

class GameObject;
class Texture;
struct TierType;

// What every element answers, whatever its kind.
class IBaseElementType {
public:
    virtual ~IBaseElementType() = default;
    virtual int GetId() const = 0;
    virtual int GetTierId() const = 0;
    virtual ElementType GetElementType() const = 0;
    virtual bool IsDefault() const = 0;
    // The price tier of this element: BaseData.TierTypes[Tier][kind]; null when the catalogue
    // has none (the content check rules that out for the shipped document).
    virtual std::shared_ptr<TierType> GetTier() const = 0;
    virtual bool HideInStore() const = 0;
    virtual bool AD() const = 0;
};

// What the shop grid needs of an element.
class IShopType {
public:
    virtual ~IShopType() = default;
    // Builds this element's shop tile and returns it (null when no tile builder is installed).
    virtual GameObject* CreateModelForUI() const = 0;
    virtual bool HideInStore() const = 0;
    virtual bool AD() const = 0;
};

// Shop tiles are built by the shop's view code (the tile template and its fields live there).
// The shop installs this builder at start-up; the element records call it from
// CreateModelForUI with themselves.
using ShopTileBuilder = std::function<GameObject*(const IBaseElementType& element)>;
void SetShopTileBuilder(ShopTileBuilder builder);

// Common part of the four element records.
template <ElementType Kind>
class BaseElement : public IBaseElementType, public IShopType {
public:
    int Id = 0;
    int Tier = 0;
    bool Default = false;
    bool HiddenInStore = false;
    bool ADWatch = false;

    int GetId() const override { return Id; }
    int GetTierId() const override { return Tier; }
    ElementType GetElementType() const override { return Kind; }
    bool IsDefault() const override { return Default; }
    std::shared_ptr<TierType> GetTier() const override;
    bool HideInStore() const override { return HiddenInStore; }
    bool AD() const override { return ADWatch; }
    GameObject* CreateModelForUI() const override;
};

extern template class BaseElement<ElementType::Shape>;
extern template class BaseElement<ElementType::Color>;
extern template class BaseElement<ElementType::Stand>;
extern template class BaseElement<ElementType::Pattern>;

// A kind of glass part ("round body", "handle"); unlocked by stars after orders.
class ShapeType : public BaseElement<ElementType::Shape> {
public:
    int StarsToUnlock = 0;
    std::string TypeName;
    std::string PrefabName;  // the shape's model template
    ResourceAmount Cost;
    int FreeAuctionSaleTime = 0;

    GW_JSON_FIELDS(ShapeType, Id, Tier, StarsToUnlock, TypeName, PrefabName, Cost, Default,
                   HiddenInStore, ADWatch, FreeAuctionSaleTime)
};

// A glass colour.
class ColorType : public BaseElement<ElementType::Color> {
public:
    std::string PublicName;
    std::string HTMLColor;
    ::Color Color{0.f, 0.f, 0.f, 0.f};  // parsed from HTMLColor by UpdateColor
    ResourceAmount Cost;

    // Parses HTMLColor into Color; returns the record.
    ColorType& UpdateColor();

    GW_JSON_FIELDS(ColorType, Id, Tier, PublicName, HTMLColor, Cost, Default, HiddenInStore,
                   ADWatch)
};

// A surface pattern: a texture tinted with a colour.
class PatternType : public BaseElement<ElementType::Pattern> {
public:
    ::Color Color{0.f, 0.f, 0.f, 0.f};  // parsed from HTMLColor by UpdateColor
    std::string HTMLColor;
    std::string PatternName;                  // the texture's name in the game's resources
    std::shared_ptr<Texture> PatternTexture;  // loaded by LoadPattern; null when not registered

    PatternType& UpdateColor();
    // Loads the texture named PatternName into PatternTexture; returns the record.
    PatternType& LoadPattern();

    GW_JSON_FIELDS(PatternType, Id, Tier, HTMLColor, PatternName, Default, HiddenInStore, ADWatch)
};

// A stand the finished object sits on (a shared record: lists hold pointers to it).
class StandType : public BaseElement<ElementType::Stand> {
public:
    std::string PrefabName;
    std::string PublicName;

    GW_JSON_FIELDS(StandType, Id, Tier, PrefabName, PublicName, Default, HiddenInStore, ADWatch)
};
