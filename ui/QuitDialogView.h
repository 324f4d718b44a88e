// The question the main menu asks when the player goes back from it: leave the workshop, or
// stay. Leaving ends the game the way closing the window does.
#pragma once

#include "platform/Component.h"

class Button;
class GameObject;

class QuitDialogView : public Component {
public:
    static constexpr const char* StayButtonName = "QuitStayButton";
    static constexpr const char* QuitButtonName = "QuitLeaveButton";

    GameObject* Dialog = nullptr;
    Button* StayButton = nullptr;
    Button* QuitButton = nullptr;

    bool IsOpen() const;
    void Open();
    void Close();
    // Asks the game to end (the frame loop stops after this frame, saving as on a close).
    void Quit();

protected:
    void Start() override;
};
