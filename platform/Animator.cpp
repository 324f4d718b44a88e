// Animator controllers and the Animator's step: transitions, state time, pose and events.
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

// Bounds on one step, so a long frame or a cycle of transitions cannot run away.
constexpr int kMaxTransitionsPerStep = 8;
// CollectEvents compares this with 64-bit loop numbers, since a looping state's time is never
// wrapped and its loop count keeps growing.
constexpr int64_t kMaxLoopsPerStep = 256;

using Param = AnimatorController::Parameter;
using Cond = AnimatorController::Condition;
using Transition = AnimatorController::Transition;

void Warn(const std::string& text) {
    PlatformLog::Write(LogLevel::Warning, text);
}

// Needed ahead of the std::max clamps below: std::max(NaN, 0.f) returns NaN, because the
// comparison is false, so clamping alone would let a bad number through.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

const char* KindName(Param::Type kind) {
    switch (kind) {
        case Param::Type::Float:
            return "float";
        case Param::Type::Int:
            return "int";
        case Param::Type::Bool:
            return "bool";
        case Param::Type::Trigger:
            return "trigger";
    }
    return "?";
}

// Whether a condition's test makes sense for a parameter kind (a mismatch never holds).
bool Fits(Cond::Mode mode, Param::Type kind) {
    // A trigger is stored as a bool that Take clears, so it accepts the same two tests as a bool.
    // The four comparisons are left to floats and ints.
    const bool flag = kind == Param::Type::Bool || kind == Param::Type::Trigger;
    switch (mode) {
        case Cond::Mode::If:
        case Cond::Mode::IfNot:
            return flag;
        case Cond::Mode::Greater:
        case Cond::Mode::Less:
        case Cond::Mode::Equals:
        case Cond::Mode::NotEquals:
            return !flag;
    }
    return false;
}

bool IsRotation(AnimationTrack::Property p) {
    return p == AnimationTrack::Property::LocalRotation ||
           p == AnimationTrack::Property::LocalEulerAngles;
}

// Mixes two values of one property, with w = 0 giving `from` and w = 1 giving `to`. A scale going
// from 1 to 3 at w = 0.25 gives 1.5. Both rotations must already be quaternions, which ApplyPose
// ensures through AsRotation.
Vector4 Blend(AnimationTrack::Property p, Vector4 from, Vector4 to, float w) {
    if (IsRotation(p)) {
        // The quaternion constructor takes w first, while the pose stores (x, y, z, w), hence the
        // reordering here and back again on return. The slerp goes round the shorter way.
        const Quaternion a(from.w, from.x, from.y, from.z);
        const Quaternion b(to.w, to.x, to.y, to.z);
        const Quaternion q = glm::slerp(a, b, w);
        return {q.x, q.y, q.z, q.w};
    }
    // An on/off value has no middle, so it switches once, halfway through the fade.
    if (p == AnimationTrack::Property::Active) return w >= 0.5f ? to : from;
    return from + (to - from) * w;
}

// CurrentStateName returns a reference, so its empty answer has to be an object that outlives the
// call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

// --- AnimatorController ----------------------------------------------------------------------

bool AnimatorController::State::Loops() const {
    // The state's own setting wins over the clip's, so one shared clip can loop in one state and
    // play once in another. A state that defers to its clip but has none does not loop.
    switch (Looping) {
        case LoopMode::Loop:
            return true;
        case LoopMode::Once:
            return false;
        case LoopMode::FromClip:
            break;
    }
    return Clip && Clip->IsLooping();
}

// Only the name is stored here. EnsureResolved turns it into an index later, so the parameter may
// be declared after the state, and Touch is called because that lookup has to be done again.
AnimatorController::State& AnimatorController::State::WithSpeedParameter(std::string parameter) {
    SpeedParameter = std::move(parameter);
    if (_owner) _owner->Touch();
    return *this;
}

AnimatorController::State& AnimatorController::State::WithLooping(LoopMode mode) {
    Looping = mode;
    if (_owner) _owner->Touch();
    return *this;
}

// All the When... methods end here. Each call adds one more condition, and ConditionsHold requires
// every one of them, so chained calls mean "and"; an "or" needs a second transition. The parameter
// name is resolved later by EnsureResolved, so it need not exist yet.
Transition& Transition::Add(std::string parameter, Condition::Mode mode, float threshold) {
    Condition c;
    c.Parameter = std::move(parameter);
    c.Test = mode;
    c.Threshold = Finite(threshold, 0.f);
    Conditions.push_back(std::move(c));
    if (_owner) _owner->Touch();
    return *this;
}

Transition& Transition::WhenTrue(std::string p) {
    return Add(std::move(p), Condition::Mode::If, 0.f);
}
Transition& Transition::WhenFalse(std::string p) {
    return Add(std::move(p), Condition::Mode::IfNot, 0.f);
}
// Stores the same test as WhenTrue. The trigger is reset because of the parameter's kind, which
// Take looks up, and not because of anything recorded here.
Transition& Transition::WhenTriggered(std::string p) {
    return Add(std::move(p), Condition::Mode::If, 0.f);
}
Transition& Transition::WhenEquals(std::string p, int v) {
    return Add(std::move(p), Condition::Mode::Equals, static_cast<float>(v));
}
Transition& Transition::WhenNotEquals(std::string p, int v) {
    return Add(std::move(p), Condition::Mode::NotEquals, static_cast<float>(v));
}
Transition& Transition::WhenGreater(std::string p, float v) {
    return Add(std::move(p), Condition::Mode::Greater, v);
}
Transition& Transition::WhenLess(std::string p, float v) {
    return Add(std::move(p), Condition::Mode::Less, v);
}

// The time is a fraction of the state's length: 0.75 on a 2 second state means 1.5 seconds. On a
// looping state a value above 1 delays the first offer, so 1.5 first comes up at 3 seconds, in the
// second loop. A non-finite value becomes 1 and a negative one 0.
Transition& Transition::AfterExitTime(float normalizedTime) {
    HasExitTime = true;
    ExitTime = std::max(Finite(normalizedTime, 1.f), 0.f);
    if (_owner) _owner->Touch();
    return *this;
}

