// The payload records of the events: plain classes created by a sender for one emit and
// shared by reference with every listener. Field names are the ones senders and handlers use.
// Events that travel with a null payload have no record here (see EventTable.h). A record that
// is only its fields is an aggregate, made with std::make_shared<X_Message>(field, ...) in field
// order.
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

struct SpendResource_Message {
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;
};

struct AddResource_Message {
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;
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

struct RemoveTimer_Message {
    int TimerId = 0;
};

struct TimerAdded_Message {
    int TimerId = 0;
    TimersType TimerType = TimersType::DelayedEmit;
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

struct TimerTick_Message {
    int TimerId = 0;
    float NormalizedValue = 0.f;
};

struct UpdateLoadingProgress_Message {
    float Progress = 0.f;  // 0 to 1
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Tutorial, screens, camera
// ---------------------------------------------------------------------------------------------

struct GamePause_Message {
    bool IsPaused = false;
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

struct ShowTutorialModal_Message {
    TutorialModalType ModalType = TutorialModalType::AcceptClick;
};

// A handler that receives ShowHud with a null payload acts as for ShowHud_Message().
struct ShowHud_Message {
    bool PlayAnimation = true;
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

struct ChangeGameState_Message {
    GameState State = GameState::MainMenu;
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

struct AnimationEvent_Message {
    AnimationEvents AnimationEvent = AnimationEvents::EnviromentEventComplete;
    int AnimationId = 0;
};

struct OfflineIncome_Message {
    int Money = 0;
    int Time = 0;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Production
// ---------------------------------------------------------------------------------------------

struct NextModel_Message {
    int ModelId = 0;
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

struct ChangeProductionStage_Message {
    ContentProductionStage ProductionStage = ContentProductionStage::ORDERING;
};

struct SelectStand_Message {
    int Id = 0;
};

struct SelectColor_Message {
    int Id = 0;
};

struct SelectPattern_Message {
    int PatternId = 0;
};

struct ShowOwnedPaints_Message {
    bool Enable = false;
};

struct ShowOwnedStands_Message {
    bool Enable = false;
};

struct ShowOwnedPatterns_Message {
    bool Enable = false;
};

struct AddNewObjectToCollection_Message {
    int Id = 0;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Shop, upgrades, advertising
// ---------------------------------------------------------------------------------------------

struct AddNewContentElement_Message {
    ::ElementType ElementType = ::ElementType::Shape;
    int ElementId = 0;
};

// Carried by UpgradeLevelUp and by UpgradeLevelUpAD.
class UpgradeLevelUp_Message {
public:
    int Type = 0;  // an Upgrade value

    UpgradeLevelUp_Message() = default;
    explicit UpgradeLevelUp_Message(Upgrade type) : Type(static_cast<int>(type)) {}
    explicit UpgradeLevelUp_Message(int type) : Type(type) {}
};

struct UpgradeLevelUpSuccess_Message {
    int Type = 0;  // an Upgrade value
};

struct ADShowHideBaner_Message {
    bool Show = false;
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

struct ShowHideADBlockScreen_Message {
    bool Show = false;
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

struct CollectOfflineIncome_Message {
    int Ratio = 0;
};

struct CollectOrderReward_Message {
    ResourceAmount Reward;
    bool RewardedAD = false;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Orders and auction
// ---------------------------------------------------------------------------------------------

struct OrderPrepared_Message {
    std::shared_ptr<::Order> Order;
};

struct StartGame_Message {
    ::OrderType OrderType = ::OrderType::RegularOrder;
};

struct AuctionViewChangeState_Message {
    int State = 0;
};

struct ShowFreeAuction_Message {
    int ShelfId = 0;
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

struct FinishAuctionModel_Message {
    int ModelId = 0;
};

struct SetAuctionModelTimer_Message {
    int ShelfId = 0;
    int ModelId = 0;
};

struct SaleTimerEnd_Message {
    int ModelId = 0;
    int ShelfId = 0;
};

struct ShelfElementChangeClickable_Message {
    bool Clickable = false;
};

struct BuyShelf_Message {
    int ShelfId = 0;
};

struct ShelfBought_Message {
    int ShelfId = 0;
};

struct HideShowShelf_Message {
    bool IsShow = false;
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
