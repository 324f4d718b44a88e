// GameManager: the loading routine, the restart routine and the order lifecycle handlers.
#include "core/GameManager.h"

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/World.h"

// Runs the game's loading and restart as routines that emit events in a fixed order and spread the
// work over frames with co_await. Start registers the handlers and launches LoadLevel, while a
// RestartGame event launches RestartLevel. The handlers and routines share GamePause, IsTutorial
// and _playerFail. Emits are synchronous, so a GamePause emitted here has already come back
// through I_GamePause when the next line runs.
void GameManager::Awake() {
    GetWorld().TargetFrameRate = 30;
}

// Registration comes before the hooks check, so the removal in OnDestroy finds an entry even when
// loading never starts.
void GameManager::Start() {
    GEMP::AddAllInterfaceListeners(this);
    if (!_hooks) {
        LogSystem::Log("GameManager has no lifecycle hooks installed; the game cannot load",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    StartCoroutine(LoadLevel());
}

void GameManager::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

void GameManager::Progress(float value) {
    GEMP::Emit(Events::UpdateLoadingProgress,
               std::make_shared<UpdateLoadingProgress_Message>(value));
}

Routine GameManager::LoadLevel() {
    IsTutorial = _hooks->IsTutorialLevel();
    // Runs as a routine of its own; loading does not wait for it to finish.
    StartCoroutine(_hooks->FetchRemoteConfiguration());
    GEMP::Emit(Events::CreateAnalyticsManager);
    co_await NextFrame{};

    GEMP::Emit(Events::CreateTimerManager);
    co_await NextFrame{};

    _hooks->PrepareSession();
    // Sets the flag without emitting the event, so I_GamePause and other listeners of GamePause do
    // not run.
    GamePause = true;
    GEMP::Emit(Events::ShowLoadScreen);
    Progress(0.1f);
    co_await NextFrame{};

    Progress(0.2f);
    co_await NextFrame{};

    GEMP::Emit(Events::CreateContentManager);
    GEMP::Emit(Events::CreateInputManager);
    Progress(0.3f);
    co_await NextFrame{};

    Progress(0.5f);
    co_await NextFrame{};

    Progress(0.6f);
    co_await NextFrame{};

    GEMP::Emit(Events::CameraMoveTo, std::make_shared<CameraMoveTo_Message>(Vector3(0.f), true));
    Progress(1.f);
    co_await NextFrame{};

    // Comes a second ahead of TutorialInit, because an emit reaches only objects already
    // registered.
    if (IsTutorial) GEMP::Emit(Events::CreateTutorialManager);
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    co_await Seconds{1.f};

    if (IsTutorial) GEMP::Emit(Events::TutorialInit);
    GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(true));
    GEMP::Emit(Events::ShowStartScreen);
    GEMP::Emit(Events::CreateUpgradeManager);
    GEMP::Emit(Events::CreateFreeAuctionManager);
}

Routine GameManager::RestartLevel() {
    IsTutorial = _hooks->IsTutorialLevel();
    if (IsTutorial) {
        if (_playerFail) {
            co_await Seconds{2.f};
        } else {
            co_await NextFrame{};
        }
    }

    GamePause = true;
    GEMP::Emit(Events::ShowLoadScreen);
    Progress(0.1f);
    co_await NextFrame{};

    if (_playerFail) {
        _hooks->DiscardOrderMoney();
    } else {
        // Must run outside the tutorial too; only the stage event below is limited to it.
        const int level = _hooks->CompleteOrder();
        if (IsTutorial) {
            GEMP::Emit(Events::TutorialStage,
                       std::make_shared<TutorialStage_Message>(
                           TutorialStage_MessageType::CompleteConstructableObjectId, level));
        }
    }
    GEMP::Emit(Events::GlobalDestroy);
    Progress(0.2f);
    co_await NextFrame{};

    Progress(1.f);
    co_await NextFrame{};

    _hooks->SavePlayer();
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    Progress(1.f);
    co_await Seconds{2.f};

    if (IsTutorial) GEMP::Emit(Events::TutorialInit);
    GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(true));
    GEMP::Emit(Events::CameraMoveTo, std::make_shared<CameraMoveTo_Message>(Vector3(0.f), true));
    GEMP::Emit(Events::ShowStartScreen);
    // Cleared last, since the steps above read it after waits; clearing it early would send a
    // failed order to CompleteOrder.
    _playerFail = false;
}

void GameManager::I_GamePause(const std::shared_ptr<GamePause_Message>& data) {
    // A missing payload or one of another record type arrives as null and leaves the pause state
    // as it was.
    if (!data) return;
    GamePause = data->IsPaused;
    if (!GamePause) GEMP::Emit(Events::ShowHud, std::make_shared<ShowHud_Message>(false));
}

void GameManager::I_PlayerCompleteLevel(const EventPayload&) {
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    if (_hooks) _hooks->DiscardOrderMoney();
    GEMP::Emit(Events::ShowCompleteScreen);
}

void GameManager::I_PlayerFail(const EventPayload&) {
    // Set before the emits, because in the tutorial RestartGame starts RestartLevel, which reads
    // it.
    _playerFail = true;
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    GEMP::Emit(IsTutorial ? Events::RestartGame : Events::ShowFailScreen);
}

void GameManager::I_ContinueGameAfterFail(const EventPayload&) {
    if (!_playerFail) return;
    // A later restart now takes the completed-order branch, and a repeated continue is ignored.
    _playerFail = false;
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(false));
}

void GameManager::I_TutorialComplete(const EventPayload&) {
    // Holds until the next RestartLevel, which asks the hooks again.
    IsTutorial = false;
    GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(true));
}

void GameManager::I_RestartGame(const EventPayload&) {
    StartCoroutine(RestartLevel());
}
