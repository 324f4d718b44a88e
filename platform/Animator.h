// Animator controllers (states, parameters, transitions; shared resources authored in code by
// content/) and the Animator component that plays one on its object.
//
//   auto c = std::make_shared<AnimatorController>("PokingRod");
//   c->AddInt("State", 0);
//   c->AddState("Idle", idleClip);                      // the first state is the default
//   c->AddState("Poke", pokeClip);
//   c->AddAnyStateTransition("Poke").WhenEquals("State", 5);
//   c->AddTransition("Poke", "Idle").AfterExitTime(1.f);
//   object.AddComponent<Animator>().SetController(c);
//
// Sections: [Controller] the resource, [Animator] the component, with the rules of one step.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"

// --- [Controller] --------------------------------------------------------------------------

class AnimatorController {
public:
    // The state index of transitions that leave from any state.
    static constexpr int AnyState = -1;

    struct Parameter {
        enum class Type { Float, Int, Bool, Trigger };
        std::string Name;
        Type Kind = Type::Float;
        float DefaultFloat = 0.f;
        int DefaultInt = 0;
        bool DefaultBool = false;  // bools; triggers start unset
    };

    struct Condition {
        // If: bool true or trigger set. IfNot: bool false. Greater/Less: int or float against
        // Threshold. Equals/NotEquals: int against Threshold.
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEquals };
        std::string Parameter;
        Mode Test = Mode::If;
        float Threshold = 0.f;
        int ParameterIndex = -1;  // resolved by the controller; -1: never holds
    };

    struct State {
        // Whether the state loops: as its clip says, or forced either way.
        enum class LoopMode { FromClip, Loop, Once };
        std::string Name;
        std::shared_ptr<AnimationClip> Clip;  // may be null: an empty state of length 0
        float Speed = 1.f;
        // A float parameter that multiplies Speed (e.g. "Speed" 0 holds the animation).
        std::string SpeedParameter;
        int SpeedParameterIndex = -1;  // resolved by the controller
        LoopMode Looping = LoopMode::FromClip;

        // Authoring helpers (chain them right after AddState).
        State& WithSpeedParameter(std::string parameter);
        State& WithLooping(LoopMode mode);

        bool Loops() const;
        float Length() const { return Clip ? Clip->Length() : 0.f; }

    private:
        friend class AnimatorController;
        AnimatorController* _owner = nullptr;
    };

    struct Transition {
        int From = AnyState;
        int To = 0;  // -1: a transition to an unknown state, which never fires
        std::vector<Condition> Conditions;
        bool HasExitTime = false;
        float ExitTime = 1.f;  // normalised time of the state it leaves
        // Seconds of crossfade; 0 cuts. During a fade only the state entered fires events.
        float Duration = 0.f;
        float Offset = 0.f;  // normalised time at which the entered state starts
        // For any-state transitions: whether they may restart the state already playing.
        bool CanTransitionToSelf = false;

        // Authoring helpers (chain them right after AddTransition).
        Transition& WhenTrue(std::string parameter);
        Transition& WhenFalse(std::string parameter);
        Transition& WhenTriggered(std::string trigger);
        Transition& WhenEquals(std::string parameter, int value);
        Transition& WhenNotEquals(std::string parameter, int value);
        Transition& WhenGreater(std::string parameter, float value);
        Transition& WhenLess(std::string parameter, float value);
        Transition& AfterExitTime(float normalizedTime);
        Transition& WithDuration(float seconds);
        Transition& WithOffset(float normalizedTime);
        Transition& AllowTransitionToSelf(bool allow = true);

    private:
        friend class AnimatorController;
        Transition& Add(std::string parameter, Condition::Mode mode, float threshold);
        AnimatorController* _owner = nullptr;
    };

    explicit AnimatorController(std::string name);
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& Name() const { return _name; }

    // --- authoring (content/, before the controller plays) ---
    // Adding a parameter whose name exists replaces its kind and default.
    void AddFloat(std::string name, float defaultValue = 0.f);
    void AddInt(std::string name, int defaultValue = 0);
    void AddBool(std::string name, bool defaultValue = false);
    void AddTrigger(std::string name);
    // The first state added is the default until SetDefaultState. A second state of the same
    // name is refused (logged) and the existing one returned.
    State& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.f);
    void SetDefaultState(std::string_view name);
    // Transitions are tried in the order added, any-state ones first. An unknown state name
    // is logged and gives a transition that never fires.
    Transition& AddTransition(std::string_view from, std::string_view to);
    Transition& AddAnyStateTransition(std::string_view to);

    // --- reading (the Animator) ---
    const std::vector<Parameter>& Parameters() const { return _parameters; }
    int ParameterIndex(std::string_view name) const;
    const std::deque<State>& States() const { return _states; }
    int StateIndex(std::string_view name) const;
    int DefaultState() const { return _defaultState; }
    const std::deque<Transition>& Transitions() const { return _transitions; }
    // Transitions (indices into Transitions()) leaving `state`, or AnyState, in order.
    const std::vector<int>& TransitionsFrom(int state) const;
    // Every authoring change bumps it, so animators rebind.
    uint64_t Revision() const { return _revision; }
    // Resolves parameter names after authoring changes. Called by the Animator before it
    // reads the controller. Fields are for reading: author through the functions above.
    void EnsureResolved();
    // Logs Problems() the first time it is called for this controller.
    void ReportProblemsOnce() const;
    // Authoring mistakes (a condition on an absent parameter, a condition that does not fit
    // the parameter's kind, a transition that would fire at once forever). Logged by the
    // first Animator that plays the controller.
    std::vector<std::string> Problems() const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    void AddParameter(Parameter parameter);
    void Touch() { ++_revision; }
    Transition& NewTransition(int from, int to);

    std::string _name;
    std::vector<Parameter> _parameters;
    NameIndex _parameterIndex;
    std::deque<State> _states;  // deque: references handed out stay valid
    NameIndex _stateIndex;
    std::deque<Transition> _transitions;
    std::vector<int> _anyTransitions;
    std::vector<std::vector<int>> _stateTransitions;
    int _defaultState = -1;
    uint64_t _revision = 1;
    uint64_t _resolvedRevision = 0;
    mutable bool _problemsReported = false;
};

