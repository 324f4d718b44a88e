// The customer figures of an order and the prices of the order kinds.
#include "data/Order.h"

#include <cmath>
#include <string>

#include "core/GameUtils.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/UtillsRewards.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/World.h"

namespace {

// The figure still in the scene under `id`, or null (destroyed by a restart, never shown).
GameObject* LiveFigure(int id) {
    // Id 0 means no figure. Orders keep ids and look them up on each use, so a figure the scene
    // has destroyed gives null instead of a dangling pointer.
    if (id == 0 || !World::HasCurrent()) return nullptr;
    GameObject* figure = World::Current().FindByInstanceId(id);
    return figure && !figure->IsDestroyed() ? figure : nullptr;
}

Animator* ControllerOf(int id) {
    GameObject* figure = LiveFigure(id);
    return figure ? figure->GetComponentInChildren<Animator>(true) : nullptr;
}

int ShowFigure(const CharacterData& figure, Transform* point) {
    GameObject* shown = Templates::Instantiate("Character/" + figure.PrefabName, point);
    // A failed instantiation becomes id 0, which LiveFigure reads as no figure.
    return shown ? shown->InstanceId() : 0;
}

void DestroyFigure(int& id) {
    if (GameObject* figure = LiveFigure(id)) World::Current().Destroy(*figure);
    // Cleared even when the figure was already gone, so a second call does nothing.
    id = 0;
}

// The catalogue object the player makes next, or null.
const ConstructableObject* CurrentObject() {
    const int id = DataManager::PlayerData().CurrentProductionObject;
    const auto* object = DataManager::BaseData().ConstructableObjects.Find(id);
    // The entry may be missing or hold a null pointer; either way the price methods turn the null
    // result into 0.
    if (!object || !*object) {
        LogSystem::Log("No finished object " + std::to_string(id) + " to price",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return nullptr;
    }
    return object->get();
}

// The price ratio of the order kind at `position`, 0 when the catalogue lacks it.
float PriceRatioAt(std::size_t position) {
    const auto& orders = DataManager::BaseData().Orders;
    return position < orders.size() && orders[position] ? orders[position]->PriceRatio : 0.f;
}

}  // namespace

Animator* Order::Character1() const {
    return ControllerOf(_character1Id);
}
Animator* Order::Character2() const {
    return ControllerOf(_character2Id);
}

void Order::InstantiateRandomCharacter(Transform* point1, Transform* point2) {
    const std::shared_ptr<CharacterData>* first = GameUtils::SelectRandomElement(CharacterPoint1);
    if (!first || !*first) return;
    _character1Id = ShowFigure(**first, point1);

    if (CharacterPoint2.empty()) return;
    // The second figure must differ from the first by PrefabName. With A in first place and A and
    // B on offer, only B is left to draw; if nothing is left, the second place gets no new figure.
    std::vector<std::shared_ptr<CharacterData>> others;
    for (const auto& figure : CharacterPoint2) {
        if (figure && figure->PrefabName != (*first)->PrefabName) others.push_back(figure);
    }
    if (const auto* second = GameUtils::SelectRandomElement(others)) {
        _character2Id = ShowFigure(**second, point2);
    }
}

void Order::AcceptOrder() {
    if (Type != OrderType::Auction) return;
    GameObject* first = LiveFigure(_character1Id);
    GameObject* second = LiveFigure(_character2Id);
    // Both figures must still be live, since the second takes over the parent of the first before
    // the first is destroyed.
    if (!first || !second) return;
    // The winning bidder takes the first place.
    second->transform().SetParent(first->transform().Parent(), false);
    second->transform().SetLocalPosition(Vector3(0.f));
    World::Current().Destroy(*first);
    // Moving the id makes Character1, Complete and ClearOrder act on the winner; zeroing the
    // second id keeps a later CancelOrder from destroying that same figure.
    _character1Id = _character2Id;
    _character2Id = 0;
}

void Order::CancelOrder() {
    // An auction keeps its first figure here, and ClearOrder removes it.
    if (Type != OrderType::Auction) DestroyFigure(_character1Id);
    DestroyFigure(_character2Id);
}

void Order::ClearOrder() {
    DestroyFigure(_character1Id);
}

void Order::Complete() {
    if (Animator* controller = Character1()) controller->SetTrigger("Reward");
}

void Order::HideCharacters() {
    // Figures are only deactivated and their ids kept, so they can still be destroyed later.
    if (GameObject* first = LiveFigure(_character1Id)) first->SetActive(false);
    if (GameObject* second = LiveFigure(_character2Id)) second->SetActive(false);
}

float Order::CalculateRegularPrice() {
    const ConstructableObject* object = CurrentObject();
    return object ? std::floor(Utills::CalculateReward(*object)) : 0.f;
}

float Order::CalculateSpecialOrderPrice() {
    const ConstructableObject* object = CurrentObject();
    // The ratio is applied before rounding down: a reward of 10.8 at ratio 1.5 gives 16.2, so 16,
    // where rounding first would give 15.
    return object ? std::floor(Utills::CalculateReward(*object) * PriceRatioAt(1)) : 0.f;
}

float Order::CalculateAuctionPrice() {
    const ConstructableObject* object = CurrentObject();
    return object ? std::floor(Utills::CalculateReward(*object) * PriceRatioAt(2)) : 0.f;
}

float Order::CalculateSpecialOfferPrice() {
    const auto& orders = DataManager::BaseData().Orders;
    // This price is fixed in the catalogue and needs no current object; a missing fourth entry
    // gives 0.
    return orders.size() > 3 && orders[3] ? static_cast<float>(orders[3]->FixedPrice) : 0.f;
}
