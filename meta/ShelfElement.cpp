// ShelfElement: the shelf's states, its tap actions and the countdown of its sale.
#include "meta/ShelfElement.h"

#include <algorithm>
#include <string>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "meta/FreeAuctionManager.h"
#include "platform/GameObject.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "production/MeshUnion.h"
#include "services/VibrationUtils.h"

namespace {

// Runs one shelf from its purchase to a collected sale. Awake subscribes to events and maps each
// state to a tap action; Start, or the end of the tutorial, picks the first state through Init.
// Taps to buy or sell only emit an event, and the answers come back through the I_ methods, where
// I_SetAuctionModelTimer starts the countdown and puts the model on the shelf. EndTimer then makes
// the shelf ready, and Collect reports the sale and empties it. _modelId marks the sale until
// then, while _modelObjectId tracks just the visible object.
void SetActive(GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

bool Owns(int shelfId) {
    const auto& bought = DataManager::PlayerData().BoughtShelfIds;
    return std::find(bought.begin(), bought.end(), shelfId) != bought.end();
}

}  // namespace

// Shows the two largest units and drops the rest: 3725 seconds give 1 hour, 125 / 60 = 2 minutes
// and "1h 02m", without the 5 seconds. Negative input counts as 0 and gives "0s".
std::string ShelfElement::TimeLeftText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds % 3600 / 60;
    const int64_t rest = seconds % 60;
    auto two = [](int64_t value) {
        return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
    };
    if (hours > 0) return std::to_string(hours) + "h " + two(minutes) + "m";
    if (minutes > 0) return std::to_string(minutes) + "m " + two(rest) + "s";
    return std::to_string(rest) + "s";
}

// --- lifecycle -----------------------------------------------------------------------------

void ShelfElement::Awake() {
    // Registered from the start of the scene, so the manager's restore finds every shelf.
    GEMP::AddAllInterfaceListeners(this);
    // None and Busy get empty actions, so a tap in those states changes nothing on the shelf.
    _stateActions[ShelfState::None] = [] {};
    _stateActions[ShelfState::NotBought] = [this] { BuyShelf(); };
    _stateActions[ShelfState::Empty] = [this] { OpenAuction(); };
    _stateActions[ShelfState::Busy] = [] {};
    _stateActions[ShelfState::ReadyToCollect] = [this] { Collect(); };
    SetCurrentState(ShelfState::None);
}

void ShelfElement::Start() {
    // The tutorial flag is known once start-up has begun (GameManager starts first).
    if (GameManager::IsTutorial) {
        // Init waits for I_TutorialComplete here; until then no state group is shown.
        SetCurrentState(ShelfState::None);
    } else {
        Init();
    }
}

void ShelfElement::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

// OpenAuction hides the hint of the tapped shelf alone, so the others learn of it by checking the
// saved flag here.
void ShelfElement::Update() {
    // The hint goes from every shelf once any empty shelf has been tapped.
    if (EmptyNotification && EmptyNotification->ActiveSelf() &&
        DataManager::PlayerData().NotificationOnShelfWasShown) {
        EmptyNotification->SetActive(false);
    }
}

void ShelfElement::OnApplicationPause(bool paused) {
    // Back in the game: the countdown catches up with the real time that passed.
    if (!paused && _modelId && UpdateTimer()) EndTimer();
}

// A sale message can arrive before this runs, because Awake has already subscribed. The state is
// therefore chosen from ownership only when no model id is set; otherwise a running sale would be
// shown as an empty shelf.
void ShelfElement::Init() {
    _initialised = true;
    UpdatePriceLabel();
    // A shelf already holding a sale keeps showing it.
    if (_modelId) return;
    SetCurrentState(Owns(ID) ? ShelfState::Empty : ShelfState::NotBought);
}

