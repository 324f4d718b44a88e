// The element records' operations: tiers, colours, pattern textures and shop tiles.
#include "data/BaseElementTypes.h"

#include <utility>

#include "data/DataManager.h"
#include "platform/HtmlColor.h"
#include "platform/Texture.h"

namespace {

ShopTileBuilder& TileBuilder() {
    static ShopTileBuilder builder;
    return builder;
}

}  // namespace

void SetShopTileBuilder(ShopTileBuilder builder) {
    TileBuilder() = std::move(builder);
}

template <ElementType Kind>
std::shared_ptr<TierType> BaseElement<Kind>::GetTier() const {
    return DataManager::BaseData().FindTier(Tier, Kind);
}

template <ElementType Kind>
GameObject* BaseElement<Kind>::CreateModelForUI() const {
    const ShopTileBuilder& builder = TileBuilder();
    return builder ? builder(*this) : nullptr;
}

template class BaseElement<ElementType::Shape>;
template class BaseElement<ElementType::Color>;
template class BaseElement<ElementType::Stand>;
template class BaseElement<ElementType::Pattern>;

ColorType& ColorType::UpdateColor() {
    HtmlColor::TryParseHtmlString(HTMLColor, Color);
    return *this;
}

PatternType& PatternType::UpdateColor() {
    HtmlColor::TryParseHtmlString(HTMLColor, Color);
    return *this;
}

PatternType& PatternType::LoadPattern() {
    // Textures are registered by the game's content before the catalogue loads; a missing one
    // is logged by the registry and leaves the pattern untextured.
    PatternTexture = Texture::Find(PatternName);
    return *this;
}
