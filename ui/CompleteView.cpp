// CompleteView: one pass of the order-complete screen, from the finished model to the reward.
#include "ui/CompleteView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UtillsRewards.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "services/ADManager.h"

namespace {

void SetActive(GameObject* object, bool active) {
    // Objects already in the wanted state are left alone, so the view can set its states again and
    // again without repeated activation calls.
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
void SetActive(Component* component, bool active) {
    if (component) SetActive(&component->gameObject(), active);
}
void SetInteractable(Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}
void SetText(Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}
void SetInt(Animator* animator, const char* name, int value) {
    if (animator) animator->SetInteger(name, value);
}

void PlaySound(SoundEffect effect, SoundEventType type, float volume) {
    GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(ContentManager::InstanceId,
                                                                      effect, type, -1, volume, 1));
}

void SendAnalytics(AnalyticsType type, GAType gaType, bool toSocial, int value, int score,
                   const AnalyticsSend_Message::ValueList& values = {}) {
    GEMP::Emit(Events::AnalyticsSend, std::make_shared<AnalyticsSend_Message>(
                                          type, gaType, toSocial, value, score, values));
}

// Some advertising controller will answer a request of this kind.
bool AdvertisingAnswers(Events request) {
    // An event with no table and one with an empty table both count as unanswered. RequestReward
    // asks this first, because a request nobody hears would leave the collect buttons locked.
    const GEMPEvent* table = GEMP::FindEvent(request);
    return table && table->ListenerCount() > 0;
}

// reward × ratio without overflowing the ledger's 32-bit count (the ledger saturates too).
int MultipliedReward(int count, int ratio) {
    // With a count of 1,000,000,000 and a ratio of 5 the 64-bit product is 5,000,000,000, which
    // the clamp brings down to INT_MAX, 2,147,483,647.
    const int64_t product = static_cast<int64_t>(count) * static_cast<int64_t>(ratio);
    return static_cast<int>(std::clamp<int64_t>(product, INT_MIN, INT_MAX));
}

}  // namespace

// --- wiring --------------------------------------------------------------------------------

void CompleteView::Init(UserInterface& controller) {
    // The controller is stored on each call, but the buttons are bound on the first one only. Run
    // and ClearPass both use the stored controller as the routines' host, so it must not change
    // while a pass is running.
    _controller = &controller;
    if (_initialised) return;
    _initialised = true;
    const UserInterface::AddOnClickDelegateType click = controller.ClickDelegate();
    const auto wire = [&click](Button* button, std::function<void()> action) {
        if (button) click(*button, std::move(action));
    };
    wire(CompleteButton, [this] { CompleteButtonAction(); });
    wire(CompleteWithoutADButton, [this] { CompleteWithoutADButtonAction(); });
    wire(CompleteWithADButton, [this] { CompleteWithADButtonAction(); });
    wire(CloseNewShapeButton, [this] { ShapeOpenedCloseWindow(); });
}

void CompleteView::Run(Routine routine) {
    // On the controller, whose reset between orders stops it; alone, on this view.
    Component& host = _controller ? static_cast<Component&>(*_controller) : *this;
    const RoutineHandle handle = host.StartCoroutine(std::move(routine));
    if (!handle) return;
    // Drops the handles of finished routines before adding the new one, so the list holds only
    // what ClearPass may still have to stop, however many stars a pass goes through.
    std::erase_if(_routines,
                  [&host](RoutineHandle h) { return !host.GetWorld().Routines().IsRunning(h); });
    _routines.push_back(handle);
}

// --- reading the rest of the game ----------------------------------------------------------

OrderType CompleteView::CurrentOrderType() const {
    return _controller ? _controller->CurrentOrderType() : OrderType::RegularOrder;
}

// When IsAuctionModelNow is set it decides alone. The order type is only the fallback, and without
// a controller that type is a regular order.
bool CompleteView::IsAuction() const {
    if (IsAuctionModelNow) return IsAuctionModelNow();
    return CurrentOrderType() == OrderType::FreeAuction;
}

