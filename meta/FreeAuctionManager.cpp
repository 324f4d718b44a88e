// FreeAuctionManager: the auction model, shelf purchases, recording and paying sales, and the
// checks that keep one broken sale from costing the player the others.
#include "meta/FreeAuctionManager.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "core/Utills.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UtillsRewards.h"
#include "platform/Clock.h"
#include "production/ContentManager.h"

namespace {

void LogProblem(const std::string& text) {
    LogSystem::Log(text, LogSystem::LogImportance::veryImportant,
                   LogSystem::NotificationType::Error);
}

void SendAnalytics(AnalyticsType type, GAType gaType, int value) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, gaType, false, value, 0));
}

// A shelf exists when BaseShelfPrices has an entry at its id: with three prices, 0, 1 and 2 exist.
// I_BuyShelf relies on this test before it indexes the list, so the negative check must stay.
bool ShelfExists(int shelfId) {
    const auto& prices = DataManager::BaseData().BaseShelfPrices;
    return shelfId >= 0 && shelfId < static_cast<int>(prices.size());
}

}  // namespace

// --- read-outs -----------------------------------------------------------------------------

std::shared_ptr<AuctionTierType> FreeAuctionManager::CurrentAuctionTier() {
    const auto& tiers = DataManager::BaseData().AuctionTiersList;
    // The index is a position in AuctionTiersList, not a tier Id. It lives only in memory; a
    // recorded sale keeps the Id instead, which TierOf looks up.
    if (_currentTierIndex < 0 || _currentTierIndex >= static_cast<int>(tiers.size()))
        return nullptr;
    return tiers[static_cast<std::size_t>(_currentTierIndex)];
}

int64_t FreeAuctionManager::Now() {
    return Clock::UtcNowSeconds();
}

std::shared_ptr<AuctionTierType> FreeAuctionManager::TierOf(const AuctionModelData& sale) {
    const auto* tier = DataManager::BaseData().AuctionTiers.Find(sale.TierId);
    // A missing entry and an entry holding a null pointer both come out as null, so callers need
    // only one test.
    return tier ? *tier : nullptr;
}

std::optional<int64_t> FreeAuctionManager::RemainingSeconds(const AuctionModelData& sale,
                                                            int64_t now) {
    const std::shared_ptr<AuctionTierType> tier = TierOf(sale);
    if (!tier) return std::nullopt;
    // Sale started at 1000 with SaleTime 600: at 1450 the result is 150, at 1700 it is -100. The
    // value is not clamped, so a caller that displays it must handle negatives.
    return sale.StartTime + static_cast<int64_t>(tier->SaleTime) - now;
}

// Only computes the amount; I_SaleTimerEnd does the paying. The sale and its finished object sit
// in two maps under the same model id, and both are needed here.
std::optional<ResourceAmount> FreeAuctionManager::Payout(int modelId) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const AuctionModelData* sale = player.AuctionModelsData.Find(modelId);
    const PlayerPrefsDataObject::SavedObject* saved =
        player.AuctionConstructableObjects.Find(modelId);
    // The second and third tests differ: the model may have no entry at all, or an entry whose
    // pointer is empty.
    if (!sale || !saved || !*saved) return std::nullopt;
    const std::shared_ptr<AuctionTierType> tier = TierOf(*sale);
    const std::shared_ptr<ConstructableObject> object = (*saved)->GetConstructableObject();
    if (!tier || !object) return std::nullopt;
    const ResourceAmount reward = Utills::GetRewardResource(*object, OrderType::FreeAuction);
    // Rounds up, so a fraction favours the player: RewardCoef 1.5 on a reward of 101 gives 151.5
    // and pays 152.
    const float payout = std::ceil(tier->RewardCoef * static_cast<float>(reward.Count));
    // Copied so that only Count changes; the rest of the reward, such as which resource it is,
    // carries over.
    ResourceAmount amount = reward;
    // Written as a negated comparison so that NaN lands here together with negative values. A
    // plain "payout < 0" would let NaN reach the cast below, which is undefined for it.
    if (!(payout >= 0.f)) {
        amount.Count = 0;
    } else if (payout >= 2147483520.f) {
        amount.Count = 2147483520;  // the largest float below INT_MAX
    } else {
        // The branches above leave only values an int can hold, and ceil has already made them
        // whole, so the cast loses nothing.
        amount.Count = static_cast<int>(payout);
    }
    return amount;
}

// --- checks --------------------------------------------------------------------------------

void FreeAuctionManager::RemoveSale(int modelId) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // The two maps are erased together: an entry left in either one alone is what DropBrokenSales
    // would report at the next launch. Saving is left to the caller.
    player.AuctionModelsData.Erase(modelId);
    player.AuctionConstructableObjects.Erase(modelId);
}

