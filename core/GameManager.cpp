// GameManager: the loading routine, the restart routine and the order lifecycle handlers.
#include "core/GameManager.h"

#include "core/GEMP.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/World.h"
#include "services/AudioData.h"

bool GameManager::ComputeIsTutorial() {
    return DataManager::BaseData().MaxTutorialLevel >= DataManager::PlayerData().TutorialLevel;
}

void GameManager::Awake() {
    GetWorld().TargetFrameRate = 30;
}

void GameManager::Start() {
    GEMP::AddAllInterfaceListeners(this);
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
    IsTutorial = ComputeIsTutorial();
    StartCoroutine(DataManager::GetNetworkData());
    GEMP::Emit(Events::CreateAnalyticsManager);
    co_await NextFrame{};

    GEMP::Emit(Events::CreateTimerManager);
    co_await NextFrame{};

    ResourceManager::Init();
    AudioData::Initialize();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    if (player.CurrentProductionObject == -1) {
        player.CurrentProductionObject = player.GetNextProductionObject();
        DataManager::SavePlayerPrefs();
    }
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
    IsTutorial = ComputeIsTutorial();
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
        ResourceManager::DiscardTransaction();
    } else {
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        if (player.CurrentLevel < PlayerPrefsDataObject::MaxLevel) player.CurrentLevel += 1;
        if (IsTutorial) {
            GEMP::Emit(
                Events::TutorialStage,
                std::make_shared<TutorialStage_Message>(
                    TutorialStage_MessageType::CompleteConstructableObjectId, player.CurrentLevel));
        }
        ResourceManager::CompleteTransaction();
    }
    GEMP::Emit(Events::GlobalDestroy);
    Progress(0.2f);
    co_await NextFrame{};

    Progress(1.f);
    co_await NextFrame{};

    DataManager::SavePlayerPrefs();
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    Progress(1.f);
    co_await Seconds{2.f};

    if (IsTutorial) GEMP::Emit(Events::TutorialInit);
    GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(true));
    GEMP::Emit(Events::CameraMoveTo, std::make_shared<CameraMoveTo_Message>(Vector3(0.f), true));
    GEMP::Emit(Events::ShowStartScreen);
    _playerFail = false;
}

void GameManager::I_GamePause(const std::shared_ptr<GamePause_Message>& data) {
    if (!data) return;
    GamePause = data->IsPaused;
    if (!GamePause) GEMP::Emit(Events::ShowHud, std::make_shared<ShowHud_Message>(false));
}

void GameManager::I_PlayerCompleteLevel(const EventPayload&) {
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    ResourceManager::DiscardTransaction();
    GEMP::Emit(Events::ShowCompleteScreen);
}

void GameManager::I_PlayerFail(const EventPayload&) {
    _playerFail = true;
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    GEMP::Emit(IsTutorial ? Events::RestartGame : Events::ShowFailScreen);
}

void GameManager::I_ContinueGameAfterFail(const EventPayload&) {
    if (!_playerFail) return;
    _playerFail = false;
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(false));
}

void GameManager::I_TutorialComplete(const EventPayload&) {
    IsTutorial = false;
    GEMP::Emit(Events::ADShowHideBaner, std::make_shared<ADShowHideBaner_Message>(true));
}

void GameManager::I_RestartGame(const EventPayload&) {
    StartCoroutine(RestartLevel());
}
