// Finished-object records (clones, saved copies, the collection) and orders (prices and the
// customer figures at the counter).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/World.h"

namespace {

using DataTest::DataFixture;

// Runs its tests on a started hub, so the catalogue and the player record are both loaded from the
// test content. Tests take a clone from the catalogue, save it into the player's collection or
// auction list, then read it back from there or from the saved JSON. Other tests go the opposite
// way and build a full object from a bare saved copy.
class FinishedObjects : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_TRUE(DataManager::Start());
    }

    // The Id must be in the test catalogue, because the result of Find is dereferenced unchecked.
    // The caller gets a copy of its own that it may change freely.
    static std::shared_ptr<ConstructableObject> CloneOf(int id) {
        return DataManager::BaseData().ConstructableObjects.Find(id)->get()->Clone();
    }
};

// Clone has to copy the parts themselves and not just the pointers to them. Each value written
// here differs from the catalogue's (colour 2 against 1, size 0.7 against 0, stand 1 against 0),
// so a shared part would show up at once.
TEST_F(FinishedObjects, ChangingACloneLeavesTheCatalogueAlone) {
    auto clone = CloneOf(1);
    clone->Parts[0]->ColorId = 2;
    clone->Parts[1]->Size = 0.7f;
    clone->StandId = 1;
    const ConstructableObject& catalogue = **DataManager::BaseData().ConstructableObjects.Find(1);
    EXPECT_EQ(catalogue.Parts[0]->ColorId, 1);
    EXPECT_FLOAT_EQ(catalogue.Parts[1]->Size, 0.f);
    EXPECT_EQ(catalogue.StandId, 0);
    EXPECT_EQ(clone->AuctionTierId, 1);
    EXPECT_EQ(clone->PublicName, "Bottle");
    // The qualified name reaches the base class's own Parts list, which the derived class hides
    // with a list of full parts. A clone fills only the derived list.
    EXPECT_TRUE(clone->ConstructableObjectForSave::Parts.empty());
}

TEST_F(FinishedObjects, MakingACollectedObjectAgainReplacesTheStoredCopy) {
    auto first = CloneOf(3);
    first->SaveModelToCollection();
    auto second = CloneOf(3);
    // Only the second clone gets this size, so reading 0.3 back proves that the later save won.
    second->Parts[0]->Size = 0.3f;
    second->SaveModelToCollection();
    const auto& collection = DataManager::PlayerData().Collection;
    // The collection is keyed by object Id: two saves of object 3 leave one entry. The size is
    // asserted first because the next line dereferences what Find returns.
    ASSERT_EQ(collection.Size(), 1u);
    EXPECT_FLOAT_EQ((*collection.Find(3))->Parts[0]->Size, 0.3f);
}

TEST_F(FinishedObjects, SavedTextHoldsOnlyTheSavedKeys) {
    auto made = CloneOf(1);
    made->SaveModelToCollection();
    // The ordered JSON type keeps the keys as they stand in the text, so the comparisons below
    // check the order of the keys as well as their names.
    const auto record = nlohmann::ordered_json::parse(DataManager::PlayerPrefsJson());
    const auto& item = record["CollectionList"][0];
    std::vector<std::string> keys;
    for (const auto& entry : item.items()) keys.push_back(entry.key());
    // Catalogue-only fields such as PublicName must stay out of the save. A field newly added to
    // the saved types makes this list or the one for parts fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"Id", "Parts", "StandId", "AuctionTierId"}));
    std::vector<std::string> partKeys;
    for (const auto& entry : item["Parts"][0].items()) partKeys.push_back(entry.key());
    EXPECT_EQ(partKeys, (std::vector<std::string>{"Id", "ColorId", "Size", "PatternId"}));
}

