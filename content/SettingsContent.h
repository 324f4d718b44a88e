// The settings button on the main menu, the settings dialog with its three switches, and the
// question asked before quitting, laid out over the screens.
#pragma once

class Transform;
class UserInterface;

namespace SettingsContent {

// Builds them under the controller's object `root` (over every screen) and gives the
// controller its SettingsView and QuitDialogView.
void Build(UserInterface& ui, Transform& root);

}  // namespace SettingsContent