// In seconds, unlike the exit time and the offset, and 0 means a hard cut. There is no Touch
// because Take reads the value straight from the transition and EnsureResolved derives nothing
// from it.
Transition& Transition::WithDuration(float seconds) {
    Duration = std::max(Finite(seconds, 0.f), 0.f);
    return *this;
}

// A fraction of the destination state's length: 0.5 into a 2 second state enters it at 1 second.
// Events marked before that point are not fired on entry, because collecting starts at the entry
// time.
Transition& Transition::WithOffset(float normalizedTime) {
    Offset = std::max(Finite(normalizedTime, 0.f), 0.f);
    return *this;
}

// Eligible reads this only for transitions from any state. A transition added explicitly from a
// state to itself works without it.
Transition& Transition::AllowTransitionToSelf(bool allow) {
    CanTransitionToSelf = allow;
    return *this;
}

AnimatorController::AnimatorController(std::string name) : _name(std::move(name)) {}

// Adding a name again replaces the old parameter in its slot, kind included, so the indexes of the
// other parameters do not move.
void AnimatorController::AddParameter(Parameter parameter) {
    if (parameter.Name.empty()) {
        Warn("AnimatorController '" + _name + "': a parameter without a name was ignored");
        return;
    }
    auto it = _parameterIndex.find(parameter.Name);
    if (it != _parameterIndex.end()) {
        _parameters[static_cast<size_t>(it->second)] = std::move(parameter);
    } else {
        // The name is copied into the index before the next line moves the parameter away; the
        // other order would index an empty name.
        _parameterIndex.emplace(parameter.Name, static_cast<int>(_parameters.size()));
        _parameters.push_back(std::move(parameter));
    }
    Touch();
}

// The braces fill name, kind, float default, int default and bool default in that order.
// BindParameters reads just the default that matches the kind, so the others are filler.
void AnimatorController::AddFloat(std::string name, float defaultValue) {
    AddParameter({std::move(name), Parameter::Type::Float, Finite(defaultValue, 0.f), 0, false});
}
void AnimatorController::AddInt(std::string name, int defaultValue) {
    AddParameter({std::move(name), Parameter::Type::Int, 0.f, defaultValue, false});
}
void AnimatorController::AddBool(std::string name, bool defaultValue) {
    AddParameter({std::move(name), Parameter::Type::Bool, 0.f, 0, defaultValue});
}
void AnimatorController::AddTrigger(std::string name) {
    AddParameter({std::move(name), Parameter::Type::Trigger, 0.f, 0, false});
}

// A state's index is its position in _states, and transitions store that index. For a name already
// in use the existing state is returned, so the caller can go on chaining, but the clip and speed
// passed in are dropped.
AnimatorController::State& AnimatorController::AddState(std::string name,
                                                        std::shared_ptr<AnimationClip> clip,
                                                        float speed) {
    auto it = _stateIndex.find(name);
    if (it != _stateIndex.end()) {
        Warn("AnimatorController '" + _name + "': a second state '" + name + "' was refused");
        return _states[static_cast<size_t>(it->second)];
    }
    const int index = static_cast<int>(_states.size());
    State& state = _states.emplace_back();
    state.Name = std::move(name);
    state.Clip = std::move(clip);
    state.Speed = Finite(speed, 1.f);
    state._owner = this;
    _stateIndex.emplace(state.Name, index);
    // The first state added is the default until SetDefaultState names another.
    if (_defaultState < 0) _defaultState = index;
    Touch();
    return state;
}

// The state must already have been added. An unknown name leaves the previous default in place.
void AnimatorController::SetDefaultState(std::string_view name) {
    const int index = StateIndex(name);
    if (index < 0) {
        Warn("AnimatorController '" + _name + "': no state '" + std::string(name) +
             "' to make the default");
        return;
    }
    _defaultState = index;
    Touch();
}

// The negative target passed for unknown states is what keeps such a transition out of play:
// EnsureResolved does not list it and Eligible refuses it.
Transition& AnimatorController::NewTransition(int from, int to) {
    Transition& t = _transitions.emplace_back();
    t.From = from;
    t.To = to;
    t._owner = this;
    Touch();
    return t;
}

// State names are looked up at once, unlike parameter names in conditions, so both states have to
// be added before the transition that joins them.
Transition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    const int a = StateIndex(from);
    const int b = StateIndex(to);
    if (a < 0 || b < 0) {
        Warn("AnimatorController '" + _name + "': transition " + std::string(from) + " -> " +
             std::string(to) + " names an unknown state and will never fire");
        // A transition from no state at all: it is kept (the caller chains on it) but unused.
        return NewTransition(-2, -1);
    }
    return NewTransition(a, b);
}

Transition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    const int b = StateIndex(to);
    if (b < 0) {
        Warn("AnimatorController '" + _name + "': transition to unknown state '" + std::string(to) +
             "' will never fire");
        return NewTransition(-2, -1);
    }
    return NewTransition(AnyState, b);
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    auto it = _parameterIndex.find(name);
    return it == _parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::StateIndex(std::string_view name) const {
    auto it = _stateIndex.find(name);
    return it == _stateIndex.end() ? -1 : it->second;
}

// Returns indexes into Transitions(), in the order they were added, which the searches use as
// priority. The lists are filled by EnsureResolved, so they match the controller only once it has
// run after the last edit. An index outside the states gets a shared empty list, so callers can
// loop without a check.
const std::vector<int>& AnimatorController::TransitionsFrom(int state) const {
    static const std::vector<int> none;
    if (state == AnyState) return _anyTransitions;
    if (state < 0 || static_cast<size_t>(state) >= _stateTransitions.size()) return none;
    return _stateTransitions[static_cast<size_t>(state)];
}

