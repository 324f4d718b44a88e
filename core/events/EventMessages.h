// The payload records of the events: plain classes created by a sender for one emit and
// shared by reference with every listener. Field names are the ones senders and handlers use.
// Events that travel with a null payload have no record here (see EventTable.h).
//
// [SECTION] Analytics, resources, timers
// [SECTION] Tutorial, screens, camera
// [SECTION] Production
// [SECTION] Shop, upgrades, advertising
// [SECTION] Orders and auction
// [SECTION] Records that no emit creates
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/events/EventPayload.h"
#include "core/events/Events.h"
#include "core/events/GEMPMessage.h"
#include "core/events/SharedTypes.h"
#include "platform/Math.h"

class Order;  // the order record, owned by the data layer

// Marks an event of the table that travels with a null payload.
struct NoPayload;

// ---------------------------------------------------------------------------------------------
// [SECTION] Analytics, resources, timers
// ---------------------------------------------------------------------------------------------

// One value of an analytics record's parameter map: a number or a text.
using AnalyticsValue = std::variant<int, float, std::string>;
// The value as the analytics services and the log show it ("7", "0.5", "Content shop").
std::string AnalyticsValueText(const AnalyticsValue& value);

class AnalyticsSend_Message {
public:
    using ValueList = std::vector<std::pair<std::string, AnalyticsValue>>;

    ::AnalyticsType Type = ::AnalyticsType::CompleteTutorial;
    ::GAType GAType = ::GAType::NONE;
    bool SendToFB = false;
    int Value = 0;
    int Score = 0;
    std::map<std::string, AnalyticsValue> Values;

    AnalyticsSend_Message() = default;
    // Each pair of `values` goes into Values. Keys must be distinct: a repeated key is logged
    // as an error and its first value kept.
    AnalyticsSend_Message(::AnalyticsType analyticsType, ::GAType gaType, bool sendToFB, int value,
                          int score, const ValueList& values = {});
};

class UpdateResource_Message {
public:
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;
    bool Transaction = false;
    bool IsAdd = false;

    UpdateResource_Message() = default;
    UpdateResource_Message(ResourceType type, int count, bool transaction, bool isAdd)
        : Type(type), Count(count), Transaction(transaction), IsAdd(isAdd) {}
};

class SpendResource_Message {
public:
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;

    SpendResource_Message() = default;
    SpendResource_Message(ResourceType type, int count) : Type(type), Count(count) {}
};

class AddResource_Message {
public:
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;

    AddResource_Message() = default;
    AddResource_Message(ResourceType type, int count) : Type(type), Count(count) {}
};

class SoundPlay_Message {
public:
    int ObjectId = 0;  // engine-wide id of the object whose sound player is meant
    ::SoundEffect SoundEffect = ::SoundEffect::UI_Click;
    ::SoundEventType SoundEventType = ::SoundEventType::Play;
    int TrackNumber = -1;  // -1: any clip of the effect
    float Volume = 1.f;
    int LoopCount = 1;

    SoundPlay_Message() = default;
    SoundPlay_Message(int objectId, ::SoundEffect soundEffect, ::SoundEventType soundEventType,
                      int trackNumber, float volume, int loopCount)
        : ObjectId(objectId),
          SoundEffect(soundEffect),
          SoundEventType(soundEventType),
          TrackNumber(trackNumber),
          Volume(volume),
          LoopCount(loopCount) {}
};

class RemoveTimer_Message {
public:
    int TimerId = 0;

    RemoveTimer_Message() = default;
    explicit RemoveTimer_Message(int timerId) : TimerId(timerId) {}
};

class TimerAdded_Message {
public:
    int TimerId = 0;
    TimersType TimerType = TimersType::DelayedEmit;

    TimerAdded_Message() = default;
    TimerAdded_Message(int timerId, TimersType timerType)
        : TimerId(timerId), TimerType(timerType) {}
};

class SetTimer_Message {
public:
    TimersType TimerType = TimersType::DelayedEmit;
    float DelayTime = 0.f;
    float TriggeredTime = 0.f;  // tick interval in seconds; 0 or less: no ticks
    Events Event = Events::AnalyticsSend;
    EventPayload data;  // payload of `Event` when the timer fires (may be null)

    SetTimer_Message() = default;
    SetTimer_Message(TimersType timerType, float delayTime, float triggeredTime, Events event,
                     EventPayload payload)
        : TimerType(timerType),
          DelayTime(delayTime),
          TriggeredTime(triggeredTime),
          Event(event),
          data(std::move(payload)) {}
};

