// The free-auction view: opened from an empty, bought shelf, it offers up to four lots — models
// the player can make, cheapest first — and lot i sells under sale tier i. The last lot is an
// advertisement lot, taken after a rewarded advertisement. Confirming hands the model, the
// shelf and the tier to the screen controller, which starts production of the model for the
// auction; the view then rolls a fresh offer.
//
// The offer is rebuilt only by Init, a confirm, the end of the tutorial and UpdateModels(), so
// reopening the view on another shelf shows the same lots. With nothing left to offer it shows
// an empty state and neither confirm button.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "ui/UserInterface.h"

class Button;
class ConstructableObject;
class GameObject;
class Image;
class Text;
class Transform;

// One lot cell, made from the view's lot template.
class FreeAuctionLot : public Component {
public:
    enum class LotType : int { Free = 0, Ad = 1 };

    Image* Stroke = nullptr;      // the selection frame
    Image* Background = nullptr;  // painted by lot type
    Color FreeBackgroundColor{1.f};
    Color AdBackgroundColor{1.f};
    Transform* ModelPivot = nullptr;   // where the lot's model stands
    GameObject* AdBadge = nullptr;     // shown on an advertisement lot
    ::Button* SelectButton = nullptr;  // selects the lot
    int Id = 0;                        // position in the offer

    bool IsFree() const { return _lotType == LotType::Free; }
    LotType Type() const { return _lotType; }
    void SetLotType(LotType lotType);
    void EnableStroke(bool active);

private:
    LotType _lotType = LotType::Free;
};

class FreeAuctionView : public Component,
                        public UserInterface::IFreeAuctionView,
                        public IADRewardedAvailabilityEvent,
                        public IStartAuctionGame,
                        public ITutorialComplete {
public:
    // Lots in one offer.
    static constexpr int MaxLots = 4;
    // The model's placement in its lot cell (canvas units).
    static constexpr float ModelScale = 900.f;
    static constexpr float ModelTilt = 20.f;
    static constexpr int ModelSortingOrder = 10;

    Button* FullscreenExitButton = nullptr;
    Button* NoThanksButton = nullptr;
    Button* CreateButton = nullptr;
    Button* ADCreateButton = nullptr;
    Transform* ModelsGrid = nullptr;
    Text* Reward = nullptr;
    Text* Time = nullptr;
    GameObject* EmptyState = nullptr;  // shown when there is no lot to offer
    std::string LotTemplate;           // template name of a lot cell (FreeAuctionLot on it)
    Image* ADButtonImage = nullptr;    // the advertisement button's picture
    Color ActiveImage{1.f};            // its colour when an advertisement can be watched
    Color InActiveImage{1.f};          // ... and when not

    // The screen may never have been shown (so never awoken, and never told it is destroyed):
    // the listeners Init added go with the view.
    ~FreeAuctionView() override;

    // --- UserInterface::IFreeAuctionView ---
    void Init(const UserInterface::AddOnClickDelegateType& addOnClick, CreateAction onCreate,
              UserInterface::Action onClose) override;
    void SetCurrentShelf(int shelfId) override;

    // Rebuilds the offer.
    void UpdateModels();
    // Selects lot `id` showing `model`.
    void SelectModel(const ConstructableObject& model, int id);

    // --- read-outs (tests, the bot) ---
    const std::vector<FreeAuctionLot*>& Lots() const { return _lotList; }
    std::vector<int> OfferedModelIds() const;
    int SelectedLotIndex() const { return _selectedLotIndex; }
    int SelectedModelIndex() const { return _selectedModelIndex; }
    int CurrentShelfId() const { return _currentShelfId; }

    void I_ADRewardedAvailabilityEvent(const EventPayload& data) override;
    void I_StartAuctionGame(const EventPayload& data) override;
    void I_TutorialComplete(const EventPayload& data) override;

protected:
    void OnDestroy() override;

private:
    void ClearModels();
    void CreateModels();
    void FreeConfirm();
    void AdConfirm();
    void Create();
    void UpdateADButton();
    void ShowSelection();
    bool SelectionValid() const;

    std::vector<FreeAuctionLot*> _lotList;
    std::vector<int> _lotModelIds;  // the model of each lot, in offer order
    int _selectedModelIndex = 0;
    int _selectedLotIndex = -1;  // -1: nothing selected (an empty offer)
    int _currentShelfId = 0;
    std::function<void()> _createAction;
    CreateAction _onCreate;
    UserInterface::AddOnClickDelegateType _addOnClickDelegate;
    bool _registered = false;
};