// Turns parameter names into indexes and groups the transitions by the state they leave, so that a
// step does no name lookups for them. While the revision has not moved it returns at once, which
// lets Prepare call it freely.
void AnimatorController::EnsureResolved() {
    if (_resolvedRevision == _revision) return;
    for (Transition& t : _transitions) {
        for (Condition& c : t.Conditions) c.ParameterIndex = ParameterIndex(c.Parameter);
    }
    for (State& s : _states) {
        // Only a float parameter can drive the speed. With no name, an unknown name or another
        // kind the index stays -1, and StateSpeed then uses the state's own speed alone.
        s.SpeedParameterIndex = s.SpeedParameter.empty() ? -1 : ParameterIndex(s.SpeedParameter);
        if (s.SpeedParameterIndex >= 0 &&
            _parameters[static_cast<size_t>(s.SpeedParameterIndex)].Kind !=
                Parameter::Type::Float) {
            s.SpeedParameterIndex = -1;
        }
    }
    _anyTransitions.clear();
    // Every state gets a list, even an empty one, so the lists can be indexed by state number.
    _stateTransitions.assign(_states.size(), {});
    for (size_t i = 0; i < _transitions.size(); ++i) {
        const Transition& t = _transitions[i];
        if (t.To < 0) continue;
        if (t.From == AnyState) {
            _anyTransitions.push_back(static_cast<int>(i));
        } else if (t.From >= 0 && static_cast<size_t>(t.From) < _states.size()) {
            _stateTransitions[static_cast<size_t>(t.From)].push_back(static_cast<int>(i));
        }
    }
    _resolvedRevision = _revision;
}

// Looks the names up afresh and does not use the indexes from EnsureResolved, so it can be called
// at any point while a controller is being built. It only describes what it finds and changes
// nothing.
std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> problems;
    auto stateName = [this](int index) {
        if (index == AnyState) return std::string("Any State");
        if (index < 0 || static_cast<size_t>(index) >= _states.size()) return std::string("?");
        return _states[static_cast<size_t>(index)].Name;
    };
    for (const Transition& t : _transitions) {
        const std::string label = "transition " + stateName(t.From) + " -> " + stateName(t.To);
        if (t.To < 0) {
            problems.push_back(label + " names an unknown state");
            // With no target the transition can never be taken, so checking its conditions would
            // only add noise.
            continue;
        }
        if (!t.HasExitTime && t.Conditions.empty()) {
            problems.push_back(label + " has neither exit time nor conditions and fires at once");
        }
        for (const Condition& c : t.Conditions) {
            const int index = ParameterIndex(c.Parameter);
            if (index < 0) {
                problems.push_back(label + " tests unknown parameter '" + c.Parameter + "'");
            } else if (!Fits(c.Test, _parameters[static_cast<size_t>(index)].Kind)) {
                problems.push_back(label + " tests " +
                                   KindName(_parameters[static_cast<size_t>(index)].Kind) +
                                   " parameter '" + c.Parameter + "' in a way that never holds");
            }
        }
    }
    for (const State& s : _states) {
        if (s.SpeedParameter.empty()) continue;
        const int index = ParameterIndex(s.SpeedParameter);
        if (index < 0 || _parameters[static_cast<size_t>(index)].Kind != Parameter::Type::Float) {
            problems.push_back("state " + s.Name + " has speed parameter '" + s.SpeedParameter +
                               "', which is not a float parameter");
        }
    }
    return problems;
}

// The flag is kept on the controller, so several animators sharing one controller do not repeat
// the same warnings.
void AnimatorController::ReportProblemsOnce() const {
    if (_problemsReported) return;
    _problemsReported = true;
    for (const std::string& p : Problems()) Warn("AnimatorController '" + _name + "': " + p);
}

// --- Animator: setup -------------------------------------------------------------------------

Animator::Animator(std::shared_ptr<AnimatorController> controller) {
    // Nothing that SetController does here asks for gameObject(), so it can run before the
    // component belongs to an object.
    SetController(std::move(controller));
}

// Starts over completely, even when given the controller it already has: parameters return to
// their defaults and the next Step enters the default state. The old values must be cleared before
// Prepare, because BindParameters would otherwise carry them over to parameters of the same name
// and kind.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _boundRevision = 0;
    _values.clear();
    _boundParameters.clear();
    _bindings.clear();
    _stateBindings.clear();
    _state = -1;
    _time = 0.0;
    _fadeFrom = -1;
    _restartOnStep = true;
    Prepare();
}

// Brings the animator in line with its controller. The setters, Play and Step call it first, so
// edits made to a controller in use are picked up at the next of these calls. It returns false
// only when there is no controller.
bool Animator::Prepare() {
    if (!_controller) return false;
    // Has to come before the binding below is used: the state speeds, conditions and transition
    // lists read later all rely on the resolved indexes.
    _controller->EnsureResolved();
    if (_boundRevision != _controller->Revision()) {
        _controller->ReportProblemsOnce();
        BindParameters();
        BindStates();
        _boundRevision = _controller->Revision();
    }
    return true;
}

// Builds one value slot per parameter, in the controller's order. A slot starts at the declared
// default and then takes the old value if name and kind both match; a parameter that changed from
// int to float therefore starts again from its new default.
void Animator::BindParameters() {
    const auto& params = _controller->Parameters();
    std::vector<Value> values(params.size());
    decltype(_boundParameters) bound;
    bound.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        Value v{};
        switch (p.Kind) {
            case Param::Type::Float:
                v.F = p.DefaultFloat;
                break;
            case Param::Type::Int:
                v.I = p.DefaultInt;
                break;
            case Param::Type::Bool:
                v.B = p.DefaultBool;
                break;
            case Param::Type::Trigger:
                v.B = false;
                break;
        }
        // Values set before the controller changed keep, when the parameter still exists.
        for (size_t j = 0; j < _boundParameters.size(); ++j) {
            if (_boundParameters[j].first == p.Name && _boundParameters[j].second == p.Kind) {
                v = _values[j];
                break;
            }
        }
        values[i] = v;
        bound.emplace_back(p.Name, p.Kind);
    }
    // _values and _boundParameters run in parallel, and the loop above reads the old pair, so both
    // are replaced together and only at the end.
    _values = std::move(values);
    _boundParameters = std::move(bound);
}

// Empties the track bindings so that BindingOf fills them again when a state is next posed. A
// current state that is out of range becomes -1, which makes Step enter the default state, and an
// outgoing one becomes -1, which ends the fade.
void Animator::BindStates() {
    _stateBindings.assign(_controller->States().size(), StateBinding{});
    if (_state >= static_cast<int>(_controller->States().size())) _state = -1;
    if (_fadeFrom >= static_cast<int>(_controller->States().size())) _fadeFrom = -1;
}

