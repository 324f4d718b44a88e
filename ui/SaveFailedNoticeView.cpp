// Watches the save worker's failures and shows the notice the first time one happens.
#include "ui/SaveFailedNoticeView.h"

#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

void SaveFailedNoticeView::Update() {
    if (!Notice) return;
    if (!_shown) {
        if (DataManager::SaveFailures() == 0) return;
        _shown = true;
        _left = ShowSeconds;
        Notice->SetActive(true);
        PlatformLog::Write(LogLevel::Info, "Told the player the game could not be saved.");
        return;
    }
    if (_left <= 0.f) return;
    _left -= GetWorld().DeltaTime();
    if (_left <= 0.f) Notice->SetActive(false);
}
