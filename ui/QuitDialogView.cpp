// QuitDialogView: the question and its two answers.
#include "ui/QuitDialogView.h"

#include "platform/GameObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "ui/UserInterface.h"

bool QuitDialogView::IsOpen() const {
    return Dialog && Dialog->ActiveInHierarchy();
}

void QuitDialogView::Start() {
    UserInterface* controller = gameObject().GetComponentInParent<UserInterface>();
    const auto wire = [controller](Button* button, UserInterface::Action action) {
        UserInterface::WireButton(controller, button, std::move(action));
    };
    wire(StayButton, [this] { Close(); });
    wire(QuitButton, [this] { Quit(); });
    if (Dialog) Dialog->SetActive(false);
}

void QuitDialogView::Open() {
    if (Dialog) Dialog->SetActive(true);
}

void QuitDialogView::Close() {
    if (Dialog) Dialog->SetActive(false);
}

void QuitDialogView::Quit() {
    Close();
    // The loop stops after this frame; the app then tells everything it is quitting, once.
    GetWorld().RequestQuit();
}
