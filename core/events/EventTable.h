// The event catalogue as one table: every event value, its payload record and its handler.
// Everything else about events (the enum, names, handler interfaces, the bus's binding table)
// is derived from this list, so a new event is one line here plus its record.
//
//   EVENT(value, Name, Record, Handler)     handled through interface I<Handler>, whose one
//                                           operation is I_<Handler>
//   EVENT_NO_HANDLER(value, Name, Record)   no handler interface exists
//
// Record is the payload record class, or NoPayload when the event travels with a null payload.
// Values must run 0, 1, 2, ... in table order (checked at compile time in Events.h).
#pragma once

// clang-format off
#define GW_EVENT_TABLE(EVENT, EVENT_NO_HANDLER)                                                   \
    EVENT(0, AnalyticsSend, AnalyticsSend_Message, AnalyticsSend)                                 \
    EVENT(1, CreateInputManager, NoPayload, CreateInputManager)                                   \
    EVENT(2, CreateTimerManager, NoPayload, CreateTimerManager)                                   \
    EVENT(3, CreateTutorialManager, NoPayload, CreateTutorialManager)                             \
    EVENT(4, ContinueGameAfterFail, NoPayload, ContinueGameAfterFail)                             \
    EVENT(5, GamePause, GamePause_Message, GamePause)                                             \
    EVENT(6, GlobalDestroy, NoPayload, GlobalDestroy)                                             \
    EVENT(7, PlayerCompleteLevel, NoPayload, PlayerCompleteLevel)                                 \
    EVENT(8, UpdateResource, UpdateResource_Message, UpdateResource)                              \
    EVENT(9, PlayerFail, NoPayload, PlayerFail)                                                   \
    EVENT(10, RestartGame, NoPayload, RestartGame)                                                \
    EVENT(11, UpdateLoadingProgress, UpdateLoadingProgress_Message, UpdateLoadingProgress)        \
    EVENT(12, SpendResource, SpendResource_Message, SpendResource)                                \
    EVENT(13, SoundPlay, SoundPlay_Message, SoundPlay)                                            \
    EVENT(14, RemoveTimer, RemoveTimer_Message, RemoveTimer)                                      \
    EVENT(15, TimerAdded, TimerAdded_Message, TimerAdded)                                         \
    EVENT(16, SetTimer, SetTimer_Message, SetTimer)                                               \
    EVENT(17, TutorialInit, NoPayload, TutorialInit)                                              \
    EVENT(18, TimerTick, TimerTick_Message, TimerTick)                                            \
    EVENT(19, AddResource, AddResource_Message, AddResource)                                      \
    EVENT(20, TutorialStage, TutorialStage_Message, TutorialStage)                                \
    EVENT(21, ShowLoadScreen, NoPayload, ShowLoadScreen)                                          \
    EVENT(22, ShowStartScreen, NoPayload, ShowStartScreen)                                        \
    EVENT(23, ShowCompleteScreen, NoPayload, ShowCompleteScreen)                                  \
    EVENT(24, ShowFailScreen, NoPayload, ShowFailScreen)                                          \
    EVENT(25, ShowTutorialModal, ShowTutorialModal_Message, ShowTutorialModal)                    \
    EVENT(26, ShowHud, ShowHud_Message, ShowHud)                                                  \
    EVENT(27, CollideWithObject, NoPayload, CollideWithObject)                                    \
    EVENT(28, CameraMoveTo, CameraMoveTo_Message, CameraMoveTo)                                   \
    EVENT(29, CreateAnalyticsManager, NoPayload, CreateAnalyticsManager)                          \
    EVENT(30, ChangeGameState, ChangeGameState_Message, ChangeGameState)                          \
    EVENT(31, CreateContentManager, NoPayload, CreateContentManager)                              \
    EVENT(32, OfflineIncome, OfflineIncome_Message, OfflineIncome)                                \
    EVENT(33, NextModel, NextModel_Message, NextModel)                                            \
    EVENT(34, PlayerInput, PlayerInput_Message, PlayerInput)                                      \
    EVENT(35, AnimationEvent, AnimationEvent_Message, AnimationEvent)                             \
    EVENT(36, ChangeProductionStage, ChangeProductionStage_Message, ChangeProductionStage)        \
    EVENT(37, SelectStand, SelectStand_Message, SelectStand)                                      \
    EVENT(38, SelectColor, SelectColor_Message, SelectColor)                                      \
    EVENT(39, ShowOwnedPaints, ShowOwnedPaints_Message, ShowOwnedPaints)                          \
    EVENT(40, ShowOwnedStands, ShowOwnedStands_Message, ShowOwnedStands)                          \
    EVENT(41, SaveSelectedColor, NoPayload, SaveSelectedColor)                                    \
    EVENT(42, SaveSelectedStand, NoPayload, SaveSelectedStand)                                    \
    EVENT(43, AddNewObjectToCollection, AddNewObjectToCollection_Message, AddNewObjectToCollection) \
    EVENT(44, AddNewContentElement, AddNewContentElement_Message, AddNewContentElement)           \
    EVENT(45, UpgradeLevelUp, UpgradeLevelUp_Message, UpgradeLevelUp)                             \
    EVENT(46, CreateUpgradeManager, NoPayload, CreateUpgradeManager)                              \
    EVENT(47, UpgradeLevelUpSuccess, UpgradeLevelUpSuccess_Message, UpgradeLevelUpSuccess)        \
    EVENT(48, ShowBlowScreen, NoPayload, ShowBlowScreen)                                          \
    EVENT(49, CompleteBlowModel, NoPayload, CompleteBlowModel)                                    \
    EVENT(50, BlowModel, NoPayload, BlowModel)                                                    \
    EVENT(51, HideBlowScreen, NoPayload, HideBlowScreen)                                          \
    EVENT(52, HideAllScreen, NoPayload, HideAllScreen)                                            \
    EVENT(53, TutorialComplete, NoPayload, TutorialComplete)                                      \
    EVENT(54, ADShowHideBaner, ADShowHideBaner_Message, ADShowHideBaner)                          \
    EVENT(55, ADInterstitialLoaded, NoPayload, ADInterstitialLoaded)                              \
    EVENT(56, ADShowInterstitional, ADShowInterstitional_Message, ADShowInterstitional)           \
    EVENT(57, ADRewardedShow, ADRewardedShow_Message, ADRewardedShow)                             \
    EVENT(58, ADRewardedLoaded, NoPayload, ADRewardedLoaded)                                      \
    EVENT_NO_HANDLER(59, ADCancelWatch, NoPayload)                                                \
    EVENT(60, RemakeModel, NoPayload, RemakeModel)                                                \
    EVENT(61, CollectOfflineIncome, CollectOfflineIncome_Message, CollectOfflineIncome)           \
    EVENT(62, CollectOrderReward, CollectOrderReward_Message, CollectOrderReward)                 \
    EVENT(63, BuyRandomShopElements, NoPayload, BuyRandomShopElement)                             \
    EVENT(64, SelectPattern, SelectPattern_Message, SelectPattern)                                \
    EVENT(65, UpgradeLevelUpAD, UpgradeLevelUp_Message, UpgradeLevelUpAD)                         \
    EVENT(66, OrderPrepared, OrderPrepared_Message, OrderPrepared)                                \
    EVENT(67, SaveSelectedPattern, NoPayload, SaveSelectedPattern)                                \
    EVENT(68, ShowOwnedPatterns, ShowOwnedPatterns_Message, ShowOwnedPatterns)                    \
    EVENT(69, GetMoneyForWatchingAD, NoPayload, GetMoneyForWatchingAD)                            \
    EVENT(70, AcceptOrder, NoPayload, AcceptOrder)                                                \
    EVENT(71, CancelOrder, NoPayload, CancelOrder)                                                \
    EVENT(72, OrderADWatched, NoPayload, OrderADWatched)                                          \
    EVENT(73, StartGame, StartGame_Message, StartGame)                                            \
    EVENT(74, AuctionViewChangeState, AuctionViewChangeState_Message, AuctionViewChangeState)     \
    EVENT(75, ADFreeRandomElement, NoPayload, ADFreeRandomElement)                                \
    EVENT(76, ADRewardedAvailabilityEvent, NoPayload, ADRewardedAvailabilityEvent)                \
    EVENT(77, PlayMoneyParticle, NoPayload, PlayMoneyParticle)                                    \
    EVENT(78, ShowHideADBlockScreen, ShowHideADBlockScreen_Message, ShowHideADBlockScreen)        \
    EVENT(79, AppodealTimer, AppodealTimer_Message, AppodealTimer)                                \
    EVENT(80, ShowFreeAuction, ShowFreeAuction_Message, ShowFreeAuction)                          \
    EVENT(81, CreateFreeAuctionManager, NoPayload, CreateFreeAuctionManager)                      \
    EVENT(82, SetAuctionModel, SetAuctionModel_Message, SetAuctionModel)                          \
    EVENT(83, FinishAuctionModel, FinishAuctionModel_Message, FinishAuctionModel)                 \
    EVENT(84, SetAuctionModelTimer, SetAuctionModelTimer_Message, SetAuctionModelTimer)           \
    EVENT(85, SaleTimerEnd, SaleTimerEnd_Message, SaleTimerEnd)                                   \
    EVENT(86, ShelfElementChangeClickable, ShelfElementChangeClickable_Message, ShelfElementChangeClickable) \
    EVENT(87, BuyShelf, BuyShelf_Message, BuyShelf)                                               \
    EVENT(88, ShelfBought, ShelfBought_Message, ShelfBought)                                      \
    EVENT(89, StartAuctionGame, NoPayload, StartAuctionGame)                                      \
    EVENT(90, HideShowShelf, HideShowShelf_Message, HideShowShelf)
// clang-format on

// Helper for derivations that treat both kinds of row alike.
#define GW_EVENT_IGNORE(...)
