// AuctionView: the two pages of an auction order.
#include "ui/AuctionView.h"

#include <memory>
#include <utility>

#include "core/GEMP.h"
#include "data/Order.h"
#include "platform/GameObject.h"
#include "platform/UIButton.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "ui/OrderView.h"

namespace {

// Flips the object's own flag, so the result depends on the state it was in; a null object is
// skipped.
void Toggle(GameObject* object) {
    if (object) object->SetActive(!object->ActiveSelf());
}

void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

GameObject* ObjectOf(Button* button) {
    return button ? &button->gameObject() : nullptr;
}

}  // namespace

AuctionView::~AuctionView() {
    // The view is hidden until an auction comes, so it may never have come to life and never
    // get OnDestroy; a registration made by Init must not outlive it.
    if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
}

// Reached from both Init and Awake, in whichever order they come; the check keeps the view from
// being registered twice.
void AuctionView::Register() {
    if (!GEMP::IsRegistered(this)) GEMP::AddAllInterfaceListeners(this);
}

void AuctionView::OnDestroy() {
    if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
}

void AuctionView::Init(const AddOnClickDelegateType& onClickDelegate,
                       std::function<void()> acceptAuction, std::function<void()> acceptRegular) {
    OrderView::Wire(onClickDelegate, AcceptRegularButton, std::move(acceptRegular));
    OrderView::Wire(onClickDelegate, AcceptAuctionButton, std::move(acceptAuction));
    // Both page buttons run the same flip, so the direction comes from the page now shown and not
    // from the button pressed.
    OrderView::Wire(onClickDelegate, CheckOffer, [this] { ChangeView(); });
    OrderView::Wire(onClickDelegate, CheckBetterOffer, [this] { ChangeView(); });
    Register();
}

void AuctionView::PrepareView() {
    if (ModelParentRegular && OrderView::FirstLiveChild(*ModelParentRegular)) {
        Destroy(OrderView::FirstLiveChild(*ModelParentRegular)->gameObject());
        if (ModelParentAuction) {
            if (Transform* old = OrderView::FirstLiveChild(*ModelParentAuction))
                Destroy(old->gameObject());
        }
    }
    if (ModelParentRegular) InstantiateModel(*ModelParentRegular);
    if (ModelParentAuction) InstantiateModel(*ModelParentAuction);

    const std::string number = OrderView::OrderNumberLabel();
    if (OrderNumberRegular) OrderNumberRegular->SetText(number);
    if (OrderNumberAuction) OrderNumberAuction->SetText(number);
    const std::string regular = OrderView::PriceLabel(Order::CalculateRegularPrice());
    if (PriceRegular) PriceRegular->SetText(regular);
    if (PriceAuctionPrevious) PriceAuctionPrevious->SetText(regular);
    if (PriceAuctionNew)
        PriceAuctionNew->SetText(OrderView::PriceLabel(Order::CalculateAuctionPrice()));

    // Sets each state outright, because ChangeView only flips what it finds: the six objects must
    // start as two opposite groups, or both pages would show parts of each other. It also brings a
    // view left on the auction page back to the regular one.
    SetShown(RegularCloud, true);
    SetShown(AuctionCloud, false);
    SetShown(ObjectOf(AcceptRegularButton), true);
    SetShown(ObjectOf(CheckBetterOffer), true);
    SetShown(ObjectOf(AcceptAuctionButton), false);
    SetShown(ObjectOf(CheckOffer), false);
}

MeshUnion* AuctionView::InstantiateModel(Transform& pivot) {
    return OrderView::InstantiateOrderModel(pivot);
}

void AuctionView::ChangeView() {
    Toggle(RegularCloud);
    Toggle(AuctionCloud);
    Toggle(ObjectOf(AcceptRegularButton));
    Toggle(ObjectOf(CheckBetterOffer));
    Toggle(ObjectOf(AcceptAuctionButton));
    Toggle(ObjectOf(CheckOffer));
    // Read after the toggles, so the state names the page just turned to: leaving the regular page
    // has switched RegularCloud off, and 1 is sent.
    GEMP::Emit(Events::AuctionViewChangeState,
               std::make_shared<AuctionViewChangeState_Message>(IsRegularPage() ? 0 : 1));
    SetShown(ViewParent, false);
}

// RegularCloud alone stands for the whole page. Without one the answer is false, and ChangeView
// then reports 1 on each flip.
bool AuctionView::IsRegularPage() const {
    return RegularCloud && RegularCloud->ActiveSelf();
}

void AuctionView::I_AuctionViewChangeState(
    const std::shared_ptr<AuctionViewChangeState_Message>& data) {
    if (data) return;
    // Only the parent is switched back on; the page itself was flipped in ChangeView before
    // hiding, so the view returns on the new page.
    SetShown(ViewParent, true);
}
