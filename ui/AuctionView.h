// The auction's presentation in the main menu: two pages, the customer's regular offer and a
// better auction offer, with buttons to switch between them and to accept either. Switching
// hides the view while the customers act out the change; the production manager's event
// without payload, when their animation reaches its pivot, brings it back.
#pragma once

#include <functional>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class Button;
class GameObject;
class MeshUnion;
class Text;
class Transform;

class AuctionView : public Component, public IAuctionViewChangeState {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    Button* AcceptRegularButton = nullptr;
    Button* AcceptAuctionButton = nullptr;
    Button* CheckOffer = nullptr;        // back to the regular page
    Button* CheckBetterOffer = nullptr;  // on to the auction page
    Transform* ModelParentRegular = nullptr;
    Transform* ModelParentAuction = nullptr;
    Text* OrderNumberRegular = nullptr;
    Text* OrderNumberAuction = nullptr;
    Text* PriceRegular = nullptr;
    Text* PriceAuctionNew = nullptr;
    Text* PriceAuctionPrevious = nullptr;
    GameObject* RegularCloud = nullptr;
    GameObject* AuctionCloud = nullptr;
    GameObject* ViewParent = nullptr;

    ~AuctionView() override;

    // Binds the buttons and registers the view's handler with the bus. Called once by the
    // screen controller before the first frame (the view may not have come to life yet: it is
    // hidden until an auction is offered).
    void Init(const AddOnClickDelegateType& onClickDelegate, std::function<void()> acceptAuction,
              std::function<void()> acceptRegular);
    // Shows the auction now prepared, on its regular page (the controller, on OrderPrepared).
    void PrepareView();
    MeshUnion* InstantiateModel(Transform& pivot);
    // Flips the page, tells the customers (AuctionViewChangeState with State 1 on the auction
    // page, 0 on the regular one) and hides the view until they are done.
    void ChangeView();
    // The regular page is shown.
    bool IsRegularPage() const;

    // A payload is the view's own page change (ignored); no payload brings the view back.
    void I_AuctionViewChangeState(
        const std::shared_ptr<AuctionViewChangeState_Message>& data) override;

protected:
    void Awake() override { Register(); }
    void OnDestroy() override;

private:
    void Register();
};