// Asked afresh each time the collect buttons are about to show, since whether an advertisement is
// loaded can change during a pass.
bool CompleteView::OfferRewarded() const {
    return DataManager::NetworkData().IsParamActive(NewtorkDataParam::X5AdRewardShow) &&
           !GameManager::IsTutorial && ADManager::HasRewarded();
}

// --- building the pass ---------------------------------------------------------------------

void CompleteView::AddNewObjectToCollection(int id) {
    // Comes first, because it stops the previous pass's routines and destroys its model while
    // _completeProductionObject still points to it. It also clears _orderOpen, which is therefore
    // set further down.
    ClearPass();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    const PlayerPrefsDataObject::SavedObject* saved = player.Collection.Find(id);
    std::shared_ptr<ConstructableObject> record;
    if (saved && *saved) {
        record = (*saved)->GetConstructableObject();
        if (GameObject* model = (*saved)->CreateModel()) {
            _completeProductionObject = model;
            model->transform().SetParent(CompleteProductionObjectParent, false);
            model->transform().SetLocalScale(Vector3(2500.f));
            model->transform().SetLocalPosition(Vector3(0.f, -200.f, -200.f));
            // Reversed, so the front of the object faces the player.
            model->transform().SetLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
            model->AddComponent<ContentManager::ModelSpin>().DegreesPerSecond = 50.f;
            // Stays hidden until LevelComplete shows it half a second into the pass.
            model->SetActive(false);
        }
    }
    if (record) {
        // Stars and reward are worked out once here. The labels, the analytics and the later
        // reward request all use the stored _lastOrderReward, so what is shown is also what is
        // asked for.
        _currentOrderStarCount = Utills::CalculateStarsCount(*record);
        _lastOrderReward = Utills::GetRewardResource(*record, CurrentOrderType());
    } else {
        // The order still ends, so the player can go on; it pays nothing.
        LogSystem::Log("The finished object " + std::to_string(id) +
                           " is not in the collection; the order completes without a reward",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        // One star lets the rating run to its end as for any order, and a count of 0 stays 0 even
        // when multiplied by the advertisement ratio.
        _currentOrderStarCount = 1;
        _lastOrderReward = ResourceAmount{ResourceType::MONEY, 0};
    }
    // Opens the order for exactly one payment: Collect and CollectOrderReward refuse to act
    // without this flag, and the first payment clears it.
    _orderOpen = true;

    // The level goes out one higher than it is stored, so a stored 0 is reported as 1.
    const int level = player.CurrentLevel + 1;
    SendAnalytics(AnalyticsType::AchievedLevel, GAType::NONE, true, level, _lastOrderReward.Count);
    SendAnalytics(AnalyticsType::OrderIdComplete, GAType::PROGRESSION, false, level,
                  _lastOrderReward.Count);

    SetText(CompleteRewardText, "+" + std::to_string(_lastOrderReward.Count));
    SetText(CompleteAuctionRewardText, std::to_string(_lastOrderReward.Count));
    const int saleTime = CurrentAuctionSaleTime ? CurrentAuctionSaleTime() : 0;
    SetText(CompleteAuctionTime, Utills::CastSecondsToString(saleTime));
    Run(LevelComplete());
}

Routine CompleteView::LevelComplete() {
    PlaySound(SoundEffect::ORDER_COMPLETE, SoundEventType::PlaySingleEffect, 0.85f);
    SetActive(NextShape, false);
    SetActive(RewardCount, false);
    SetActive(AllShapesOpened, false);
    SetActive(CompleteParticles, true);
    // Has to follow the hiding above, since for a standard order it switches RewardCount back on.
    ApplyViewState();
    co_await Seconds{0.5f};

    SetActive(_completeProductionObject, true);
    // No locked shape means nothing is left to unlock, so one of the two panels shows and never
    // both.
    const bool allShapesOpened = DataManager::PlayerData().LockedShape.empty();
    SetActive(AllShapesOpened, allShapesOpened);
    SetActive(NextShape, !allShapesOpened);
    co_await Seconds{2.f};

    // Set before the animator is started, because OnStarsRated ignores an end of rating that
    // arrives while this is false.
    _awaitingRating = true;
    if (StarAnimator) {
        StarAnimator->SetInteger("Stars", _currentOrderStarCount);
    } else {
        OnStarsRated();  // nothing to watch: the stars go straight on
    }
}

void CompleteView::ApplyViewState() {
    if (IsAuction()) {
        SetAuctionCompleteViewState();
    } else {
        SetStandardViewState();
    }
}

void CompleteView::SetStandardViewState() {
    SetText(CompleteTitleText, "Order\nComplete!");
    SetActive(CompleteAuctionTimer, false);
    SetActive(AuctionRewardCount, false);
    SetActive(RewardCount, true);
}

void CompleteView::SetAuctionCompleteViewState() {
    SetText(CompleteTitleText, "Auction\nbegins!");
    SetActive(CompleteAuctionTimer, true);
    SetActive(AuctionRewardCount, true);
    SetActive(RewardCount, false);
}

// --- the stars -----------------------------------------------------------------------------

void CompleteView::StarAnimationSound(int id) {
    // One entry point takes three kinds of id: 1 to 3 play the sound of that star, the star count
    // plus 3 starts the glow, and -1 ends the rating. With two stars, ids 1 and 2 sound, 5 sets
    // GlowStars to 2, and -1 moves the pass on.
    if (id >= 1 && id <= 3) {
        static constexpr SoundEffect Sounds[] = {SoundEffect::STAR1, SoundEffect::STAR2,
                                                 SoundEffect::STAR3};
        PlaySound(Sounds[id - 1], SoundEventType::PlayWithCustomVolume, 0.75f);
    }
    if (id == _currentOrderStarCount + 3)
        SetInt(StarGlowAnimator, "GlowStars", _currentOrderStarCount);
    if (id == -1) OnStarsRated();
}

void CompleteView::OnStarsRated() {
    // The rating reports its end once per pass; a replay of the clip must not restart the chain.
    if (!_awaitingRating) return;
    _awaitingRating = false;
    SetInt(StarGlowAnimator, "GlowStars", 0);
    _calculatedStar = 0;
    Run(StarCalculator());
}

// One step of the star chain, run again after each star has landed. Take two stars and no unlock:
// the first step sends star 0 and leaves with one star to go; its landing runs the second step,
// which sends star 1 and leaves because that star is in flight; its landing runs a third step,
// which finds nothing left and brings up the collect buttons.
Routine CompleteView::StarCalculator() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Checked before another star is sent, so an unlock halts the chain at once. The stars not yet
    // sent stay in _currentOrderStarCount, where ShapeOpenedCloseWindow picks them up.
    if (NewShapeUnlocked()) {
        SetInt(NextShapeRewardCountAnimator, "State", 2);
        SetText(CompleteTitleText, "Shape\nunlocked!");
        _isNewShapeUnlocked = true;
    } else if (!player.LockedShape.empty()) {
        if (_currentOrderStarCount > 0) {
            --_currentOrderStarCount;
            const int index = _calculatedStar++;
            if (index >= 0 && index < static_cast<int>(StarParticle.size()) &&
                StarParticle[index]) {
                // Holds the end of the chain back until IncreaseSliderValueSmoothly has counted
                // this star and cleared the flag.
                _starInFlight = true;
                StarParticle[index]->SetActive(true);
            } else {
                // No star to fly: the star counts at once, as if it had arrived.
                LogSystem::Log("CompleteView has no flying star " + std::to_string(index),
                               LogSystem::LogImportance::important,
                               LogSystem::NotificationType::Warning);
                _starInFlight = true;
                Run(IncreaseSliderValueSmoothly(NextShapeSlider));
                co_return;  // that routine carries the chain on
            }
        }
        co_await Seconds{0.5f};
    } else {
        // There is no bar left to fill, so the remaining stars are dropped. The zero also lets the
        // check below fall through to the collect buttons.
        _currentOrderStarCount = 0;
        SetActive(NextShape, false);
        SetActive(AllShapesOpened, true);
    }
    // A star still flying continues the chain when it lands, so the chain ends exactly once,
    // after the last star has been counted (and an unlock by that star keeps the buttons back).
    if (_currentOrderStarCount != 0 || _starInFlight) co_return;
    co_await Seconds{1.f};
    // After an unlock the player first has to close the shape window; ShapeOpenedCloseWindow then
    // starts the same button routine.
    if (!_isNewShapeUnlocked) {
        SetInt(NextShapeRewardCountAnimator, "State", 1);
        Run(SetOrderCompleteButtonState());
    }
}

