// ContentManager: coming to life, the dispatch of events to the current stage, the entry
// actions and animation listeners, the per-frame placement of the model, the reset, and the
// order flow (choosing orders, customers, accepting and declining, paying and storing).
#include "production/ContentManager.h"

#include <optional>
#include <string>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/ConstructableObject.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "data/ResourceManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "production/MeshUnion.h"
#include "services/ADManager.h"
#include "services/VibrationComponent.h"

namespace {

using Stage = ContentProductionStage;
using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

// The sand in the furnace, cold and fully heated.
constexpr Color kColdSand{1.f, 0.972549f, 0.6666667f, 1.f};

// The effects are optional scene references; a null one is skipped here so that callers need no
// check of their own.
void Activate(ParticleSystem* effect, bool active) {
    if (effect) effect->gameObject().SetActive(active);
}

void SetStartColor(ParticleSystem* effect, Color color) {
    if (effect) effect->Main.StartColor = color;
}

}  // namespace

// --- coming to life ------------------------------------------------------------------------

void ContentManager::Awake() {
    InstanceId = gameObject().InstanceId();
    // Maps a collider to its box's index in SandBoxesList. A box without a collider gets no entry,
    // and the indices hold only while the list keeps its order.
    _sandBoxesAnimators.clear();
    for (size_t i = 0; i < SandBoxesList.size(); ++i) {
        if (SandBoxesList[i].SandBoxCollider)
            _sandBoxesAnimators[SandBoxesList[i].SandBoxCollider] = i;
    }
    // The tables are filled before the listeners are registered, so the first event already finds
    // them ready.
    FillDispatchTables();
    _completeStage.fill(false);
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    _colorId = Shader::PropertyToID("_Color");
    _sandHeatingPropertyBlock.Clear();
    CurrentPartNumber = 1;
    // Comes after the registration because it emits OrderPrepared, which this object itself
    // answers by placing the customers.
    PrepareOrder();
    // Remembers the scene's own colours so that I_GlobalDestroy can put them back between levels.
    if (Fire) _fireBaseColor = Fire->Main.StartColor;
    if (Smoke) _smokeBaseColor = Smoke->Main.StartColor;
}

// Turns the table of member pointers into callables bound to this object, indexed by stage. An
// empty entry means the stage does not react: MIXING, for example, gets a gesture listener but
// neither an entry action nor an animation listener.
void ContentManager::FillDispatchTables() {
    using M = ContentManager;
    using Entry = void (M::*)();
    using Input = void (M::*)(PlayerInputType, const Ray&, float);
    using Animation = void (M::*)(int);
    // One row per stage: its entry action, its gesture listener and its animation listener.
    // POKING, BLOWING and PATTERNING take no gestures (the rod and the on-screen lists drive
    // them); ASSEMBLING's animations are answered by nothing.
    struct Row {
        Stage Of;
        Entry OnEnter;
        Input OnInput;
        Animation OnAnimation;
        bool IgnoresAnimations = false;
    };
    // clang-format off
    static constexpr Row rows[] = {
        {Stage::ORDERING,   nullptr,              nullptr,                         nullptr},
        {Stage::POURING,    &M::PouringStage,     &M::PoruingStageInputListener,   &M::PouringAnimationListener},
        {Stage::MIXING,     nullptr,              &M::MixingStageInputListener,    nullptr},
        {Stage::DROPPING,   nullptr,              &M::DroppingStageInputListener,  nullptr},
        {Stage::HEATING,    nullptr,              &M::HeatingStageInputListener,   &M::HeatingAnimationListener},
        {Stage::POKING,     &M::PokingStage,      nullptr,                         &M::PokingAnimationListener},
        {Stage::BLOWING,    &M::BlowingStage,     nullptr,                         &M::BlowingAnimationListener},
        {Stage::ROLLING,    &M::RollingStage,     &M::RollingStageInputListener,   &M::RollingAnimationListener},
        {Stage::COLORING,   &M::ColoringStage,    &M::ColoringStageInputListener,  &M::ColoringAnimationListener},
        {Stage::PATTERNING, &M::PatterningStage,  nullptr,                         nullptr},
        {Stage::ASSEMBLING, &M::AssemblingStage,  &M::AssemblingInputListener,     nullptr, true},
        {Stage::REWARDING,  &M::RewardingStage,   &M::RewardingStageInputListener, nullptr},
    };
    // clang-format on
    for (auto& a : _changeStageActions) a = nullptr;
    for (auto& a : _inputActions) a = nullptr;
    for (auto& a : _animationActions) a = nullptr;
    for (const Row& row : rows) {
        const size_t at = Index(row.Of);
        // The member pointer is copied into the lambda, which therefore does not depend on the
        // loop variable.
        if (row.OnEnter) _changeStageActions[at] = [this, f = row.OnEnter] { (this->*f)(); };
        if (row.OnInput) {
            _inputActions[at] = [this, f = row.OnInput](PlayerInputType type, const Ray& ray,
                                                        float length) {
                (this->*f)(type, ray, length);
            };
        }
        if (row.OnAnimation)
            _animationActions[at] = [this, f = row.OnAnimation](int id) { (this->*f)(id); };
        if (row.IgnoresAnimations) _animationActions[at] = [](int) {};
    }
}