// Maps each track of a state's clip to a slot in _bindings, in track order. States share a slot
// when path, property and property name agree, and that is what lets ApplyPose blend them. If one
// state moves and scales "Door" and takes slots 0 and 1, another that only scales it gets slot 1.
const Animator::StateBinding& Animator::BindingOf(int state) {
    StateBinding& sb = _stateBindings[static_cast<size_t>(state)];
    const AnimationClip* clip = _controller->States()[static_cast<size_t>(state)].Clip.get();
    // The map is still good while the state has the same clip and no track has been added to it.
    // For a state without a clip it is simply empty.
    if (sb.Clip == clip && (!clip || sb.ClipRevision == clip->Revision())) return sb;
    sb.Clip = clip;
    sb.ClipRevision = clip ? clip->Revision() : 0;
    sb.TrackBinding.clear();
    if (!clip) return sb;
    for (const AnimationTrack& track : clip->Tracks()) {
        // Both rotation forms write the same property, so they share a binding and blend.
        const auto property =
            IsRotation(track.Target()) ? AnimationTrack::Property::LocalRotation : track.Target();
        int found = -1;
        for (size_t b = 0; b < _bindings.size(); ++b) {
            const Binding& binding = _bindings[b];
            if (binding.Property == property && binding.Path == track.Path() &&
                binding.PropertyName == track.PropertyName()) {
                found = static_cast<int>(b);
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(_bindings.size());
            _bindings.push_back(Binding{track.Path(), property, track.PropertyName(), 0});
        }
        sb.TrackBinding.push_back(found);
    }
    return sb;
}

// Finds the object a slot writes to. The instance id is cached, not a pointer, because the object
// may be destroyed between frames; id 0 means nothing is cached.
GameObject* Animator::Resolve(Binding& binding) {
    if (binding.Path.empty()) return &gameObject();
    if (binding.ObjectId != 0) {
        GameObject* cached = GetWorld().FindByInstanceId(binding.ObjectId);
        // The cached object must still exist and still sit below this one, so a child moved
        // elsewhere is let go and the path searched again. Its name is not compared, so a rename
        // goes unnoticed until Rebind.
        if (cached && !cached->IsDestroyed() && cached != &gameObject() &&
            cached->transform().IsChildOf(transform())) {
            return cached;
        }
        binding.ObjectId = 0;
    }
    // A failed search is not remembered. The path is tried again on each step that poses it, so a
    // child added later is picked up without a Rebind.
    Transform* found = transform().Find(binding.Path);
    if (!found || found->gameObject().IsDestroyed()) return nullptr;
    binding.ObjectId = found->gameObject().InstanceId();
    return &found->gameObject();
}

void Animator::Rebind() {
    for (Binding& b : _bindings) b.ObjectId = 0;
}

void Animator::OnEnable() {
    // Coming back after a disable restarts from the default state at the next Step, unless the
    // state is to be kept. Parameter values survive either way.
    if (_wasDisabled && !KeepStateOnDisable) {
        _restartOnStep = true;
        _fadeFrom = -1;
    }
    _wasDisabled = false;
}

void Animator::OnDisable() {
    _wasDisabled = true;
}

// --- Animator: parameters --------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // Keys carry a prefix for the sort of problem, such as "absent:" or "kind:", so two different
    // problems with one name are both reported. The plain "controller" key is shared by Play and
    // the parameter calls, so only the first of them warns.
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Warn(text);
}

// Returns an index that is valid in _values, or -1 after a warning about a missing controller, an
// unknown name or the wrong kind. With triggerToo a trigger also passes for the requested kind,
// which GetBool uses.
int Animator::FindParameter(std::string_view name, Param::Type kind, const char* operation,
                            bool triggerToo) const {
    const std::string where = "Animator on '" + gameObject().Name() + "'";
    if (!_controller) {
        WarnOnce("controller", where + " has no controller; " + operation + " ignored");
        return -1;
    }
    const int index = _controller->ParameterIndex(name);
    if (index < 0) {
        WarnOnce("absent:" + std::string(name),
                 where + ": no parameter '" + std::string(name) + "' (" + operation + " ignored)");
        return -1;
    }
    const Param::Type actual = _controller->Parameters()[static_cast<size_t>(index)].Kind;
    const bool fits = actual == kind || (triggerToo && actual == Param::Type::Trigger);
    if (!fits) {
        WarnOnce("kind:" + std::string(name), where + ": parameter '" + std::string(name) +
                                                  "' is a " + KindName(actual) + ", not a " +
                                                  KindName(kind) + " (" + operation + " ignored)");
        return -1;
    }
    // Values exist once bound; a getter before that reads the default.
    if (static_cast<size_t>(index) >= _values.size()) return -1;
    return index;
}

bool Animator::HasParameter(std::string_view name) const {
    return _controller && _controller->ParameterIndex(name) >= 0;
}

// Like the other setters, it calls Prepare first. A parameter added to the controller since the
// last step has no value slot until then, and the value would be lost.
void Animator::SetInteger(std::string_view name, int value) {
    Prepare();
    const int i = FindParameter(name, Param::Type::Int, "SetInteger");
    if (i >= 0) _values[static_cast<size_t>(i)].I = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    Prepare();
    const int i = FindParameter(name, Param::Type::Float, "SetFloat");
    if (i < 0) return;
    // The last good value stays. A stored NaN would fail Greater, Less and Equals but satisfy
    // NotEquals, and it would stop a state whose speed it drives.
    if (!std::isfinite(value)) {
        WarnOnce("nan:" + std::string(name), "Animator on '" + gameObject().Name() +
                                                 "': a non-finite value for '" + std::string(name) +
                                                 "' was ignored");
        return;
    }
    _values[static_cast<size_t>(i)].F = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    Prepare();
    const int i = FindParameter(name, Param::Type::Bool, "SetBool");
    if (i >= 0) _values[static_cast<size_t>(i)].B = value;
}

// The trigger stays set, over many steps if need be, until a transition that tests it is taken or
// ResetTrigger is called. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    Prepare();
    const int i = FindParameter(name, Param::Type::Trigger, "SetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].B = true;
}

