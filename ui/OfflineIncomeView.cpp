// OfflineIncomeView: the dialog's labels and which collect buttons it offers.
#include "ui/OfflineIncomeView.h"

#include "core/LogSystem.h"
#include "core/NumbersConverter.h"
#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/UIButton.h"
#include "platform/UIText.h"
#include "services/ADManager.h"

namespace {

// A null button is skipped, so callers can pass layout fields without checking them.
void Show(Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

}  // namespace

void OfflineIncomeView::Init(const AddOnClickDelegateType& addOnClick,
                             std::function<void()> closeView, std::function<void()> collectWithAd) {
    // Without a binder nothing is wired, and the missing-button report below is not reached
    // either.
    if (!addOnClick) return;
    if (!Collect || !CollectWithAD || !CollectWithoutAD) {
        LogSystem::Log("The offline-income dialog lacks a collect button; it is wired without it.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
    }
    // Two buttons share `closeView`, so it is passed by copy; `collectWithAd` has a single user
    // and can be moved.
    if (Collect) addOnClick(*Collect, closeView);
    if (CollectWithoutAD) addOnClick(*CollectWithoutAD, closeView);
    if (CollectWithAD) addOnClick(*CollectWithAD, std::move(collectWithAd));
}

std::string OfflineIncomeView::TimeLabel(int seconds) {
    // Each remainder drops the larger units before dividing: 93900 gives 1 day, then 7500 / 3600 =
    // 2 hours, then 300 / 60 = 5 minutes, so "1d 2h 5m".
    const int days = seconds / 86400;
    const int hours = seconds % 86400 / 3600;
    const int minutes = seconds % 3600 / 60;
    std::string text;
    // Zero parts are left out, so 45 seconds gives an empty string.
    if (days != 0) text += std::to_string(days) + "d ";
    if (hours != 0) text += std::to_string(hours) + "h ";
    if (minutes != 0) text += std::to_string(minutes) + "m";
    return text;
}

void OfflineIncomeView::SetTime(int time) {
    if (TimeText) TimeText->SetText(TimeLabel(time));
}

void OfflineIncomeView::SetCoins(int coins) {
    if (AdditionalCoins) AdditionalCoins->SetNumber(coins);
}

void OfflineIncomeView::SetADButtonState() {
    // Availability is read at this moment; an advertisement that loads later changes the buttons
    // only when this runs again.
    const bool offer =
        DataManager::NetworkData().IsParamActive(NewtorkDataParam::X2AdOfflineRewardShow) &&
        ADManager::HasRewarded();
    // Collect and the other pair are opposites, so plain collection stays possible in both states.
    Show(Collect, !offer);
    Show(CollectWithAD, offer);
    Show(CollectWithoutAD, offer);
}

void OfflineIncomeView::SetButtonsInteractable(bool interactable) {
    for (Button* button : {Collect, CollectWithAD, CollectWithoutAD}) {
        if (button) button->SetInteractable(interactable);
    }
}