void ContentManager::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
    // A model under this transform is destroyed along with it, so the pointer to its MeshUnion is
    // dropped here.
    if (_constructableObject && _constructableObjectTransform &&
        _constructableObjectTransform->IsChildOf(transform())) {
        _constructableObject = nullptr;
    }
}

// Counts one more than PartsMesh holds: three entries give 4 and an empty list gives 1, while 0
// means that there is no model.
int ContentManager::TotalPartsNumber() {
    return _constructableObject ? static_cast<int>(_constructableObject->PartsMesh.size()) + 1 : 0;
}

void ContentManager::Delay(float time, std::function<void()> action) {
    StartCoroutine(DelayRoutine(time, std::move(action)));
}

// Takes the action by value because the coroutine keeps its parameters in its own frame; a
// reference would dangle once Delay has returned and the wait is still running.
Routine ContentManager::DelayRoutine(float time, std::function<void()> action) {
    co_await Seconds{time};
    if (action) action();
}

// --- small helpers -------------------------------------------------------------------------

void ContentManager::AskForStage(ContentProductionStage stage) {
    // This is a request and leaves _currentStage alone. The stage changes in I_AnimationEvent,
    // when the camera's arrival is reported, so code after this call still runs under the old
    // stage.
    GEMP::Emit(Events::ChangeProductionStage,
               std::make_shared<ChangeProductionStage_Message>(stage));
}

void ContentManager::Sound(SoundEffect effect, SoundEventType type, float volume, int loopCount) {
    GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(InstanceId, effect, type, -1,
                                                                      volume, loopCount));
}

void ContentManager::Vibrate() {
    if (VibrationComponent) VibrationComponent->VibrateMultiple();
}

void ContentManager::TutorialStage(TutorialStage_MessageType type, int value) {
    GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(type, value));
}

// Must run before the model is destroyed: an effect still parented to the model would be destroyed
// with it and be missing for the next object.
void ContentManager::ReturnToManager(ParticleSystem* effect) {
    if (!effect) return;
    effect->transform().SetParent(&transform());
    effect->gameObject().SetActive(false);
}

void ContentManager::AttachToModel(ParticleSystem* effect) {
    if (!effect || !_constructableObjectTransform) return;
    effect->transform().SetParent(_constructableObjectTransform);
    // Set after the new parent, since the part's centre is used as a position in the model's local
    // space.
    effect->transform().SetLocalPosition(_constructableObject->GetCurrentPartCenter());
}

// --- dispatch ------------------------------------------------------------------------------

void ContentManager::I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) {
    if (data) {
        // Goes to the listener of the stage the line is at now, so the same animation id can mean
        // different things at different stages.
        if (data->AnimationEvent == AnimationEvents::EnviromentEventComplete) {
            if (const AnimationListener& listener = _animationActions[Index(_currentStage)]) {
                listener(data->AnimationId);
            }
        }
        if (data->AnimationEvent == AnimationEvents::CameraAnimationComplete) {
            // The id becomes an index into the per-stage tables, so a value outside 0 to
            // StageCount - 1 must not get through.
            if (data->AnimationId < 0 || data->AnimationId >= StageCount) {
                LogSystem::Error("Camera reported arrival at unknown stage " +
                                 std::to_string(data->AnimationId) +
                                 "; the line stays at its current stage.");
            } else {
                _currentStage = static_cast<Stage>(data->AnimationId);
                // The stage is switched first, so the entry action and whatever it calls already
                // see the new _currentStage.
                if (const EntryAction& action = _changeStageActions[Index(_currentStage)]) action();
            }
        }
        if (data->AnimationEvent == AnimationEvents::CharacterPivotAnimation)
            CharacterPivotOrderStep();
    }
    // Sent after the handling above, so it carries the new stage when the event was an arrival. It
    // goes out for other animation events too, and even without a payload.
    TutorialStage(TutorialStage_MessageType::ProductionStage, static_cast<int>(_currentStage));
}

void ContentManager::I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) {
    if (!data || GameManager::GamePause) return;
    const InputListener& listener = _inputActions[Index(_currentStage)];
    // A stage whose goal is reached ignores further gestures until its flag is cleared, as
    // RollingStage does for itself on entry.
    if (!listener || _completeStage[Index(_currentStage)]) return;
    listener(data->InputType, data->StartViewRay, data->DragLength);
}