void CompleteView::StarAnimation(int index) {
    // Called when a flying star lands: hides it and starts filling the bar, which in turn resumes
    // the chain. An index outside StarParticle is logged and dropped, so it neither counts a star
    // nor moves the chain on.
    if (index < 0 || index >= static_cast<int>(StarParticle.size())) {
        LogSystem::Log(
            "A flying star reported an index the screen does not have: " + std::to_string(index),
            LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    if (NextShapeSliderAnimator) NextShapeSliderAnimator->SetTrigger("Bump");
    SetActive(StarParticle[index], false);
    Run(IncreaseSliderValueSmoothly(NextShapeSlider));
}

// Moves the bar by one star, one unit a frame for _sliderSteps frames, then counts the star and
// runs the next StarCalculator step. The unit fits the range PrepareNextShape gives the slider.
// Without a slider the frames still pass and the star still counts.
Routine CompleteView::IncreaseSliderValueSmoothly(Slider* slider) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (!player.LockedShape.empty()) {
        for (int step = 0; step < _sliderSteps; ++step) {
            if (slider) slider->SetValue(slider->Value() + 1.f);
            co_await NextFrame{};
        }
        ++player.CurrentStarCount;
        SetNextShapeText();
    }
    co_await NextFrame{};
    // Must be cleared before StarCalculator runs, which leaves early while a star is in flight;
    // after the last star the collect buttons would otherwise never appear.
    _starInFlight = false;
    co_await StarCalculator();
}

// More than a question: when the gathered stars suffice, it takes their price, moves the first
// locked shape to the owned ones, reports it and saves. If the shape needs 5 stars, a count of 4
// returns false and changes nothing, while 5 unlocks it and leaves 0.
bool CompleteView::NewShapeUnlocked() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (player.LockedShape.empty()) return false;
    const ShapeType shape = player.LockedShape.front();
    if (player.CurrentStarCount < shape.StarsToUnlock) return false;
    player.CurrentStarCount -= shape.StarsToUnlock;
    player.OwnedShapes.push_back(shape.Id);
    SendAnalytics(AnalyticsType::UnlockContentShape, GAType::DESIGN_VALUE, false, shape.Id, 0);
    SendAnalytics(AnalyticsType::UnlockedUnit, GAType::NONE, true, 0, 0,
                  {{"Unit type", std::string("Shape")}, {"Unit ID", shape.Id}});
    // Has to come before the erase: the window shows the front of LockedShape, which afterwards
    // would be the following shape, or none.
    PrepareUnlockedShapeWindow();
    player.LockedShape.erase(player.LockedShape.begin());
    DataManager::SavePlayerPrefs();
    return true;
}

