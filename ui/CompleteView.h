// The order-complete screen: the finished model turning, the title, the money reward, the star
// rating, the stars flying one by one into the next-shape bar, the shape-unlocked window, and
// the collect buttons (plainly after a possible interstitial, multiplied after a rewarded
// advertisement, or to the free auction). Collecting credits the money once and restarts the
// level. The screen controller shows and hides `CompleteScreen`; this view runs the pass.
//
// The screen controller owns the bus side: it hands this view AddNewObjectToCollection,
// CollectOrderReward, GlobalDestroy and the two star animation events
// (UserInterface::IOrderCompleteScreen), wires CompleteAuctionButton itself, and runs this
// view's routines (so its reset stops them). The view may sit on the hidden screen.
//
// One pass: AddNewObjectToCollection builds it → LevelComplete (0.5 s, 2 s) → the star rating
// (StarAnimator "Stars"; its clip reports CompleteViewStarAnmationSound 1..3, count + 3, -1)
// → per star: StarCalculator sends one StarParticle flying; its arrival
// (CompleteViewStarAnimation, its index) fills the bar over _sliderSteps frames, credits one
// star and runs StarCalculator again, which may unlock the next shape (window, "State" 2) →
// after the last star the reward panel ("State" 1) and the buttons → a collect button → 1.15 s
// → the advertisement request → CollectOrderReward → RestartGame. GlobalDestroy clears it.
//
// The advertisement requests (each answered by the advertising controller with exactly one
// event of its pair):
//   CompleteButton, CompleteWithoutADButton  ADShowInterstitional, both outcomes
//                                            CollectOrderReward (plain reward)
//   CompleteWithADButton                     ADRewardedShow, completion CollectOrderReward
//                                            (RewardedAD true); failure CollectOrderReward
//                                            with this screen's refusal record, which gives
//                                            the collect buttons back instead of paying
// so a refused, failed or cancelled rewarded advertisement never leaves the player without a
// button. Without any advertising controller listening, the plain collect pays at once and
// the rewarded one gives the buttons back. The reward is paid once per pass: a late or
// repeated answer pays nothing.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "ui/UserInterface.h"

class Animator;
class Button;
class GameObject;
class ParticleSystem;
class Slider;
class Text;
class Transform;

class CompleteView : public Component, public UserInterface::IOrderCompleteScreen {
public:
    // Object names in the screen's layout (the bot and tests find the buttons by them).
    static constexpr const char* CompleteButtonName = "CompleteButton";
    static constexpr const char* CompleteWithADButtonName = "CompleteWithADButton";
    static constexpr const char* CompleteWithoutADButtonName = "CompleteWithoutADButton";
    static constexpr const char* CompleteAuctionButtonName = "CompleteAuctionButton";
    static constexpr const char* CloseNewShapeButtonName = "CloseNewShapeButton";

    // Seconds between a collect press and its advertisement request (the money effect plays).
    static constexpr float CollectRequestDelay = 1.15f;

    // --- the screen's objects (placed by the layout; the code never creates them) ---
    GameObject* CompleteScreen = nullptr;
    Text* CompleteTitleText = nullptr;
    Button* CompleteButton = nullptr;
    Button* CompleteWithADButton = nullptr;
    Button* CompleteWithoutADButton = nullptr;
    GameObject* CompleteAuctionTimer = nullptr;
    Text* CompleteAuctionTime = nullptr;
    Button* CompleteAuctionButton = nullptr;  // shown here, wired by the screen controller
    ParticleSystem* CompleteParticles = nullptr;
    GameObject* CompleteLeftStar = nullptr;
    GameObject* CompleteStar = nullptr;
    GameObject* CompleteRightStar = nullptr;
    Text* CompleteRewardText = nullptr;
    Text* CompleteAuctionRewardText = nullptr;
    Transform* CompleteProductionObjectParent = nullptr;
    GameObject* NextShape = nullptr;
    Slider* NextShapeSlider = nullptr;
    Text* NextShapeText = nullptr;
    Transform* NextShapeParent = nullptr;
    GameObject* RewardCount = nullptr;
    GameObject* AuctionRewardCount = nullptr;
    GameObject* AllShapesOpened = nullptr;
    std::vector<GameObject*> StarParticle;             // the flying stars, by index
    Animator* NextShapeRewardCountAnimator = nullptr;  // int "State": 1 reward, 2 unlocked window
    Animator* StarAnimator = nullptr;                  // int "Stars"
    Animator* StarGlowAnimator = nullptr;              // int "GlowStars"
    Animator* NextShapeSliderAnimator = nullptr;       // trigger "Bump"
    Transform* ShapeParent = nullptr;
    Button* CloseNewShapeButton = nullptr;

