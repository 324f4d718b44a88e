// The income-while-away dialog: how long the player was away, what the workshop earned, and
// the buttons that collect it, plainly or multiplied after a rewarded advertisement. The
// screen controller opens and closes it (UserInterface::OpenOfflineIncome) and hands it the
// advertisement availability; the view only shows and wires.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"

class Button;
class NumbersConverter;
class Text;

class OfflineIncomeView : public Component {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    // Object names in the dialog's layout (the bot and tests find the buttons by them).
    static constexpr const char* DialogName = "OfflineIncomeView";
    static constexpr const char* CollectName = "OfflineCollectButton";
    static constexpr const char* CollectWithADName = "OfflineCollectWithADButton";
    static constexpr const char* CollectWithoutADName = "OfflineCollectWithoutADButton";

    // --- the dialog's objects (placed by the layout) ---
    Text* TimeText = nullptr;
    NumbersConverter* AdditionalCoins = nullptr;
    Button* Collect = nullptr;           // offered when no advertisement is
    Button* CollectWithAD = nullptr;     // offered with CollectWithoutAD
    Button* CollectWithoutAD = nullptr;  // declines the advertisement, collects plainly

    // Wires Collect and CollectWithoutAD to `closeView` and CollectWithAD to `collectWithAd`,
    // each through `addOnClick`. Called once by the screen controller before the first frame.
    void Init(const AddOnClickDelegateType& addOnClick, std::function<void()> closeView,
              std::function<void()> collectWithAd);

    // The time away, from seconds ("1d 2h 5m"; minutes and seconds under one are not shown).
    void SetTime(int time);
    void SetCoins(int coins);
    // Offers the advertisement exactly when the remote switch allows it and one is loaded.
    void SetADButtonState();
    // The three buttons usable or not (locked from a press until the dialog closes).
    void SetButtonsInteractable(bool interactable);

    // "{0}d " when there are days, "{0}h " when there are hours, "{0}m" when there are minutes.
    static std::string TimeLabel(int seconds);

protected:
    void OnEnable() override { SetADButtonState(); }
};