// --- the shape models ----------------------------------------------------------------------

void CompleteView::ShowShapeModel(Transform* anchor) {
    // Replaces the model under the anchor with the first locked shape in the default colour. The
    // old model is removed before the list is looked at, so the anchor is left bare once no shape
    // is locked.
    if (!anchor) return;
    for (Transform* child : anchor->Children()) {
        if (child->gameObject().IsDestroyed()) continue;  // already on its way out this frame
        Destroy(child->gameObject());
        // An anchor holds one live model at a time, so the search ends with the first one found.
        break;
    }
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (player.LockedShape.empty()) return;
    const ShapeType& shape = player.LockedShape.front();
    GameObject* model = Templates::Instantiate(shape.PrefabName, anchor);
    if (!model) return;  // Instantiate has said which template is missing
    const std::vector<ColorType>& colors = DataManager::BaseData().ColorTypesList;
    const auto defaultColor =
        std::find_if(colors.begin(), colors.end(), [](const ColorType& c) { return c.Default; });
    Renderer* renderer = model->GetComponentInChildren<Renderer>(true);
    if (renderer && defaultColor != colors.end()) {
        Color color = defaultColor->Color;
        // The shape gets full alpha whatever alpha the default colour type carries.
        color.a = 1.f;
        MaterialPropertyBlock block;
        // The renderer's current block is read first, so that writing it back changes _MainColor
        // and keeps the other properties in it.
        renderer->GetPropertyBlock(block);
        block.SetColor("_MainColor", color);
        renderer->SetPropertyBlock(block);
    }
}

