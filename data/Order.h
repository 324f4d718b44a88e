// An order kind of the catalogue (regular, special, auction, special offer): its price rule and
// the customer figures that bring it to the counter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/SharedTypes.h"
#include "data/CatalogueRecords.h"
#include "data/ResourceJson.h"

class Animator;
class GameObject;
class Transform;

class Order {
public:
    using OrderType = ::OrderType;

    std::string Name;
    int AppearChance = 0;  // read, unused: the remote chances decide the kind
    float PriceRatio = 0.f;
    int FixedPrice = 0;
    OrderType Type = OrderType::RegularOrder;
    std::vector<std::shared_ptr<CharacterData>> CharacterPoint1;
    std::vector<std::shared_ptr<CharacterData>> CharacterPoint2;

    // The two figures at the counter, or null. Set by InstantiateRandomCharacter.
    Animator* Character1() const;
    Animator* Character2() const;

    // Shows a random first figure under `point1` and, when the order has second figures, a
    // random different one under `point2`.
    void InstantiateRandomCharacter(Transform* point1, Transform* point2);
    // Auction only: the second figure (the winning bidder) takes the first place.
    void AcceptOrder();
    // Removes the figures, except an auction's first one.
    void CancelOrder();
    void ClearOrder();
    // Fires "Reward" on the first figure.
    void Complete();
    void HideCharacters();

    // Prices of the order now offered, for the player's CurrentProductionObject, in whole money.
    static float CalculateRegularPrice();
    static float CalculateSpecialOrderPrice();
    static float CalculateAuctionPrice();
    static float CalculateSpecialOfferPrice();

    GW_JSON_FIELDS(Order, Name, AppearChance, PriceRatio, FixedPrice, Type, CharacterPoint1,
                   CharacterPoint2)

private:
    // Figures are scene objects destroyed by others too (a restart clears the counter), so the
    // order remembers them by instance id and looks them up when needed.
    int _character1Id = 0;
    int _character2Id = 0;
};
