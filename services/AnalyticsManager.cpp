// AnalyticsManager: the identifier table and the two halves of handling a record.
#include "services/AnalyticsManager.h"

#include <array>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/Analytics.h"

namespace {

// Every analytics type with its event identifier template ("{0}" stands for the record's
// Value where the rules format it); nullptr: no identifier.
// clang-format off
#define GW_ANALYTICS_TABLE(X)                                                   \
    X(CompleteTutorial, nullptr)                                                \
    X(StartLevel, nullptr)                                                      \
    X(AchievedLevel, nullptr)                                                   \
    X(UnlockedUnit, nullptr)                                                    \
    X(RewardedShown, nullptr)                                                   \
    X(CompleteTutorialStage, "TutorialStage:{0}:Complete")                      \
    X(StartTutorialStage, "TutorialStage:{0}:Start")                            \
    X(MainMenuCollectionVisit, "MainMenu:Collection:Visit")                     \
    X(MainMenuContentShopVisit, "MainMenu:ContentShop:Visit")                   \
    X(MainMenuUpgradeVisit, "MainMenu:Upgrade:Visit")                           \
    X(UpgradeBlowControl, "Upgrade:BlowControl:Purchase")                       \
    X(UpgradeSalesRevenue, "Upgrade:SalesRevenue:Purchase")                     \
    X(UpgradeOfflineIncome, "Upgrade:OfflineIncome:Purchase")                   \
    X(ContentShopBuyPattern, "ConentShop:Pattern:Purchase")                     \
    X(ContentShopBuyColor, "ConentShop:Color:Purchase")                         \
    X(ContentShopBuyStand, "ConentShop:Stand:Purchase")                         \
    X(OrderIdStart, "OderID_{0}")                                               \
    X(OrderIdComplete, "OderID_{0}")                                            \
    X(SinkUpgradeBlowControl, "BlowControl")                                    \
    X(SinkUpgradeSalesRevenue, "SalesRevenue")                                  \
    X(SinkUpgradeOfflineIncome, "OfflineIncome")                                \
    X(SinkContentPattern, "Shape")                                              \
    X(SinkContentColor, "Color")                                                \
    X(SinkContentStand, "Stand")                                                \
    X(SourceRewardOfflineIncome, "OfflineIncome")                               \
    X(SourceRewardOrderComplete, "OrderComplete")                               \
    X(ContentShopADPattern, "ConentShop:Pattern:AD")                            \
    X(ContentShopADColor, "ConentShop:Color:AD")                                \
    X(ContentShopADStand, "ConentShop:Stand:AD")                                \
    X(SourceADContentShop, "ContentShop")                                       \
    X(SourceADSpecialOffer, "SpecialOffer")                                     \
    X(UnlockContentShape, "Unlock:Content:Shape")                               \
    X(OfflineIncomeCollectNormal, "OfflineIncome:Collect:Normal")               \
    X(OfflineIncomeCollectIncreased, "OfflineIncome:Collect:Increased")         \
    X(OrderRewardCollectNormal, "OrderReward:Collect:Normal")                   \
    X(OrderRewardCollectIncreased, "OrderReward:Collect:Increased")             \
    X(CollectionRemakeAD, "Collection:Remake:AD")                               \
    X(OrderSpecialOfferGenerate, "Order:SpecialOffer:Generate")                 \
    X(OrderSpecialOfferAccept, "Order:SpecialOffer:Accept")                     \
    X(OrderSpecialOfferDecline, "Order:SpecialOffer:Decline")                   \
    X(OrderAuctionGenerate, "Order:Auction:Generate")                           \
    X(OrderAuctionAccept, "Order:Auction:Accept")                               \
    X(OrderAuctionDecline, "Order:Auction:Decline")                             \
    X(OrderBetterOrderGenerate, "Order:BetterOrder:Generate")                   \
    X(OrderBetterOrderAccept, "Order:BetterOrder:Accept")                       \
    X(OrderBetterOrderDecline, "Order:BetterOrder:Decline")                     \
    X(MainMenuVisitFreeAuction, "MainMenu:FreeAuction:Visit")                   \
    X(FreeAuctionPick, "FreeAuction:Tier{0}:Pick")                              \
    X(FreeAuctionBuyShelf, "MainMenu:FreeAuction:BuyShelf")                     \
    X(SinkPurchaseShelf, "Shelf")                                               \
    X(SourceRewardFreeAuction, "FreeAuction")
// clang-format on

struct TypeEntry {
    // Value the row was written for. The compile-time order check compares it with the row's
    // position, and Awake uses it as the key of _gaActions.
    AnalyticsType Type;
    // Spelling of the enumerator, taken from the table by the macro. SendSocial sends it as the
    // app event's name unless a case there overrides it, so renaming an enumerator also renames
    // its event.
    const char* Name;
    // Points at a string literal, so it stays valid for the whole run; Awake copies it into a
    // std::string.
    const char* Template;
};

// Turns each X row into one TypeEntry. The "#Name" part makes the text from the same token as the
// enumerator, so the two cannot drift apart.
#define GW_ANALYTICS_ENTRY(Name, Template) TypeEntry{AnalyticsType::Name, #Name, Template},
// The array's length is deduced from the number of rows, so adding a row needs no count to be
// updated.
constexpr std::array Types{GW_ANALYTICS_TABLE(GW_ANALYTICS_ENTRY)};
#undef GW_ANALYTICS_ENTRY

// Checks at compile time that row i holds the type with value i, because Find indexes the table
// directly instead of searching it. CompleteTutorialStage, for example, sits in row 5 and must
// have the value 5; an enumerator inserted before it without a row of its own would stop the
// build.
constexpr bool TableRunsInOrder() {
    for (std::size_t i = 0; i < Types.size(); ++i)
        if (static_cast<std::size_t>(Types[i].Type) != i) return false;
    return true;
}
static_assert(TableRunsInOrder(), "the analytics table must list every type in value order");

// Constant-time lookup that depends on the row order asserted above. A negative value becomes a
// very large index after the cast, so it gets nullptr just like a value past the last row. Callers
// must test the result.
const TypeEntry* Find(AnalyticsType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < Types.size() ? &Types[index] : nullptr;
}

// The template with every "{0}" replaced by `value`.
std::string Format(const std::string& pattern, int value) {
    const std::string text = std::to_string(value);
    std::string out;
    std::size_t from = 0;
    // Copies the text before each placeholder, then the number, and resumes 3 characters on, the
    // length of "{0}". With "TutorialStage:{0}:Complete" and 4, the placeholder is found at 14,
    // "TutorialStage:" and "4" are appended, and the search goes on from 17.
    for (std::size_t at; (at = pattern.find("{0}", from)) != std::string::npos; from = at + 3) {
        out.append(pattern, from, at - from);
        out += text;
    }
    // Adds what follows the last placeholder. A pattern without one never enters the loop and is
    // copied whole here, so fixed identifiers can go through Format too.
    out.append(pattern, from, std::string::npos);
    return out;
}

// The two parts of a resource event that depend on the type's group: whether money is spent or
// earned, and the category it is booked under. The template supplies the finer item name.
struct ResourceKind {
    ProductAnalyticsSdk::ResourceFlow Flow;
    const char* ItemType;
};

// Groups the Sink and Source types for SendProduct. The item types are plain text sent to the
// service, so changing one here splits its figures from those already collected. A new Sink or
// Source type needs a case here as well as a row in the table.
ResourceKind ResourceKindOf(AnalyticsType type) {
    using Flow = ProductAnalyticsSdk::ResourceFlow;
    switch (type) {
        case AnalyticsType::SinkUpgradeBlowControl:
        case AnalyticsType::SinkUpgradeSalesRevenue:
        case AnalyticsType::SinkUpgradeOfflineIncome:
            return {Flow::Sink, "Upgrade"};
        case AnalyticsType::SinkContentPattern:
        case AnalyticsType::SinkContentColor:
        case AnalyticsType::SinkContentStand:
            return {Flow::Sink, "Content"};
        case AnalyticsType::SinkPurchaseShelf:
            return {Flow::Sink, "Purchase"};
        case AnalyticsType::SourceRewardOfflineIncome:
        case AnalyticsType::SourceRewardOrderComplete:
        case AnalyticsType::SourceRewardFreeAuction:
            return {Flow::Source, "Reward"};
        case AnalyticsType::SourceADContentShop:
        case AnalyticsType::SourceADSpecialOffer:
            return {Flow::Source, "AD"};
        default:
            return {Flow::Sink, ""};
    }
}

// Traces outgoing events at the Warning type; the importance passed in decides whether the log
// lets the line through.
void LogWarning(const std::string& text, LogSystem::LogImportance importance) {
    LogSystem::Log(text, importance, LogSystem::NotificationType::Warning);
}

}  // namespace