int FreeAuctionManager::DropBrokenSales() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const BaseDataObject& data = DataManager::BaseData();
    // Ids are collected first and removed after the loop, so the map is not changed while it is
    // being walked.
    std::vector<int> broken;
    // Shelves claimed by sales that passed every earlier check. For two good sales on shelf 1, the
    // first in map order keeps it and the second is dropped.
    std::set<int> shelvesInUse;
    for (const auto& [modelId, sale] : player.AuctionModelsData) {
        const std::string what = "The sale of model " + std::to_string(modelId) + " on shelf " +
                                 std::to_string(sale.ShelfId);
        const PlayerPrefsDataObject::SavedObject* saved =
            player.AuctionConstructableObjects.Find(modelId);
        std::string problem;
        // The first failing check names the problem, and the order matters: the shelf is claimed
        // last, so a sale that is broken in another way cannot push a good one off the same shelf.
        if (!TierOf(sale)) {
            problem = "names sale tier " + std::to_string(sale.TierId) + ", which no longer exists";
        } else if (!saved || !*saved) {
            problem = "has no finished object saved with it";
        } else if (!data.ConstructableObjects.Contains(modelId)) {
            problem = "is of a finished object the catalogue no longer has";
        } else if (!ShelfExists(sale.ShelfId)) {
            problem = "stands on a shelf the workshop does not have";
        } else if (!shelvesInUse.insert(sale.ShelfId).second) {
            problem = "stands on a shelf that already holds another sale";
        }
        if (problem.empty()) continue;
        LogProblem(what + " " + problem + "; the shelf is cleared, the rest of the save is kept.");
        broken.push_back(modelId);
    }
    for (int modelId : broken) RemoveSale(modelId);

    // A finished object left without its sale (the sale was never recorded) is not shown
    // anywhere; it goes.
    std::vector<int> orphans;
    // Runs after the broken sales are gone. RemoveSale took their objects with them, so those are
    // not found again here and counted twice.
    for (const auto& [id, saved] : player.AuctionConstructableObjects) {
        if (!player.AuctionModelsData.Contains(id)) orphans.push_back(id);
    }
    for (int id : orphans) {
        LogProblem("An auction object of model " + std::to_string(id) +
                   " has no sale; it is removed.");
        player.AuctionConstructableObjects.Erase(id);
    }
    // A broken sale counts once even when its object went with it: two broken sales and one orphan
    // give 3. Awake saves only when this is above zero.
    return static_cast<int>(broken.size() + orphans.size());
}

// Clears only the model in progress; recorded sales stay in the player data. Until
// I_SetAuctionModel runs again, I_FinishAuctionModel ignores what it receives.
void FreeAuctionManager::ResetState() {
    CurrentAuctionModelId.reset();
    _currentShelfId = 0;
    _currentTierIndex = 0;
    _recorded = false;
}

// --- lifecycle -----------------------------------------------------------------------------

void FreeAuctionManager::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    // Hands production a function to call, so it sees the current state each time instead of a
    // value fixed at launch. OnDestroy clears it again.
    ContentManager::IsAuctionModelNow = [] { return IsAuctionModelNow(); };

    // Must come before the timers are announced below, otherwise a shelf would be told of a sale
    // that is then removed.
    if (DropBrokenSales() > 0) DataManager::SavePlayerPrefs();
    // The shelves listen from the start of the scene: each finds its sale (and shows it as
    // ready at once when it ended while the game was closed).
    const std::vector<AuctionModelData> sales =
        DataManager::PlayerData().AuctionModelsData.Values();
    // Walks a separate list of the sales, so a listener that ends a sale while handling the event
    // does not disturb this loop.
    for (const AuctionModelData& sale : sales) {
        GEMP::Emit(Events::SetAuctionModelTimer,
                   std::make_shared<SetAuctionModelTimer_Message>(sale.ShelfId, sale.ModelId));
    }
}

void FreeAuctionManager::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
    ContentManager::IsAuctionModelNow = nullptr;
}

// --- handlers ------------------------------------------------------------------------------

void FreeAuctionManager::I_SetAuctionModel(const std::shared_ptr<SetAuctionModel_Message>& data) {
    if (!data) return;
    // Sales are keyed by model id, so a second sale of the same model would overwrite the first
    // one's start time and shelf. On refusal the model already in progress, if there is one, stays
    // current.
    if (DataManager::PlayerData().AuctionModelsData.Contains(data->ModelId)) {
        LogProblem("Model " + std::to_string(data->ModelId) +
                   " is already on sale; it is not made for the auction again.");
        return;
    }
    CurrentAuctionModelId = data->ModelId;
    _currentShelfId = data->ShelfId;
    _currentTierIndex = data->TierIndex;
    // Opens the new model for recording; I_FinishAuctionModel closes it again after one sale.
    _recorded = false;
}