class TimerTick_Message {
public:
    int TimerId = 0;
    float NormalizedValue = 0.f;

    TimerTick_Message() = default;
    TimerTick_Message(int timerId, float normalizedValue)
        : TimerId(timerId), NormalizedValue(normalizedValue) {}
};

class UpdateLoadingProgress_Message {
public:
    float Progress = 0.f;  // 0 to 1

    UpdateLoadingProgress_Message() = default;
    explicit UpdateLoadingProgress_Message(float progress) : Progress(progress) {}
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Tutorial, screens, camera
// ---------------------------------------------------------------------------------------------

class GamePause_Message {
public:
    bool IsPaused = false;

    GamePause_Message() = default;
    explicit GamePause_Message(bool isPaused) : IsPaused(isPaused) {}
};

// Keys of a tutorial progress report; their meaning is the tutorial's.
enum class TutorialStage_MessageType : int {
    ProductionStage = 0,
    BlowingWeight = 1,
    SelectColor = 2,
    AcceptColor = 3,
    SelectStand = 4,
    OpenContentShop = 5,
    BuyShapeId = 6,
    ClickGoHome = 7,
    CompleteConstructableObjectId = 8,
    ClickToThirdPanelButton = 9,
    ClickToChangeParam = 10,
    SelectPattern = 11,
    _Lenght = 12,  // count of keys
};

class TutorialStage_Message {
public:
    std::map<TutorialStage_MessageType, int> Values;

    // Every key from 0 to 11 present and 0.
    TutorialStage_Message();
    // As above, then Values[type] = value.
    TutorialStage_Message(TutorialStage_MessageType type, int value);

    // Fills Values with every key from 0 to 11 mapped to 0.
    void Prepare();
};

class ShowTutorialModal_Message {
public:
    TutorialModalType ModalType = TutorialModalType::AcceptClick;

    ShowTutorialModal_Message() = default;
    explicit ShowTutorialModal_Message(TutorialModalType modalType) : ModalType(modalType) {}
};

// A handler that receives ShowHud with a null payload acts as for ShowHud_Message().
class ShowHud_Message {
public:
    bool PlayAnimation = true;

    ShowHud_Message() = default;
    explicit ShowHud_Message(bool playAnimation) : PlayAnimation(playAnimation) {}
};

class CameraMoveTo_Message {
public:
    Vector3 OverrideOffsetViewValue{0.f};
    bool OverrideXOffsetView = false;
    bool OverrideYOffsetView = false;
    bool OverrideZOffsetView = false;
    Vector3 OverrideOffsetValue{0.f};
    bool OverrideXOffset = false;
    bool OverrideYOffset = false;
    bool OverrideZOffset = false;
    Vector3 EndPosition{0.f};
    bool ForceMove = false;

    CameraMoveTo_Message() = default;
    // The override flags stay false and the override vectors zero unless the sender sets them.
    CameraMoveTo_Message(const Vector3& endPosition, bool force)
        : EndPosition(endPosition), ForceMove(force) {}
};

class ChangeGameState_Message {
public:
    GameState State = GameState::MainMenu;

    ChangeGameState_Message() = default;
    explicit ChangeGameState_Message(GameState state) : State(state) {}
};

// What an animation clip reports through the animation bridge.
enum class AnimationEvents : int {
    EnviromentEventComplete = 0,
    CameraAnimationComplete = 1,
    StartPanelUpgrade = 2,
    UserInterfaceAnimation = 3,
    CharacterPivotAnimation = 4,
    CompleteViewStarAnimation = 5,
    CompleteViewStarAnmationSound = 6,
};

class AnimationEvent_Message {
public:
    AnimationEvents AnimationEvent = AnimationEvents::EnviromentEventComplete;
    int AnimationId = 0;

    AnimationEvent_Message() = default;
    AnimationEvent_Message(AnimationEvents animationEvent, int animationId)
        : AnimationEvent(animationEvent), AnimationId(animationId) {}
};

class OfflineIncome_Message {
public:
    int Money = 0;
    int Time = 0;

    OfflineIncome_Message() = default;
    OfflineIncome_Message(int money, int time) : Money(money), Time(time) {}
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Production
// ---------------------------------------------------------------------------------------------

class NextModel_Message {
public:
    int ModelId = 0;

