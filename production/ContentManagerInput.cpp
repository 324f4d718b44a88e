// ContentManager, what the player does at each stage: the gesture listeners of the stages and
// the handlers of the blow button and of the colour, pattern and stand lists.
#include <string>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "production/MeshUnion.h"

namespace {

using Stage = ContentProductionStage;
using InputType = PlayerInputType;

constexpr Color kColdSand{1.f, 0.972549f, 0.6666667f, 1.f};
constexpr Color kHotSand{1.f, 0.6078432f, 0.f, 1.f};
// Measured in seconds of holding, since the level grows by the frame time: a level of 1.5 gives
// 1.5 / 3 = 0.5, halfway between the two sand colours.
constexpr float kHeatingLevels = 3.f;

bool IsDrag(InputType type) {
    return type == InputType::DRAG_LEFT || type == InputType::DRAG_RIGHT ||
           type == InputType::DRAG_UP || type == InputType::DRAG_DOWN;
}

// The clamp matters because the heating level can overshoot its limit by part of a frame: 3.02 / 3
// is just above 1 and still gives exactly `b`.
Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

void Activate(ParticleSystem* effect, bool active) {
    if (effect) effect->gameObject().SetActive(active);
}

// The main camera's ray through the pointer where it is now (the start ray of a gesture is
// where it began).
bool PointerRay(const World& world, Ray& ray) {
    // With no main camera the result is false and `ray` stays as the caller passed it, so callers
    // must test the result before using the ray.
    Camera* camera = Camera::Main(world);
    if (!camera) return false;
    ray = camera->ScreenPointToRay(Input::PointerPosition());
    return true;
}

}  // namespace

// --- POURING -------------------------------------------------------------------------------