void FreeAuctionManager::I_FinishAuctionModel(
    const std::shared_ptr<FinishAuctionModel_Message>& data) {
    // Finished objects that were not made for the auction stop here. So does a repeated finish
    // message, which would otherwise restart the sale with a later StartTime.
    if (!data || !CurrentAuctionModelId || _recorded) return;
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const std::shared_ptr<AuctionTierType> tier = CurrentAuctionTier();
    if (!tier) {
        LogProblem("The auction model " + std::to_string(*CurrentAuctionModelId) +
                   " was made for sale tier " + std::to_string(_currentTierIndex) +
                   ", which does not exist; it is not put on a shelf.");
        // Without a sale the finished object would be left as an orphan in the save, so it goes at
        // once.
        player.AuctionConstructableObjects.Erase(data->ModelId);
        DataManager::SavePlayerPrefs();
        // Marks the model as dealt with, so a repeated message does not log and save again.
        // CurrentAuctionModelId stays set until the restart.
        _recorded = true;
        return;
    }
    // The sale time counts from the moment of finishing, not from when the model was chosen. The
    // tier is stored by Id, so a saved sale does not depend on the tier's position in the list.
    player.AuctionModelsData.Set(
        data->ModelId, AuctionModelData(Now(), _currentShelfId, *CurrentAuctionModelId, tier->Id));
    DataManager::SavePlayerPrefs();
    _recorded = true;
    // Sent after the sale is in the player data, because the message carries only the shelf and
    // model ids and a listener has to look the rest up there.
    GEMP::Emit(Events::SetAuctionModelTimer, std::make_shared<SetAuctionModelTimer_Message>(
                                                 _currentShelfId, *CurrentAuctionModelId));
}

void FreeAuctionManager::I_RestartGame(const EventPayload& /*data*/) {
    // The level moves on: the model made for the auction, recorded or given up, is done with.
    ResetState();
}

void FreeAuctionManager::I_BuyShelf(const std::shared_ptr<BuyShelf_Message>& data) {
    if (!data) return;
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Guards the index into BaseShelfPrices below; an id outside the list must not get that far.
    if (!ShelfExists(data->ShelfId)) {
        LogProblem("Shelf " + std::to_string(data->ShelfId) +
                   " has no price; it cannot be bought.");
        return;
    }
    if (std::find(player.BoughtShelfIds.begin(), player.BoughtShelfIds.end(), data->ShelfId) !=
        player.BoughtShelfIds.end()) {
        return;  // bought already: a second tap pays nothing twice
    }
    const int price =
        DataManager::BaseData().BaseShelfPrices[static_cast<std::size_t>(data->ShelfId)];
    // The last step that can refuse. When the money is not spent, no shelf is added, nothing is
    // saved and no event goes out.
    if (!ResourceManager::SpendResourceByType(ResourceType::MONEY, price, false, false)) return;
    player.BoughtShelfIds.push_back(data->ShelfId);
    DataManager::SavePlayerPrefs();
    GEMP::Emit(Events::ShelfBought, std::make_shared<ShelfBought_Message>(data->ShelfId));
    // One purchase makes two records: this one carries the shelf id, the next one the price paid.
    SendAnalytics(AnalyticsType::FreeAuctionBuyShelf, GAType::DESIGN_VALUE, data->ShelfId);
    SendAnalytics(AnalyticsType::SinkPurchaseShelf, GAType::RESOURCE, price);
}

void FreeAuctionManager::I_SaleTimerEnd(const std::shared_ptr<SaleTimerEnd_Message>& data) {
    if (!data) return;
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const AuctionModelData* sale = player.AuctionModelsData.Find(data->ModelId);
    // A sale is removed once collected, so a second message for the same model ends here and pays
    // nothing.
    if (!sale) {
        LogProblem("Shelf " + std::to_string(data->ShelfId) + " was collected for model " +
                   std::to_string(data->ModelId) + ", which has no sale; nothing is paid.");
        return;
    }
    // Has to be worked out before RemoveSale, since it reads both the sale and its finished
    // object.
    const std::optional<ResourceAmount> payout = Payout(data->ModelId);
    if (!payout) {
        LogProblem("The sale of model " + std::to_string(data->ModelId) +
                   " lost its tier or its finished object; it is cleared without pay.");
    } else {
        ResourceManager::AddResourceByType(*payout, false);
        SendAnalytics(AnalyticsType::SourceRewardFreeAuction, GAType::RESOURCE, payout->Count);
    }
    // Runs whether or not anything was paid, so a sale that cannot be priced still frees its
    // shelf.
    RemoveSale(data->ModelId);
    DataManager::SavePlayerPrefs();
}