void ContentManager::I_NextModel(const std::shared_ptr<NextModel_Message>& data) {
    if (!data) return;
    // The id is just stored here; PokingStage looks it up in the catalogue and builds the model.
    _currentModel = data->ModelId;
    AskForStage(Stage::POURING);
}

void ContentManager::I_GamePause(const std::shared_ptr<GamePause_Message>& /*data*/) {}

// --- entry actions -------------------------------------------------------------------------

void ContentManager::PouringStage() {
    // The furnace sound started here runs on through the following stages until BlowingStage stops
    // it.
    Sound(SoundEffect::FURNACE_WORK, SoundEventType::PlaySingleEffect, 1.f, 2);
    PouringOrderStep();
}

// Builds the object to be made: looks up the record, removes a leftover model, clones the record,
// creates the model from the clone and prepares its first part. The model stays hidden until
// PokingAnimationListener receives id 1. On failure the method returns early, and the later stages
// cope with a missing model through their null checks.
void ContentManager::PokingStage() {
    const auto* record = DataManager::BaseData().ConstructableObjects.Find(_currentModel);
    // Covers both an id the catalogue does not have and an entry that holds nothing.
    if (!record || !*record) {
        LogSystem::Error("No finished object " + std::to_string(_currentModel) +
                         " in the catalogue; nothing to make at the furnace.");
        return;
    }
    // A model left over from an interrupted production would stay in the workshop for good.
    if (_constructableObjectTransform) {
        // Both effects may hang on the old model and have to be taken off before it is destroyed.
        ReturnToManager(CrumpleParticles);
        ReturnToManager(SelectColorParticles);
        Destroy(_constructableObjectTransform->gameObject());
        _constructableObjectTransform = nullptr;
        _constructableObject = nullptr;
    }
    // The clone is what gets made and what FinishRewarding later puts into the collection or on
    // the auction; the catalogue record serves as its source.
    _constructableObjectData = (*record)->Clone();
    GameObject* model = _constructableObjectData->CreateModel();
    // Without a MeshUnion the parts cannot be blown or coloured, so a model lacking one is
    // discarded below.
    MeshUnion* meshUnion = model ? model->GetComponent<MeshUnion>() : nullptr;
    if (!meshUnion) {
        LogSystem::Error("The model of finished object " + std::to_string(_currentModel) +
                         " could not be made; nothing to make at the furnace.");
        if (model) Destroy(*model);
        return;
    }
    // Parenting the model here is what lets OnDestroy recognise it as its own.
    model->transform().SetParent(&transform());

    auto& collider = model->AddComponent<SphereCollider>();
    collider.Radius = 0.05f;
    collider.Center = Vector3(0.f, 0.02f, 0.f);
    model->SetTag("Touchable");

    _constructableObject = meshUnion;
    // The catalogue record's pattern is what a finished object looks like; the glass being made
    // stays plain until the player picks a pattern.
    meshUnion->ShowRecordPatternAtStart = false;
    meshUnion->SetMorphTargetForAllParts(1, 0.f);
    _constructableObjectTransform = &model->transform();
    meshUnion->NextParts();
    meshUnion->SetDefaultColors(DataManager::BaseData().ModelHotColor,
                                DataManager::BaseData().ModelColdColor);

    // Hidden until the rod's animation reports id 1; id 0 then moves the rod on from state 5 to
    // state 6 and the line to BLOWING.
    model->SetActive(false);
    if (PokingAnimator) PokingAnimator->SetInteger("State", 5);
    AskForStage(Stage::POKING);
}

// Entered once per blown part. With the BLOWING flag still set from the previous part, the model
// moves to its next part and the rod plays state 6 again, whose report leads to
// BlowingAnimationListener. With the flag clear, the current part's outline is shown at once.
void ContentManager::BlowingStage() {
    if (!_constructableObject) return;
    if (_completeStage[Index(Stage::BLOWING)]) {
        _constructableObject->NextParts();
        if (PokingAnimator) PokingAnimator->SetInteger("State", 6);
    } else {
        _constructableObject->ActivateCurrentRef(true);
    }
    // This position holds only while the model is not following the rod: LateUpdate overrides it
    // with PokingPivot when both the BLOWING and COLORING flags are set.
    if (TablePivot) _constructableObjectTransform->SetPosition(TablePivot->Position());
    Sound(SoundEffect::FURNACE_WORK, SoundEventType::StopSingleEffect, 1.f, 1);
}

void ContentManager::RollingStage() {
    // Each part is rolled anew; the goal of the previous part's rolling no longer holds.
    _completeStage[Index(Stage::ROLLING)] = false;
    // The effect is placed at the centre of the current part, so it has to be attached again for
    // each part that is rolled.
    AttachToModel(CrumpleParticles);
    const Color hot = DataManager::BaseData().ModelHotColor;
    // Takes the hot glass's colour but its own opacity of 0.6, whatever alpha the catalogue colour
    // has.
    SetStartColor(CrumpleParticles, Color(hot.r, hot.g, hot.b, 0.6f));
    GEMP::Emit(Events::ShowHud);
}

