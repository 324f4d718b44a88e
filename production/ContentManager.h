// The production line of one glass object. The line is a fixed sequence of stages; a stage is
// asked for with Events.ChangeProductionStage and entered only when the camera reports that it
// has reached the stage's prop (Events.AnimationEvent, CameraAnimationComplete). Entering a
// stage runs its entry action; while it is current, gestures go to its input listener
// (ContentManagerInput.cpp) and the props' animation events to its animation listener.
//
// There is one, made from the template "ContentManager" (content/WorkshopScene), which also
// builds every prop the line drives and sets the scene references below.
//
// Between two productions the line stands at ORDERING: a customer brings an order, the player
// accepts it (some kinds only by watching a rewarded advertisement) or declines it, and an
// accepted order starts the line; REWARDING pays the customer and stores the finished object.
//
// Sections: [SandBoxes] · [ContentManager] references, state, dispatch, stages, input, orders
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

class Animator;
class Collider;
class ConstructableObject;
class GameObject;
class MeshDeformer;
class MeshUnion;
class Order;
class ParticleSystem;
class Transform;
class VibrationComponent;

// [SandBoxes] ----------------------------------------------------------------------------------

// One sand box on the shelf.
struct SandBoxes {
    Animator* SandBoxAnimator = nullptr;    // the box ("Drop")
    Animator* SandBunchAnimator = nullptr;  // the heap it pours ("Rise", "Drop")
    Collider* SandBoxCollider = nullptr;
    ParticleSystem* SandBoxParticles = nullptr;
    ParticleSystem* SandBoxFallParticles = nullptr;  // may be absent
    bool IsActivated = false;                        // the box has been poured
};

// [ContentManager] -----------------------------------------------------------------------------

