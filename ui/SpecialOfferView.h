// The special offer's presentation in the main menu: only the price, accept and cancel. The
// screen controller turns the clicks into AcceptOrder and CancelOrder.
#pragma once

#include <functional>

#include "platform/Component.h"

class Button;
class Text;

class SpecialOfferView : public Component {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    Button* AcceptButton = nullptr;
    Button* CancelButton = nullptr;
    Text* PriceText = nullptr;

    // Binds the two buttons. Called once by the screen controller before the first frame.
    void Init(const AddOnClickDelegateType& onClickDelegate, std::function<void()> acceptAction,
              std::function<void()> cancelAction);
    // Shows the offer's fixed price (the controller, on OrderPrepared with a special offer).
    void PrepareView();
};
