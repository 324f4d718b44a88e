// CollectionView: the previews and cells of the collection, selection, a finished object
// arriving, and the remake button.
#include "meta/CollectionView.h"

#include <algorithm>
#include <string>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/UtillsRewards.h"
#include "meta/CollectionElementView.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/UIButton.h"
#include "production/ContentManager.h"
#include "production/MaskObscure.h"
#include "services/ADManager.h"

namespace {

const Vector3 kModelAngles{15.f, -180.f, 0.f};
const Vector3 kCellModelPosition{0.f, -1.5f, 0.f};

// The parent is set first, without keeping the world pose, so the values that follow are measured
// in the new parent's space.
void Place(Transform& object, Transform* parent, Vector3 position, float scale, Vector3 angles) {
    object.SetParent(parent, false);
    object.SetLocalPosition(position);
    object.SetLocalScale(Vector3(scale));
    object.SetLocalEulerAngles(angles);
}

}  // namespace

CollectionView::~CollectionView() {
    // A fallback for a view that never got its OnDestroy, which clears the flag and so prevents a
    // second removal.
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
}

void CollectionView::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
    // The callback holds a bare pointer to this view, so it must not outlive it. A negative id
    // means that none is registered.
    if (_buildCallback >= 0) GetWorld().RemoveFrameEndCallback(_buildCallback);
    _buildCallback = -1;
}

const std::vector<std::shared_ptr<ConstructableObjectForSave>>& CollectionView::Collection() {
    return DataManager::PlayerData().CollectionList;
}

// --- building ------------------------------------------------------------------------------

void CollectionView::Init(const AddOnClickDelegateType& addOnClickDelegate,
                          std::function<void()> onCloseAction, std::function<void()>) {
    // The screen is hidden until it is first opened, so the view registers here rather than
    // when it comes to life.
    if (!_registered) GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    _clickDelegate = addOnClickDelegate;
    if (_clickDelegate && HomeButton) _clickDelegate(*HomeButton, std::move(onCloseAction));

    _craftedModels.clear();
    _craftedModelsInUI.clear();
    if (_clickDelegate && RemakeButton) _clickDelegate(*RemakeButton, [this] { OnRemakeClick(); });

    if (CraftedModelsParent) CraftedModelsParent->Init();
    _currentSelectedModelIndex = 0;
    _unbuilt.clear();
    const int count = static_cast<int>(Collection().size());
    // Init builds nothing itself; it queues the saved entries in order. The false marks them as
    // part of the first wiring and not as later arrivals.
    for (int i = 0; i < count; ++i) _unbuilt.push_back({i, false});
    // There are no cells to select yet, so the request is left for BuildQueued to carry out once
    // the queue is empty.
    _selectFirstWhenBuilt = true;
    BuildWhenDue();
}

// --- building over frames ------------------------------------------------------------------

void CollectionView::BuildWhenDue() {
    // Chooses the pace of building. A visible screen gets its whole queue now; a hidden one gets
    // one cell at each frame end, which spreads the cost of creating models. An empty queue needs
    // no callback, and a pending selection then waits for OnEnable.
    if (_unbuilt.empty()) return;
    if (gameObject().ActiveInHierarchy()) {
        BuildQueued(_unbuilt.size());
        return;
    }
    // One callback serves the whole queue, so entries added while it is registered need no second
    // one.
    if (_buildCallback < 0) {
        _buildCallback = GetWorld().AddFrameEndCallback([this] { BuildQueued(1); });
    }
}

void CollectionView::BuildQueued(size_t most) {
    for (size_t built = 0; built < most && !_unbuilt.empty(); ++built) {
        const Unbuilt next = _unbuilt.front();
        // Removed before it is built, so an entry whose model cannot be made is skipped and does
        // not hold up the queue.
        _unbuilt.erase(_unbuilt.begin());
        // A cell that arrived after the screen was wired is placed as a new one; the wiring's
        // own cells keep their template's place.
        if (InstantiateModel(next.Position) && CraftedModelsParent) {
            if (next.Arrived) {
                CraftedModelsParent->AddElement(*_craftedModelsInUI.back());
            } else {
                CraftedModelsParent->AddElements(
                    std::vector<GameObject*>{&_craftedModelsInUI.back()->gameObject()});
            }
        }
    }
    // Selection and the remake button wait until the last queued entry has been handled. With
    // `most` at 1 and three entries queued, that is the third call.
    if (!_unbuilt.empty()) return;
    // Needed here because OnEnable can empty the queue while the frame callback is still
    // registered.
    if (_buildCallback >= 0) {
        GetWorld().RemoveFrameEndCallback(_buildCallback);
        _buildCallback = -1;
    }
    // With no cells, index 0 is invalid and the call just hides the glow. An empty collection gets
    // here through OnEnable, as BuildWhenDue returns early for it.
    if (_selectFirstWhenBuilt) SelectCollectionModel(0);
    _selectFirstWhenBuilt = false;
    SetRemakeButtonState();
}

