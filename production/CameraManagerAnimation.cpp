// CameraManagerAnimation: stage requests, pause and game state onto the rig's animator.
#include "production/CameraManagerAnimation.h"

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"

void CameraManagerAnimation::Awake() {
    GEMP::AddAllInterfaceListeners(this);
}

void CameraManagerAnimation::Start() {
    _animator = gameObject().GetComponent<Animator>();
}

void CameraManagerAnimation::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

Animator* CameraManagerAnimation::TheAnimator() {
    // A failed lookup is not remembered, so a later request searches again and logs the error
    // again; callers must expect null.
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (!_animator) {
        LogSystem::Log(
            "Camera rig " + gameObject().Name() + " has no animator; the camera stays put.",
            LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    }
    return _animator;
}

void CameraManagerAnimation::I_ChangeProductionStage(
    const std::shared_ptr<ChangeProductionStage_Message>& data) {
    // Without a payload there is no stage to show.
    if (!data) return;
    const int stage = static_cast<int>(data->ProductionStage);
    // Sent before the animator is looked up, so the tutorial hears of the requested stage even
    // when the rig has no animator to move.
    GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(
                                          TutorialStage_MessageType::ProductionStage, stage));
    if (Animator* animator = TheAnimator()) animator->SetInteger(_animatorStateName, stage);
}

void CameraManagerAnimation::I_GamePause(const std::shared_ptr<GamePause_Message>& data) {
    if (!data) return;
    // The parameter is the inverse of the message: IsPaused true writes false to GamePlaying.
    if (Animator* animator = TheAnimator())
        animator->SetBool(_animatorPlayGameName, !data->IsPaused);
}

void CameraManagerAnimation::I_ChangeGameState(
    const std::shared_ptr<ChangeGameState_Message>& data) {
    if (!data) return;
    if (Animator* animator = TheAnimator()) {
        // Shares the State parameter with I_ChangeProductionStage, so whichever message came last
        // decides the animator's state.
        animator->SetInteger(_animatorStateName, static_cast<int>(data->State));
    }
}
