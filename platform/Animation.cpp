// Animation clips: key sampling, track authoring and applying a pose to objects.
#include "platform/Animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

namespace {

// Samples keyframed tracks and writes the results to the transforms, active flags and materials of
// an object hierarchy. A clip's Sample maps the time into the clip, finds each track's object by
// its path from the root, evaluates the track and passes the value to AnimationPose::Apply. Every
// value travels as a Vector4, rotations as x, y, z, w. Material values go to the object's own
// IAnimatedPropertyTarget if it has one, otherwise to the installed writer or, without one, to the
// renderer. That writer and a reused property block are shared static state.
AnimatedMaterial::Writer& InstalledWriter() {
    static AnimatedMaterial::Writer writer;
    return writer;
}

// The adapter to the renderer: read the target renderer's overrides, change one, write back.
void DefaultMaterialWrite(GameObject& target, const std::string& property, Vector4 value,
                          bool isColor) {
    Renderer* renderer = target.GetComponent<Renderer>();
    if (!renderer) {
        // A content mistake that would otherwise repeat every frame: say it once.
        static std::atomic<bool> warned{false};
        // The flag is shared by all tracks and objects, so just the first target without a
        // renderer is named in the log.
        if (!warned.exchange(true)) {
            PlatformLog::Write(LogLevel::Warning, "Animation: material track '" + property +
                                                      "' targets '" + target.Name() +
                                                      "', which has no renderer");
        }
        return;
    }
    static MaterialPropertyBlock block;  // reused: animation runs on the main thread only
    renderer->GetPropertyBlock(block);
    if (isColor) {
        block.SetColor(property, value);
    } else {
        block.SetFloat(property, value.x);
    }
    renderer->SetPropertyBlock(block);
    // The block is shared by all renderers, so it is emptied to keep one object's values from
    // staying around for the next.
    block.Clear();
}

Vector4 QuatToVec(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
// The quaternion constructor takes w first, while the vector keeps it last. Normalizing accepts
// keys that are not unit length, and glm turns a zero quaternion into the identity.
Quaternion VecToQuat(Vector4 v) {
    return glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
}

}  // namespace

// --- AnimatedMaterial ------------------------------------------------------------------------

namespace AnimatedMaterial {

// Installing an empty writer brings back the renderer path, since Write tests it on each call.
void SetWriter(Writer writer) {
    InstalledWriter() = std::move(writer);
}

void Write(GameObject& target, const std::string& property, Vector4 value, bool isColor) {
    if (const Writer& writer = InstalledWriter()) {
        writer(target, property, value, isColor);
    } else {
        DefaultMaterialWrite(target, property, value, isColor);
    }
}

}  // namespace AnimatedMaterial

// --- AnimationTrack --------------------------------------------------------------------------

AnimationTrack::AnimationTrack(std::string path, Property property, std::string propertyName)
    : _path(std::move(path)),
      _propertyName(std::move(propertyName)),
      _property(property),
      _mode(property == Property::Active ? Interpolation::Step : Interpolation::Linear) {}

// Active tracks stay stepped whatever is asked for. Blending from 0 at 0 s to 1 at 1 s would
// switch the object on at 0.5 s, where Apply has its threshold, instead of at the key.
AnimationTrack& AnimationTrack::SetInterpolation(Interpolation mode) {
    _mode = _property == Property::Active ? Interpolation::Step : mode;
    return *this;
}

// Keeps the keys sorted by strictly rising time, which the binary search in Evaluate relies on.
// Keys may be added in any order, and one at an existing time replaces the old value. A NaN time
// would break the ordering, so non-finite and negative times are refused.
AnimationTrack& AnimationTrack::AddKey(float time, Vector4 value) {
    if (!std::isfinite(time) || time < 0.f) {
        PlatformLog::Write(LogLevel::Warning, "Animation: a key at an invalid time on track '" +
                                                  _path + "' was ignored");
        return *this;
    }
    if (_property == Property::LocalRotation) value = QuatToVec(VecToQuat(value));
    auto at = std::lower_bound(_keys.begin(), _keys.end(), time,
                               [](const Keyframe& k, float t) { return k.Time < t; });
    if (at != _keys.end() && at->Time == time) {
        at->Value = value;
    } else {
        _keys.insert(at, Keyframe{time, value});
    }
    return *this;
}

// Holds the first value before the first key and the last value after the last one. A track
// without keys gives zeros, which VecToQuat turns into the identity for a rotation.
Vector4 AnimationTrack::Evaluate(float time) const {
    if (_keys.empty()) return Vector4(0.f);
    if (time <= _keys.front().Time) return _keys.front().Value;
    if (time >= _keys.back().Time) return _keys.back().Value;
    // The time now lies strictly between the first and last key, so `next` is neither the first
    // element nor the end. With keys at 0, 1 and 3, time 2 picks 1 and 3 and gives f = 0.5; time 1
    // picks the same pair with f = 0.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (_mode == Interpolation::Step) return a.Value;
    const float span = b.Time - a.Time;
    const float f = span > 0.f ? (time - a.Time) / span : 1.f;
    if (_property == Property::LocalRotation) {
        // Slerp turns at an even rate along the shorter arc, so a turn of more than half a circle
        // needs keys in between.
        return QuatToVec(glm::slerp(VecToQuat(a.Value), VecToQuat(b.Value), f));
    }
    // Euler angles are blended here as plain numbers, so keys of 0 and 360 pass through 180 and
    // make a full turn, which quaternion keys would not.
    return a.Value + (b.Value - a.Value) * f;
}

// --- AnimationClip ---------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _loop(loop) {
    SetLength(length);
}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop) {
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// An invalid length becomes 0, which makes Sample show the pose at time 0 for looping and
// non-looping clips alike.
void AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.f) {
        PlatformLog::Write(LogLevel::Warning,
                           "Animation: clip '" + _name + "' was given an invalid length; using 0");
        seconds = 0.f;
    }
    _length = seconds;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimationTrack::Property property,
                                        std::string propertyName) {
    ++_revision;
    return _tracks.emplace_back(std::move(path), property, std::move(propertyName));
}