    NextModel_Message() = default;
    explicit NextModel_Message(int modelId) : ModelId(modelId) {}
};

class PlayerInput_Message {
public:
    PlayerInputType InputType = PlayerInputType::NONE;
    Ray StartViewRay;
    float DragLength = 0.f;  // screen pixels; 0 when not set

    PlayerInput_Message() = default;
    PlayerInput_Message(PlayerInputType inputType, const Ray& viewRay)
        : InputType(inputType), StartViewRay(viewRay) {}
    PlayerInput_Message(PlayerInputType inputType, const Ray& viewRay, float dragLength)
        : InputType(inputType), StartViewRay(viewRay), DragLength(dragLength) {}
};

class ChangeProductionStage_Message {
public:
    ContentProductionStage ProductionStage = ContentProductionStage::ORDERING;

    ChangeProductionStage_Message() = default;
    explicit ChangeProductionStage_Message(ContentProductionStage productionStage)
        : ProductionStage(productionStage) {}
};

class SelectStand_Message {
public:
    int Id = 0;

    SelectStand_Message() = default;
    explicit SelectStand_Message(int id) : Id(id) {}
};

class SelectColor_Message {
public:
    int Id = 0;

    SelectColor_Message() = default;
    explicit SelectColor_Message(int id) : Id(id) {}
};

class SelectPattern_Message {
public:
    int PatternId = 0;

    SelectPattern_Message() = default;
    explicit SelectPattern_Message(int patternId) : PatternId(patternId) {}
};

class ShowOwnedPaints_Message {
public:
    bool Enable = false;

    ShowOwnedPaints_Message() = default;
    explicit ShowOwnedPaints_Message(bool enable) : Enable(enable) {}
};

class ShowOwnedStands_Message {
public:
    bool Enable = false;

    ShowOwnedStands_Message() = default;
    explicit ShowOwnedStands_Message(bool enable) : Enable(enable) {}
};

class ShowOwnedPatterns_Message {
public:
    bool Enable = false;

    ShowOwnedPatterns_Message() = default;
    explicit ShowOwnedPatterns_Message(bool enable) : Enable(enable) {}
};

class AddNewObjectToCollection_Message {
public:
    int Id = 0;

    AddNewObjectToCollection_Message() = default;
    explicit AddNewObjectToCollection_Message(int id) : Id(id) {}
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Shop, upgrades, advertising
// ---------------------------------------------------------------------------------------------

class AddNewContentElement_Message {
public:
    ::ElementType ElementType = ::ElementType::Shape;
    int ElementId = 0;

    AddNewContentElement_Message() = default;
    AddNewContentElement_Message(::ElementType elementType, int elementId)
        : ElementType(elementType), ElementId(elementId) {}
};

// Carried by UpgradeLevelUp and by UpgradeLevelUpAD.
class UpgradeLevelUp_Message {
public:
    int Type = 0;  // an Upgrade value

    UpgradeLevelUp_Message() = default;
    explicit UpgradeLevelUp_Message(Upgrade type) : Type(static_cast<int>(type)) {}
    explicit UpgradeLevelUp_Message(int type) : Type(type) {}
};

class UpgradeLevelUpSuccess_Message {
public:
    int Type = 0;  // an Upgrade value

    UpgradeLevelUpSuccess_Message() = default;
    explicit UpgradeLevelUpSuccess_Message(int type) : Type(type) {}
};

class ADShowHideBaner_Message {
public:
    bool Show = false;

    ADShowHideBaner_Message() = default;
    explicit ADShowHideBaner_Message(bool show) : Show(show) {}
};

class ADShowInterstitional_Message {
public:
    GEMPMessage GEMPMess;

    explicit ADShowInterstitional_Message(const GEMPMessage& gEMPMess) : GEMPMess(gEMPMess) {}
};

class ADRewardedShow_Message {
public:
    GEMPMessage GEMPMess;

    explicit ADRewardedShow_Message(const GEMPMessage& gEMPMess) : GEMPMess(gEMPMess) {}
};

class ShowHideADBlockScreen_Message {
public:
    bool Show = false;

    ShowHideADBlockScreen_Message() = default;
    explicit ShowHideADBlockScreen_Message(bool show) : Show(show) {}
};

class AppodealTimer_Message {
public:
    // Notifications of the advertising service, handed to the main loop through a timer.
    enum class AppodealEvents : int {
        onRewardedVideoLoaded = 0,
        onRewardedVideoFailedToLoad = 1,
        onRewardedVideoShowFailed = 2,
        onRewardedVideoShown = 3,
        onRewardedVideoFinished = 4,
        onRewardedVideoClosed = 5,
        onRewardedVideoExpired = 6,
        onRewardedVideoClicked = 7,
        onInterstitialVideoFinished = 8,
        onInterstitialVideoShown = 9,
    };

