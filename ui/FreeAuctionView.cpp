// FreeAuctionView: the offer of lots, the selection, and the two confirms.
#include "ui/FreeAuctionView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "core/Utills.h"
#include "data/DataManager.h"
#include "data/UpgradeManager.h"
#include "data/UtillsRewards.h"
#include "meta/FreeAuctionManager.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/MeshUnion.h"
#include "services/ADManager.h"

namespace {

// Builds an offer of auction lots, tracks which one is selected and turns a confirm into a call to
// the creation callback. Init stores the callbacks and builds the first offer; each rebuild clears
// the cells, makes new ones and selects lot 0. A lot's index is also its index into
// AuctionTiersList, so `_lotList`, `_lotModelIds` and the selected index must stay in step. A free
// confirm creates at once, while an advertisement confirm parks the action in `_createAction`
// until StartAuctionGame arrives. Both end in Create, which then rolls a new offer.
void SetActive(GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void SetActive(Button* button, bool active) {
    if (button) SetActive(&button->gameObject(), active);
}

void SetText(Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// Both conditions are needed: a rewarded advertisement is at hand and the network data has the
// free auction switched on. The button's colour and the confirm share this test, so they agree.
bool AdvertisementAllowed() {
    return ADManager::HasRewarded() &&
           DataManager::NetworkData().IsParamActive(NewtorkDataParam::FreeAuction);
}

}  // namespace

// --- FreeAuctionLot ------------------------------------------------------------------------

void FreeAuctionLot::SetLotType(LotType lotType) {
    _lotType = lotType;
    if (Background)
        Background->SetColor(lotType == LotType::Free ? FreeBackgroundColor : AdBackgroundColor);
    SetActive(AdBadge, lotType == LotType::Ad);
}

void FreeAuctionLot::EnableStroke(bool active) {
    if (Stroke) SetActive(&Stroke->gameObject(), active);
}

// --- set-up --------------------------------------------------------------------------------

void FreeAuctionView::Init(const UserInterface::AddOnClickDelegateType& addOnClick,
                           CreateAction onCreate, UserInterface::Action onClose) {
    // Stored before anything else because both `bind` and CreateModels go through this delegate;
    // buttons bound without it would stay unwired.
    _addOnClickDelegate = addOnClick;
    _onCreate = std::move(onCreate);
    auto bind = [&](Button* button, std::function<void()> action) {
        if (button && _addOnClickDelegate) _addOnClickDelegate(*button, std::move(action));
    };
    bind(FullscreenExitButton, onClose);
    bind(NoThanksButton, onClose);
    bind(CreateButton, [this] { FreeConfirm(); });
    bind(ADCreateButton, [this] { AdConfirm(); });
    ClearModels();
    CreateModels();
    UpdateADButton();
    // Init may run again: the offer is rebuilt, but the listeners are added just once.
    if (!_registered) {
        GEMP::AddAllInterfaceListeners(this);
        _registered = true;
    }
}

FreeAuctionView::~FreeAuctionView() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
}

// Clears the flag after removing the listeners, so the destructor that follows does not remove
// them a second time.
void FreeAuctionView::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

// Only remembers the shelf; the lots stay as they are, and Create reads the value when a confirm
// goes through.
void FreeAuctionView::SetCurrentShelf(int shelfId) {
    _currentShelfId = shelfId;
}

void FreeAuctionView::UpdateModels() {
    ClearModels();
    CreateModels();
}

// --- the offer -----------------------------------------------------------------------------

void FreeAuctionView::ClearModels() {
    // The selected indices are left alone here. CreateModels still needs `_selectedModelIndex` to
    // leave that model out, and it sets the lot index again at its end.
    for (FreeAuctionLot* lot : _lotList) {
        if (lot) Destroy(lot->gameObject());
    }
    _lotList.clear();
    _lotModelIds.clear();
}

void FreeAuctionView::CreateModels() {
    const BaseDataObject& data = DataManager::BaseData();
    const PlayerPrefsDataObject& player = DataManager::PlayerData();

    // What can be made, less what is on sale and the model chosen last.
    std::vector<int> ids = player.AvailableConstructableObjects();
    for (const auto& [modelId, sale] : player.AuctionModelsData) {
        ids.erase(std::remove(ids.begin(), ids.end(), sale.ModelId), ids.end());
    }
    if (auto last = std::find(ids.begin(), ids.end(), _selectedModelIndex); last != ids.end())
        ids.erase(last);

    // A random pick, then cheapest first.
    std::vector<std::pair<int, int>> keyed;
    // Shuffles by giving each id a random key and sorting on the key alone, so the cut to `lots`
    // below takes a random subset.
    for (int id : ids) keyed.emplace_back(Random::Range(0, 1 << 30), id);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Lot i sells under tier i, so there can't be more lots than tiers: with 3 tiers the offer
    // stops at 3 although MaxLots is 4.
    const int lots = std::min<int>(MaxLots, static_cast<int>(data.AuctionTiersList.size()));
    std::vector<std::shared_ptr<ConstructableObject>> models;
    for (const auto& [key, id] : keyed) {
        if (static_cast<int>(models.size()) >= lots) break;
        // An id without a data entry is skipped and uses up no lot, so a later id can take its
        // place.
        const auto* found = data.ConstructableObjects.Find(id);
        if (found && *found) models.push_back(*found);
    }
    // Sorting comes after the random cut, so it orders only the picked models. Rewards of 300, 100
    // and 200 become lots 0, 1 and 2 at 100, 200 and 300, and the dearest one falls on the last
    // lot.
    std::stable_sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
        return Utills::CalculateReward(*a) < Utills::CalculateReward(*b);
    });

    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
        if (!ModelsGrid || !Templates::Exists(LotTemplate)) break;
        GameObject* cell = Templates::Instantiate(LotTemplate, ModelsGrid);
        FreeAuctionLot* lot = cell ? cell->GetComponent<FreeAuctionLot>() : nullptr;
        if (!lot) {
            LogSystem::Log("The lot template '" + LotTemplate + "' has no lot; the offer is cut.",
                           LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
            if (cell) Destroy(*cell);
            // Stops instead of skipping the cell, which keeps each lot's Id equal to its position
            // in `_lotList`.
            break;
        }
        lot->Id = i;
        // The last model gets the advertisement lot. With a single model, i = 0 is also the last
        // index, so the only lot is an advertisement lot.
        lot->SetLotType(i == static_cast<int>(models.size()) - 1 ? FreeAuctionLot::LotType::Ad
                                                                 : FreeAuctionLot::LotType::Free);
        if (GameObject* model = models[static_cast<std::size_t>(i)]->Clone()->CreateModel()) {
            Transform& t = model->transform();
            t.SetParent(lot->ModelPivot ? lot->ModelPivot : &cell->transform(), false);
            t.SetLocalPosition(Vector3(0.f, -95.f, -40.f));
            t.SetLocalScale(Vector3(ModelScale));
            // Starts from the identity rotation (w comes first), turns the model half way round
            // its own up axis, then overwrites just the x angle with the tilt. Setting the tilt
            // earlier would let the half turn change it.
            t.SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
            t.SetRotation(glm::angleAxis(glm::radians(180.f), t.Up()) * t.Rotation());
            Vector3 euler = t.LocalEulerAngles();
            euler.x = ModelTilt;
            t.SetLocalEulerAngles(euler);
            if (MeshUnion* mesh = model->GetComponent<MeshUnion>()) {
                mesh->ForceEnableStand(true);
                mesh->SetDefaultColors(data.ModelColdColor, data.ModelColdColor);
            }
            model->AddComponent<SortingGroup>().SetSortingOrder(ModelSortingOrder);
        }
        _lotList.push_back(lot);
        _lotModelIds.push_back(models[static_cast<std::size_t>(i)]->Id);
        if (lot->SelectButton && _addOnClickDelegate) {
            // The click handler holds its own shared pointer, so the model data outlives this
            // function's local list.
            std::shared_ptr<ConstructableObject> model = models[static_cast<std::size_t>(i)];
            _addOnClickDelegate(*lot->SelectButton, [this, model, i] { SelectModel(*model, i); });
        }
    }

    // With no lots the index becomes -1, which makes SelectionValid false; ShowSelection then
    // hides both confirm buttons and shows the empty state.
    if (_lotList.empty()) {
        _selectedLotIndex = -1;
        ShowSelection();
        return;
    }
    SelectModel(*models.front(), 0);
}

