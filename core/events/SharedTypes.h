// Enumerations and the resource amount that event payloads carry but that belong to the game's
// managers. They live here, at namespace scope, so the catalogue does not depend on the
// managers; each owner re-exports its own under its name
// (`class ContentManager { public: using ContentProductionStage = ::ContentProductionStage; }`).
// All are 32-bit; the values are the ones saved, sent and authored in content, so never
// renumber them.
#pragma once

// The production line's stages, in the order a glass object goes through them
// (owner: ContentManager).
enum class ContentProductionStage : int {
    ORDERING = 0,
    POURING = 1,
    MIXING = 2,
    DROPPING = 3,
    HEATING = 4,
    POKING = 5,
    BLOWING = 6,
    ROLLING = 7,
    COLORING = 8,
    PATTERNING = 9,
    ASSEMBLING = 10,
    REWARDING = 11,
};

// Gestures of the primary pointer (owner: InputManager).
enum class PlayerInputType : int {
    NONE = 0,   // released after a drag or hold, or paused mid-gesture
    CLICK = 1,  // down and up without becoming a drag or a hold
    DRAG_LEFT = 2,
    DRAG_RIGHT = 3,
    DRAG_UP = 4,
    DRAG_DOWN = 5,
    HOLD = 6,  // held down for at least the hold time
};

// Sound effects, each backed by named sound resources (owner: AudioData).
enum class SoundEffect : int {
    UI_Click = 0,
    FURNACE_WORK = 1,
    FURNACE_DOOR_OPEN = 2,
    SAND_MIXING = 3,
    SAND_DROPPING = 4,
    SAND_HEATING = 5,
    BLOWING = 6,
    SELECT_COLOR = 7,
    SELECT_STAND = 8,
    OK_CLICK = 9,
    ORDER_COMPLETE = 10,
    STAR1 = 11,
    STAR2 = 12,
    STAR3 = 13,
};

// What a sound player does with a SoundPlay request (owner: SFXEntity).
enum class SoundEventType : int {
    Play = 0,
    PlayWithCustomVolume = 1,
    Pause = 2,
    Stop = 3,
    PlayLoop = 4,
    PlaySingleEffect = 5,
    StopSingleEffect = 6,
};

// The analytics records the game sends (owner: AnalyticsManager, which maps them to event
// identifiers; 0 to 4 have no product-analytics identifier).
enum class AnalyticsType : int {
    CompleteTutorial = 0,
    StartLevel = 1,
    AchievedLevel = 2,
    UnlockedUnit = 3,
    RewardedShown = 4,
    CompleteTutorialStage = 5,
    StartTutorialStage = 6,
    MainMenuCollectionVisit = 7,
    MainMenuContentShopVisit = 8,
    MainMenuUpgradeVisit = 9,
    UpgradeBlowControl = 10,
    UpgradeSalesRevenue = 11,
    UpgradeOfflineIncome = 12,
    ContentShopBuyPattern = 13,
    ContentShopBuyColor = 14,
    ContentShopBuyStand = 15,
    OrderIdStart = 16,
    OrderIdComplete = 17,
    SinkUpgradeBlowControl = 18,
    SinkUpgradeSalesRevenue = 19,
    SinkUpgradeOfflineIncome = 20,
    SinkContentPattern = 21,
    SinkContentColor = 22,
    SinkContentStand = 23,
    SourceRewardOfflineIncome = 24,
    SourceRewardOrderComplete = 25,
    ContentShopADPattern = 26,
    ContentShopADColor = 27,
    ContentShopADStand = 28,
    SourceADContentShop = 29,
    SourceADSpecialOffer = 30,
    UnlockContentShape = 31,
    OfflineIncomeCollectNormal = 32,
    OfflineIncomeCollectIncreased = 33,
    OrderRewardCollectNormal = 34,
    OrderRewardCollectIncreased = 35,
    CollectionRemakeAD = 36,
    OrderSpecialOfferGenerate = 37,
    OrderSpecialOfferAccept = 38,
    OrderSpecialOfferDecline = 39,
    OrderAuctionGenerate = 40,
    OrderAuctionAccept = 41,
    OrderAuctionDecline = 42,
    OrderBetterOrderGenerate = 43,
    OrderBetterOrderAccept = 44,
    OrderBetterOrderDecline = 45,
    MainMenuVisitFreeAuction = 46,
    FreeAuctionPick = 47,
    FreeAuctionBuyShelf = 48,
    SinkPurchaseShelf = 49,
    SourceRewardFreeAuction = 50,
};

// Which kind of product-analytics event a record becomes (owner: AnalyticsManager).
enum class GAType : int {
    PROGRESSION = 0,
    DESIGN = 1,
    DESIGN_VALUE = 2,
    RESOURCE = 3,
    NONE = 4,  // no product-analytics event
};

// Kinds of order a customer brings (owner: Order).
enum class OrderType : int {
    RegularOrder = 0,
    SpecialOrder = 1,
    Auction = 2,
    SpecialOffer = 3,
    FreeAuction = 4,
};

// Purpose tag of a timer; only reported back in TimerAdded (owner: TimerManager).
enum class TimersType : int {
    DelayedEmit = 0,
    ExampleFailTimer = 1,
};

// Camera states of the menus and the game (owner: GameManager).
enum class GameState : int {
    MainMenu = 0,
    Shop = 1,
    Game = 2,
};

// Keys of the tutorial's on-screen hints; 0 names no hint, so showing it hides them all
// (owner: TutorialManager).
enum class TutorialModalType : int {
    AcceptClick = 1,
    SandDragDown = 2,
    SandMixing = 3,
    SandDroping = 4,
    SandHeating = 5,
    Blowing = 6,
    BlowingAccept = 7,
    Roling = 8,
    Coloring = 9,
    ColoringAccept = 10,
    Assembling = 11,
    AssemblingAccept = 12,
    OpenContentShop = 13,
    BuyShapeId = 14,
    ClickGoHome = 15,
    ClickToThirdPanelButton = 16,
    ClickToChangeParam = 17,
    Patterning = 18,
    PatterningAccept = 19,
};

// The four kinds of shop element (owner: DataManager).
enum class ElementType : int {
    Shape = 0,
    Color = 1,
    Stand = 2,
    Pattern = 3,
};

// Currencies of the ledger; money is the only one and there is no value 0
// (owner: ResourceManager).
enum class ResourceType : int {
    MONEY = 1,
};

// The upgrades; the value is also the index of the upgrade's catalogue record and saved level
// (owner: UpgradeManager).
enum class Upgrade : int {
    SalesRevenue = 0,
    OfflineIncome = 1,
    BlowingSpeed = 2,
};

// An amount of one currency: every cost, reward and balance
// (re-exported as PlayerPrefsDataObject::ResourceType).
struct ResourceAmount {
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;

    bool operator==(const ResourceAmount&) const = default;
};