// A rebuild joins two sources: stand, colour, pattern and size come from the saved copy, while
// type, root flag, pivot colour, model and sale tier come from the catalogue.
TEST_F(FinishedObjects, RebuiltCopyShowsThePlayersChoicesOnTheCataloguesParts) {
    ConstructableObjectForSave saved;
    saved.Id = 1;
    saved.StandId = 1;
    // Each tuple is colour, pattern, size. The parts get no Id here, and still the first tuple
    // must land on Parts[0] and the second on Parts[1]. The negative size must come through
    // unchanged.
    for (auto [color, pattern, size] : {std::tuple{2, 2, 0.4f}, std::tuple{3, 0, -0.1f}}) {
        auto part = std::make_shared<ConstructableObjectPartsForSave>();
        part->ColorId = color;
        part->PatternId = pattern;
        part->Size = size;
        saved.Parts.push_back(part);
    }
    const auto rebuilt = saved.GetConstructableObject();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->StandId, 1);
    EXPECT_EQ(rebuilt->AuctionTierId, 1);  // the catalogue's
    EXPECT_EQ(rebuilt->Parts[1]->ColorId, 3);
    EXPECT_EQ(rebuilt->Parts[0]->PatternId, 2);
    EXPECT_FLOAT_EQ(rebuilt->Parts[1]->Size, -0.1f);
    EXPECT_EQ(rebuilt->Parts[1]->Type, 1);
    EXPECT_TRUE(rebuilt->Parts[0]->IsRoot);
    EXPECT_EQ(rebuilt->Parts[1]->HTMLPivotColor, "#00FF00");
    EXPECT_EQ(rebuilt->Parts[1]->Model.PrefabName, "Models/Neck");
}

// An Id that the catalogue lacks, as after content was removed, gives null from both calls, so
// callers have to check. The error names the Id.
TEST_F(FinishedObjects, SavedCopyOfAnUnknownObjectRebuildsToNothing) {
    ConstructableObjectForSave saved;
    saved.Id = 404;
    EXPECT_EQ(saved.GetConstructableObject(), nullptr);
    EXPECT_EQ(saved.CreateModel(), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "404"));
}

TEST_F(FinishedObjects, SavedCloneKeepsItsSaleTierAndOnlySavedPartFields) {
    auto made = CloneOf(7);
    made->SaveModelToAuction();
    // This clones the stored saved copy, not the catalogue object, so only what the save kept can
    // appear in the result.
    const auto copy = (*DataManager::PlayerData().AuctionConstructableObjects.Find(7))->Clone();
    EXPECT_EQ(copy->Id, 7);
    EXPECT_EQ(copy->AuctionTierId, 0);
    ASSERT_EQ(copy->Parts.size(), 1u);
    // The cast gives access to a field that exists only on full parts. The colour survived the
    // save, while the pivot colour is empty because saved parts do not carry it.
    const auto* part = static_cast<const ConstructableObjectParts*>(copy->Parts[0].get());
    EXPECT_EQ(part->ColorId, 2);
    EXPECT_EQ(part->HTMLPivotColor, "");
}

// --- orders --------------------------------------------------------------------------------

class Orders : public FinishedObjects {
protected:
    // Puts one figure template per customer name in the registry and makes the two places where
    // figures stand. Every figure needs an animator with the Reward trigger, which the completion
    // test reads.
    void SetUp() override {
        FinishedObjects::SetUp();
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
            Templates::Register(std::string("Character/") + name, [](GameObject& root) {
                auto controller = std::make_shared<AnimatorController>("Customer");
                controller->AddTrigger("Reward");
                root.AddComponent<Animator>(controller);
            });
        }
        Point1 = &_world->CreateGameObject("Point1");
        Point2 = &_world->CreateGameObject("Point2");
    }
    // The templates are registered outside the world, so they have to be removed by name. The
    // world and its figures go next, before the base class resets the hub.
    void TearDown() override {
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
            Templates::Unregister(std::string("Character/") + name);
        }
        _world.reset();
        FinishedObjects::TearDown();
    }

    // Returns the order held by the hub itself, not a copy. The tests use index 0 as a regular
    // order and index 2 as an auction.
    Order& OrderAt(std::size_t i) { return *DataManager::BaseData().Orders[i]; }
    static std::vector<std::string> Names(const Transform& point) {
        std::vector<std::string> names;
        for (const Transform* child : point.Children()) {
            // A figure can be marked destroyed while the point still lists it as a child; such a
            // figure counts as gone.
            if (!child->gameObject().IsDestroyed()) names.push_back(child->gameObject().Name());
        }
        return names;
    }

    std::unique_ptr<World> _world = std::make_unique<World>();
    GameObject* Point1 = nullptr;
    GameObject* Point2 = nullptr;
};