    // The free auction's read-outs (FreeAuctionManager.IsAuctionModelNow and its current
    // tier's SaleTime), set once the free auction is there. Unset: a model is for the auction
    // exactly when the controller's order type is FreeAuction, and the sale time is 0.
    std::function<bool()> IsAuctionModelNow;
    std::function<int()> CurrentAuctionSaleTime;

    // --- UserInterface::IOrderCompleteScreen (the screen controller calls these) ---
    // Wires the collect buttons and the window's close button with the controller's standard
    // click behaviour; the controller's money effect and order type serve the pass.
    void Init(UserInterface& controller) override;
    // The next locked shape's model under NextShapeParent, and the bar toward it.
    void PrepareNextShape() override;
    // Builds the pass for the finished object `id` of the player's collection.
    void AddNewObjectToCollection(int id) override;
    // Pays the order's reward (once per pass), or gives the buttons back for the refusal
    // record of a rewarded request.
    void CollectOrderReward(const CollectOrderReward_Message& message) override;
    // Clears the screen for the next order (the controller has stopped the routines).
    void GlobalDestroy() override;
    void StarAnimation(int id) override;       // a flying star `id` reached the bar
    void StarAnimationSound(int id) override;  // the rating: 1..3 sounds, count + 3 glow, -1 done

    // --- operations ---
    // Unlocks the first locked shape when the gathered stars pay for it (and saves).
    bool NewShapeUnlocked();
    // The first locked shape's model under ShapeParent (the unlocked window).
    void PrepareUnlockedShapeWindow();
    // CloseNewShapeButton: the order's unspent stars count toward the next shape, then the
    // reward panel and the buttons.
    void ShapeOpenedCloseWindow();
    void SetAuctionCompleteViewState();
    void SetStandardViewState();
    // The collect buttons' actions (wired by Init).
    void CompleteButtonAction();
    void CompleteWithoutADButtonAction();
    void CompleteWithADButtonAction();

    // --- read-outs (the controller, the bot, tests) ---
    const ResourceAmount& LastOrderReward() const { return _lastOrderReward; }
    int CurrentOrderStarCount() const { return _currentOrderStarCount; }
    int CalculatedStar() const { return _calculatedStar; }
    int SliderSteps() const { return _sliderSteps; }
    bool IsNewShapeUnlocked() const { return _isNewShapeUnlocked; }
    GameObject* CompleteProductionObject() const { return _completeProductionObject; }
    // A pass is on screen whose reward has not been settled yet.
    bool IsOrderOpen() const { return _orderOpen; }
    // A collect button was pressed and its answer has not come yet.
    bool IsCollecting() const { return _collecting; }

private:
    Routine LevelComplete();
    Routine StarCalculator();
    Routine IncreaseSliderValueSmoothly(Slider* slider);
    Routine SetOrderCompleteButtonState();
    Routine RequestAfterDelay(bool rewarded);
    // Starts a routine of the pass on the controller.
    void Run(Routine routine);

    // The rating finished (id -1, or at once without a star animation).
    void OnStarsRated();
    // A collect press: money effect, stop the jingle, lock `locked`, request after the delay.
    void Collect(Button* pressed, int particleMultiplier, std::initializer_list<Button*> locked,
                 bool rewarded);
    void RequestReward(bool rewarded);
    // After a refused, failed or cancelled rewarded advertisement.
    void GiveCollectButtonsBack();
    // Which collect buttons show, for an advertisement offer `showAd`.
    void ShowCollectButtons(bool showAd, bool isAuction, bool withDecline);
    void ApplyViewState();
    // Clears what a pass leaves behind (the reset and the start of a new pass).
    void ClearPass();
    void ShowShapeModel(Transform* anchor);
    void SetNextShapeText();

    bool OfferRewarded() const;
    bool IsAuction() const;
    OrderType CurrentOrderType() const;

    ResourceAmount _lastOrderReward{ResourceType::MONEY, 0};
    int _currentOrderStarCount = 0;
    int _calculatedStar = 0;
    int _sliderSteps = 10;
    bool _isNewShapeUnlocked = false;
    GameObject* _completeProductionObject = nullptr;

    UserInterface* _controller = nullptr;
    std::vector<RoutineHandle> _routines;  // this pass's, on the controller
    bool _initialised = false;
    bool _orderOpen = false;       // a pass is shown and its reward not settled
    bool _awaitingRating = false;  // the star rating plays; its -1 continues the pass
    bool _starInFlight = false;    // a flying star has not arrived yet
    bool _collecting = false;      // a collect request waits for its answer
    // The failure record of the pending rewarded request (recognised by identity).
    std::shared_ptr<CollectOrderReward_Message> _rewardedRefusal;
};