class ContentManager : public Component,
                       public INextModel,
                       public IAnimationEvent,
                       public IPlayerInput,
                       public IGlobalDestroy,
                       public IGamePause,
                       public IBlowModel,
                       public ICompleteBlowModel,
                       public ISelectColor,
                       public ISaveSelectedColor,
                       public ISelectPattern,
                       public ISaveSelectedPattern,
                       public ISelectStand,
                       public ISaveSelectedStand,
                       public IOrderPrepared,
                       public IAcceptOrder,
                       public ICancelOrder,
                       public IOrderADWatched,
                       public IAuctionViewChangeState {
public:
    using ContentProductionStage = ::ContentProductionStage;
    using PlayerInputType = ::PlayerInputType;

    static constexpr const char* TemplateName = "ContentManager";
    static constexpr int StageCount = 12;  // ORDERING .. REWARDING
    // How long the customers take to turn toward the other page of the auction offer. The
    // auction view hides itself until they report that they stand; when their animation does
    // not report it, the view is brought back after this time so the player is never stuck.
    static constexpr float AuctionTurnSeconds = 1.f;

    // Turns the finished object about its own vertical axis while it waits for its pattern and
    // stand; REWARDING removes it.
    class ModelSpin : public Component {
    public:
        float DegreesPerSecond = 50.f;

    protected:
        void Update() override;
    };

    // --- scene references (set by the template; the code never assigns them) ---
    std::vector<SandBoxes> SandBoxesList;
    Animator* StoveDoorsAnimator = nullptr;       // furnace doors: "Open", "Close"
    Animator* SandMixAnimator = nullptr;          // mixing bowl: "Drop", "Heat", "Speed"
    Animator* PokingAnimator = nullptr;           // poking rod: int "State" 0, 5..8
    Animator* CharacterParentAnimator = nullptr;  // the customers' parent: int "State"
    GameObject* StoveDoorsParticle = nullptr;
    Renderer* SandHeatingRenderer = nullptr;  // the sand in the furnace, recoloured while heating
    Transform* PokingPivot = nullptr;         // the rod's tip
    Transform* TablePivot = nullptr;          // blowing and colouring
    Transform* FinalTablePivot = nullptr;     // the finished object on the counter
    Transform* TablePivotAssembling = nullptr;
    Transform* CharacterPivot = nullptr;
    Transform* CharacterPivotAuction = nullptr;
    ParticleSystem* StaticSandParticles = nullptr;
    ParticleSystem* Fire = nullptr;
    ParticleSystem* Smoke = nullptr;
    ParticleSystem* CrumpleParticles = nullptr;
    ParticleSystem* SelectColorParticles = nullptr;
    Collider* SandBunchCollider = nullptr;
    MeshDeformer* SandBunch = nullptr;
    GameObject* OrderCompleteParticleParent = nullptr;
    ::VibrationComponent* VibrationComponent = nullptr;
    float Force = 5.f;         // mixing force
    float ForceOffset = 0.1f;  // mixing point offset along the heap's normal

    // The manager object's instance id: the address of every sound of the production line.
    static inline int InstanceId = 0;
    // 1-based number of the part being made (the HUD shows it).
    static inline int CurrentPartNumber = 1;
    // Parts of the model being made (the body counts as part 1); 0 while there is none.
    static int TotalPartsNumber();
    // The model being built (POKING until the end of REWARDING), or null.
    static MeshUnion* ConstructableModel() { return _constructableObject; }

    // The free auction's read-out (FreeAuctionManager.IsAuctionModelNow): a model for a shelf of
    // the free auction is being made. The free auction installs it when it comes to life; unset,
    // no free-auction model is ever being made.
    static inline std::function<bool()> IsAuctionModelNow;

    // Calls `action` (if set) after `time` seconds of game time.
    void Delay(float time, std::function<void()> action);

    // --- handlers ---
    void I_NextModel(const std::shared_ptr<NextModel_Message>& data) override;
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override;
    void I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) override;
    void I_GlobalDestroy(const EventPayload& data) override;
    void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override;
    void I_BlowModel(const EventPayload& data) override;
    void I_CompleteBlowModel(const EventPayload& data) override;
    void I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) override;
    void I_SaveSelectedColor(const EventPayload& data) override;
    void I_SelectPattern(const std::shared_ptr<SelectPattern_Message>& data) override;
    void I_SaveSelectedPattern(const EventPayload& data) override;
    void I_SelectStand(const std::shared_ptr<SelectStand_Message>& data) override;
    void I_SaveSelectedStand(const EventPayload& data) override;
    void I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>& data) override;
    void I_AcceptOrder(const EventPayload& data) override;
    void I_CancelOrder(const EventPayload& data) override;
    void I_OrderADWatched(const EventPayload& data) override;
    void I_AuctionViewChangeState(
        const std::shared_ptr<AuctionViewChangeState_Message>& data) override;

    // --- read-outs (screens, the tutorial, a bot, tests) ---
    ContentProductionStage CurrentStage() const { return _currentStage; }
    bool IsStageComplete(ContentProductionStage stage) const {
        return _completeStage[Index(stage)];
    }
    bool HasEntryAction(ContentProductionStage stage) const {
        return static_cast<bool>(_changeStageActions[Index(stage)]);
    }
    bool HasInputListener(ContentProductionStage stage) const {
        return static_cast<bool>(_inputActions[Index(stage)]);
    }
    bool HasAnimationListener(ContentProductionStage stage) const {
        return static_cast<bool>(_animationActions[Index(stage)]);
    }
    // The catalogue id of the finished object being made, and this production's record of it.
    int CurrentModel() const { return _currentModel; }
    const std::shared_ptr<ConstructableObject>& ConstructableObjectData() const {
        return _constructableObjectData;
    }
    float CurrentHeatingLevel() const { return _currentHeatingLevel; }
    bool IsAllSandDropped() const { return _isAllSandDropped; }
    bool ModelAtPoking() const { return _modelAtPoking; }
    const std::shared_ptr<Order>& CurrentOrder() const { return _currentOrder; }
    // The auction the player declined for its customer's regular offer, until POURING.
    const std::shared_ptr<Order>& AuctionOrderBackup() const { return _auctionOrderBackup; }
    // The current order has been answered (accepted into production, paid, or declined) and
    // takes no further answer until the next order is prepared.
    bool IsOrderSettled() const { return _orderSettled; }

    // --- the order flow ---
    // Chooses the next order and announces it (when the manager comes to life and at every
    // reset); customers left from an order that never reached REWARDING go first.
    void PrepareOrder();
    // Stores the produced object in the player's collection / on its auction shelf (the
    // free auction records the sale and saves both at once).
    void AddProducedObjectToCollection();
    void AddProducedObjectToAuction();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    using EntryAction = std::function<void()>;
    using InputListener = std::function<void(PlayerInputType, const Ray&, float)>;
    using AnimationListener = std::function<void(int)>;

    static size_t Index(ContentProductionStage stage) {
        const int value = static_cast<int>(stage);
        return value >= 0 && value < StageCount ? static_cast<size_t>(value) : 0;
    }
    void Complete(ContentProductionStage stage) { _completeStage[Index(stage)] = true; }

    void FillDispatchTables();
    // Emits ChangeProductionStage; the stage becomes current when the camera reports it.
    void AskForStage(ContentProductionStage stage);
    void Sound(SoundEffect effect, SoundEventType type, float volume = 1.f, int loopCount = 1);
    void Vibrate();
    void TutorialStage(TutorialStage_MessageType type, int value);
    // Puts a particle effect back under the manager (before the model it follows goes away).
    void ReturnToManager(ParticleSystem* effect);
    // Parents `effect` to the model at the current part's centre.
    void AttachToModel(ParticleSystem* effect);
    void FaceCamera();
    Routine DelayRoutine(float time, std::function<void()> action);

    // Entry actions (ContentManager.cpp).
    void PouringStage();
    void PokingStage();
    void BlowingStage();
    void RollingStage();
    void ColoringStage();
    void PatterningStage();
    void AssemblingStage();
    void RewardingStage();
    void FinishRewarding();

    // Animation listeners (ContentManager.cpp).
    void PouringAnimationListener(int id);
    void HeatingAnimationListener(int id);
    void PokingAnimationListener(int id);
    void BlowingAnimationListener(int id);
    void RollingAnimationListener(int id);
    void ColoringAnimationListener(int id);

    // Input listeners (ContentManagerInput.cpp).
    void PoruingStageInputListener(PlayerInputType type, const Ray& ray, float dragLength);
    void MixingStageInputListener(PlayerInputType type, const Ray& ray, float dragLength);
    void DroppingStageInputListener(PlayerInputType type, const Ray& ray, float dragLength);
    void HeatingStageInputListener(PlayerInputType type, const Ray& ray, float dragLength);
    void RollingStageInputListener(PlayerInputType type, const Ray& ray, float dragLength);
    void ColoringStageInputListener(PlayerInputType, const Ray&, float) {}
    void AssemblingInputListener(PlayerInputType, const Ray&, float) {}
    void RewardingStageInputListener(PlayerInputType, const Ray&, float) {}

    // Order flow steps (ContentManager.cpp, "the order flow").
    void PouringOrderStep();
    void CharacterPivotOrderStep();
    void RewardCustomers();
    void PickNextProductionObject();
    void ClearOrderCustomers();
    // The current order can still be accepted or declined.
    bool OrderOpen() const;
    void StartOrderProduction(OrderType type);
    void SetCustomersState(int state);
    void RemoveLeftoverCustomers();
    // Brings the auction view back if the customers do not report their turn in time.
    void AwaitAuctionTurn();
    static bool FreeAuctionModelNow() { return IsAuctionModelNow && IsAuctionModelNow(); }

    ContentProductionStage _currentStage = ContentProductionStage::ORDERING;
    std::array<bool, StageCount> _completeStage{};  // ORDERING's entry is never used
    std::array<EntryAction, StageCount> _changeStageActions;
    std::array<InputListener, StageCount> _inputActions;
    std::array<AnimationListener, StageCount> _animationActions;
    std::unordered_map<const Collider*, size_t>
        _sandBoxesAnimators;  // collider → SandBoxesList index

    int _currentModel = 0;
    std::shared_ptr<ConstructableObject> _constructableObjectData;
    static inline MeshUnion* _constructableObject = nullptr;
    Transform* _constructableObjectTransform = nullptr;
    bool _modelAtPoking = false;
    float _currentHeatingLevel = 0.f;
    bool _isAllSandDropped = false;
    Color _fireBaseColor{1.f};
    Color _smokeBaseColor{1.f};
    int _colorId = 0;
    MaterialPropertyBlock _sandHeatingPropertyBlock;
    std::shared_ptr<Order> _currentOrder;
    std::shared_ptr<Order> _auctionOrderBackup;
    bool _orderSettled = false;
    int _auctionTurn = 0;  // counts page turns; a pending fallback runs only for the latest
    bool _registered = false;
};
