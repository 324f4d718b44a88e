// Turns production stage requests into states of the camera rig's animator: the rig flies to
// the prop of the requested stage, and the clip of that state reports its arrival
// (CameraAnimationComplete with the stage as id, through AnimationEvent), which is what makes
// the stage current on the production line.
#pragma once

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class Animator;

class CameraManagerAnimation : public Component,
                               public IChangeProductionStage,
                               public IGamePause,
                               public IChangeGameState {
public:
    void I_ChangeProductionStage(
        const std::shared_ptr<ChangeProductionStage_Message>& data) override;
    void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override;
    void I_ChangeGameState(const std::shared_ptr<ChangeGameState_Message>& data) override;

    // Names of the animator's parameters.
    static constexpr const char* StateParameter = "State";           // int: the stage
    static constexpr const char* PlayGameParameter = "GamePlaying";  // bool: the game runs

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The animator of this object; looked up again if a request comes before the first frame.
    Animator* TheAnimator();

    Animator* _animator = nullptr;
    const char* _animatorStateName = StateParameter;
    const char* _animatorPlayGameName = PlayGameParameter;
};