void ContentManager::ColoringStage() {
    GEMP::Emit(Events::HideBlowScreen);
    GEMP::Emit(Events::ShowOwnedPaints, std::make_shared<ShowOwnedPaints_Message>(true));
    if (_constructableObjectTransform && TablePivot) {
        // While _modelAtPoking is set, LateUpdate puts the model back on the rod;
        // ColoringAnimationListener clears the flag, and from then on the table position counts.
        _constructableObjectTransform->SetPosition(TablePivot->Position());
    }
    AttachToModel(SelectColorParticles);
    // Attached but kept hidden, so that it is in place when it is switched on.
    Activate(SelectColorParticles, false);
}

void ContentManager::PatterningStage() {
    GEMP::Emit(Events::ShowOwnedPatterns, std::make_shared<ShowOwnedPatterns_Message>(true));
}

void ContentManager::AssemblingStage() {
    GEMP::Emit(Events::ShowOwnedStands, std::make_shared<ShowOwnedStands_Message>(true));
}

// Puts the finished object on display and runs the ending on timers: the order is completed after
// 0.5 seconds (not for a free-auction model), the particles start after 1 second, and
// FinishRewarding clears up after 3.5 seconds. Changing one delay must keep this order.
void ContentManager::RewardingStage() {
    if (_constructableObjectTransform) {
        GameObject& model = _constructableObjectTransform->gameObject();
        // Once the spin component is gone, LateUpdate turns the object to the camera again.
        if (auto* spin = model.GetComponent<ModelSpin>()) Destroy(*spin);
        if (FinalTablePivot) {
            _constructableObjectTransform->SetParent(FinalTablePivot, false);
            // Scale, position and angles are set after the new parent because they are relative to
            // the pivot.
            _constructableObjectTransform->SetLocalScale(Vector3(1.f));
            _constructableObjectTransform->SetLocalPosition(Vector3(0.f));
            _constructableObjectTransform->SetLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
        }
    }
    RewardCustomers();
    Delay(1.f, [this] {
        if (OrderCompleteParticleParent) OrderCompleteParticleParent->SetActive(true);
    });
    Delay(3.5f, [this] { FinishRewarding(); });
}

// Ends the production. The model is destroyed first, while _constructableObjectData is kept
// because the auction and collection steps below still read it. The next object is picked before
// ORDERING is requested and the level's completion is announced; the customers are cleared last.
void ContentManager::FinishRewarding() {
    if (_constructableObjectTransform) {
        ReturnToManager(CrumpleParticles);
        ReturnToManager(SelectColorParticles);
        Destroy(_constructableObjectTransform->gameObject());
    }
    // Cleared at once so that LateUpdate and the null checks elsewhere stop using the destroyed
    // model.
    _constructableObjectTransform = nullptr;
    _constructableObject = nullptr;
    if (PokingAnimator) PokingAnimator->gameObject().SetActive(true);
    // A free-auction object goes onto its shelf now, so quitting on the completion screen
    // loses nothing.
    if (FreeAuctionModelNow()) AddProducedObjectToAuction();
    // Runs for free-auction objects as well, so such an object lands both on the shelf and in the
    // collection.
    AddProducedObjectToCollection();
    PickNextProductionObject();
    AskForStage(Stage::ORDERING);
    GEMP::Emit(Events::PlayerCompleteLevel);
    ClearOrderCustomers();
}

// --- animation listeners -------------------------------------------------------------------

void ContentManager::PouringAnimationListener(int /*id*/) {
    Complete(Stage::POURING);
    Activate(StaticSandParticles, true);
    AskForStage(Stage::MIXING);
}

void ContentManager::HeatingAnimationListener(int /*id*/) {
    _isAllSandDropped = true;
    Activate(Smoke, true);
}

void ContentManager::PokingAnimationListener(int id) {
    // Id 1 reveals the model on the rod; id 0 ends the poking and sends the line to BLOWING.
    if (id == 1) {
        if (_constructableObjectTransform)
            _constructableObjectTransform->gameObject().SetActive(true);
    } else if (id == 0) {
        if (PokingAnimator) PokingAnimator->SetInteger("State", 6);
        AskForStage(Stage::BLOWING);
    }
}

