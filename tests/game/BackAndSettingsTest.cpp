// The back key and the settings: what going back closes or opens on each screen, quitting
// from the main menu, and the three switches saved as they are flipped.
#include <gtest/gtest.h>

#include "ScreensTestScene.h"
#include "ui/QuitDialogView.h"
#include "ui/SettingsView.h"

namespace {

using ScreensTest::ScreensFixture;
using Interfaces = UserInterface::Interfaces;

class BackAndSettingsTest : public ScreensFixture {
protected:
    // Brings up the main menu and gives it two frames to settle. A failed ASSERT here ends the
    // helper only, not the test that called it.
    void Menu() {
        GEMP::Emit(Events::ShowStartScreen);
        Frames(2);
        ASSERT_EQ(Ui->CurrentInterface(), Interfaces::START);
    }
};

// Goes through the three ways out of the dialog: back, the stay button and the quit button. Only
// the last may request quitting. HandleBack returns true both when it opens the dialog and when it
// closes it.
TEST_F(BackAndSettingsTest, BackOnTheMainMenuAsksBeforeQuittingAndBackAgainStays) {
    Menu();
    ASSERT_NE(Ui->QuitDialog, nullptr);
    EXPECT_TRUE(Ui->HandleBack());
    EXPECT_TRUE(Ui->QuitDialog->IsOpen());
    EXPECT_TRUE(Ui->HandleBack());
    EXPECT_FALSE(Ui->QuitDialog->IsOpen());
    EXPECT_FALSE(Scene.QuitRequested());

    Ui->HandleBack();
    Tap(QuitDialogView::StayButtonName);
    EXPECT_FALSE(Ui->QuitDialog->IsOpen());
    EXPECT_FALSE(Scene.QuitRequested());
    Ui->HandleBack();
    Tap(QuitDialogView::QuitButtonName);
    EXPECT_TRUE(Scene.QuitRequested());
}

TEST_F(BackAndSettingsTest, BackLeadsFromTheCollectionHomeAndDoesNothingDuringProduction) {
    Ui->I_ShowCollection(nullptr);
    Frames(1);
    ASSERT_EQ(Ui->CurrentInterface(), Interfaces::COLLECTION);
    EXPECT_TRUE(Ui->HandleBack());
    EXPECT_EQ(Ui->CurrentInterface(), Interfaces::START);

    GEMP::Emit(Events::ShowHud);
    Frames(1);
    // False means the key was not used: during production it neither leaves the screen nor opens
    // the quit dialog.
    EXPECT_FALSE(Ui->HandleBack());
    EXPECT_EQ(Ui->CurrentInterface(), Interfaces::HUD);
    EXPECT_FALSE(Ui->QuitDialog->IsOpen());
}

// Two switches are flipped and the sound switch is left alone, which shows that each changes its
// own setting. The label and the tick must follow at once, without reopening the dialog.
TEST_F(BackAndSettingsTest, TheSwitchesFlipSaveAndShowTheirStateAndBackClosesTheDialog) {
    Menu();
    ASSERT_NE(Ui->Settings, nullptr);
    Tap(SettingsView::OpenButtonName);
    ASSERT_TRUE(Ui->Settings->IsOpen());
    const SettingsView::Switch& vibration = Ui->Settings->Switches[SettingsView::Vibration];
    EXPECT_EQ(vibration.State->GetText(), "On");

    Tap(SettingsView::ToggleNames[SettingsView::Vibration]);
    Tap(SettingsView::ToggleNames[SettingsView::Music]);
    EXPECT_FALSE(DataManager::GameSettings().EnableVibration);
    EXPECT_FALSE(DataManager::GameSettings().EnableMusic);
    EXPECT_TRUE(DataManager::GameSettings().EnableSounds);
    EXPECT_EQ(vibration.State->GetText(), "Off");
    EXPECT_FALSE(vibration.Tick->gameObject().ActiveSelf());
    // Saved: a new start reads them back.
    DataManager::Reset();
    EXPECT_FALSE(DataManager::GameSettings().EnableVibration);
    EXPECT_FALSE(DataManager::GameSettings().EnableMusic);

    // An open dialog takes the back key before the screen beneath it. Otherwise the same press
    // would bring up the quit question of the main menu.
    EXPECT_TRUE(Ui->HandleBack());
    EXPECT_FALSE(Ui->Settings->IsOpen());
    EXPECT_FALSE(Ui->QuitDialog->IsOpen());
}

}  // namespace
