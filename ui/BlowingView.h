// The blow screen: the hold button that blows the glass while it is held and completes the
// blow when released, and an ok button. Shown and hidden by the screen controller.
#pragma once

#include <functional>

#include "platform/Component.h"

class Button;
class OnHoldButton;

class BlowingView : public Component {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType): gives a
    // push button the standard click behaviour before its own action.
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    // Object names in the blow screen's layout (the bot and tests find the buttons by them).
    static constexpr const char* BlowButtonName = "BlowButton";
    static constexpr const char* OkButtonName = "OkButton";

    OnHoldButton* BlowButton = nullptr;
    // Not wired by Init.
    Button* OkButton = nullptr;

    // Each held step of the blow button runs `blowAction`, its release runs `okAction`.
    // Called once by the screen controller before the first frame; `addOnClick` is not used.
    void Init(const AddOnClickDelegateType& addOnClick, std::function<void()> blowAction,
              std::function<void()> okAction);
};