// Decides by two flags whether the part in hand still has to be blown. First part: BLOWING is
// clear, so the blow button appears. After blowing, BLOWING is set and COLORING clear, so the line
// goes on to ROLLING. Next part: both are still set from the part before, so both are cleared and
// the button appears again.
void ContentManager::BlowingAnimationListener(int /*id*/) {
    if (!_completeStage[Index(Stage::BLOWING)] || _completeStage[Index(Stage::COLORING)]) {
        // This part has not been blown yet: show the blow button and the part's outline.
        GEMP::Emit(Events::ShowBlowScreen);
        // This listener is dispatched for BLOWING, so this clears the BLOWING flag.
        _completeStage[Index(_currentStage)] = false;
        _completeStage[Index(Stage::COLORING)] = false;
        if (_constructableObject) _constructableObject->ActivateCurrentRef(true);
    } else {
        // Keeps the model on the rod in LateUpdate after the line has left BLOWING, until
        // ColoringAnimationListener clears it.
        _modelAtPoking = true;
        GEMP::Emit(Events::HideBlowScreen);
        AskForStage(Stage::ROLLING);
    }
}

void ContentManager::RollingAnimationListener(int /*id*/) {
    if (CrumpleParticles && _constructableObjectTransform) {
        CrumpleParticles->transform().SetParent(_constructableObjectTransform);
    }
}

void ContentManager::ColoringAnimationListener(int /*id*/) {
    _modelAtPoking = false;
}

// --- every frame, after the updates --------------------------------------------------------

void ContentManager::LateUpdate() {
    if (!_constructableObjectTransform) return;
    // The model sticks to the rod in three cases: during POKING, while _modelAtPoking is set, and
    // on coming back to BLOWING for a further part, when both flags are still set from the part
    // before.
    const bool followRod =
        _currentStage == Stage::POKING || _modelAtPoking ||
        (_currentStage == Stage::BLOWING && _completeStage[Index(Stage::COLORING)] &&
         _completeStage[Index(Stage::BLOWING)]);
    if (followRod && PokingPivot)
        _constructableObjectTransform->SetPosition(PokingPivot->Position());
    // A spinning object shows itself round; turning it to the camera would stop the spin.
    if (_currentStage != Stage::ROLLING &&
        !_constructableObjectTransform->gameObject().GetComponent<ModelSpin>()) {
        FaceCamera();
    }
}

// Turns the model about the vertical axis only. With the pivot at (0, 1, 1) and the camera at (0,
// 5, 4), the camera's height is replaced by 1, the difference is (0, 0, 3), and the model looks
// along (0, 0, 1) without tilting.
void ContentManager::FaceCamera() {
    Camera* camera = Camera::Main(GetWorld());
    if (!camera || !PokingPivot) return;
    const Vector3 pivot = PokingPivot->Position();
    Vector3 toCamera = camera->transform().Position();
    toCamera.y = pivot.y;
    toCamera -= pivot;
    // A camera straight above or below the pivot leaves no horizontal direction, and normalizing a
    // zero vector would give invalid numbers.
    if (glm::length(toCamera) < 1e-5f) return;
    Transform& model = *_constructableObjectTransform;
    // The direction is measured from the pivot but applied at the model's own position, so a model
    // lying on the table faces the same way as one on the rod.
    model.LookAt(model.Position() + glm::normalize(toCamera));
}

void ContentManager::ModelSpin::Update() {
    // Scaled by the frame time, so the speed does not depend on the frame rate: 90 degrees per
    // second over a frame of 0.02 seconds turns it by 1.8 degrees.
    transform().Rotate(Vector3(0.f, DegreesPerSecond * GetWorld().DeltaTime(), 0.f));
}

// --- the reset between levels --------------------------------------------------------------

void ContentManager::I_GlobalDestroy(const EventPayload& /*data*/) {
    // Brings boxes, flags, animators, colours and part number back to the start of a level. A
    // model still in the workshop is not touched here; the next PokingStage removes it.
    for (SandBoxes& box : SandBoxesList) box.IsActivated = false;
    _completeStage.fill(false);
    if (SandMixAnimator) SandMixAnimator->SetBool("Heat", false);
    if (StoveDoorsAnimator) StoveDoorsAnimator->SetTrigger("Close");
    if (PokingAnimator) PokingAnimator->SetInteger("State", 0);
    // Set directly instead of through a camera arrival, so no entry action runs; ORDERING has
    // none.
    _currentStage = Stage::ORDERING;
    if (SandHeatingRenderer) {
        // Reads the renderer's current block first, so that writing it back changes the colour and
        // keeps its other properties.
        SandHeatingRenderer->GetPropertyBlock(_sandHeatingPropertyBlock);
        _sandHeatingPropertyBlock.SetColor(_colorId, kColdSand);
        SandHeatingRenderer->SetPropertyBlock(_sandHeatingPropertyBlock);
    }
    CurrentPartNumber = 1;
    SetStartColor(Fire, _fireBaseColor);
    SetStartColor(Smoke, _smokeBaseColor);
    _isAllSandDropped = false;
    if (OrderCompleteParticleParent) OrderCompleteParticleParent->SetActive(false);
    // Comes last, since the new order is announced from here and OrderOpen accepts answers only at
    // ORDERING.
    PrepareOrder();
}

// --- the order flow ------------------------------------------------------------------------