void ShelfElement::UpdatePriceLabel() {
    if (!ShelfPrice) return;
    const auto& prices = DataManager::BaseData().BaseShelfPrices;
    // ID comes from the scene and the prices from the data, so the index is checked before use; a
    // shelf without a price shows an empty label.
    if (ID < 0 || ID >= static_cast<int>(prices.size())) {
        LogSystem::Log("Shelf " + std::to_string(ID) + " has no price in the catalogue.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        ShelfPrice->SetText("");
        return;
    }
    ShelfPrice->SetText(std::to_string(prices[static_cast<std::size_t>(ID)]));
}

void ShelfElement::SetCurrentState(ShelfState newState) {
    _shelfState = newState;
    SetActive(NotBoughtParent, newState == ShelfState::NotBought);
    SetActive(EmptyParent, newState == ShelfState::Empty);
    SetActive(BusyParent, newState == ShelfState::Busy);
    SetActive(ReadyToCollectParent, newState == ShelfState::ReadyToCollect);
    SetActive(EmptyNotification, !DataManager::PlayerData().NotificationOnShelfWasShown);
}

// The model is looked up by id each time instead of being held by pointer, so an object destroyed
// elsewhere gives null and not a dangling pointer.
GameObject* ShelfElement::Model() const {
    if (_modelObjectId == 0 || !World::HasCurrent()) return nullptr;
    GameObject* model = GetWorld().FindByInstanceId(_modelObjectId);
    return model && !model->IsDestroyed() ? model : nullptr;
}

// --- taps ----------------------------------------------------------------------------------

void ShelfElement::OnTap() {
    if (!_clickable || GameManager::IsTutorial) return;
    VibrationUtils::VibratePop();
    auto action = _stateActions.find(_shelfState);
    if (action != _stateActions.end() && action->second) action->second();
}

// The state stays NotBought here; it changes only when I_ShelfBought brings this shelf's ID.
void ShelfElement::BuyShelf() {
    GEMP::Emit(Events::BuyShelf, std::make_shared<BuyShelf_Message>(ID));
}

void ShelfElement::OpenAuction() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (!player.NotificationOnShelfWasShown) {
        // Saved on the first tap only, so the hint stays away in later sessions without a save on
        // each tap.
        player.NotificationOnShelfWasShown = true;
        DataManager::SavePlayerPrefs();
    }
    SetActive(EmptyNotification, false);
    GEMP::Emit(Events::ShowFreeAuction, std::make_shared<ShowFreeAuction_Message>(ID));
}

void ShelfElement::Collect() {
    if (_modelId) {
        // Sent before the reset below, since the message carries the model id.
        GEMP::Emit(Events::SaleTimerEnd, std::make_shared<SaleTimerEnd_Message>(*_modelId, ID));
    }
    _modelId.reset();
    SetCurrentState(ShelfState::Empty);
}

// --- the shelf's events --------------------------------------------------------------------

void ShelfElement::I_ShelfBought(const std::shared_ptr<ShelfBought_Message>& data) {
    if (!data) return;
    // The message reaches the other shelves too: the one bought opens, the rest refresh their
    // price.
    if (data->ShelfId == ID) {
        SetCurrentState(ShelfState::Empty);
    } else {
        UpdatePriceLabel();
    }
}

void ShelfElement::I_ShelfElementChangeClickable(
    const std::shared_ptr<ShelfElementChangeClickable_Message>& data) {
    if (data) _clickable = data->Clickable;
}

void ShelfElement::I_TutorialComplete(const EventPayload& /*data*/) {
    Init();
}

void ShelfElement::I_HideShowShelf(const std::shared_ptr<HideShowShelf_Message>& /*data*/) {
    // The shelves stay where they are; the scene's labels follow the screens themselves.
}

