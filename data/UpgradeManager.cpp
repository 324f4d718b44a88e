// Upgrade prices and multipliers, level-ups, and the offline income at start-up.
#include "data/UpgradeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Clock.h"

namespace {

// Gives null for an index outside the catalogue or an empty slot, and each caller picks its own
// fallback: Ratio 1, NextLevelPrice 0, MaxLevel the cap, I_UpgradeLevelUp a logged refusal. The
// index is checked for negatives because I_UpgradeLevelUp casts it from a plain int in a message.
const UpgradeData* DataOf(Upgrade type) {
    const auto& list = DataManager::BaseData().UpgradeDataList;
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Rounds to the nearest integer, halves to even, within the int range.
int Nearest(float value) {
    // Written as a negated comparison so that NaN, which fails every ordering test, lands in this
    // branch and becomes 0 instead of reaching the cast.
    if (!(value > static_cast<float>(std::numeric_limits<int>::min()))) {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    // As a float the largest int rounds up to 2147483648, so >= catches the first value that no
    // longer fits. Casting such a value would be undefined behaviour.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

void SendAnalytics(AnalyticsType type, GAType gaType, int value) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, gaType, false, value, 0));
}

}  // namespace

// --- multipliers and prices ----------------------------------------------------------------

int UpgradeManager::Level(Upgrade type) {
    const auto& levels = DataManager::PlayerData().UpgradeLevels;
    // A negative type turns into a huge unsigned index, so the size check below covers it too and
    // the level reads as 0.
    const auto index = static_cast<std::size_t>(type);
    return index < levels.size() ? levels[index] : 0;
}

float UpgradeManager::Ratio(Upgrade type) {
    const UpgradeData* data = DataOf(type);
    if (!data) return 1.f;
    // At level 0 the power is 1 and the result is Param itself. With Param 2 and ParamRatio 1.1,
    // level 2 gives 2 × 1.21 = 2.42.
    return data->Param * std::pow(data->ParamRatio, static_cast<float>(Level(type)));
}

float UpgradeManager::SalesRevenueRatio() {
    return Ratio(Upgrade::SalesRevenue);
}
float UpgradeManager::OfflineIncomeRatio() {
    return Ratio(Upgrade::OfflineIncome);
}
float UpgradeManager::BlowingSpeedRatio() {
    return Ratio(Upgrade::BlowingSpeed);
}

namespace {

// Price of going from `level` to the next one. With Price 100 and PriceRatio 1.5, level 0 costs
// 100 and level 2 costs 225. Nearest stops the growth at the largest int, and MaxLevel relies on
// that exact value as its sign that a price has run out of range.
int PriceAt(const UpgradeData& data, int level) {
    return Nearest(std::pow(data.PriceRatio, static_cast<float>(level)) *
                   static_cast<float>(data.Price));
}

}  // namespace

int UpgradeManager::NextLevelPrice(Upgrade type) {
    const UpgradeData* data = DataOf(type);
    if (!data) return 0;
    return PriceAt(*data, Level(type));
}

int UpgradeManager::MaxLevel(Upgrade type, int cap) {
    const UpgradeData* data = DataOf(type);
    if (!data) return cap;
    // Scans upward from 0 for the first saturated price. If the price at level 7 is the first to
    // saturate, the result is 7: that level can still be bought at level 6's price, but the step
    // beyond it cannot.
    for (int level = 0; level < cap; ++level) {
        if (PriceAt(*data, level) == std::numeric_limits<int>::max()) return level;
    }
    return cap;
}

// --- level-ups -----------------------------------------------------------------------------

