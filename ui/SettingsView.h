// The settings dialog, opened from the main menu: switches for the music, the sounds and the
// vibration, each saved in the settings file the moment it is flipped.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class Button;
class GameObject;
class Image;
class Text;

class SettingsView : public Component {
public:
    // One switch: its button, the word that says its state and the tick shown while it is on.
    struct Switch {
        Button* Toggle = nullptr;
        Text* State = nullptr;
        Image* Tick = nullptr;
    };
    enum SwitchId { Music = 0, Sounds = 1, Vibration = 2 };

    static constexpr const char* OpenButtonName = "SettingsButton";
    static constexpr const char* CloseButtonName = "SettingsCloseButton";
    static constexpr const char* ToggleNames[3] = {"MusicSwitch", "SoundsSwitch",
                                                   "VibrationSwitch"};

    GameObject* Dialog = nullptr;  // the dialog with its dimmed backdrop
    Button* OpenButton = nullptr;  // on the main menu
    Button* CloseButton = nullptr;
    Switch Switches[3];
    Color OnColor{0.25f, 0.66f, 0.34f, 1.f};
    Color OffColor{0.45f, 0.47f, 0.55f, 1.f};

    bool IsOpen() const;
    void Open();
    void Close();
    // Flips one switch, applies it and saves it.
    void Flip(SwitchId id);
    // Shows each switch as the settings have it.
    void Refresh();

protected:
    void Start() override;
};
