// The game's answers to what start-up and the order lifecycle ask of the layers above core:
// the data hub, the ledger and the audio channels. Installed on the GameManager by the scene.
#pragma once

#include "core/GameManager.h"

class GameBoot final : public GameLifecycleHooks {
public:
    bool IsTutorialLevel() const override;
    Routine FetchRemoteConfiguration() override;
    void PrepareSession() override;
    void DiscardOrderMoney() override;
    int CompleteOrder() override;
    void SavePlayer() override;
};