void CompleteView::PrepareUnlockedShapeWindow() {
    ShowShapeModel(ShapeParent);
}

void CompleteView::PrepareNextShape() {
    ShowShapeModel(NextShapeParent);
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (player.LockedShape.empty()) return;
    const int stars = player.LockedShape.front().StarsToUnlock;
    if (NextShapeSlider) {
        NextShapeSlider->SetMinValue(0.f);
        // The range counts slider steps and not stars, so that a star can fill smoothly. If
        // _sliderSteps were 20, a shape needing 3 stars would give a range of 0 to 60, and 2
        // gathered stars would put the bar at 40.
        NextShapeSlider->SetMaxValue(static_cast<float>(stars * _sliderSteps));
        // The inner max keeps the upper bound from falling below 0, since std::clamp requires
        // ordered bounds. Only the bar is clamped; the text shows the count as stored.
        const int gathered = std::clamp(player.CurrentStarCount, 0, std::max(stars, 0));
        NextShapeSlider->SetValue(static_cast<float>(gathered * _sliderSteps));
    }
    SetNextShapeText();
}

void CompleteView::SetNextShapeText() {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (player.LockedShape.empty()) return;
    SetText(NextShapeText, std::to_string(player.CurrentStarCount) + "/" +
                               std::to_string(player.LockedShape.front().StarsToUnlock));
}

void CompleteView::ShapeOpenedCloseWindow() {
    // Also stops a second press, which would store the emptied _currentOrderStarCount and wipe the
    // progress just carried over.
    if (!_isNewShapeUnlocked) return;  // the window is not open
    _isNewShapeUnlocked = false;
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Stars not yet flown when the shape unlocked become the progress towards the next one: of 3
    // earned stars, an unlock by the first leaves 2, and the new count is 2.
    player.CurrentStarCount = _currentOrderStarCount;
    _currentOrderStarCount = 0;
    DataManager::SavePlayerPrefs();
    // Needs the new star count and the shortened LockedShape list, as the bar, its text and the
    // model are all built from them.
    PrepareNextShape();
    if (player.LockedShape.empty()) {
        // That was the last shape: the bar has nothing left to fill.
        SetActive(NextShape, false);
        SetActive(AllShapesOpened, true);
    }
    // Puts back the order's own title, which the unlock had replaced.
    ApplyViewState();
    SetInt(NextShapeRewardCountAnimator, "State", 1);
    Run(SetOrderCompleteButtonState());
}

// --- the buttons ---------------------------------------------------------------------------

Routine CompleteView::SetOrderCompleteButtonState() {
    co_await Seconds{1.f};
    // Both answers are taken once and used on either side of the second wait, so the decline
    // button agrees with the advertisement button even if an advertisement loads or goes in
    // between.
    const bool showAd = OfferRewarded();
    const bool isAuction = IsAuction();
    // The decline button is left out here and follows a second later.
    ShowCollectButtons(showAd, isAuction, false);
    co_await Seconds{1.f};
    SetActive(CompleteWithoutADButton, showAd && !isAuction);
}

// Picks one of the three main buttons: the auction one for an auction, otherwise the advertisement
// one if it can be offered, otherwise the plain one. With withDecline false the decline button
// keeps its present state.
void CompleteView::ShowCollectButtons(bool showAd, bool isAuction, bool withDecline) {
    SetActive(CompleteAuctionButton, isAuction);
    SetActive(CompleteButton, !showAd && !isAuction);
    SetActive(CompleteWithADButton, showAd && !isAuction);
    if (withDecline) SetActive(CompleteWithoutADButton, showAd && !isAuction);
}

