// The free auction: the model being made for a shelf, shelf purchases, sales started when a
// finished object is recorded, payouts when a sale is collected, and the shelves restored at
// launch. One manager exists, made by the factory from the template "FreeAuctionManager"; its
// state is static so that production, the screens and the notifications can read it.
//
// Real time: sales start at UTC seconds (Clock::UtcNowSeconds) and end StartTime + SaleTime
// later, whether or not the game runs in between.
//
// Saved sales are checked where they are read: a sale whose tier, finished object or shelf no
// longer exists is logged and cleared from its shelf; the rest of the save stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/events/HandlerInterfaces.h"
#include "core/events/SharedTypes.h"
#include "platform/Component.h"

struct AuctionModelData;
struct AuctionTierType;

class FreeAuctionManager : public Component,
                           public ISetAuctionModel,
                           public IFinishAuctionModel,
                           public IBuyShelf,
                           public ISaleTimerEnd,
                           public IRestartGame {
public:
    static constexpr const char* TemplateName = "FreeAuctionManager";

    // The model chosen in the auction view and now in production (empty when none). It is
    // kept until the level restarts, so the completion screen shows the auction variant even
    // though the sale was recorded when the object was finished.
    static inline std::optional<int> CurrentAuctionModelId;
    static bool IsAuctionModelNow() { return CurrentAuctionModelId.has_value(); }
    // AuctionTiersList[_currentTierIndex]; null when the index names no tier.
    static std::shared_ptr<AuctionTierType> CurrentAuctionTier();

    // Now, as the sales count it: whole UTC seconds.
    static int64_t Now();
    // The catalogue tier of a saved sale (AuctionTiers[TierId]); null when there is none.
    static std::shared_ptr<AuctionTierType> TierOf(const AuctionModelData& sale);
    // Seconds left of `sale` at `now` (0 or less: over); empty when its tier is gone.
    static std::optional<int64_t> RemainingSeconds(const AuctionModelData& sale, int64_t now);
    // The money a sale of `modelId` pays when collected: ceiling(RewardCoef x the finished
    // object's FreeAuction reward) in single precision; empty when the sale, its object or its
    // tier is missing.
    static std::optional<ResourceAmount> Payout(int modelId);

    // Checks the saved sales against the catalogue and the shelves: a sale whose tier,
    // finished object or shelf is missing, a second sale on one shelf, and a finished object
    // with no sale are logged and removed. Returns the number removed (the caller saves).
    static int DropBrokenSales();

    // Forgets the in-memory state (tests, and a fresh start of the data hub).
    static void ResetState();

    void I_SetAuctionModel(const std::shared_ptr<SetAuctionModel_Message>& data) override;
    void I_FinishAuctionModel(const std::shared_ptr<FinishAuctionModel_Message>& data) override;
    void I_BuyShelf(const std::shared_ptr<BuyShelf_Message>& data) override;
    void I_SaleTimerEnd(const std::shared_ptr<SaleTimerEnd_Message>& data) override;
    void I_RestartGame(const EventPayload& data) override;

protected:
    // Registers, installs the production line's read-out and restores every shelf.
    void Awake() override;
    void OnDestroy() override;

private:
    static void RemoveSale(int modelId);

    static inline int _currentShelfId = 0;
    static inline int _currentTierIndex = 0;
    // The current model's sale has been recorded (the object was finished).
    static inline bool _recorded = false;
};