void Animator::ResetTrigger(std::string_view name) {
    Prepare();
    const int i = FindParameter(name, Param::Type::Trigger, "ResetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].B = false;
}

// A const getter cannot bind, so when the parameter has no value slot yet it answers with the
// declared default. An unknown name or another kind gives 0.
int Animator::GetInteger(std::string_view name) const {
    const int i = FindParameter(name, Param::Type::Int, "GetInteger");
    if (i >= 0) return _values[static_cast<size_t>(i)].I;
    const int p = _controller ? _controller->ParameterIndex(name) : -1;
    return p >= 0 && _controller->Parameters()[static_cast<size_t>(p)].Kind == Param::Type::Int
               ? _controller->Parameters()[static_cast<size_t>(p)].DefaultInt
               : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = FindParameter(name, Param::Type::Float, "GetFloat");
    if (i >= 0) return _values[static_cast<size_t>(i)].F;
    const int p = _controller ? _controller->ParameterIndex(name) : -1;
    return p >= 0 && _controller->Parameters()[static_cast<size_t>(p)].Kind == Param::Type::Float
               ? _controller->Parameters()[static_cast<size_t>(p)].DefaultFloat
               : 0.f;
}

// Also reads triggers. The fallback covers real bools only, so a trigger that is not bound yet
// reads as false, which is also its starting value.
bool Animator::GetBool(std::string_view name) const {
    const int i = FindParameter(name, Param::Type::Bool, "GetBool", true);
    if (i >= 0) return _values[static_cast<size_t>(i)].B;
    const int p = _controller ? _controller->ParameterIndex(name) : -1;
    return p >= 0 && _controller->Parameters()[static_cast<size_t>(p)].Kind == Param::Type::Bool &&
           _controller->Parameters()[static_cast<size_t>(p)].DefaultBool;
}

// --- Animator: states ------------------------------------------------------------------------

void Animator::EnterState(int state, double time) {
    _state = state;
    _time = time;
    // Each visit to a state may fire the events at its end once, so entering it clears the mark,
    // even when it is the same state again.
    _endEventsFired = false;
}

// Switches at once, dropping any fade, but writes no pose and fires no events; that happens in the
// next Step. A start of 0.5 on a 2 second state begins at 1 second.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!Prepare()) {
        WarnOnce("controller",
                 "Animator on '" + gameObject().Name() + "' has no controller; Play ignored");
        return;
    }
    const int index = _controller->StateIndex(stateName);
    if (index < 0) {
        WarnOnce("state:" + std::string(stateName), "Animator on '" + gameObject().Name() +
                                                        "': no state '" + std::string(stateName) +
                                                        "' to play");
        return;
    }
    const float n = std::max(Finite(normalizedTime, 0.f), 0.f);
    // Without this the next Step would still do its pending restart and replace the requested
    // state with the default one.
    _restartOnStep = false;
    _fadeFrom = -1;
    EnterState(index,
               static_cast<double>(n) * _controller->States()[static_cast<size_t>(index)].Length());
}

void Animator::CrossFade(std::string_view stateName, float seconds) {
    // State and time are saved first because Play overwrites them. While a restart is pending, the
    // old state is no longer meant to be seen, so there is nothing to fade from.
    const int from = _restartOnStep ? -1 : _state;
    const double fromTime = _time;
    Play(stateName, 0.f);
    // Play has already warned in these cases and changed nothing, so no fade may be started.
    if (!_controller || _controller->StateIndex(stateName) < 0) return;
    const float duration = std::max(Finite(seconds, 0.f), 0.f);
    if (from >= 0 && duration > 0.f) {
        // Only one outgoing state is kept. A call in the middle of another fade goes on from the
        // state that was current, and the older one drops out of the mix.
        _fadeFrom = from;
        _fadeFromTime = fromTime;
        _fadeElapsed = 0.0;
        _fadeDuration = duration;
    }
}

// Before the first step, or with a restart pending, this names the default state, which is the one
// the next Step will enter.
const std::string& Animator::CurrentStateName() const {
    if (!_controller) return EmptyName();
    const auto& states = _controller->States();
    const int state = _restartOnStep || _state < 0 ? _controller->DefaultState() : _state;
    if (state < 0 || static_cast<size_t>(state) >= states.size()) return EmptyName();
    return states[static_cast<size_t>(state)].Name;
}

float Animator::CurrentNormalizedTime() const {
    if (!_controller || _restartOnStep || _state < 0 ||
        static_cast<size_t>(_state) >= _controller->States().size()) {
        return 0.f;
    }
    const float length = _controller->States()[static_cast<size_t>(_state)].Length();
    // Not wrapped and not capped: 5 seconds into a 2 second state gives 2.5, whether it loops or
    // holds its last frame. A state without length counts as finished.
    return length > 0.f ? static_cast<float>(_time / length) : 1.f;
}

// The state's speed times its speed parameter, if it has one. A negative or non-finite product
// becomes 0, so state time stands still at worst and never runs backwards, which Crossing and
// CollectEvents depend on.
double Animator::StateSpeed(int state) const {
    const auto& s = _controller->States()[static_cast<size_t>(state)];
    double speed = s.Speed;
    if (s.SpeedParameterIndex >= 0 && static_cast<size_t>(s.SpeedParameterIndex) < _values.size()) {
        speed *= _values[static_cast<size_t>(s.SpeedParameterIndex)].F;
    }
    return std::isfinite(speed) && speed > 0.0 ? speed : 0.0;
}

// Turns the ever-growing state time into a time within the clip. For 5 seconds and a length of 2,
// a looping state samples at 1 and any other holds at 2. Length 0 returns early because fmod by
// zero gives NaN.
double Animator::SampleTime(int state, double time) const {
    const auto& s = _controller->States()[static_cast<size_t>(state)];
    const double length = s.Length();
    if (length <= 0.0) return 0.0;
    return s.Loops() ? std::fmod(time, length) : std::min(time, length);
}