namespace {

// What the analytics call each special kind of order.
struct SpecialOrderNames {
    AnalyticsType Generate, Accept, Decline;
    const char* Point;  // the place of the rewarded advertisement
};

// Returns null for a regular order, which is how callers know to send no analytics. The table is
// static, so the returned pointer stays valid.
const SpecialOrderNames* NamesOf(OrderType type) {
    struct Row {
        OrderType Of;
        SpecialOrderNames Names;
    };
    // clang-format off
    static constexpr Row rows[] = {
        {OrderType::SpecialOrder, {AnalyticsType::OrderBetterOrderGenerate,  AnalyticsType::OrderBetterOrderAccept,  AnalyticsType::OrderBetterOrderDecline,  "Order better offer"}},
        {OrderType::Auction,      {AnalyticsType::OrderAuctionGenerate,      AnalyticsType::OrderAuctionAccept,      AnalyticsType::OrderAuctionDecline,      "Order auction"}},
        {OrderType::SpecialOffer, {AnalyticsType::OrderSpecialOfferGenerate, AnalyticsType::OrderSpecialOfferAccept, AnalyticsType::OrderSpecialOfferDecline, "Order special offer"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        if (row.Of == type) return &row.Names;
    }
    return nullptr;
}

void SendAnalytics(AnalyticsType type, GAType gaType, bool sendToFB = false, int value = 0,
                   const AnalyticsSend_Message::ValueList& values = {}) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, gaType, sendToFB, value, 0, values));
}

// The catalogue's order of `type` (the catalogue keeps one per kind, in kind order), or null.
std::shared_ptr<Order> OrderOfKind(OrderType type) {
    const auto& orders = DataManager::BaseData().Orders;
    // A negative value would become a huge size_t and fail the bounds check below, so it ends in
    // the error message as well.
    const auto position = static_cast<size_t>(type);
    if (position < orders.size() && orders[position]) return orders[position];
    LogSystem::Error("The catalogue has no order of kind " +
                     std::to_string(static_cast<int>(type)) + "; no order is offered.");
    return nullptr;
}

// The regular order that serves a declined auction's customer. The catalogue's order records
// keep their figures to themselves, so the order served is a copy of the auction (which
// carries its figures) given every field of the regular order: it pays, rewards and clears as
// the regular order, with the auction's first customer at the counter.
std::shared_ptr<Order> RegularOrderForCustomerOf(const Order& auction) {
    const std::shared_ptr<Order> regular = OrderOfKind(OrderType::RegularOrder);
    if (!regular) return nullptr;
    auto order = std::make_shared<Order>(auction);
    order->Name = regular->Name;
    order->AppearChance = regular->AppearChance;
    order->PriceRatio = regular->PriceRatio;
    order->FixedPrice = regular->FixedPrice;
    // With this type PouringOrderStep skips its auction branch and turns to _auctionOrderBackup,
    // and accepting or rewarding treats the order as a regular one.
    order->Type = OrderType::RegularOrder;
    order->CharacterPoint1 = regular->CharacterPoint1;
    order->CharacterPoint2 = regular->CharacterPoint2;
    return order;
}

}  // namespace

void ContentManager::PrepareOrder() {
    // Has to run while _currentOrder and _auctionOrderBackup still point to the old orders; both
    // are replaced below.
    RemoveLeftoverCustomers();
    // Outdates a fallback still waiting in AwaitAuctionTurn for the previous order.
    ++_auctionTurn;
    _orderSettled = false;

    std::shared_ptr<Order> order = OrderOfKind(OrderType::RegularOrder);
    // Better orders are paid for with an advertisement, so they are offered only when one is
    // ready, and never to a player still learning the line.
    if (!GameManager::IsTutorial && ADManager::HasRewarded()) {
        const NetworkDataObject& network = DataManager::NetworkData();
        // The first draw decides between regular and special. With a chance of 60, a draw below 60
        // keeps the regular order, and 60 or more goes on to the second draw.
        if (Random::Range(0, 100) >= network.GetParam(NewtorkDataParam::RegularOrderChance)) {
            const int b = Random::Range(0, 100);
            const int s1 = network.GetParam(NewtorkDataParam::SpecialOrder1Chance);
            const int s2 = network.GetParam(NewtorkDataParam::SpecialOrder2Chance);
            const int s3 = network.GetParam(NewtorkDataParam::SpecialOrder3Chance);
            std::optional<OrderType> kind;
            // The chances are laid end to end. With 20, 30 and 10, a draw below 20 gives
            // SpecialOrder, 20 to 49 Auction, 50 to 59 SpecialOffer, and from 60 on the order
            // stays regular.
            if (b < s1) {
                kind = OrderType::SpecialOrder;
            } else if (b < s1 + s2) {
                kind = OrderType::Auction;
            } else if (b < s1 + s2 + s3) {
                kind = OrderType::SpecialOffer;
            }
            if (kind) {
                // If the catalogue lacks the drawn kind, the regular order chosen above stands.
                if (std::shared_ptr<Order> special = OrderOfKind(*kind)) order = special;
            }
        }
    }
    _currentOrder = order;
    _auctionOrderBackup.reset();
    // Without an order nothing is announced, and OrderOpen stays false, so presses have no effect.
    if (!order) return;
    if (const SpecialOrderNames* names = NamesOf(order->Type))
        SendAnalytics(names->Generate, GAType::DESIGN);
    GEMP::Emit(Events::OrderPrepared, std::make_shared<OrderPrepared_Message>(order));
}