// Does not depend on Awake, since it reads the constant table and not _gaActions. The fallback to
// a number lets SendProduct name even an unknown type in its log line.
std::string AnalyticsManager::TypeName(AnalyticsType type) {
    const TypeEntry* entry = Find(type);
    return entry ? entry->Name : std::to_string(static_cast<int>(type));
}

void AnalyticsManager::Awake() {
    for (const TypeEntry& entry : Types) {
        // Types without a template get no key at all, so SendProduct can tell them by a failed
        // find and never meets an empty identifier.
        if (entry.Template) _gaActions[entry.Type] = entry.Template;
    }
    Analytics::AppEvents().Initialize();
    Analytics::Product().Initialize();
    // Registration comes last: once it is done a record may arrive, and by then the identifiers
    // are filled in and both services have been initialized.
    GEMP::AddAllInterfaceListeners(this);
}

void AnalyticsManager::OnDestroy() {
    // Pairs with the registration in Awake, so that the bus does not keep calling a destroyed
    // component.
    GEMP::RemoveAllInterfaceListeners(this);
}

void AnalyticsManager::I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& data) {
    if (!data) {
        LogSystem::Log("Invalid cast analytics send", LogSystem::LogImportance::important,
                       LogSystem::NotificationType::Error);
        return;
    }
    // The two halves are independent. A record with SendToFB set and GAType NONE reaches only the
    // social log, and one without SendToFB can still become a product event.
    if (data->SendToFB) SendSocial(*data);
    SendProduct(*data);
}