void CollectionView::OnEnable() {
    // Nothing is shown half built.
    BuildQueued(_unbuilt.size());
    SetRemakeButtonState();
}

// Builds the preview and the cell for collection entry i, or replaces them when they exist. True
// means that a new cell was appended at the back of _craftedModelsInUI, which is where BuildQueued
// picks it up for the scroll area; a replacement gives false.
bool CollectionView::InstantiateModel(int i) {
    const auto& collection = Collection();
    if (i < 0 || i >= static_cast<int>(collection.size()) || !collection[static_cast<size_t>(i)])
        return false;
    const ConstructableObjectForSave& entry = *collection[static_cast<size_t>(i)];

    // One model is for the large preview and one for the grid cell. If either is missing the other
    // is destroyed, so no half of a pair stays behind.
    GameObject* preview = entry.CreateModel();
    GameObject* cellModel = entry.CreateModel();
    if (!preview || !cellModel) {
        LogSystem::Log("The collection cannot show model " + std::to_string(entry.Id) +
                           "; its entry is left out of the screen",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        if (preview) Destroy(*preview);
        if (cellModel) Destroy(*cellModel);
        return false;
    }
    Place(preview->transform(), ModelPreviewParent, Vector3(0.f), PreviewScale, kModelAngles);
    preview->AddComponent<ContentManager::ModelSpin>().DegreesPerSecond = SpinDegreesPerSecond;
    const size_t index = static_cast<size_t>(i);
    // An index already in the list means that the entry was remade, so its preview is swapped in
    // the same slot.
    if (index < _craftedModels.size()) {
        // Shown in place of the old one when the old one was the one shown.
        const bool shown = _craftedModels[index] && _craftedModels[index]->ActiveSelf();
        if (_craftedModels[index]) Destroy(*_craftedModels[index]);
        _craftedModels[index] = preview;
        preview->SetActive(shown);
    } else {
        // New previews start hidden; SelectCollectionModel is what reveals one.
        preview->SetActive(false);
        _craftedModels.push_back(preview);
    }
    return CreateOrReplaceCell(i, *cellModel, Utills::CalculateStarsCount(entry));
}

// Takes charge of `model`: it ends up under the new cell, or is destroyed here when the template
// gives no cell, so the caller has nothing to clean up after a failure.
bool CollectionView::CreateOrReplaceCell(int i, GameObject& model, int starCount) {
    GameObject* object = Templates::Instantiate(CellTemplate, &transform());
    CollectionElementView* cell = object ? object->GetComponent<CollectionElementView>() : nullptr;
    if (!cell) {
        LogSystem::Log(std::string("The collection's cell template \"") + CellTemplate +
                           "\" is missing or has no cell; model " + std::to_string(i) +
                           " gets no cell",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        if (object) Destroy(*object);
        Destroy(model);
        return false;
    }
    Place(model.transform(), cell->ModelParent, kCellModelPosition, CellModelScale, kModelAngles);
    cell->SetSelected(false);
    cell->SetStarCount(starCount);
    // The check keeps a model that already carries the component from getting a second one.
    if (!model.GetComponent<MaskObscure>()) model.AddComponent<MaskObscure>();

    const size_t index = static_cast<size_t>(i);
    if (index >= _craftedModelsInUI.size()) {
        _craftedModelsInUI.push_back(cell);
        // The click handler captures the position and not the cell. A later replacement keeps the
        // same index, so positions stay valid.
        const int position = static_cast<int>(_craftedModelsInUI.size()) - 1;
        if (_clickDelegate && cell->Button)
            _clickDelegate(*cell->Button, [this, position] { SelectCollectionModel(position); });
        return true;
    }
    // The new cell takes the old one's page and place in it.
    CollectionElementView* old = _craftedModelsInUI[index];
    // The page and sibling index are read while the old cell is still attached; once it is gone
    // its place could not be recovered.
    Transform* page = old ? old->transform().Parent() : nullptr;
    const int sibling = old ? old->transform().GetSiblingIndex() : -1;
    if (old) {
        old->gameObject().SetActive(false);  // out of the page's layout at once
        Destroy(old->gameObject());
    }
    // Without an old cell or a page to take over, the new cell stays under the view itself.
    cell->transform().SetParent(page ? page : &transform(), false);
    if (sibling >= 0) cell->transform().SetSiblingIndex(sibling);
    // The cell was created under the view, so its local pose is reset to sit squarely in the slot
    // it takes over.
    cell->transform().SetLocalPosition(Vector3(0.f));
    cell->transform().SetLocalScale(Vector3(1.f));
    cell->transform().SetLocalEulerAngles(Vector3(0.f));
    _craftedModelsInUI[index] = cell;
    if (_clickDelegate && cell->Button)
        _clickDelegate(*cell->Button, [this, i] { SelectCollectionModel(i); });
    // False although the cell was made: it already sits on its page, and true would make
    // BuildQueued add the last cell of the list to the scroll area again.
    return false;
}

// --- selection -----------------------------------------------------------------------------

void CollectionView::SelectCollectionModel(int id) {
    const int count = static_cast<int>(_craftedModelsInUI.size());
    const bool valid = id >= 0 && id < count && id < static_cast<int>(_craftedModels.size());
    if (valid) {
        // Clears the frame on each cell, not just the previous one, so the result does not depend
        // on which cell was marked before.
        for (CollectionElementView* cell : _craftedModelsInUI) {
            if (cell) cell->SetSelected(false);
        }
        if (_craftedModelsInUI[static_cast<size_t>(id)])
            _craftedModelsInUI[static_cast<size_t>(id)]->SetSelected(true);
        const int current = _currentSelectedModelIndex;
        // The old preview is hidden before the new one is shown. In the reverse order, selecting
        // the current index again would leave nothing visible.
        if (current >= 0 && current < static_cast<int>(_craftedModels.size()) &&
            _craftedModels[static_cast<size_t>(current)]) {
            _craftedModels[static_cast<size_t>(current)]->SetActive(false);
        }
        if (_craftedModels[static_cast<size_t>(id)])
            _craftedModels[static_cast<size_t>(id)]->SetActive(true);
        _currentSelectedModelIndex = id;
    }
    if (GlowBackground) GlowBackground->SetActive(valid);
}

// Turns the selected position into the entry's Id, or -1 when no entry stands there. The remake
// button and its click use the negative value as "nothing to remake".
int CollectionView::CurrentCollectionModelId() const {
    const auto& collection = Collection();
    const int index = _currentSelectedModelIndex;
    if (index < 0 || index >= static_cast<int>(collection.size()) ||
        !collection[static_cast<size_t>(index)])
        return -1;
    return collection[static_cast<size_t>(index)]->Id;
}

// --- events --------------------------------------------------------------------------------

void CollectionView::I_AddNewObjectToCollection(
    const std::shared_ptr<AddNewObjectToCollection_Message>& data) {
    if (!data) return;
    const auto& collection = Collection();
    int position = -1;
    for (int i = 0; i < static_cast<int>(collection.size()); ++i) {
        if (collection[static_cast<size_t>(i)] &&
            collection[static_cast<size_t>(i)]->Id == data->Id) {
            position = i;
            break;
        }
    }
    if (position < 0) {
        LogSystem::Log("Finished object " + std::to_string(data->Id) +
                           " is not in the collection; the collection screen is unchanged",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // Entries the screen has not seen yet come first, so the cells keep the collection's order.
    int seen = static_cast<int>(_craftedModelsInUI.size());
    // Counts queued positions as seen too. With 5 cells built and positions 5 and 6 queued, `seen`
    // is 7, so an arrival at position 9 queues 7 and 8 ahead of itself.
    for (const Unbuilt& queued : _unbuilt) seen = std::max(seen, queued.Position + 1);
    for (int i = seen; i < position; ++i) _unbuilt.push_back({i, true});
    const bool queued = std::any_of(_unbuilt.begin(), _unbuilt.end(),
                                    [&](const Unbuilt& u) { return u.Position == position; });
    // A remade object has a position below `seen`, so the loop above adds nothing and this line
    // queues it for replacement. One already waiting is not queued twice, as it will be built from
    // the current entry anyway.
    if (!queued) _unbuilt.push_back({position, true});
    // After an arrival or a remake the selection goes back to the first cell.
    _selectFirstWhenBuilt = true;
    BuildWhenDue();
}

void CollectionView::I_ADRewardedAvailabilityEvent(const EventPayload&) {
    // The payload is not read; availability is asked for afresh along with the other conditions.
    SetRemakeButtonState();
}

// --- the remake ----------------------------------------------------------------------------

void CollectionView::OnRemakeClick() {
    // Hidden at once so that a second tap cannot request another ad. SetRemakeButtonState brings
    // it back when its conditions hold.
    if (RemakeButton) RemakeButton->gameObject().SetActive(false);
    if (CurrentCollectionModelId() < 0) return;
    // The remake does not happen here: the request for the ad carries the RemakeModel and
    // ADCancelWatch events with it.
    GEMP::Emit(Events::ADRewardedShow,
               std::make_shared<ADRewardedShow_Message>(
                   GEMPMessage(Events::RemakeModel, Events::ADCancelWatch, nullptr, nullptr)));
}

void CollectionView::SetRemakeButtonState() {
    // The button needs the remote switch, a rewarded ad ready to show and a selected entry. The
    // text takes the opposite state, so one of the two is visible at a time.
    const bool available =
        DataManager::NetworkData().IsParamActive(NewtorkDataParam::RemakeAdShow) &&
        ADManager::HasRewarded() && CurrentCollectionModelId() >= 0;
    if (RemakeButton) RemakeButton->gameObject().SetActive(available);
    if (AllModelsText) AllModelsText->SetActive(!available);
}