// --- [Animator] ----------------------------------------------------------------------------

// Plays a controller on its object. One step per frame, in the World's Update pass:
//   1. a transition without exit time whose conditions hold is taken at once (any-state ones
//      first, then the current state's, in authored order; triggers it tests are consumed);
//      one such transition per step, so conditions that keep holding move one state a step;
//   2. the state's time advances by dt × Speed × state speed (× its speed parameter);
//   3. an exit-time transition is taken at the moment its exit time is crossed (a looping
//      state offers it once per loop; a non-looping one from then on, every step), and the
//      rest of the step plays in the entered state, whose transitions are tried as in 1 — so
//      one long frame may pass a chain of states (at most 8 transitions a step);
//   4. the pose (current state, blended with a fading state during a crossfade) is applied;
//   5. the events crossed in this step are delivered, in time order, exactly once each: a
//      looping clip fires each loop's events, a non-looping clip fires each event once and
//      holds its last frame (an event at the very end fires when the end is reached). A
//      state left in this step fires the events up to the moment it is left, and an event
//      exactly at that moment; the state fading out fires none after that.
// Events are delivered after the pose, so receivers may set parameters or Play; that takes
// effect in the next step. Parameter values survive deactivation; the state restarts at the
// default state whenever the object becomes active again, unless KeepStateOnDisable.
class Animator : public Component {
public:
    using EventListener = std::function<void(const AnimationClipEvent&)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller);

    // Installs a controller: parameters take their defaults and the default state starts at
    // the next step. Null removes it (nothing plays).
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }

    // Multiplies the time of every state; 0 holds, negative values count as 0.
    float Speed = 1.f;
    // Keep the state and its time while the object is inactive.
    bool KeepStateOnDisable = false;

    // --- parameters, by name (game code). An absent name or a kind mismatch logs once per
    // name and changes nothing; a getter then returns 0 / false.
    bool HasParameter(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    // Bools, and whether a trigger is set.
    bool GetBool(std::string_view name) const;

    // --- states ---
    // Jumps to a state at a normalised time, cancelling any crossfade; the pose and the
    // events from that time on follow in the next step. An unknown name logs and changes
    // nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.f);
    // Enters a state from its start, fading the current pose out over `seconds`.
    void CrossFade(std::string_view stateName, float seconds);
    // The state playing (before the first step: the default state; "" without controller);
    // during a crossfade, the state being entered.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    // Time in the current state over its clip length; grows past 1 (by one per loop).
    float CurrentNormalizedTime() const;
    bool IsInTransition() const { return _fadeFrom >= 0; }

    // --- events ---
    // Hears every event of every clip this animator plays (after the receivers on the
    // object). Returns an id for RemoveEventListener. Safe to call from inside a callback.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // Resolve child paths again (after the animated hierarchy was rebuilt or renamed).
    // Paths that are missing are looked up again by themselves every step.
    void Rebind();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    union Value {
        float F;
        int I;
        bool B;
    };
    struct Binding {
        std::string Path;
        AnimationTrack::Property Property;  // Euler tracks bind as LocalRotation
        std::string PropertyName;
        int ObjectId = 0;  // 0: not resolved
    };
    struct StateBinding {
        const AnimationClip* Clip = nullptr;
        uint64_t ClipRevision = 0;
        std::vector<int> TrackBinding;  // per track of the clip: its index in _bindings
    };
    struct PendingEvent {
        std::shared_ptr<const AnimationClip> Clip;  // kept alive until delivered
        size_t Index = 0;                           // into Clip->Events()
    };

    void Step(float dt);
    bool Prepare();
    void BindParameters();
    void BindStates();
    const StateBinding& BindingOf(int state);
    GameObject* Resolve(Binding& binding);
    void EnterState(int state, double time);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool Eligible(const AnimatorController::Transition& t) const;
    const AnimatorController::Transition* FindImmediate() const;
    const AnimatorController::Transition* FindExit(double t0, double t1, double& at) const;
    void Take(const AnimatorController::Transition& t);
    bool Crossing(float exitTime, double t0, double t1, double& at) const;
    void CollectEvents(double t0, double t1, bool leaving);
    void AdvanceFade(double animatorSeconds);
    double StateSpeed(int state) const;
    double SampleTime(int state, double time) const;
    void ApplyPose();
    void DeliverEvents();
    int FindParameter(std::string_view name, AnimatorController::Parameter::Type kind,
                      const char* operation, bool triggerToo = false) const;
    void WarnOnce(const std::string& key, const std::string& text) const;

    std::shared_ptr<AnimatorController> _controller;
    uint64_t _boundRevision = 0;
    std::vector<Value> _values;  // per controller parameter
    std::vector<std::pair<std::string, AnimatorController::Parameter::Type>> _boundParameters;
    std::vector<Binding> _bindings;
    std::vector<StateBinding> _stateBindings;  // per controller state
    std::vector<Vector4> _pose;                // per binding, scratch of ApplyPose
    std::vector<uint8_t> _poseSet;
    std::vector<PendingEvent> _pending;
    std::vector<std::pair<int, EventListener>> _listeners;
    mutable std::vector<std::string> _warned;
    int _nextListenerId = 1;

    int _state = -1;
    double _time = 0.0;  // seconds into the current state (state speed applied), unbounded
    bool _endEventsFired = false;
    bool _restartOnStep = true;  // enter the default state at the next step
    bool _wasDisabled = false;
    int _fadeFrom = -1;
    double _fadeFromTime = 0.0;
    double _fadeElapsed = 0.0;
    double _fadeDuration = 0.0;
};