void UpgradeManager::I_UpgradeLevelUp(const std::shared_ptr<UpgradeLevelUp_Message>& data) {
    if (!data) return;
    const int index = data->Type;
    // Sent ahead of the checks below, so during the tutorial the click is announced even if the
    // purchase is then refused.
    if (GameManager::IsTutorial) {
        GEMP::Emit(Events::TutorialStage,
                   std::make_shared<TutorialStage_Message>(
                       TutorialStage_MessageType::ClickToChangeParam, index));
    }
    const auto type = static_cast<Upgrade>(index);
    // Past this check the index is known to be non-negative and inside the catalogue, which the
    // resize and the unsigned casts below depend on.
    if (!DataOf(type)) {
        LogSystem::Log("No upgrade " + std::to_string(index) + " to level up",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // Read once, before the level rises: the same amount is then checked, spent and reported.
    // Asking again after the increment would give the price of the following level.
    const int price = NextLevelPrice(type);
    if (Level(type) >= MaxLevel(type, PlayerPrefsDataObject::MaxUpgradeLevel)) return;
    if (!ResourceManager::HasResourceByType(ResourceType::MONEY, price, false)) return;

    auto& levels = DataManager::PlayerData().UpgradeLevels;
    // A save may hold fewer levels than the catalogue has upgrades. With one stored level and
    // index 2 the list grows to three, and the added entries start at 0.
    if (levels.size() <= static_cast<std::size_t>(index)) levels.resize(index + 1, 0);
    levels[static_cast<std::size_t>(index)] += 1;
    ResourceManager::SpendResourceByType(ResourceType::MONEY, price, false, false);

    // Each upgrade reports twice: the money spent as a resource event, and the level just reached,
    // read after the increment, as a design value.
    switch (type) {
        case Upgrade::SalesRevenue:
            SendAnalytics(AnalyticsType::SinkUpgradeSalesRevenue, GAType::RESOURCE, price);
            SendAnalytics(AnalyticsType::UpgradeSalesRevenue, GAType::DESIGN_VALUE,
                          levels[static_cast<std::size_t>(index)]);
            break;
        case Upgrade::OfflineIncome:
            SendAnalytics(AnalyticsType::SinkUpgradeOfflineIncome, GAType::RESOURCE, price);
            SendAnalytics(AnalyticsType::UpgradeOfflineIncome, GAType::DESIGN_VALUE,
                          levels[static_cast<std::size_t>(index)]);
            break;
        case Upgrade::BlowingSpeed:
            SendAnalytics(AnalyticsType::SinkUpgradeBlowControl, GAType::RESOURCE, price);
            SendAnalytics(AnalyticsType::UpgradeBlowControl, GAType::DESIGN_VALUE,
                          levels[static_cast<std::size_t>(index)]);
            break;
    }
    // The level and the payment are settled and the save is requested before the success event, so
    // its listeners already read the new level and price.
    DataManager::SavePlayerPrefs();
    GEMP::Emit(Events::UpgradeLevelUpSuccess,
               std::make_shared<UpgradeLevelUpSuccess_Message>(index));
}

// --- offline income ------------------------------------------------------------------------

int UpgradeManager::CalculateOfflineTime() {
    const int64_t exitTime = DataManager::PlayerData().ExitTime;
    // An ExitTime of 0 or less means that no departure has been recorded.
    if (exitTime <= 0) return 0;
    const BaseDataObject& data = DataManager::BaseData();
    int64_t elapsed = Clock::UtcNowSeconds() - exitTime;
    // Clamped from above only. A clock set back leaves a negative span, which
    // CalculateOfflineIncome turns into 0.
    if (elapsed > data.MaximumIncomeTimeOffline) elapsed = data.MaximumIncomeTimeOffline;
    if (data.IncomeIntervalOffline == 0) return 0;
    // Unfinished intervals are dropped. With an interval of 600, a maximum of 7200 and 10000
    // seconds away, the span is cut to 7200 and gives 12.
    return static_cast<int>(elapsed / data.IncomeIntervalOffline);
}

int UpgradeManager::MaximumOfflinePeriods() {
    const BaseDataObject& data = DataManager::BaseData();
    // Returns 0 for an unusable interval, which CalculateOfflineIncome takes to mean that no new
    // periods can be added.
    if (data.IncomeIntervalOffline <= 0) return 0;
    return std::max(data.MaximumIncomeTimeOffline, 0) / data.IncomeIntervalOffline;
}

// The intervals waiting from an earlier start (announced, never collected) and the new ones
// since ExitTime are kept in the save at once, with ExitTime moved to now so that no interval
// is counted twice; the sum never exceeds what the longest absence pays.
void UpgradeManager::CalculateOfflineIncome() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const int64_t waiting = std::max(player.OfflinePeriodCount, 0);
    const int64_t earned = std::max(CalculateOfflineTime(), 0);
    const int64_t cap = MaximumOfflinePeriods();
    // With 5 waiting, 10 earned and a cap of 12 the result is 12. Without a positive cap the
    // waiting periods are kept as they are and nothing is added.
    _offlinePeriodCount = static_cast<int>(cap > 0 ? std::min(waiting + earned, cap) : waiting);
    // The second condition also catches a stored count that was negative or above the cap, so the
    // corrected number reaches the save even when nothing new was earned.
    if (earned > 0 || player.OfflinePeriodCount != _offlinePeriodCount) {
        player.OfflinePeriodCount = _offlinePeriodCount;
        // ExitTime moves only when whole intervals were credited, so an absence too short to pay
        // is not cut off here.
        if (earned > 0) player.ExitTime = Clock::UtcNowSeconds();
        DataManager::SavePlayerPrefs();
    }
    if (_offlinePeriodCount <= 0) return;
    // This amount is for the announcement. The save keeps the period count, and the money is
    // worked out again when it is collected.
    const int money = Nearest(OfflineIncomeRatio() * static_cast<float>(_offlinePeriodCount));
    GEMP::Emit(Events::OfflineIncome,
               std::make_shared<OfflineIncome_Message>(money, _offlinePeriodCount));
}

void UpgradeManager::I_CollectOfflineIncome(
    const std::shared_ptr<CollectOfflineIncome_Message>& data) {
    if (!data) return;
    // Equality with the catalogue's ad ratio is what marks a collection as the increased one; any
    // other ratio is reported as normal.
    if (data->Ratio == DataManager::BaseData().AD_OfflineIncomeRatio) {
        SendAnalytics(AnalyticsType::OfflineIncomeCollectIncreased, GAType::DESIGN, 0);
        GEMP::Emit(Events::AnalyticsSend,
                   std::make_shared<AnalyticsSend_Message>(
                       AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                       AnalyticsSend_Message::ValueList{{"Point", std::string("Offline Income")}}));
    } else {
        SendAnalytics(AnalyticsType::OfflineIncomeCollectNormal, GAType::DESIGN, 0);
    }
    // The count is cleared after paying, so a repeated collect message stops here and pays
    // nothing.
    if (_offlinePeriodCount <= 0) return;
    // Rounded once, after all three factors. With a multiplier of 1.5, 3 periods and a ratio of 2
    // this pays 9; rounding the base first would turn 4.5 into 4 and pay 8.
    const int money = Nearest(OfflineIncomeRatio() * static_cast<float>(_offlinePeriodCount) *
                              static_cast<float>(data->Ratio));
    ResourceManager::AddResourceByType(ResourceType::MONEY, money, false);
    SendAnalytics(AnalyticsType::SourceRewardOfflineIncome, GAType::RESOURCE, money);
    _offlinePeriodCount = 0;
    // The saved count has to be cleared along with the member, or the next start would read these
    // periods as still waiting. The call below then saves it.
    DataManager::PlayerData().OfflinePeriodCount = 0;
    SaveCurrentTimeToData();
}

void UpgradeManager::SaveCurrentTimeToData() {
    DataManager::PlayerData().ExitTime = Clock::UtcNowSeconds();
    DataManager::SavePlayerPrefs();
}

// --- lifecycle -----------------------------------------------------------------------------

void UpgradeManager::Start() {
    // Listening begins before the income is announced, so a collect message sent in answer to that
    // event already reaches this manager.
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    _offlinePeriodCount = 0;
    CalculateOfflineIncome();
}

void UpgradeManager::OnDestroy() {
    // The flag covers a manager destroyed before its Start ran, which has nothing to remove.
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

// The process may be stopped once it is left: the save is on disk before this returns.
void UpgradeManager::OnApplicationPause(bool /*paused*/) {
    // The argument is ignored: either value stamps the current time, so ExitTime is the moment of
    // the latest pause change, not of the first departure.
    SaveCurrentTimeToData();
    DataManager::FlushSaves();
}

void UpgradeManager::OnApplicationQuit() {
    SaveCurrentTimeToData();
    // Flushing comes second so that it includes the time stored just above.
    DataManager::FlushSaves();
}