void ContentManager::RemoveLeftoverCustomers() {
    // After REWARDING only a hidden or second figure can be left; after a production that was
    // given up (or a free-auction one) the whole counter is. Each figure goes once.
    for (const std::shared_ptr<Order>& order : {_currentOrder, _auctionOrderBackup}) {
        // Both are empty on the first call from Awake, and the backup is set only after a declined
        // auction.
        if (!order) continue;
        order->CancelOrder();
        order->ClearOrder();
    }
}

void ContentManager::I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>& data) {
    if (!data || !data->Order) return;
    data->Order->InstantiateRandomCharacter(CharacterPivot, CharacterPivotAuction);
    SetCustomersState(0);
}

bool ContentManager::OrderOpen() const {
    // The stage alone is not enough: the line remains at ORDERING until the camera arrives at the
    // next stage, and _orderSettled closes the order during that time.
    return _currentOrder && !_orderSettled && _currentStage == Stage::ORDERING;
}

void ContentManager::StartOrderProduction(OrderType type) {
    // Set before the event goes out, so that a press arriving in response finds the order closed.
    _orderSettled = true;
    GEMP::Emit(Events::StartGame, std::make_shared<StartGame_Message>(type));
}

void ContentManager::SetCustomersState(int state) {
    if (CharacterParentAnimator) CharacterParentAnimator->SetInteger("State", state);
}

void ContentManager::I_AcceptOrder(const EventPayload& /*data*/) {
    // A second press, or a press during production, would start the line over.
    if (!OrderOpen()) return;
    if (_currentOrder->Type == OrderType::RegularOrder) {
        StartOrderProduction(OrderType::RegularOrder);
        return;
    }
    // The advertisement decides; a failed one leaves the order as it is.
    GEMP::Emit(Events::ADRewardedShow,
               std::make_shared<ADRewardedShow_Message>(
                   GEMPMessage(Events::OrderADWatched, Events::ADCancelWatch, nullptr, nullptr)));
}

void ContentManager::I_OrderADWatched(const EventPayload& /*data*/) {
    // Checked again because time passes while the advertisement runs, and the order may have been
    // settled or the stage changed since the press.
    if (!OrderOpen()) return;
    const OrderType type = _currentOrder->Type;
    if (const SpecialOrderNames* names = NamesOf(type)) {
        SendAnalytics(names->Accept, GAType::DESIGN);
        SendAnalytics(AnalyticsType::RewardedShown, GAType::NONE, true, 0,
                      {{"Point", std::string(names->Point)}});
    }
    if (type != OrderType::SpecialOffer) {
        StartOrderProduction(type);
        return;
    }
    // The special offer is paid at once, without production; the next order comes when the
    // customer has left.
    _orderSettled = true;
    // State 2 sends the customer off; the report of that animation reaches
    // CharacterPivotOrderStep, which brings the next order.
    SetCustomersState(2);
    const std::shared_ptr<Order> offer = OrderOfKind(OrderType::SpecialOffer);
    // The amount is read once, so what is paid and what is reported agree; a missing record pays
    // 0.
    const int price = offer ? offer->FixedPrice : 0;
    ResourceManager::AddResourceByType(ResourceType::MONEY, price, false);
    // Nothing else saves before the next level, and money paid must not be lost on quitting.
    DataManager::SavePlayerPrefs();
    GEMP::Emit(Events::PlayMoneyParticle);
    SendAnalytics(AnalyticsType::SourceADSpecialOffer, GAType::RESOURCE, false, price);
}

void ContentManager::I_CancelOrder(const EventPayload& /*data*/) {
    if (!OrderOpen()) return;
    const OrderType type = _currentOrder->Type;
    if (const SpecialOrderNames* names = NamesOf(type))
        SendAnalytics(names->Decline, GAType::DESIGN);
    if (type != OrderType::Auction) {
        _orderSettled = true;
        SetCustomersState(2);
        return;
    }
    // The player took the auction customer's regular offer: the same customer, made now.
    std::shared_ptr<Order> regular = RegularOrderForCustomerOf(*_currentOrder);
    // Nothing has been changed yet at this point, so the auction simply stays open.
    if (!regular) return;
    // The auction has to be saved before _currentOrder is overwritten: PouringOrderStep still
    // needs it to send the second customer away.
    _auctionOrderBackup = _currentOrder;
    _currentOrder = std::move(regular);
    StartOrderProduction(OrderType::RegularOrder);
}