namespace {
// Passing every key through AddKey means the list needs no sorting, and the later of two keys at
// the same time wins.
template <class T, class Convert>
AnimationTrack& AddKeys(AnimationTrack& track, AnimationClip::Keys<T> keys, Convert convert) {
    for (const auto& [time, value] : keys) track.AddKey(time, convert(value));
    return track;
}
}  // namespace

AnimationTrack& AnimationClip::Position(std::string path, Keys<Vector3> keys) {
    return AddKeys(AddTrack(std::move(path), AnimationTrack::Property::LocalPosition), keys,
                   [](Vector3 v) { return Vector4(v, 0.f); });
}

AnimationTrack& AnimationClip::Rotation(std::string path, Keys<Quaternion> keys) {
    return AddKeys(AddTrack(std::move(path), AnimationTrack::Property::LocalRotation), keys,
                   QuatToVec);
}

// Keeps the angles as given and leaves the conversion to AsRotation after sampling, so turns
// beyond half a circle survive.
AnimationTrack& AnimationClip::EulerRotation(std::string path, Keys<Vector3> keys) {
    return AddKeys(AddTrack(std::move(path), AnimationTrack::Property::LocalEulerAngles), keys,
                   [](Vector3 v) { return Vector4(v, 0.f); });
}

AnimationTrack& AnimationClip::Scale(std::string path, Keys<Vector3> keys) {
    return AddKeys(AddTrack(std::move(path), AnimationTrack::Property::LocalScale), keys,
                   [](Vector3 v) { return Vector4(v, 0.f); });
}

AnimationTrack& AnimationClip::Active(std::string path, Keys<bool> keys) {
    return AddKeys(AddTrack(std::move(path), AnimationTrack::Property::Active), keys,
                   [](bool b) { return Vector4(b ? 1.f : 0.f, 0.f, 0.f, 0.f); });
}