void CompleteView::CompleteButtonAction() {
    Collect(CompleteButton, 1, {CompleteButton}, false);
}

void CompleteView::CompleteWithoutADButtonAction() {
    Collect(CompleteWithoutADButton, 1, {CompleteWithoutADButton, CompleteWithADButton}, false);
}

void CompleteView::CompleteWithADButtonAction() {
    // The 5 is only the size passed to the money particles; the amount paid is multiplied in
    // CollectOrderReward by AD_OrderRewardRatio.
    Collect(CompleteWithADButton, 5, {CompleteWithADButton, CompleteWithoutADButton}, true);
}

void CompleteView::Collect(Button* pressed, int particleMultiplier,
                           std::initializer_list<Button*> locked, bool rewarded) {
    // One collect at a time. _collecting stays set through the delay and the advertisement, until
    // the payment, a refusal or ClearPass clears it. Nothing is paid here: the money comes when
    // CollectOrderReward receives the answer.
    if (!_orderOpen || _collecting) return;
    _collecting = true;
    if (_controller && pressed) {
        _controller->SetLastClickedPosition(pressed->transform().Position());
        _controller->PlayMoneyParticle(particleMultiplier);
    }
    PlaySound(SoundEffect::ORDER_COMPLETE, SoundEventType::StopSingleEffect, 1.f);
    for (Button* button : locked) SetInteractable(button, false);
    Run(RequestAfterDelay(rewarded));
}

Routine CompleteView::RequestAfterDelay(bool rewarded) {
    // Waiting inside a routine started by Run means a reset during the delay also cancels the
    // request.
    co_await Seconds{CollectRequestDelay};
    RequestReward(rewarded);
}

