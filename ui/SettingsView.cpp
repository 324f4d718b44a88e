// SettingsView: the three switches and the dialog's opening and closing.
#include "ui/SettingsView.h"

#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "services/AudioData.h"
#include "ui/UserInterface.h"

// Presents three stored settings as switches in a dialog. Start wires the buttons and hides the
// dialog; a press reaches Flip, which changes the setting through AudioData or DataManager and
// then calls Refresh. Refresh reads the settings back, so the view keeps no copy of its own that
// could drift from them.
bool SettingsView::IsOpen() const {
    return Dialog && Dialog->ActiveInHierarchy();
}

void SettingsView::Start() {
    // Every button of the game clicks and taps the same way: through the controller.
    UserInterface* controller = gameObject().GetComponentInParent<UserInterface>();
    const auto wire = [controller](Button* button, UserInterface::Action action) {
        UserInterface::WireButton(controller, button, std::move(action));
    };
    wire(OpenButton, [this] { Open(); });
    wire(CloseButton, [this] { Close(); });
    // The index is cast to SwitchId, so Switches, the enum and the array in Refresh must share one
    // order: 0 music, 1 sounds, 2 vibration.
    for (int i = 0; i < 3; ++i) {
        wire(Switches[i].Toggle, [this, i] { Flip(static_cast<SwitchId>(i)); });
    }
    if (Dialog) Dialog->SetActive(false);
    Refresh();
}

void SettingsView::Open() {
    // Refreshed before it is shown, so a setting changed elsewhere while the dialog was closed
    // appears correctly at once.
    Refresh();
    if (Dialog) Dialog->SetActive(true);
}

void SettingsView::Close() {
    if (Dialog) Dialog->SetActive(false);
}

void SettingsView::Flip(SwitchId id) {
    switch (id) {
        case Music:
            AudioData::EnableMusic();  // flips, applies and saves
            break;
        case Sounds:
            AudioData::EnableSFX();
            break;
        case Vibration:
            DataManager::SetEnableVibration(!DataManager::GameSettings().EnableVibration);
            break;
    }
    Refresh();
}

void SettingsView::Refresh() {
    const GameSettingsDataObject& settings = DataManager::GameSettings();
    const bool on[3] = {settings.EnableMusic, settings.EnableSounds, settings.EnableVibration};
    for (int i = 0; i < 3; ++i) {
        const Switch& s = Switches[i];
        if (s.State) s.State->SetText(on[i] ? "On" : "Off");
        if (s.Tick) s.Tick->gameObject().SetActive(on[i]);
        if (s.Toggle) {
            if (Graphic* face = s.Toggle->TargetGraphic) face->SetColor(on[i] ? OnColor : OffColor);
        }
    }
}