void ShelfElement::I_SetAuctionModelTimer(
    const std::shared_ptr<SetAuctionModelTimer_Message>& data) {
    if (!data || data->ShelfId != ID) return;
    // Removes the model of an earlier sale first; otherwise the new id would replace the old one
    // and that object would stay on the shelf.
    DestroyModel();
    _modelId = data->ModelId;
    // True means the time ran out already, as with a sale restored late: the shelf goes straight
    // to ReadyToCollect and no model is built. False can mean a running countdown or a cleared
    // shelf, which the _modelId check below tells apart.
    if (UpdateTimer()) {
        EndTimer();
        return;
    }
    if (!_modelId) return;  // the sale could not be read; the shelf was cleared

    const PlayerPrefsDataObject::SavedObject* saved =
        DataManager::PlayerData().AuctionConstructableObjects.Find(*_modelId);
    // Both the entry and the pointer it holds may be missing, so both are checked before the model
    // is made.
    GameObject* model = saved && *saved ? (*saved)->CreateModel() : nullptr;
    if (model) {
        Transform& t = model->transform();
        // The parent is set first because the local position, scale and rotation that follow are
        // relative to it.
        t.SetParent(ModelParent ? ModelParent : &transform(), false);
        t.SetLocalPosition(Vector3(0.f, ModelDrop, 0.f));
        t.SetLocalScale(Vector3(ModelScale));
        t.SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
        // Forward reversed: the object's front, authored towards +z, faces the room.
        t.SetRotation(glm::angleAxis(glm::radians(180.f), t.Up()) * t.Rotation());
        if (MeshUnion* mesh = model->GetComponent<MeshUnion>()) {
            mesh->SetModelSortingOrder(ModelSortingOrder);
            mesh->ForceEnableStand(true);
        }
        _modelObjectId = model->InstanceId();
    } else {
        LogSystem::Log("The object on sale on shelf " + std::to_string(ID) +
                           " could not be built; the countdown shows without it.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    }
    SetCurrentState(ShelfState::Busy);
}

// --- the countdown -------------------------------------------------------------------------

bool ShelfElement::UpdateTimer() {
    if (!_modelId) return false;
    const AuctionModelData* sale = DataManager::PlayerData().AuctionModelsData.Find(*_modelId);
    const std::optional<int64_t> remaining =
        sale ? FreeAuctionManager::RemainingSeconds(*sale, FreeAuctionManager::Now())
             : std::nullopt;
    if (!sale || !remaining) {
        LogSystem::Log("Shelf " + std::to_string(ID) + " shows model " + std::to_string(*_modelId) +
                           ", whose sale or sale tier is gone; the shelf is cleared.",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        // The countdown is stopped before the model id goes, so it cannot later reach EndTimer and
        // show a cleared shelf as ready to collect.
        if (_timerRunning) StopCoroutine(_timer);
        _timerRunning = false;
        DestroyModel();
        _modelId.reset();
        SetCurrentState(Owns(ID) ? ShelfState::Empty : ShelfState::NotBought);
        return false;
    }
    if (*remaining <= 0) {
        EndTimer();
        return true;
    }
    const std::shared_ptr<AuctionTierType> tier = FreeAuctionManager::TierOf(*sale);
    // The tier's full sale time is the measure for the progress picture. Without a tier the
    // remaining time stands in, so the picture starts from 0.
    StartCountdown(*remaining, tier ? tier->SaleTime : *remaining);
    return false;
}

void ShelfElement::StartCountdown(int64_t secondsLeft, int64_t allTime) {
    // UpdateTimer may come here while a countdown runs, for instance after a pause; stopping the
    // old one keeps a single routine at work on _secondsLeft.
    if (_timerRunning) StopCoroutine(_timer);
    _secondsLeft = secondsLeft;
    _allTimeCount = std::max<int64_t>(allTime, 1);
    ShowProgress();
    _timerRunning = true;
    _timer = StartCoroutine(Countdown());
}

Routine ShelfElement::Countdown() {
    // The time left is read from the real time on every frame, so the sale ends on the frame
    // its time is up: the countdown neither falls behind when frames stall nor runs ahead when
    // the frame loop does not wait (offscreen pictures). Without a readable sale it counts the
    // game's seconds.
    float sinceLastSecond = 0.f;
    while (_secondsLeft > 0) {
        co_await NextFrame{};
        sinceLastSecond += GetWorld().DeltaTime();
        int64_t left = _secondsLeft;
        if (const std::optional<int64_t> real = RealSecondsLeft()) {
            left = *real;
        } else if (sinceLastSecond >= 1.f) {
            left -= 1;
        }
        // Takes off one second and keeps the fraction, so 1.25 becomes 0.25 and the fallback count
        // does not lose time to rounding.
        if (sinceLastSecond >= 1.f) sinceLastSecond -= 1.f;
        // The label and picture are redrawn only when the whole second changes, not on every
        // frame.
        if (left != _secondsLeft) {
            _secondsLeft = left;
            ShowProgress();
        }
    }
    // Cleared before EndTimer, which would otherwise call StopCoroutine on the very routine that
    // is running it.
    _timerRunning = false;
    EndTimer();
}

std::optional<int64_t> ShelfElement::RealSecondsLeft() const {
    if (!_modelId) return std::nullopt;
    const AuctionModelData* sale = DataManager::PlayerData().AuctionModelsData.Find(*_modelId);
    if (!sale) return std::nullopt;
    return FreeAuctionManager::RemainingSeconds(*sale, FreeAuctionManager::Now());
}

// The fill grows as time passes: with 600 seconds in all and 150 left it is 1 - 0.25 = 0.75.
void ShelfElement::ShowProgress() {
    const float done = 1.f - static_cast<float>(_secondsLeft) /
                                 static_cast<float>(std::max<int64_t>(_allTimeCount, 1));
    if (BusyTimeLeft) BusyTimeLeft->SetFillAmount(done);
    if (BusyTimeLeftText) BusyTimeLeftText->SetText(TimeLeftText(_secondsLeft));
}

// May run twice in a row, as when UpdateTimer ends the sale and its caller does so again; the
// second call finds no routine and no model. _modelId is kept, because Collect needs it to report
// the sale.
void ShelfElement::EndTimer() {
    if (_timerRunning) StopCoroutine(_timer);
    _timerRunning = false;
    _secondsLeft = 0;
    DestroyModel();
    SetCurrentState(ShelfState::ReadyToCollect);
}

void ShelfElement::DestroyModel() {
    if (GameObject* model = Model()) Destroy(*model);
    _modelObjectId = 0;
}