void CompleteView::RequestReward(bool rewarded) {
    if (rewarded) {
        // Both the refusal and an ordinary payment carry false for the advertisement, so the flag
        // cannot tell them apart. Keeping this record lets CollectOrderReward recognise the
        // refusal and pay nothing for it.
        _rewardedRefusal = std::make_shared<CollectOrderReward_Message>(_lastOrderReward, false);
        GEMPMessage pair(Events::CollectOrderReward, Events::CollectOrderReward,
                         std::make_shared<CollectOrderReward_Message>(_lastOrderReward, true),
                         _rewardedRefusal);
        if (!AdvertisingAnswers(Events::ADRewardedShow)) {
            LogSystem::Log(
                "No advertising controller answers rewarded requests; the collect buttons come "
                "back",
                LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
            // Takes the same path as an advertisement that failed, so the buttons come back
            // through CollectOrderReward and _collecting does not stay set.
            pair.EmitFailEvent();
            return;
        }
        GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
        return;
    }
    // Success and failure carry the same unmultiplied reward: the order is paid whether or not the
    // interstitial is shown.
    GEMPMessage pair(Events::CollectOrderReward, Events::CollectOrderReward,
                     std::make_shared<CollectOrderReward_Message>(_lastOrderReward, false),
                     std::make_shared<CollectOrderReward_Message>(_lastOrderReward, false));
    if (!AdvertisingAnswers(Events::ADShowInterstitional)) {
        // No interstitial can come, so the reward is paid as if none was due.
        pair.EmitCompleteEvent();
        return;
    }
    GEMP::Emit(Events::ADShowInterstitional, std::make_shared<ADShowInterstitional_Message>(pair));
}

// Undoes what Collect locked after a refusal. The order is still open, so the player can try the
// advertisement again or take the plain reward, and the decline button returns without its usual
// delay.
void CompleteView::GiveCollectButtonsBack() {
    _collecting = false;
    SetInteractable(CompleteButton, true);
    SetInteractable(CompleteWithADButton, true);
    SetInteractable(CompleteWithoutADButton, true);
    // Offered again only if an advertisement is loaded now; otherwise the plain collect.
    ShowCollectButtons(OfferRewarded(), IsAuction(), true);
}

// --- paying --------------------------------------------------------------------------------

void CompleteView::CollectOrderReward(const CollectOrderReward_Message& message) {
    // The bus hands every listener the emitted record itself, so the refusal record of the
    // rewarded request is told apart by its address.
    if (_rewardedRefusal && &message == _rewardedRefusal.get()) {
        _rewardedRefusal.reset();
        LogSystem::Log("The rewarded advertisement did not complete; the collect buttons come back",
                       LogSystem::LogImportance::unimportant);
        if (_orderOpen) GiveCollectButtonsBack();
        return;
    }
    if (!_orderOpen) {
        // A late or repeated answer: the order has been paid (or the level restarted) already.
        LogSystem::Log("An order reward arrived with no order to pay; it is ignored",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // Closed before anything is paid or emitted, so a second answer, even one raised by the events
    // below, stops at the check above.
    _orderOpen = false;
    _collecting = false;
    _rewardedRefusal.reset();

    int amount = message.Reward.Count;
    if (message.RewardedAD) {
        SendAnalytics(AnalyticsType::OrderRewardCollectIncreased, GAType::DESIGN, false, 0, 0);
        SendAnalytics(AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                      {{"Point", std::string("Order reward collect")}});
        // With a reward of 100 and a ratio of 5 the player gets 500; without the advertisement the
        // amount stays 100. The resource analytics below report this final amount.
        amount = MultipliedReward(amount, DataManager::BaseData().AD_OrderRewardRatio);
    } else {
        SendAnalytics(AnalyticsType::OrderRewardCollectNormal, GAType::DESIGN, false, 0, 0);
    }
    ResourceManager::AddResourceByType(message.Reward.Type, amount, false);
    SendAnalytics(AnalyticsType::SourceRewardOrderComplete, GAType::RESOURCE, false, amount, 0);
    // Comes last, after the reward has been handed to ResourceManager, so the payment does not
    // depend on what the restart resets.
    GEMP::Emit(Events::RestartGame);
}

// --- reset ---------------------------------------------------------------------------------

void CompleteView::GlobalDestroy() {
    ClearPass();
    SetActive(CompleteButton, false);
    SetActive(CompleteWithADButton, false);
    SetActive(CompleteWithoutADButton, false);
    SetActive(CompleteAuctionButton, false);
    SetActive(NextShape, false);
    SetActive(RewardCount, false);
    // Collect locks the buttons and a payment does not unlock them, so they are made usable here
    // for the next order.
    SetInteractable(CompleteWithADButton, true);
    SetInteractable(CompleteWithoutADButton, true);
    SetInteractable(CompleteButton, true);
}

// Ends a pass at any point, before a new one begins or when the level is reset.
// _currentOrderStarCount and _lastOrderReward are left as they are, since AddNewObjectToCollection
// sets both anew. With no pass running it only puts the same resting state back.
void CompleteView::ClearPass() {
    Component& host = _controller ? static_cast<Component&>(*_controller) : *this;
    // The routines stop before the model and flags go, so none can resume on a destroyed model or
    // carry an old star chain into the next pass. The host has to be the one Run started them on.
    for (RoutineHandle handle : _routines) host.StopCoroutine(handle);
    _routines.clear();
    if (_completeProductionObject) Destroy(*_completeProductionObject);
    _completeProductionObject = nullptr;
    SetActive(CompleteParticles, false);
    SetActive(CompleteLeftStar, false);
    SetActive(CompleteStar, false);
    SetActive(CompleteRightStar, false);
    for (GameObject* star : StarParticle) SetActive(star, false);
    // The animators keep their parameters while the screen is hidden; back to rest, so the
    // next pass plays from its beginning and not as soon as the screen shows.
    SetInt(StarAnimator, "Stars", 0);
    SetInt(StarGlowAnimator, "GlowStars", 0);
    SetInt(NextShapeRewardCountAnimator, "State", 0);
    _orderOpen = false;
    _awaitingRating = false;
    _starInFlight = false;
    _collecting = false;
    _isNewShapeUnlocked = false;
    _rewardedRefusal.reset();
    _calculatedStar = 0;
}
