// The collection screen: every finished object the player has kept, one per model, as a
// paged grid of small spinning models with their star ratings, and a large spinning preview
// of the selected one; from it the player remakes the selected model after a rewarded
// advertisement. The view lives for the whole game: the screen controller calls Init once,
// shows and hides its object, and starts production when the remake is paid (RemakeModel).
//
// Its lists follow the saved CollectionList entry for entry: a new model adds a cell at the
// end of the grid (a new page when the last is full), a remade one replaces its cell and its
// preview in place. With an empty collection nothing is selected, no preview or glow shows
// and no remake is offered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class Button;
class CollectionElementView;
class ConstructableObjectForSave;
class GameObject;
class ScrollSnapRectElementChanging;
class Transform;

class CollectionView : public Component,
                       public IAddNewObjectToCollection,
                       public IADRewardedAvailabilityEvent {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    static constexpr const char* CellTemplate = "UI/Collection/UIElementParent";
    // Object names in the screen's layout (the bot and tests find the buttons by them).
    static constexpr const char* RemakeButtonName = "CollectionRemakeButton";
    static constexpr const char* HomeButtonName = "CollectionHomeButton";

    // Where the previews hang, and how they and the cell models are placed.
    static constexpr float PreviewScale = 22.f;
    static constexpr float CellModelScale = 17.f;
    static constexpr float SpinDegreesPerSecond = 50.f;

    // --- the screen's objects (placed by the layout) ---
    Transform* ModelPreviewParent = nullptr;
    ScrollSnapRectElementChanging* CraftedModelsParent = nullptr;  // the paged grid
    Button* RemakeButton = nullptr;
    Button* HomeButton = nullptr;          // leaves the screen
    GameObject* AllModelsText = nullptr;   // shown whenever RemakeButton is not
    GameObject* GlowBackground = nullptr;  // behind the preview while one is selected

    ~CollectionView() override;

    // Registers the handlers, binds Home to `onCloseAction` and the remake button, and builds
    // a preview and a cell for every entry of the collection; selects the first. Called once by
    // the screen controller before the first frame. While the screen is hidden the models are
    // built one entry a frame (each is two glass objects, a few milliseconds); showing the screen
    // builds whatever is left at once. `onRemakeAction` is not called: the remake
    // starts from RemakeModel, once the advertisement has been watched.
    void Init(const AddOnClickDelegateType& addOnClickDelegate, std::function<void()> onCloseAction,
              std::function<void()> onRemakeAction);

    // The model Id of the selected entry; -1 when the collection is empty.
    int CurrentCollectionModelId() const;
    // Selects entry `id` (a position in the collection) when there is one; the glow shows
    // exactly when `id` is a valid position.
    void SelectCollectionModel(int id);
    // Offers the remake exactly when the remote switch allows it, a rewarded advertisement is
    // loaded and there is something to remake; the "all models" text otherwise.
    void SetRemakeButtonState();

    // --- read-outs (the bot and tests) ---
    int CurrentSelectedModelIndex() const { return _currentSelectedModelIndex; }
    const std::vector<GameObject*>& CraftedModels() const { return _craftedModels; }
    const std::vector<CollectionElementView*>& CraftedModelsInUI() const {
        return _craftedModelsInUI;
    }

    void I_AddNewObjectToCollection(
        const std::shared_ptr<AddNewObjectToCollection_Message>& data) override;
    void I_ADRewardedAvailabilityEvent(const EventPayload& data) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Builds (or rebuilds) the preview and the cell of entry `i`; true when a new cell was made.
    bool InstantiateModel(int i);
    // Builds the queued entries now when the screen shows, else one a frame from the frame's end.
    void BuildWhenDue();
    // Builds at most `most` queued entries; once none is left, selects the first (when an
    // arrival asked for it) and updates the remake button.
    void BuildQueued(size_t most);
    bool CreateOrReplaceCell(int i, GameObject& model, int starCount);
    void OnRemakeClick();
    static const std::vector<std::shared_ptr<ConstructableObjectForSave>>& Collection();

    std::vector<GameObject*> _craftedModels;                 // the previews, one per entry
    std::vector<CollectionElementView*> _craftedModelsInUI;  // the cells, one per entry
    int _currentSelectedModelIndex = 0;
    AddOnClickDelegateType _clickDelegate;
    bool _registered = false;

    // Entries whose preview and cell are still to be built, oldest first: the position in the
    // collection, and whether it arrived after the screen was wired.
    struct Unbuilt {
        int Position;
        bool Arrived;
    };
    std::vector<Unbuilt> _unbuilt;
    bool _selectFirstWhenBuilt = false;
    int _buildCallback = -1;  // the frame-end callback building while hidden; -1 when none
};