    AppodealEvents ADEvents = AppodealEvents::onRewardedVideoLoaded;
    bool WatchFinished = false;

    AppodealTimer_Message() = default;
    AppodealTimer_Message(AppodealEvents adEvents, bool watchFinished)
        : ADEvents(adEvents), WatchFinished(watchFinished) {}
};

class CollectOfflineIncome_Message {
public:
    int Ratio = 0;

    CollectOfflineIncome_Message() = default;
    explicit CollectOfflineIncome_Message(int ratio) : Ratio(ratio) {}
};

class CollectOrderReward_Message {
public:
    ResourceAmount Reward;
    bool RewardedAD = false;

    CollectOrderReward_Message() = default;
    CollectOrderReward_Message(const ResourceAmount& reward, bool rewardedAD)
        : Reward(reward), RewardedAD(rewardedAD) {}
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Orders and auction
// ---------------------------------------------------------------------------------------------

class OrderPrepared_Message {
public:
    std::shared_ptr<::Order> Order;

    OrderPrepared_Message() = default;
    explicit OrderPrepared_Message(std::shared_ptr<::Order> order) : Order(std::move(order)) {}
};

class StartGame_Message {
public:
    ::OrderType OrderType = ::OrderType::RegularOrder;

    StartGame_Message() = default;
    explicit StartGame_Message(::OrderType orderType) : OrderType(orderType) {}
};

class AuctionViewChangeState_Message {
public:
    int State = 0;

    AuctionViewChangeState_Message() = default;
    explicit AuctionViewChangeState_Message(int state) : State(state) {}
};

class ShowFreeAuction_Message {
public:
    int ShelfId = 0;

    ShowFreeAuction_Message() = default;
    explicit ShowFreeAuction_Message(int shelfId) : ShelfId(shelfId) {}
};

class SetAuctionModel_Message {
public:
    int ModelId = 0;
    int ShelfId = 0;
    int TierIndex = 0;

    SetAuctionModel_Message() = default;
    SetAuctionModel_Message(int modelId, int shelfId, int tierIndex)
        : ModelId(modelId), ShelfId(shelfId), TierIndex(tierIndex) {}
};

class FinishAuctionModel_Message {
public:
    int ModelId = 0;

    FinishAuctionModel_Message() = default;
    explicit FinishAuctionModel_Message(int modelId) : ModelId(modelId) {}
};

class SetAuctionModelTimer_Message {
public:
    int ShelfId = 0;
    int ModelId = 0;

    SetAuctionModelTimer_Message() = default;
    SetAuctionModelTimer_Message(int shelfId, int modelId) : ShelfId(shelfId), ModelId(modelId) {}
};

class SaleTimerEnd_Message {
public:
    int ModelId = 0;
    int ShelfId = 0;

    SaleTimerEnd_Message() = default;
    SaleTimerEnd_Message(int modelId, int shelfId) : ModelId(modelId), ShelfId(shelfId) {}
};

class ShelfElementChangeClickable_Message {
public:
    bool Clickable = false;

    ShelfElementChangeClickable_Message() = default;
    explicit ShelfElementChangeClickable_Message(bool clickable) : Clickable(clickable) {}
};

class BuyShelf_Message {
public:
    int ShelfId = 0;

    BuyShelf_Message() = default;
    explicit BuyShelf_Message(int shelfId) : ShelfId(shelfId) {}
};

class ShelfBought_Message {
public:
    int ShelfId = 0;

    ShelfBought_Message() = default;
    explicit ShelfBought_Message(int shelfId) : ShelfId(shelfId) {}
};

class HideShowShelf_Message {
public:
    bool IsShow = false;

    HideShowShelf_Message() = default;
    explicit HideShowShelf_Message(bool isShow) : IsShow(isShow) {}
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Records that no emit creates
// ---------------------------------------------------------------------------------------------
// Kept so the names stay taken; BuyRandomShopElements travels with a null payload and
// UpgradeLevelUpAD carries an UpgradeLevelUp_Message.

class BuyRandomShopElements_Message {};

class UpgradeLevelUpAD_Message {
public:
    int Index = 0;
};

class ShowDiedScreen_Message {};