void ContentManager::I_AuctionViewChangeState(
    const std::shared_ptr<AuctionViewChangeState_Message>& data) {
    // Without a payload this is the view's own signal to come back (sent by the step below).
    if (!data) return;
    SetCustomersState(data->State);
    // Starts the wait for the customers' animation to report; AwaitAuctionTurn steps in if it does
    // not.
    if (OrderOpen() && _currentOrder->Type == OrderType::Auction) AwaitAuctionTurn();
}

// A fallback for a customer animation that does not report. If the counter stands at 4, this wait
// takes number 5; a report raises it to 6, and the delayed check sees the mismatch and does
// nothing. If it is still 5, the view is told to come back from here.
void ContentManager::AwaitAuctionTurn() {
    const int turn = ++_auctionTurn;
    Delay(AuctionTurnSeconds, [this, turn] {
        if (turn != _auctionTurn) return;  // the customers reported, or the order moved on
        if (!OrderOpen() || _currentOrder->Type != OrderType::Auction) return;
        ++_auctionTurn;
        // Sent without a payload, which I_AuctionViewChangeState ignores, so this does not start
        // another wait.
        GEMP::Emit(Events::AuctionViewChangeState);
    });
}

void ContentManager::CharacterPivotOrderStep() {
    // Customers only come and go at the counter between productions.
    if (_currentStage != Stage::ORDERING || !_currentOrder) return;
    if (_currentOrder->Type == OrderType::Auction) {
        ++_auctionTurn;  // reported in time: no fallback
        GEMP::Emit(Events::AuctionViewChangeState);
        return;
    }
    // Reached when the customer of a non-auction order has finished the animation. A regular order
    // follows without a new draw; special kinds come up again with the next PrepareOrder.
    _currentOrder->CancelOrder();
    _currentOrder = OrderOfKind(OrderType::RegularOrder);
    // Reopens the counter before the new order is announced; without this OrderOpen would refuse
    // it.
    _orderSettled = false;
    if (_currentOrder)
        GEMP::Emit(Events::OrderPrepared, std::make_shared<OrderPrepared_Message>(_currentOrder));
}

// Settles which auction customer remains once production begins. Either the auction was accepted
// and is still the current order, or its regular offer was taken and the auction waits in the
// backup.
void ContentManager::PouringOrderStep() {
    if (_currentOrder && _currentOrder->Type == OrderType::Auction) {
        _currentOrder->AcceptOrder();  // the winning bidder takes the first place
        SetCustomersState(0);
    } else if (_auctionOrderBackup) {
        _auctionOrderBackup->CancelOrder();  // the outbid second customer goes
        _auctionOrderBackup.reset();
    }
}

void ContentManager::RewardCustomers() {
    // A free-auction model is not paid for at the counter, so the customers are hidden and the
    // order is not completed.
    if (FreeAuctionModelNow()) {
        if (_currentOrder) _currentOrder->HideCharacters();
        return;
    }
    // The lambda holds its own shared pointer, so the order that was made is the one completed,
    // even if _currentOrder changes within the half second.
    Delay(0.5f, [order = _currentOrder] {
        if (order) order->Complete();
    });
}

void ContentManager::PickNextProductionObject() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Written before the next object is asked for, so the finished model already counts as the
    // last one at that moment.
    player.LastProductionObject = _currentModel;
    player.CurrentProductionObject = player.GetNextProductionObject();
}

void ContentManager::ClearOrderCustomers() {
    // The order itself stays in _currentOrder; the next PrepareOrder goes over it once more and
    // replaces it.
    if (_currentOrder) _currentOrder->ClearOrder();
}

void ContentManager::AddProducedObjectToCollection() {
    if (!_constructableObjectData) {
        LogSystem::Error(
            "REWARDING finished without a produced object; nothing goes to the collection.");
        return;
    }
    // Saved before the event goes out, so listeners are told about an object already handed to the
    // collection.
    _constructableObjectData->SaveModelToCollection();
    GEMP::Emit(Events::AddNewObjectToCollection,
               std::make_shared<AddNewObjectToCollection_Message>(_constructableObjectData->Id));
}

void ContentManager::AddProducedObjectToAuction() {
    if (!_constructableObjectData) {
        LogSystem::Error(
            "A free-auction model ended without a produced object; the shelf stays empty.");
        return;
    }
    // The free auction writes the sale beside it, in the same save.
    _constructableObjectData->PutModelOnAuction();
    GEMP::Emit(Events::FinishAuctionModel,
               std::make_shared<FinishAuctionModel_Message>(_constructableObjectData->Id));
}