std::vector<int> FreeAuctionView::OfferedModelIds() const {
    return _lotModelIds;
}

// --- selection -----------------------------------------------------------------------------

void FreeAuctionView::SelectModel(const ConstructableObject& model, int id) {
    _selectedLotIndex = id;
    _selectedModelIndex = model.Id;
    ShowSelection();
    if (!SelectionValid()) return;
    const auto& tier = DataManager::BaseData().AuctionTiersList[static_cast<std::size_t>(id)];
    // The price shown is rounded up to a whole number: a base reward of 250, a coefficient of 1.5
    // and a sales ratio of 1.25 give 468.75, shown as "469$".
    const float reward =
        Utills::CalculateReward(model) * tier->RewardCoef * UpgradeManager::SalesRevenueRatio();
    SetText(Reward, std::to_string(static_cast<int64_t>(std::ceil(reward))) + "$");
    SetText(Time, Utills::CastSecondsToString(tier->SaleTime));
}

// The range checks come first because the last test indexes the tier list; a null tier entry also
// makes the selection invalid.
bool FreeAuctionView::SelectionValid() const {
    const auto& tiers = DataManager::BaseData().AuctionTiersList;
    return _selectedLotIndex >= 0 && _selectedLotIndex < static_cast<int>(_lotList.size()) &&
           _selectedLotIndex < static_cast<int>(tiers.size()) &&
           tiers[static_cast<std::size_t>(_selectedLotIndex)];
}