bool Animator::ConditionsHold(const Transition& t) const {
    const auto& params = _controller->Parameters();
    for (const Cond& c : t.Conditions) {
        // An unknown parameter keeps the transition shut instead of being skipped, since skipping
        // it would leave fewer conditions and open the transition too easily. With no conditions
        // at all the answer is true.
        if (c.ParameterIndex < 0 || static_cast<size_t>(c.ParameterIndex) >= _values.size()) {
            return false;
        }
        const Param::Type kind = params[static_cast<size_t>(c.ParameterIndex)].Kind;
        if (!Fits(c.Test, kind)) return false;
        const Value v = _values[static_cast<size_t>(c.ParameterIndex)];
        const double number = kind == Param::Type::Int     ? static_cast<double>(v.I)
                              : kind == Param::Type::Float ? static_cast<double>(v.F)
                                                           : 0.0;
        // Int thresholds are whole numbers; comparing as double keeps every int exact.
        const double threshold = kind == Param::Type::Int ? std::round(c.Threshold) : c.Threshold;
        bool holds = false;
        switch (c.Test) {
            case Cond::Mode::If:
                holds = v.B;
                break;
            case Cond::Mode::IfNot:
                holds = !v.B;
                break;
            case Cond::Mode::Greater:
                holds = number > threshold;
                break;
            case Cond::Mode::Less:
                holds = number < threshold;
                break;
            case Cond::Mode::Equals:
                holds = number == threshold;
                break;
            case Cond::Mode::NotEquals:
                holds = number != threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Checks source, target and conditions but not the exit time, which FindImmediate and FindExit
// each handle in their own way.
bool Animator::Eligible(const Transition& t) const {
    if (t.To < 0 || static_cast<size_t>(t.To) >= _controller->States().size()) return false;
    if (t.From == AnimatorController::AnyState) {
        // Otherwise a transition from any state whose bool stays true would enter its target again
        // on every step and hold it at its start.
        if (t.To == _state && !t.CanTransitionToSelf) return false;
    } else if (t.From != _state) {
        return false;
    }
    return ConditionsHold(t);
}

// Transitions from any state go before the state's own, and within each list the first one added
// wins.
const Transition* Animator::FindImmediate() const {
    const auto& all = _controller->Transitions();
    for (int from : {AnimatorController::AnyState, _state}) {
        for (int index : _controller->TransitionsFrom(from)) {
            const Transition& t = all[static_cast<size_t>(index)];
            if (!t.HasExitTime && Eligible(t)) return &t;
        }
    }
    return nullptr;
}

// Tells whether the exit time is reached while state time runs from t0 to t1, and if so puts the
// moment in `at`, which never lies before t0.
bool Animator::Crossing(float exitTime, double t0, double t1, double& at) const {
    const auto& s = _controller->States()[static_cast<size_t>(_state)];
    const double length = s.Length();
    if (length <= 0.0) {  // an empty state is over as soon as it is entered
        at = t0;
        return true;
    }
    const double target = static_cast<double>(exitTime) * length;
    if (!s.Loops()) {
        // Once the exit time has passed, the transition is open every step.
        if (target <= t1) {
            // If the conditions come true late, the exit is taken right away: with the exit at 1.5
            // seconds and the step starting at 1.8, `at` is 1.8.
            at = std::max(target, t0);
            return true;
        }
        return false;
    }
    // Looping: offered at target + k × length, each crossing once; the window is (t0, t1],
    // except at the very entry of the state, where it includes 0.
    double k = std::ceil((t0 - target) / length);
    // A negative k arises when the exit time lies a loop or more ahead; counting from 0 keeps an
    // exit time above 1 from being offered too soon.
    if (k < 0.0) k = 0.0;
    double c = target + k * length;
    // With length 2 and the exit at 1.5, a step from 3.4 to 3.6 finds k = 1 and crosses at 3.5. A
    // following step that starts exactly at 3.5 moves on to 5.5, so the same crossing is not
    // offered twice.
    if (c < t0 || (c == t0 && t0 > 0.0)) c += length;
    if (c <= t1) {
        at = c;
        return true;
    }
    return false;
}

// Picks the transition whose exit comes first in time, not first in the list. On a tie the strict
// comparison keeps the one found first, so any-state transitions win. When nothing is found `at`
// is infinity and must not be used.
const Transition* Animator::FindExit(double t0, double t1, double& at) const {
    const auto& all = _controller->Transitions();
    const Transition* best = nullptr;
    double bestAt = std::numeric_limits<double>::infinity();
    for (int from : {AnimatorController::AnyState, _state}) {
        for (int index : _controller->TransitionsFrom(from)) {
            const Transition& t = all[static_cast<size_t>(index)];
            if (!t.HasExitTime || !Eligible(t)) continue;
            double c = 0.0;
            if (Crossing(t.ExitTime, t0, t1, c) && c < bestAt) {
                best = &t;
                bestAt = c;
            }
        }
    }
    at = bestAt;
    return best;
}

// The order matters: the fade has to record the state and time being left before EnterState
// overwrites them. Triggers are cleared only here, on the transition actually taken, so one that
// was merely tested stays set.
void Animator::Take(const Transition& t) {
    const auto& params = _controller->Parameters();
    for (const Cond& c : t.Conditions) {
        if (c.ParameterIndex >= 0 && static_cast<size_t>(c.ParameterIndex) < _values.size() &&
            params[static_cast<size_t>(c.ParameterIndex)].Kind == Param::Type::Trigger) {
            _values[static_cast<size_t>(c.ParameterIndex)].B = false;
        }
    }
    if (t.Duration > 0.f && _state >= 0) {
        _fadeFrom = _state;
        _fadeFromTime = _time;
        _fadeElapsed = 0.0;
        _fadeDuration = t.Duration;
    } else {
        // A hard cut also ends any fade still running, so the old outgoing state cannot go on
        // mixing into the new one.
        _fadeFrom = -1;
    }
    const auto& to = _controller->States()[static_cast<size_t>(t.To)];
    EnterState(t.To, static_cast<double>(t.Offset) * to.Length());
}

void Animator::AdvanceFade(double animatorSeconds) {
    if (_fadeFrom < 0) return;
    // Progress runs in animator seconds, whatever the state speeds are, while the outgoing state
    // keeps playing at its own. A step of 0.1 with an outgoing speed of 2 adds 0.1 to the fade and
    // 0.2 to that state's time. Its events are not collected.
    _fadeElapsed += animatorSeconds;
    _fadeFromTime += animatorSeconds * StateSpeed(_fadeFrom);
    if (_fadeElapsed >= _fadeDuration) _fadeFrom = -1;
}

// --- Animator: the step ----------------------------------------------------------------------

void Animator::CollectEvents(double t0, double t1, bool leaving) {
    // Queues the current state's events between t0 and t1; DeliverEvents calls them after the
    // step. An event exactly at t1 is normally left for the next step, which starts there, so it
    // fires once. With `leaving` set there is no such next step, so it is taken now.
    const auto& state = _controller->States()[static_cast<size_t>(_state)];
    const std::shared_ptr<AnimationClip>& clip = state.Clip;
    const double length = state.Length();
    const bool loops = state.Loops() && length > 0.0;
    if (!clip || clip->Events().empty()) {
        // The end is noted even with nothing to fire, so an event added at the end while the last
        // frame is held does not fire for this visit.
        if (!loops && t1 >= length) _endEventsFired = true;
        return;
    }
    const auto& events = clip->Events();
    // The entry holds the clip itself, which keeps it alive until delivery even if the state or
    // controller is changed by a callback.
    auto push = [&](size_t i) { _pending.push_back(PendingEvent{clip, i}); };

    if (!loops) {
        // Each event once; those at (or past) the end fire when the end is reached, even when
        // the step lands exactly on it, and never again while the last frame is held.
        for (size_t i = 0; i < events.size(); ++i) {
            // An event marked past the end counts as being at the end: one at 3 seconds in a 2
            // second state fires at 2.
            const double at = std::min(static_cast<double>(events[i].Time), length);
            if (at < length) {
                if (at >= t0 && (at < t1 || (leaving && at <= t1))) push(i);
            } else if (!_endEventsFired && t1 >= length) {
                push(i);
            }
        }
        // Set after the loop, not inside it, so that several events at the end all fire in this
        // step.
        if (t1 >= length) _endEventsFired = true;
        return;
    }

    // Looping: the step covers [t0, t1); loop k's event at e occurs at k × length + e. The
    // loop before t0's loop is included for events marked at the very end of a loop.
    int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 / length)) - 1);
    const int64_t last = static_cast<int64_t>(std::floor(t1 / length));
    // With a length of 0.5, a step from 0 to 200 seconds would cover loops 0 to 400, so it starts
    // at loop 144 instead. This bounds the queue when a short clip meets a very long step.
    if (last - first > kMaxLoopsPerStep) {
        WarnOnce("loops", "Animator on '" + gameObject().Name() + "': one step spanned more than " +
                              std::to_string(kMaxLoopsPerStep) + " loops of '" + clip->Name() +
                              "'; the events of the earliest loops were skipped");
        first = last - kMaxLoopsPerStep;
    }
    for (int64_t k = first; k <= last; ++k) {
        // Going loop by loop, with the events already sorted, fills the queue in time order. Take
        // length 2 and an event at 2: a step from 2.0 to 2.1 lies in loop 1, but the event belongs
        // to loop 0 at 0 + 2, which is why the loop before is visited too.
        const double base = static_cast<double>(k) * length;
        for (size_t i = 0; i < events.size(); ++i) {
            const double e = std::min(static_cast<double>(events[i].Time), length);
            const double at = base + e;
            if (at < t0) continue;
            // Leaving at t1: an event exactly there belongs to this visit, unless it is the
            // start of a loop that will not be played.
            if (at < t1 || (leaving && at == t1 && !(e <= 0.0 && k > 0))) push(i);
        }
    }
}

