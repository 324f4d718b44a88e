// GameBoot: start-up and restart steps on the data hub, the ledger and the audio channels.
#include "services/GameBoot.h"

#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "services/AudioData.h"

// Answers the game manager's start-up and order hooks by passing them to the data hub, the ledger
// and the audio channels, and keeps no state of its own. The tutorial limit is inclusive: with a
// maximum of 3, level 3 still counts and level 4 does not.
bool GameBoot::IsTutorialLevel() const {
    return DataManager::BaseData().MaxTutorialLevel >= DataManager::PlayerData().TutorialLevel;
}

Routine GameBoot::FetchRemoteConfiguration() {
    return DataManager::GetNetworkData();
}

void GameBoot::PrepareSession() {
    ResourceManager::Init();
    AudioData::Initialize();
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // -1 means no object has been chosen yet; an existing choice is kept and nothing is saved.
    if (player.CurrentProductionObject == -1) {
        player.CurrentProductionObject = player.GetNextProductionObject();
        DataManager::SavePlayerPrefs();
    }
}

void GameBoot::DiscardOrderMoney() {
    ResourceManager::DiscardTransaction();
}

int GameBoot::CompleteOrder() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // At MaxLevel the level stays put, but the order's money is still booked.
    if (player.CurrentLevel < PlayerPrefsDataObject::MaxLevel) player.CurrentLevel += 1;
    ResourceManager::CompleteTransaction();
    return player.CurrentLevel;
}

void GameBoot::SavePlayer() {
    DataManager::SavePlayerPrefs();
}