void ContentManager::PoruingStageInputListener(PlayerInputType type, const Ray&, float) {
    if (type != InputType::DRAG_DOWN) return;
    // Pouring works on the box at index 1, so a shelf with fewer than two entries is logged and
    // left alone instead of being indexed out of range.
    if (SandBoxesList.size() < 2) {
        LogSystem::Log("The shelf has " + std::to_string(SandBoxesList.size()) +
                           " sand boxes; pouring needs the second one.",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    SandBoxes& box = SandBoxesList[1];
    // The flag set below makes pouring a one-time act: a second downward drag finds it true and
    // sends no more triggers, sounds or tutorial steps. The gesture itself neither completes the
    // stage nor asks for the next one.
    if (box.IsActivated) return;
    if (box.SandBoxAnimator) box.SandBoxAnimator->SetTrigger("Drop");
    if (box.SandBunchAnimator) box.SandBunchAnimator->SetTrigger("Rise");
    Activate(box.SandBoxParticles, true);
    Activate(box.SandBoxFallParticles, true);
    box.IsActivated = true;
    Sound(SoundEffect::SAND_DROPPING, SoundEventType::PlayWithCustomVolume);
    TutorialStage(TutorialStage_MessageType::ProductionStage, 2);
}

// --- MIXING --------------------------------------------------------------------------------

void ContentManager::MixingStageInputListener(PlayerInputType type, const Ray&, float) {
    // Lifting the finger ends mixing only once the heap has been deformed; a touch that never
    // reached the sand leaves the stage open for another try.
    if (type == InputType::NONE) {
        if (MeshDeformer::BunchDeformed) {
            Complete(Stage::MIXING);
            AskForStage(Stage::DROPPING);
        }
        return;
    }
    Ray ray;
    if (!SandBunchCollider || !SandBunch || !PointerRay(GetWorld(), ray)) return;
    // Only the heap counts, even where the bowl's rim stands in front of it.
    if (!SandBunchCollider->gameObject().ActiveInHierarchy()) return;
    RaycastHit hit;
    if (!SandBunchCollider->Raycast(ray, Physics::Infinity, hit)) return;
    Vibrate();
    // The force is applied slightly off the surface, along its normal. With the default offset of
    // 0.1, a hit at (0, 1, 0) on an upward-facing spot pushes from (0, 1.1, 0).
    SandBunch->AddDeformingForce(hit.Point + hit.Normal * ForceOffset, Force);
    Sound(SoundEffect::SAND_MIXING, SoundEventType::PlaySingleEffect);
}

// --- DROPPING ------------------------------------------------------------------------------

void ContentManager::DroppingStageInputListener(PlayerInputType type, const Ray&, float) {
    if (type != InputType::DRAG_DOWN) return;
    if (StoveDoorsAnimator) StoveDoorsAnimator->SetTrigger("Open");
    if (StoveDoorsParticle) StoveDoorsParticle->SetActive(true);
    if (SandMixAnimator) SandMixAnimator->SetTrigger("Drop");
    // Every box on the shelf gets the triggers, not just the one that was poured, and each
    // animator is tested separately because a box may lack either.
    for (SandBoxes& box : SandBoxesList) {
        if (box.SandBoxAnimator) box.SandBoxAnimator->SetTrigger("Drop");
        if (box.SandBunchAnimator) box.SandBunchAnimator->SetTrigger("Drop");
    }
    Complete(Stage::DROPPING);
    Activate(StaticSandParticles, false);
    Sound(SoundEffect::FURNACE_DOOR_OPEN, SoundEventType::PlayWithCustomVolume);
    Sound(SoundEffect::SAND_DROPPING, SoundEventType::PlayWithCustomVolume);
    AskForStage(Stage::HEATING);
}

// --- HEATING -------------------------------------------------------------------------------

void ContentManager::HeatingStageInputListener(PlayerInputType type, const Ray&, float) {
    // Until the sand has all landed both holding and letting go are ignored, so the level cannot
    // rise while the furnace is still being filled.
    if (!_isAllSandDropped) return;
    if (type == InputType::HOLD) {
        Sound(SoundEffect::SAND_HEATING, SoundEventType::PlaySingleEffect, 0.65f);
        // Taken before this frame's time is added, so the colours show the level reached by the
        // previous hold.
        const float t = _currentHeatingLevel / kHeatingLevels;
        if (SandHeatingRenderer) {
            // The block is read from the renderer, changed in one entry and written back, so that
            // its other property overrides are kept.
            SandHeatingRenderer->GetPropertyBlock(_sandHeatingPropertyBlock);
            _sandHeatingPropertyBlock.SetColor(_colorId, Lerp(kColdSand, kHotSand, t));
            SandHeatingRenderer->SetPropertyBlock(_sandHeatingPropertyBlock);
        }
        if (SandMixAnimator) {
            SandMixAnimator->SetBool("Heat", true);
            SandMixAnimator->SetFloat("Speed", 0.333333f);
        }
        if (Fire) {
            // Each fade starts from the stored base colour, not the current one; otherwise it
            // would compound from frame to frame. With a base alpha of 1 and t at 0.5, the fire
            // gets 0.525 and the smoke 0.5.
            Color c = _fireBaseColor;
            c.a = Mathf::Lerp(_fireBaseColor.a, 0.05f, t);
            Fire->Main.StartColor = c;
        }
        if (Smoke) {
            Color c = _smokeBaseColor;
            c.a = Mathf::Lerp(_smokeBaseColor.a, 0.f, t);
            Smoke->Main.StartColor = c;
        }
        // The test comes before the increment, so the hold that reaches 3 only stores it; the next
        // hold draws the fully heated look and then finishes. With frames of 0.5 seconds, six
        // holds fill the level and the seventh completes the stage.
        if (_currentHeatingLevel >= kHeatingLevels) {
            Activate(Smoke, false);
            _currentHeatingLevel = 0.f;
            Complete(Stage::HEATING);
            AskForStage(Stage::POKING);
            Sound(SoundEffect::SAND_HEATING, SoundEventType::StopSingleEffect);
        } else {
            _currentHeatingLevel += GetWorld().DeltaTime();
        }
        Vibrate();
    } else if (type == InputType::NONE) {
        // Letting go holds the furnace where it is; holding again carries on from this level.
        if (SandMixAnimator) SandMixAnimator->SetFloat("Speed", 0.f);
        Sound(SoundEffect::SAND_HEATING, SoundEventType::StopSingleEffect);
    }
}

// --- BLOWING (the blow button) -------------------------------------------------------------

void ContentManager::I_BlowModel(const EventPayload& /*data*/) {
    if (!_constructableObject) return;
    // The size at release is the part's final size: steps after the release change nothing.
    if (_currentStage == Stage::BLOWING && _completeStage[Index(Stage::BLOWING)]) return;
    _constructableObject->BlowCurrentPartWeight();
    Sound(SoundEffect::BLOWING, SoundEventType::PlaySingleEffect);
}

// Marks whichever stage is current, so it relies on arriving during BLOWING: that flag is what
// makes I_BlowModel ignore later steps. No stage is asked for here; the rod is only given its next
// state.
void ContentManager::I_CompleteBlowModel(const EventPayload& /*data*/) {
    Complete(_currentStage);
    if (_constructableObject) _constructableObject->ActivateCurrentRef(false);
    if (PokingAnimator) PokingAnimator->SetInteger("State", 7);
    Sound(SoundEffect::BLOWING, SoundEventType::StopSingleEffect);
}

// --- ROLLING -------------------------------------------------------------------------------

void ContentManager::RollingStageInputListener(PlayerInputType type, const Ray&, float) {
    if (type == InputType::NONE) {
        Activate(CrumpleParticles, false);
        return;
    }
    if (!IsDrag(type) || !_constructableObject) return;
    Ray ray;
    RaycastHit hit;
    // Unlike mixing, this casts into the whole world, so the object that is hit must carry the
    // tag. A drag that misses the glass hides the particles and makes no rolling or cooling
    // progress.
    if (!PointerRay(GetWorld(), ray) || !Physics::Raycast(GetWorld(), ray, 1000.f, hit) ||
        !hit.gameObject() || !hit.gameObject()->CompareTag("Touchable")) {
        Activate(CrumpleParticles, false);
        return;
    }
    if (CrumpleParticles) {
        // The part's centre is used as a local position, which is right only while the effect is
        // parented to the model.
        CrumpleParticles->transform().SetLocalPosition(
            _constructableObject->GetCurrentPartCenter());
        Activate(CrumpleParticles, true);
    }
    Vibrate();
    // Rolling and cooling are both advanced on every valid drag and their results kept. Calling
    // them inside one `&&` condition would hold back the cooling until the rolling was done.
    const bool rolled = _constructableObject->RollCurrentPartWeight();
    Color color{1.f};
    const bool cooled = _constructableObject->UpdateColorPartColor(color);
    if (CrumpleParticles)
        CrumpleParticles->Main.StartColor = Color(color.r, color.g, color.b, 0.6f);
    if (rolled && cooled) {
        ReturnToManager(CrumpleParticles);
        // Met once per part: later drags before the camera arrives must not ask again.
        Complete(Stage::ROLLING);
        AskForStage(Stage::COLORING);
        if (PokingAnimator) PokingAnimator->SetInteger("State", 8);
    }
}

// --- COLORING (the colour list) ------------------------------------------------------------

void ContentManager::I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) {
    if (!data || !_constructableObject) return;
    // An id that the catalogue does not know stops here, before the model, the particles or the
    // tutorial are touched.
    const ColorType* color = DataManager::BaseData().ColorTypes.Find(data->Id);
    if (!color) {
        LogSystem::Log("No colour " + std::to_string(data->Id) +
                           " in the catalogue; the glass keeps its colour.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    _constructableObject->SetColor(data->Id, -1, true);
    if (SelectColorParticles) {
        SelectColorParticles->Main.StartColor =
            Color(color->Color.r, color->Color.g, color->Color.b, 0.6f);
        // Switching the effect off and on again restarts it, so a new choice shows even while the
        // burst of the previous one is still active.
        Activate(SelectColorParticles, false);
        Activate(SelectColorParticles, true);
    }
    TutorialStage(TutorialStage_MessageType::SelectColor, 1);
}

void ContentManager::I_SaveSelectedColor(const EventPayload& /*data*/) {
    if (!_constructableObject) return;
    // A second accept of the same colour would skip a part and lose its size.
    if (_currentStage == Stage::COLORING && _completeStage[Index(Stage::COLORING)]) return;
    Complete(_currentStage);
    TutorialStage(TutorialStage_MessageType::AcceptColor, 1);
    Stage next = Stage::BLOWING;
    // This decides between looping and moving on. For a model of three parts, the first two
    // accepts go back to BLOWING for the next part, and the third moves the whole object to the
    // assembling table and on to PATTERNING.
    if (_constructableObject->IsLastPart()) {
        _constructableObject->NextParts();
        Transform& model = *_constructableObjectTransform;
        if (TablePivotAssembling) model.SetPosition(TablePivotAssembling->Position());
        // The target is one unit along world X from the model's position, so this has to follow
        // the move above; a target computed earlier would belong to the old place.
        model.LookAt(model.Position() + Vector3(1.f, 0.f, 0.f));
        // Only one spin may be attached: each turns the object by itself, so two at 50 degrees per
        // second would add up to 100.
        if (!model.gameObject().GetComponent<ModelSpin>())
            model.gameObject().AddComponent<ModelSpin>();
        if (PokingAnimator) PokingAnimator->gameObject().SetActive(false);
        // The glass leaves the rod for good, even if the rod has not yet reported its arrival
        // at the bench (a quick accept): it must not follow the rod's tip any more.
        _modelAtPoking = false;
        next = Stage::PATTERNING;
    }
    AskForStage(next);
    // The number stops at the total: with three parts it goes 1, 2, 3 and stays at 3 after the
    // last accept.
    if (CurrentPartNumber < TotalPartsNumber()) ++CurrentPartNumber;
}

// --- PATTERNING and ASSEMBLING (the pattern and stand lists) -------------------------------

void ContentManager::I_SelectPattern(const std::shared_ptr<SelectPattern_Message>& data) {
    if (!data || !_constructableObject) return;
    _constructableObject->SetPatternForAllParts(data->PatternId);
    TutorialStage(TutorialStage_MessageType::SelectPattern, 1);
}

void ContentManager::I_SaveSelectedPattern(const EventPayload& /*data*/) {
    // A repeated accept while the camera is still travelling must not ask for ASSEMBLING again.
    // The completed flag belongs to the current stage, so this event is expected only while the
    // pattern list is in use.
    if (_currentStage == Stage::PATTERNING && _completeStage[Index(Stage::PATTERNING)]) return;
    ReturnToManager(SelectColorParticles);
    Complete(_currentStage);
    AskForStage(Stage::ASSEMBLING);
}

void ContentManager::I_SelectStand(const std::shared_ptr<SelectStand_Message>& data) {
    if (!data || !_constructableObject) return;
    _constructableObject->SetStand(data->Id);
    TutorialStage(TutorialStage_MessageType::SelectStand, 1);
}

void ContentManager::I_SaveSelectedStand(const EventPayload& /*data*/) {
    // Same guard as for the pattern: the first accept asks for REWARDING, and further ones are
    // dropped while the stage is still ASSEMBLING.
    if (_currentStage == Stage::ASSEMBLING && _completeStage[Index(Stage::ASSEMBLING)]) return;
    Complete(_currentStage);
    AskForStage(Stage::REWARDING);
}