void Animator::Update() {
    Step(GetWorld().DeltaTime());
}

// Time is spent first, through as many transitions as fit; the resulting pose is written once, and
// the events go out last, so callbacks see the final state and pose. A dt of 0 still tries
// transitions and writes the pose.
void Animator::Step(float dt) {
    if (!Prepare()) return;
    const auto& states = _controller->States();
    if (states.empty()) return;
    if (_restartOnStep || _state < 0 || static_cast<size_t>(_state) >= states.size()) {
        _restartOnStep = false;
        _fadeFrom = -1;
        const int initial = _controller->DefaultState();
        if (initial < 0) return;
        EnterState(initial, 0.0);
    }
    const double speed = std::isfinite(Speed) && Speed > 0.f ? Speed : 0.0;
    // Time left to spend, in animator seconds. Each state converts it with its own speed, so what
    // one state leaves over is handed to the next in this unit.
    double budget = std::isfinite(dt) && dt > 0.f ? static_cast<double>(dt) * speed : 0.0;

    _pending.clear();
    int taken = 0;
    // Transitions without exit time are tried at the start of the step and again on entering
    // a state through an exit time, but not right after one of their own: like one frame of
    // the familiar engines, a condition that keeps holding moves one state per step.
    bool tryImmediate = true;
    // Each pass either takes an exit and goes round again or plays out the rest of the budget and
    // stops. It must end, because at the transition limit no exit is looked for any more.
    while (true) {
        if (tryImmediate && taken < kMaxTransitionsPerStep) {
            tryImmediate = false;
            if (const Transition* t = FindImmediate()) {
                Take(*t);
                ++taken;
            }
        }
        const double stateSpeed = StateSpeed(_state);
        const double t0 = _time;
        const double t1 = t0 + budget * stateSpeed;
        double at = 0.0;
        const Transition* exit = taken < kMaxTransitionsPerStep ? FindExit(t0, t1, at) : nullptr;
        if (exit) {
            CollectEvents(t0, at, true);
            // Converts state time back into animator seconds. With a budget of 0.5, state speed 2
            // and an exit at 1.5 from t0 = 1, 0.25 is spent and 0.25 is left for the next state.
            // The minimum keeps rounding from making the budget negative.
            const double spent = stateSpeed > 0.0 ? std::min(budget, (at - t0) / stateSpeed) : 0.0;
            AdvanceFade(spent);
            budget -= spent;
            // Must be set before Take, which records it as the point where the outgoing state
            // starts to fade. The events and the old fade come earlier still, because Take
            // replaces both the state and the fade.
            _time = at;
            Take(*exit);
            ++taken;
            tryImmediate = true;
            continue;
        }
        CollectEvents(t0, t1, false);
        // Left unwrapped for looping states: Crossing and CollectEvents work out the loop number
        // from it, and SampleTime wraps it for the pose.
        _time = t1;
        // A fade started by an exit in this step advances only by the time left after that exit.
        AdvanceFade(budget);
        break;
    }
    if (taken >= kMaxTransitionsPerStep) {
        WarnOnce("cycle", "Animator on '" + gameObject().Name() +
                              "': " + std::to_string(kMaxTransitionsPerStep) +
                              " transitions in one step; the rest wait for the next step "
                              "(a cycle of transitions whose conditions all hold?)");
    }
    ApplyPose();
    DeliverEvents();
}

