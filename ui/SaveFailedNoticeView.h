// The notice that the game could not be saved (a full disk, a read-only data folder): shown
// once per run, for a few seconds, on top of every screen. The save keeps being retried.
#pragma once

#include "platform/Component.h"

class GameObject;

class SaveFailedNoticeView : public Component {
public:
    static constexpr const char* NoticeText =
        "Your progress could not be saved. Check the free space and the permissions of the "
        "game's data folder.";
    static constexpr float ShowSeconds = 6.f;

    // The notice panel (a child, inactive until a save fails).
    GameObject* Notice = nullptr;

    bool WasShown() const { return _shown; }

protected:
    void Update() override;

private:
    bool _shown = false;
    float _left = 0.f;
};