void FreeAuctionView::ShowSelection() {
    const bool valid = SelectionValid();
    for (FreeAuctionLot* lot : _lotList) lot->EnableStroke(valid && lot->Id == _selectedLotIndex);
    // `valid` guards the index into `_lotList`. A valid selection shows one of the two confirm
    // buttons, an invalid one shows neither.
    const bool ad = valid && !_lotList[static_cast<std::size_t>(_selectedLotIndex)]->IsFree();
    SetActive(ADCreateButton, valid && ad);
    SetActive(CreateButton, valid && !ad);
    SetActive(EmptyState, !valid);
    if (!valid) {
        SetText(Reward, "");
        SetText(Time, "");
    }
}

// --- confirms ------------------------------------------------------------------------------

void FreeAuctionView::FreeConfirm() {
    if (!SelectionValid()) return;
    _createAction = [this] { Create(); };
    // Moved out and cleared before it runs, so nothing stays pending. This also replaces an action
    // left by an advertisement confirm, and a later StartAuctionGame finds nothing to run.
    auto action = std::move(_createAction);
    _createAction = nullptr;
    action();
}

void FreeAuctionView::AdConfirm() {
    if (!SelectionValid()) return;
    if (!AdvertisementAllowed()) {
        if (ADCreateButton) {
            if (Animator* shake = ADCreateButton->gameObject().GetComponentInChildren<Animator>())
                shake->Play("Shake", 0.f);
        }
        return;
    }
    // Parked before the request is emitted, so the action is already in place whenever the answer
    // comes. The message names StartAuctionGame as one of its two events, and that is the one this
    // view handles.
    _createAction = [this] { Create(); };
    GEMPMessage pair(Events::StartAuctionGame, Events::ADCancelWatch, nullptr, nullptr);
    GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
}

void FreeAuctionView::I_StartAuctionGame(const EventPayload& /*data*/) {
    // Without a pending action the event is ignored, and the action is cleared before running, so
    // a repeated event creates nothing more.
    if (!_createAction) return;
    auto action = std::move(_createAction);
    _createAction = nullptr;
    action();
}

// Model, shelf and tier are read when this runs, not when the button was pressed, hence the fresh
// check of the selection.
void FreeAuctionView::Create() {
    if (!SelectionValid()) return;
    const int modelId = _lotModelIds[static_cast<std::size_t>(_selectedLotIndex)];
    if (DataManager::PlayerData().AuctionModelsData.Contains(modelId)) {
        // Sold meanwhile (another shelf took it): offer again rather than sell it twice.
        LogSystem::Log("Model " + std::to_string(modelId) + " is already on sale; new lots.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        UpdateModels();
        return;
    }
    // The lot index is passed as the sale tier. This must come before UpdateModels, which replaces
    // the lots and resets the selection.
    if (_onCreate) _onCreate(modelId, _currentShelfId, _selectedLotIndex);
    const auto* found = DataManager::BaseData().ConstructableObjects.Find(modelId);
    // The analytics value is the model's own AuctionTierId, not the lot index passed above; it is
    // 0 when the model has no data entry.
    const int tierId = found && *found ? (*found)->AuctionTierId : 0;
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(AnalyticsType::FreeAuctionPick,
                                                       GAType::DESIGN, false, tierId, 0));
    UpdateModels();
}

// --- handlers ------------------------------------------------------------------------------

void FreeAuctionView::UpdateADButton() {
    // Changes the colour only; the button stays pressable, and AdConfirm answers a press with a
    // shake when no advertisement is allowed.
    if (ADButtonImage)
        ADButtonImage->SetColor(AdvertisementAllowed() ? ActiveImage : InActiveImage);
}

void FreeAuctionView::I_ADRewardedAvailabilityEvent(const EventPayload& /*data*/) {
    UpdateADButton();
}

void FreeAuctionView::I_TutorialComplete(const EventPayload& /*data*/) {
    // A full rebuild, so the selection goes back to lot 0.
    UpdateModels();
}