void Animator::ApplyPose() {
    // Kept just to notice, in the last loop below, that a callback has put in a different
    // controller.
    const AnimatorController* controller = _controller.get();
    const auto& states = controller->States();
    const bool fading = _fadeFrom >= 0 && _fadeDuration > 0.0;
    // Bind both states first: binding may add entries to _bindings.
    if (fading) BindingOf(_fadeFrom);
    BindingOf(_state);
    // Counts the slots of every state bound so far, not only the two in use, so some slots may get
    // no value in this step.
    const size_t n = _bindings.size();
    if (n == 0) return;
    _pose.resize(n);
    // Marks per slot: 0 is untouched, 1 was written by the outgoing state, 2 by the current one.
    _poseSet.assign(n, 0);

    if (fading) {
        const auto& s = states[static_cast<size_t>(_fadeFrom)];
        const StateBinding& sb = _stateBindings[static_cast<size_t>(_fadeFrom)];
        if (s.Clip) {
            const float t = static_cast<float>(SampleTime(_fadeFrom, _fadeFromTime));
            const auto& tracks = s.Clip->Tracks();
            for (size_t i = 0; i < tracks.size() && i < sb.TrackBinding.size(); ++i) {
                const auto b = static_cast<size_t>(sb.TrackBinding[i]);
                _pose[b] = AnimationPose::AsRotation(tracks[i].Target(), tracks[i].Evaluate(t));
                _poseSet[b] = 1;
            }
        }
    }
    // The current state's share: 0.1 seconds into a 0.4 second fade gives 0.25. Without a fade it
    // is 1.
    const float w =
        fading ? static_cast<float>(std::clamp(_fadeElapsed / _fadeDuration, 0.0, 1.0)) : 1.f;
    {
        const auto& s = states[static_cast<size_t>(_state)];
        const StateBinding& sb = _stateBindings[static_cast<size_t>(_state)];
        if (s.Clip) {
            const float t = static_cast<float>(SampleTime(_state, _time));
            const auto& tracks = s.Clip->Tracks();
            for (size_t i = 0; i < tracks.size() && i < sb.TrackBinding.size(); ++i) {
                const auto b = static_cast<size_t>(sb.TrackBinding[i]);
                Vector4 v = AnimationPose::AsRotation(tracks[i].Target(), tracks[i].Evaluate(t));
                // A property only the fading state animates keeps its value; one only the new
                // state animates takes its value at once.
                if (_poseSet[b] == 1) v = Blend(_bindings[b].Property, _pose[b], v, w);
                _pose[b] = v;
                // Also keeps a second track on the same slot, such as an Euler and a quaternion
                // rotation on one path, from being blended with the first; the later track simply
                // replaces it.
                _poseSet[b] = 2;
            }
        }
    }
    for (size_t b = 0; b < n; ++b) {
        // Activation callbacks run game code; stop if it swapped the controller meanwhile.
        if (_controller.get() != controller || b >= _bindings.size()) break;
        // A property that neither state animates is not written at all, so it keeps whatever value
        // it last had instead of going back to a default.
        if (!_poseSet[b]) continue;
        if (GameObject* target = Resolve(_bindings[b])) {
            AnimationPose::Apply(*target, _bindings[b].Property, _bindings[b].PropertyName,
                                 _pose[b]);
        }
    }
}

void Animator::DeliverEvents() {
    if (_pending.empty()) return;
    std::vector<PendingEvent> pending;
    // The queue is moved out first, so a callback that runs Step on this animator fills _pending
    // without disturbing the list being walked.
    pending.swap(_pending);
    // A snapshot, so callbacks may add or remove listeners; removed ones are skipped.
    const auto listeners = _listeners;
    for (const PendingEvent& p : pending) {
        if (p.Index >= p.Clip->Events().size()) continue;
        const AnimationClipEvent& event = p.Clip->Events()[p.Index];
        bool heard = false;
        if (event.FunctionName == AnimationClipEvent::DefaultFunction) {
            // The components are asked for again at each event, so one added or removed by an
            // earlier callback is taken into account from the next event on.
            for (IAnimationEventReceiver* receiver :
                 gameObject().GetComponents<IAnimationEventReceiver>()) {
                receiver->OnAnimationEvent(event.Value);
                heard = true;
            }
        }
        for (const auto& [id, listener] : listeners) {
            const bool live = std::any_of(_listeners.begin(), _listeners.end(),
                                          [id = id](const auto& l) { return l.first == id; });
            if (!live) continue;
            listener(event);
            heard = true;
        }
        // The key joins clip and function name, so each such pair is reported once however often
        // the event fires.
        if (!heard) {
            WarnOnce("unheard:" + p.Clip->Name() + ":" + event.FunctionName,
                     "Animator on '" + gameObject().Name() + "': event '" + event.FunctionName +
                         "' of clip '" + p.Clip->Name() + "' has no receiver");
        }
    }
    // Keep the buffer for the next step unless a callback queued something (it cannot; the
    // step is over), so steady play does not allocate.
    pending.clear();
    if (_pending.empty()) _pending.swap(pending);
}

// Returns the id to pass to RemoveEventListener. An empty function is not stored and gives 0.
int Animator::AddEventListener(EventListener listener) {
    if (!listener) return 0;
    // An id is not handed out again after its listener is removed. DeliverEvents relies on that
    // when it compares its snapshot with the live list by id.
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id does nothing. Called from a callback, it changes only the live list, and
// DeliverEvents looks there before each call, so the removed listener hears nothing more from the
// same batch.
void Animator::RemoveEventListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [id](const auto& l) { return l.first == id; }),
                     _listeners.end());
}
