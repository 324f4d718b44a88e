// SpecialOfferView: the special offer's price and buttons.
#include "ui/SpecialOfferView.h"

#include <utility>

#include "data/Order.h"
#include "platform/UIText.h"
#include "ui/OrderView.h"

// Binds the offer's accept and cancel buttons to the caller's actions and shows its price, using
// OrderView's wiring and price format. The price is worked out again on each PrepareView call.
void SpecialOfferView::Init(const AddOnClickDelegateType& onClickDelegate,
                            std::function<void()> acceptAction,
                            std::function<void()> cancelAction) {
    OrderView::Wire(onClickDelegate, AcceptButton, std::move(acceptAction));
    OrderView::Wire(onClickDelegate, CancelButton, std::move(cancelAction));
}

void SpecialOfferView::PrepareView() {
    if (PriceText) PriceText->SetText(OrderView::PriceLabel(Order::CalculateSpecialOfferPrice()));
}
