// BlowingView: hands the screen controller's actions to the hold button.
#include "ui/BlowingView.h"

#include "core/LogSystem.h"
#include "production/OnHoldButton.h"

// Moves both actions into the hold button, one for holding and one for release. Without that
// button an error is logged and neither action is bound.
void BlowingView::Init(const AddOnClickDelegateType&, std::function<void()> blowAction,
                       std::function<void()> okAction) {
    if (!BlowButton) {
        LogSystem::Log("BlowingView has no blow button; the blow screen cannot blow.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        return;
    }
    BlowButton->AddOnHold(std::move(blowAction));
    BlowButton->AddOnEndHold(std::move(okAction));
}
