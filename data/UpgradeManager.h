// Upgrades and offline income: the three multipliers (sales revenue, offline income, blowing
// speed) and their prices, level-ups bought from the main menu, and the money earned while the
// game was closed. One manager exists, created by the factory during start-up; the
// multipliers and prices are static and can be read at any time.
//
// It lives with the data layer because the reward rules (Utills) read its multipliers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/GEMP.h"
#include "platform/Component.h"

class UpgradeManager : public Component, public IUpgradeLevelUp, public ICollectOfflineIncome {
public:
    using Upgrade = ::Upgrade;

    // Param × ParamRatio ^ level of each upgrade, in single precision.
    static float SalesRevenueRatio();
    static float OfflineIncomeRatio();
    static float BlowingSpeedRatio();
    // The multiplier of `type` at its current level (1 when the catalogue lacks the upgrade).
    static float Ratio(Upgrade type);
    // nearest(PriceRatio ^ level × Price), halves to even, for the next level of `type`.
    static int NextLevelPrice(Upgrade type);
    // The current level of `type` (0 when the save has none).
    static int Level(Upgrade type);
    // The highest level of `type` a player can reach: the first level whose next price is the
    // whole of the largest balance or more (no level past it can be bought), at most `cap`.
    static int MaxLevel(Upgrade type, int cap);

    // Whole income intervals since ExitTime, capped by MaximumIncomeTimeOffline; 0 or less
    // when there is nothing to pay (never left, clock set back, interval 0).
    static int CalculateOfflineTime();
    // The most intervals one absence pays: MaximumIncomeTimeOffline / IncomeIntervalOffline.
    static int MaximumOfflinePeriods();
    // Stores the current time as the time the game was left, and saves.
    static void SaveCurrentTimeToData();

    // Intervals waiting to be collected (also kept in the save until they are).
    int OfflinePeriodCount() const { return _offlinePeriodCount; }

    void I_UpgradeLevelUp(const std::shared_ptr<UpgradeLevelUp_Message>& data) override;
    void I_CollectOfflineIncome(const std::shared_ptr<CollectOfflineIncome_Message>& data) override;

protected:
    // Registers when it starts (not when it comes to life) and works out the offline income.
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void CalculateOfflineIncome();

    int _offlinePeriodCount = 0;
    bool _registered = false;
};
