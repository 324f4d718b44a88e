// The start-up of the game over several frames, and the lifecycle of one order: pausing,
// completing, failing and restarting. The managers themselves are made by FabricManger on
// the creation events this emits.
#pragma once

#include <memory>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Routine.h"

// What start-up and the order lifecycle ask of the layers above core: the data hub, the
// ledger and the audio settings. The scene installs one on the GameManager before its first
// frame (services/GameBoot.h); core itself never reaches up.
class GameLifecycleHooks {
public:
    virtual ~GameLifecycleHooks() = default;
    // Whether the player's tutorial level is still within the tutorial; asked at start-up and
    // at every restart.
    virtual bool IsTutorialLevel() const = 0;
    // The remote configuration request, started on the first frame of loading.
    virtual Routine FetchRemoteConfiguration() = 0;
    // On the third frame of loading: the ledger and the audio channels are set up from the
    // player's record and settings, and a fresh player gets a production object (saved).
    virtual void PrepareSession() = 0;
    // The order's pending money is dropped (a finished order before its screen, a failure).
    virtual void DiscardOrderMoney() = 0;
    // A completed order is closed at the restart: the level counter rises and the pending
    // money is kept. Returns the new level.
    virtual int CompleteOrder() = 0;
    // The player record is written (the end of a restart).
    virtual void SavePlayer() = 0;
};

class GameManager : public Component,
                    public IGamePause,
                    public IPlayerFail,
                    public IPlayerCompleteLevel,
                    public IContinueGameAfterFail,
                    public ITutorialComplete,
                    public IRestartGame {
public:
    using GameState = ::GameState;

    // The player is still within the tutorial (the catalogue's last tutorial level has not
    // been passed). Recomputed at start and at every restart; cleared by TutorialComplete.
    static inline bool IsTutorial = false;
    // Production ignores the player while set: during loading and at the end of an order.
    static inline bool GamePause = false;

    void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override;
    void I_PlayerFail(const EventPayload& data) override;
    void I_PlayerCompleteLevel(const EventPayload& data) override;
    void I_ContinueGameAfterFail(const EventPayload& data) override;
    void I_TutorialComplete(const EventPayload& data) override;
    void I_RestartGame(const EventPayload& data) override;

    // Installed by the scene right after the component is added; start-up needs it.
    void SetHooks(std::unique_ptr<GameLifecycleHooks> hooks) { _hooks = std::move(hooks); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine LoadLevel();
    Routine RestartLevel();
    static void Progress(float value);

    bool _playerFail = false;
    std::unique_ptr<GameLifecycleHooks> _hooks;
};
