// The money ledger's arithmetic and its UpdateResource announcements.
#include "data/ResourceManager.h"

#include <limits>
#include <memory>
#include <string>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "platform/Random.h"

namespace {

// Keeps two maps of balances, main and pending, and announces their changes through GEMP. Init
// fills the main map from the player record, and credits and debits then work on whichever map the
// `transaction` flag picks. CompleteTransaction moves the pending sums into the main map through
// the ordinary credit path, while DiscardTransaction drops them. The player record is only read
// here; GetResourceForSave hands the main balances back for saving.
constexpr int MaxBalance = std::numeric_limits<int>::max();

// balance + count, stopping at the largest balance (count is never negative here).
int SaturatingAdd(int balance, int count) {
    // Compares by subtraction because the sum itself could overflow. With a balance of
    // 2,147,483,600 there is room for 47, so adding 100 gives the maximum.
    return MaxBalance - balance < count ? MaxBalance : balance + count;
}

}  // namespace

// `count` is the balance after the change, not the amount added or spent.
void ResourceManager::Announce(ResourceType type, int count, bool transaction, bool isAdd) {
    GEMP::Emit(Events::UpdateResource,
               std::make_shared<UpdateResource_Message>(type, count, transaction, isAdd));
}

void ResourceManager::Init() {
    _resources.Clear();
    _resourcesTransaction.Clear();
    // Set before the announcements below, so code they reach can ask for balances without
    // GetResourceForSave starting Init again.
    _initialized = true;
    for (const Amount& amount : DataManager::PlayerData().Resources) {
        if (_resources.Contains(amount.Type)) {
            LogSystem::Log(
                "The save holds two balances of resource " +
                    std::to_string(static_cast<int>(amount.Type)) + "; the first is kept.",
                LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
            continue;
        }
        // A hand-edited save may hold a negative balance; balances are never negative.
        const int count = amount.Count < 0 ? 0 : amount.Count;
        _resources.Set(amount.Type, count);
        Announce(amount.Type, count, false, false);
        Announce(amount.Type, 0, true, false);
    }
    // Tests for the entry, not its amount: a saved money balance of 0 stays 0 and does not earn
    // the starting money again.
    if (!_resources.Contains(ResourceType::MONEY))
        _resources.Set(ResourceType::MONEY, StartingMoney);
}

void ResourceManager::Reset() {
    _resources.Clear();
    _resourcesTransaction.Clear();
    _initialized = false;
}

std::vector<ResourceManager::Amount> ResourceManager::GetResourceForSave() {
    // Without this, a save made before Init would get an empty list and lose the player's
    // balances.
    if (!_initialized) Init();
    std::vector<Amount> amounts;
    amounts.reserve(_resources.Size());
    for (const auto& [type, count] : _resources) amounts.push_back(Amount{type, count});
    return amounts;
}

// Makes no check for Init, so before it the answer is simply 0.
int ResourceManager::HasResourceByType(ResourceType type, bool transaction) {
    const int* balance = (transaction ? _resourcesTransaction : _resources).Find(type);
    return balance ? *balance : 0;
}

bool ResourceManager::HasResourceByType(ResourceType type, int count, bool transaction) {
    // An empty map would otherwise satisfy a `count` of 0 before any balance is loaded.
    if (!_initialized) return false;
    return HasResourceByType(type, transaction) >= count;
}

bool ResourceManager::HasResourceByType(const Amount& resource, bool transaction) {
    return HasResourceByType(resource.Type, resource.Count, transaction);
}

void ResourceManager::AddResourceByType(ResourceType type, int count, bool transaction) {
    // A negative credit would be a debit that skips the purchase checks.
    if (count < 0) {
        LogSystem::Log("Ignored a negative credit of " + std::to_string(count),
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    if (!transaction) {
        int* balance = _resources.Find(type);
        const int result = balance ? SaturatingAdd(*balance, count) : count;
        _resources.Set(type, result);
        Announce(type, result, false, true);
        return;
    }
    int* pending = _resourcesTransaction.Find(type);
    // A first pending credit is taken as it is; joining the main balance later goes through
    // SaturatingAdd, so it cannot overflow there.
    int result = count;
    if (pending) {
        // The pending sum must fit beside the main balance it will join.
        const int main = HasResourceByType(type, false);
        result = MaxBalance - main < count ? MaxBalance : SaturatingAdd(*pending, count);
    }
    _resourcesTransaction.Set(type, result);
    Announce(type, result, true, true);
}

void ResourceManager::AddResourceByType(const Amount& resource, bool transaction) {
    AddResourceByType(resource.Type, resource.Count, transaction);
}

bool ResourceManager::SpendResourceByType(ResourceType type, int count, bool clamp,
                                          bool transaction) {
    if (count < 0) {
        LogSystem::Log("Ignored a negative spend of " + std::to_string(count),
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return false;
    }
    Balances& map = transaction ? _resourcesTransaction : _resources;
    int* balance = map.Find(type);
    const bool result = balance && *balance >= count;
    // The entry is created even if the debit is then refused, so a resource never held can appear
    // in the save with 0.
    if (!balance) balance = &map.Set(type, 0);
    // With a balance of 50 and a count of 80, an unclamped call stops here and leaves 50; a
    // clamped one goes on to 0 and still returns false.
    if (!clamp && !result) return false;
    *balance -= count;
    if (*balance < 0) *balance = 0;
    Announce(type, *balance, transaction, !transaction);
    return result;
}

bool ResourceManager::SpendResourceByType(const Amount& resource, bool clamp, bool transaction) {
    return SpendResourceByType(resource.Type, resource.Count, clamp, transaction);
}

void ResourceManager::CompleteTransaction() {
    // Take the pending entries first: the announcements may reach code that adds more.
    Balances pending = std::move(_resourcesTransaction);
    // A moved-from map has unspecified contents, so it is cleared before it is used again.
    _resourcesTransaction.Clear();
    for (const auto& [type, amount] : pending) {
        // With 300 in the main map and 200 pending, this announces 500 for the main balance, and
        // the next line announces 0 for the pending one.
        AddResourceByType(type, amount, false);
        Announce(type, 0, true, false);
    }
}

void ResourceManager::DiscardTransaction() {
    Balances pending = std::move(_resourcesTransaction);
    _resourcesTransaction.Clear();
    // The map is already empty when the zeros are announced; the main balances are not touched.
    for (const auto& entry : pending) Announce(entry.first, 0, true, false);
}

// Only the type of `resource` is used, its Count is ignored. A range of (10, 20) gives 10 to 19.
// No balance changes until the caller credits the result.
ResourceManager::Amount ResourceManager::GetRandomCountResource(const Amount& resource,
                                                                glm::ivec2 randomCount) {
    return Amount{resource.Type, Random::Range(randomCount.x, randomCount.y)};
}
