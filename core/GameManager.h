// The start-up of the game over several frames, and the lifecycle of one order: pausing,
// completing, failing and restarting. The managers themselves are made by FabricManger on
// the creation events this emits.
#pragma once

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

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

    // The tutorial test of start-up and restarts, on the data hub's records.
    static bool ComputeIsTutorial();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine LoadLevel();
    Routine RestartLevel();
    static void Progress(float value);

    bool _playerFail = false;
};