AnimationTrack& AnimationClip::MaterialFloat(std::string path, std::string property,
                                             Keys<float> keys) {
    return AddKeys(
        AddTrack(std::move(path), AnimationTrack::Property::MaterialFloat, std::move(property)),
        keys, [](float f) { return Vector4(f, 0.f, 0.f, 0.f); });
}

AnimationTrack& AnimationClip::MaterialColor(std::string path, std::string property,
                                             Keys<Color> keys) {
    return AddKeys(
        AddTrack(std::move(path), AnimationTrack::Property::MaterialColor, std::move(property)),
        keys, [](Color c) { return c; });
}

// Negative times move to 0 and non-finite ones are dropped. The upper bound places an event after
// those with the same time, so simultaneous events keep the order in which they were added.
void AnimationClip::AddEvent(float time, int value, std::string functionName) {
    if (!std::isfinite(time)) {
        PlatformLog::Write(LogLevel::Warning, "Animation: an event at an invalid time on clip '" +
                                                  _name + "' was ignored");
        return;
    }
    if (functionName.empty()) functionName = std::string(AnimationClipEvent::DefaultFunction);
    const float at = std::max(time, 0.f);
    auto pos = std::upper_bound(_events.begin(), _events.end(), at,
                                [](float t, const AnimationClipEvent& e) { return t < e.Time; });
    _events.insert(pos, AnimationClipEvent{at, value, std::move(functionName)});
}

// Applies the pose alone and does not raise the clip's events.
void AnimationClip::Sample(GameObject& root, float time) const {
    float t = std::max(time, 0.f);
    // With length 2, time 5 becomes 1 in a loop and 2 otherwise; a loop at exactly 2 is back at 0.
    // The length test also avoids fmod by zero, which gives NaN.
    if (_loop && _length > 0.f) {
        t = std::fmod(t, _length);
    } else {
        t = std::min(t, _length);
    }
    for (const AnimationTrack& track : _tracks) {
        GameObject* target = &root;
        if (!track.Path().empty()) {
            Transform* found = root.transform().Find(track.Path());
            // A path with no match skips that track and lets the others play.
            if (!found) continue;
            target = &found->gameObject();
        }
        AnimationPose::Apply(*target, track.Target(), track.PropertyName(),
                             AnimationPose::AsRotation(track.Target(), track.Evaluate(t)));
    }
}

// --- AnimationPose ---------------------------------------------------------------------------

namespace AnimationPose {

// Must run after interpolation and before Apply, which reads both rotation kinds as quaternions;
// raw angles would be misread there.
Vector4 AsRotation(AnimationTrack::Property property, Vector4 value) {
    if (property == AnimationTrack::Property::LocalEulerAngles) {
        return QuatToVec(EulerToQuaternion(Vector3(value)));
    }
    return value;
}

void Apply(GameObject& target, AnimationTrack::Property property, const std::string& propertyName,
           Vector4 value) {
    using P = AnimationTrack::Property;
    Transform& t = target.transform();
    switch (property) {
        case P::LocalPosition:
            t.SetLocalPosition(Vector3(value));
            break;
        case P::LocalRotation:
        case P::LocalEulerAngles:
            // Rotation values arrive as quaternions (AsRotation), whichever form was keyed.
            t.SetLocalRotation(VecToQuat(value));
            break;
        case P::LocalScale:
            t.SetLocalScale(Vector3(value));
            break;
        case P::Active: {
            const bool active = value.x >= 0.5f;
            // SetActive is called on a change only, not on each sampled frame.
            if (target.ActiveSelf() != active) target.SetActive(active);
            break;
        }
        case P::MaterialFloat:
        case P::MaterialColor: {
            const bool isColor = property == P::MaterialColor;
            // A component that handles its own animated properties takes precedence, and then
            // neither the installed writer nor the renderer is touched.
            if (auto* own = target.GetComponent<IAnimatedPropertyTarget>()) {
                if (isColor) {
                    own->SetAnimatedColor(propertyName, value);
                } else {
                    own->SetAnimatedFloat(propertyName, value.x);
                }
            } else {
                AnimatedMaterial::Write(target, propertyName, value, isColor);
            }
            break;
        }
    }
}

}  // namespace AnimationPose