TEST_F(Orders, PricesValueTheCatalogueObjectToMake) {
    // Object 1: colours 1 and 0 (tier 0, 2 each), stand 0 (3), pattern 1 (1): 8.
    DataManager::PlayerData().CurrentProductionObject = 1;
    EXPECT_FLOAT_EQ(Order::CalculateRegularPrice(), 8.f);
    // From the regular price of 8, a special order doubles it to 16 and an auction takes one and a
    // half times, 12.
    EXPECT_FLOAT_EQ(Order::CalculateSpecialOrderPrice(), 16.f);
    EXPECT_FLOAT_EQ(Order::CalculateAuctionPrice(), 12.f);
    EXPECT_FLOAT_EQ(Order::CalculateSpecialOfferPrice(), 250.f);
}

TEST_F(Orders, AuctionPriceIsRoundedDown) {
    // Object 7: colour 2 (5), stand 1 (6), pattern 2 (4) = 15 -> 22.5 -> 22.
    DataManager::PlayerData().CurrentProductionObject = 7;
    EXPECT_FLOAT_EQ(Order::CalculateAuctionPrice(), 22.f);
    DataManager::PlayerData().CurrentProductionObject = 404;
    // An object that is not in the catalogue is priced at 0 instead of failing.
    EXPECT_FLOAT_EQ(Order::CalculateRegularPrice(), 0.f);
}

TEST_F(Orders, SecondCustomerDiffersFromTheFirst) {
    // The source returns the lowest index for every draw. Two draws from the same list would give
    // Ann twice, so Bob at the second place shows that the first customer is not repeated.
    Random::SetIntSource([](int from, int) { return from; });
    Order& auction = OrderAt(2);
    auction.InstantiateRandomCharacter(&Point1->transform(), &Point2->transform());
    EXPECT_EQ(Names(Point1->transform()), (std::vector<std::string>{"Character/Ann"}));
    EXPECT_EQ(Names(Point2->transform()), (std::vector<std::string>{"Character/Bob"}));
    EXPECT_NE(auction.Character1(), nullptr);
    EXPECT_NE(auction.Character2(), nullptr);
}

TEST_F(Orders, AcceptingAnAuctionLeavesTheSecondFigureAtTheFirstPlace) {
    Order& auction = OrderAt(2);
    auction.InstantiateRandomCharacter(&Point1->transform(), &Point2->transform());
    // Kept from before the accept, to show that the same figure becomes the first one and no new
    // figure is made in its place.
    Animator* bidder = auction.Character2();
    auction.AcceptOrder();
    // One frame runs first, so the places are checked as they stand after the change has settled.
    _world->Tick(0.033f);
    EXPECT_EQ(Names(Point1->transform()), (std::vector<std::string>{"Character/Bob"}));
    EXPECT_TRUE(Names(Point2->transform()).empty());
    EXPECT_EQ(auction.Character1(), bidder);
    EXPECT_EQ(auction.Character2(), nullptr);
}

// In contrast to a regular order, a cancelled auction keeps a figure at the first place.
TEST_F(Orders, CancellingAnAuctionRemovesOnlyTheSecondFigure) {
    Order& auction = OrderAt(2);
    auction.InstantiateRandomCharacter(&Point1->transform(), &Point2->transform());
    auction.CancelOrder();
    _world->Tick(0.033f);
    EXPECT_EQ(Names(Point1->transform()).size(), 1u);
    EXPECT_TRUE(Names(Point2->transform()).empty());
}

TEST_F(Orders, CancellingARegularOrderRemovesItsFigure) {
    Order& regular = OrderAt(0);
    regular.InstantiateRandomCharacter(&Point1->transform(), &Point2->transform());
    EXPECT_EQ(Names(Point2->transform()).size(), 0u);  // no second place for a regular order
    regular.CancelOrder();
    _world->Tick(0.033f);
    EXPECT_TRUE(Names(Point1->transform()).empty());
    // The order forgets its figure on cancelling, which is why the Complete call below has nothing
    // to act on.
    EXPECT_EQ(regular.Character1(), nullptr);
    regular.Complete();  // nothing left to reward: no effect, no crash
}

TEST_F(Orders, CompletingFiresTheRewardTriggerOnTheFirstFigure) {
    Order& regular = OrderAt(0);
    regular.InstantiateRandomCharacter(&Point1->transform(), &Point2->transform());
    Animator* figure = regular.Character1();
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->GetBool("Reward"));
    regular.Complete();
    // No frame runs between Complete and this check, so the trigger is read just as Complete set
    // it.
    EXPECT_TRUE(figure->GetBool("Reward"));
    regular.HideCharacters();
    // Hiding deactivates the figure without destroying it, so the pointer can still be used here.
    EXPECT_FALSE(figure->gameObject().ActiveSelf());
}

}  // namespace
