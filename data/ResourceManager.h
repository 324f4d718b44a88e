// The money ledger: the player's balances, a pending balance (the transaction) that can be
// committed or dropped, and an UpdateResource event for every change. Balances are never
// negative and additions saturate at the largest 32-bit value.
//
// The flag `transaction` picks the pending balance (true) or the main balance (false).
// Purchases debit the main balance without clamping and check the result; rewards credit it.
#pragma once

#include <vector>

#include "core/events/SharedTypes.h"
#include "data/OrderedMap.h"
#include "platform/Math.h"

class ResourceManager {
public:
    using ResourceType = ::ResourceType;
    using Amount = ::ResourceAmount;

    static constexpr int StartingMoney = 300;

    ResourceManager() = delete;

    // Builds both maps from the player record (announcing each saved balance); a record
    // without money gets the starting money, silently. A second entry of one kind is logged
    // and its first value kept.
    static void Init();
    // Whether Init has run since the last Reset.
    static bool IsInitialized() { return _initialized; }
    // Forgets both maps (a new data hub, or tests).
    static void Reset();

    // The main balances for the save, in the map's order (initialises first when needed).
    static std::vector<Amount> GetResourceForSave();

    // The balance of `type`; 0 when absent.
    static int HasResourceByType(ResourceType type, bool transaction);
    // The balance of `type` is at least `count`; false before Init.
    static bool HasResourceByType(ResourceType type, int count, bool transaction);
    static bool HasResourceByType(const Amount& resource, bool transaction);

    static void AddResourceByType(ResourceType type, int count, bool transaction);
    static void AddResourceByType(const Amount& resource, bool transaction);

    // Debits `count`. Without `clamp`, a balance that is too small is left alone and false
    // returned, with no event. With `clamp`, the balance drops to at most 0 and the answer is
    // whether it was enough.
    static bool SpendResourceByType(ResourceType type, int count, bool clamp, bool transaction);
    static bool SpendResourceByType(const Amount& resource, bool clamp, bool transaction);

    // Adds each pending balance to the main one, then empties the pending map.
    static void CompleteTransaction();
    // Drops the pending balances.
    static void DiscardTransaction();

    // `resource.Type` with a count drawn uniformly from randomCount.x (inclusive) to
    // randomCount.y (exclusive).
    static Amount GetRandomCountResource(const Amount& resource, glm::ivec2 randomCount);

private:
    using Balances = OrderedMap<ResourceType, int>;

    static void Announce(ResourceType type, int count, bool transaction, bool isAdd);

    static inline Balances _resources;
    static inline Balances _resourcesTransaction;
    static inline bool _initialized = false;
};