// Builds the event from the enumerator's name and no parameters, then lets a few types change
// either one. A type without a case is sent under its bare name, and its Value is not sent.
void AnalyticsManager::SendSocial(const AnalyticsSend_Message& data) {
    std::string name = TypeName(data.Type);
    AnalyticsParameters parameters;
    switch (data.Type) {
        case AnalyticsType::CompleteTutorialStage:
            // Puts the stage into the name itself, so each stage is a separate event: Value 3
            // gives "TutorialStage3", with no parameters.
            name = "TutorialStage" + std::to_string(data.Value);
            break;
        case AnalyticsType::AchievedLevel:
            // The level is stored as text, while fb_success below is stored as a number; the
            // parameter map accepts both kinds of value.
            parameters["fb_level"] = std::to_string(data.Value);
            break;
        case AnalyticsType::CompleteTutorial:
            parameters["fb_success"] = 1;
            break;
        case AnalyticsType::RewardedShown:
            name = "Rewarded Shown";
            // These two types bring their own parameters in Values, which are copied because the
            // local map is the one handed to the service.
            parameters = data.Values;
            break;
        case AnalyticsType::UnlockedUnit:
            name = "Unlocked Unit";
            parameters = data.Values;
            break;
        default:
            break;
    }
    // Asks the log first, so the parameter text is not put together when a line of this importance
    // would be dropped.
    if (LogSystem::Passes(LogSystem::LogImportance::unimportant)) {
        std::string text = "Anal type: " + name + ", params: ";
        bool first = true;
        for (const auto& [key, value] : parameters) {
            if (!first) text += ",";
            first = false;
            text += key + ": " + AnalyticsValueText(value);
        }
        LogWarning(text, LogSystem::LogImportance::unimportant);
    }
    // An event without parameters passes a null pointer instead of an empty map. The map is a
    // local variable, so the pointer is good only until this method returns.
    Analytics::AppEvents().LogAppEvent(name, std::nullopt,
                                       parameters.empty() ? nullptr : &parameters);
}

// Handles the product half in three steps: leave if no product event is wanted, find the type's
// template, then build the kind of event GAType names. Type and GAType come separately in the
// record, so the sender has to pair them sensibly.
void AnalyticsManager::SendProduct(const AnalyticsSend_Message& data) {
    if (data.GAType == GAType::NONE) return;
    const auto found = _gaActions.find(data.Type);
    if (found == _gaActions.end()) {
        // Logged as important because the sender asked for a product event that cannot be named.
        // The social event, if requested, has already gone out by now.
        LogSystem::Log("Analytics record " + TypeName(data.Type) +
                           " has no event identifier for its GAType " +
                           std::to_string(static_cast<int>(data.GAType)) + "; not sent",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    const std::string& pattern = found->second;
    ProductAnalyticsSdk& product = Analytics::Product();
    switch (data.GAType) {
        case GAType::DESIGN: {
            // The value becomes part of the identifier: FreeAuctionPick with Value 2 is sent as
            // "FreeAuction:Tier2:Pick".
            const std::string id = Format(pattern, data.Value);
            LogWarning(id, LogSystem::LogImportance::veryImportant);
            product.NewDesignEvent(id);
            break;
        }
        case GAType::DESIGN_VALUE:
            LogWarning(pattern, LogSystem::LogImportance::unimportant);
            // Here Value travels beside the identifier as the event's number, so the pattern is
            // sent as it stands, without Format.
            product.NewDesignEvent(pattern, static_cast<float>(data.Value));
            break;
        case GAType::PROGRESSION: {
            const bool start = data.Type == AnalyticsType::OrderIdStart;
            // Just the two order types have a progression status; a record of another type with
            // this GAType ends here without an event.
            if (!start && data.Type != AnalyticsType::OrderIdComplete) break;
            // Both order types share one template, so the start and the completion of order 12
            // carry the same identifier, "OderID_12", and differ by status. Changing one template
            // alone would break that match.
            const std::string id = Format(pattern, data.Value);
            LogWarning(id, LogSystem::LogImportance::veryImportant);
            if (start) {
                product.NewProgressionEvent(ProductAnalyticsSdk::ProgressionStatus::Start, id);
            } else {
                // The score goes with the completion only; a start is sent without one.
                product.NewProgressionEvent(ProductAnalyticsSdk::ProgressionStatus::Complete, id,
                                            data.Score);
            }
            break;
        }
        case GAType::RESOURCE: {
            const ResourceKind kind = ResourceKindOf(data.Type);
            LogWarning(pattern, LogSystem::LogImportance::veryImportant);
            // The amount is Value as a float, which is exact for whole numbers up to 16,777,216
            // and may be rounded above that. SinkPurchaseShelf with Value 500 is sent as a sink of
            // 500 "Money", item type "Purchase", item "Shelf".
            product.NewResourceEvent(kind.Flow, "Money", static_cast<float>(data.Value),
                                     kind.ItemType, pattern);
            break;
        }
        default:
            break;
    }
}
