// Animation clips: keyframed tracks on an object and its children (addressed by path) and
// events marked at times that call back with an integer. Clips are shared resources, authored
// in code by content/ and played by an Animator (platform/Animator.h).
//
//   auto clip = AnimationClip::Create("DoorOpen", 1.f);
//   clip->Position("Door/Left", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {-0.4f, 0.f, 0.f}}});
//   clip->EulerRotation("", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 90.f, 0.f}}});
//   clip->Active("Glow", {{0.f, false}, {0.5f, true}});
//   clip->MaterialFloat("Glass", "_IsBlinked", {{0.f, 0.f}, {1.f, 1.f}});
//   clip->AddEvent(1.f, 4);   // reaches IAnimationEventReceiver::OnAnimationEvent(4)
//
// Sections: [Receivers] the interfaces animated objects implement, [Tracks] one animated
// property, [Clip] the resource.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math.h"

class GameObject;

// --- [Receivers] ---------------------------------------------------------------------------

// An event marked on a clip: when playback crosses `Time` (seconds) it calls back with `Value`.
struct AnimationClipEvent {
    // The receiver operation events call unless they name another one.
    static constexpr std::string_view DefaultFunction = "OnAnimationEvent";

    float Time = 0.f;
    int Value = 0;
    // The operation it calls. Receivers (below) hear the default one; listeners on the
    // Animator hear every event whatever its name.
    std::string FunctionName = std::string(DefaultFunction);
};

// A component on the Animator's own object that hears the clip events named
// "OnAnimationEvent" (the game's animation event bridge implements it).
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    // Called by the Animator after its frame step, once per event crossed in that step, in
    // time order.
    virtual void OnAnimationEvent(int value) = 0;
};

// A component that takes the material values a clip animates on its object itself (for
// components that draw without a renderer material). Found on the track's target object;
// when none is there, the value goes to the renderer through AnimatedMaterial::Write.
class IAnimatedPropertyTarget {
public:
    virtual ~IAnimatedPropertyTarget() = default;
    // Called by the Animator every frame a MaterialFloat / MaterialColor track drives
    // `property` on this object.
    virtual void SetAnimatedFloat(const std::string& property, float value) = 0;
    virtual void SetAnimatedColor(const std::string& property, Color value) = 0;
};

// Where material tracks write when the target has no IAnimatedPropertyTarget. The default
// writer sets the value in the property block of the target's Renderer (platform/Renderer.h),
// read first and written back; tests and tools may install their own.
namespace AnimatedMaterial {
using Writer = std::function<void(GameObject& target, const std::string& property, Vector4 value,
                                  bool isColor)>;
// Replaces the writer; null restores the default one. Called at start-up or by tests.
void SetWriter(Writer writer);
// Writes one value (a float is in .x). Called by the Animator and AnimationClip::Sample.
void Write(GameObject& target, const std::string& property, Vector4 value, bool isColor);
}  // namespace AnimatedMaterial

// --- [Tracks] ------------------------------------------------------------------------------

// One animated property of one object: keys in time order, sampled with clamping at both ends.
class AnimationTrack {
public:
    enum class Property {
        LocalPosition,     // xyz
        LocalRotation,     // a quaternion, stored as (x, y, z, w); keys are slerped
        LocalEulerAngles,  // xyz degrees, interpolated per angle (0 -> 360 turns once round)
        LocalScale,        // xyz
        Active,            // x >= 0.5 is active; always stepped
        MaterialFloat,     // x, on PropertyName
        MaterialColor,     // rgba, on PropertyName
    };
    enum class Interpolation { Linear, Step };
    struct Keyframe {
        float Time = 0.f;
        Vector4 Value{0.f};
    };

    AnimationTrack(std::string path, Property property, std::string propertyName = {});

    // Child path from the animated object, names separated by '/'; "" is the object itself.
    const std::string& Path() const { return _path; }
    Property Target() const { return _property; }
    // The material property name of MaterialFloat / MaterialColor tracks.
    const std::string& PropertyName() const { return _propertyName; }

    Interpolation Mode() const { return _mode; }
    // Stepped tracks hold each key's value until the next key. Active tracks are always stepped.
    AnimationTrack& SetInterpolation(Interpolation mode);

    // Adds a key, keeping time order; a key at the time of an existing one replaces it. A
    // negative or non-finite time is refused with a warning.
    AnimationTrack& AddKey(float time, Vector4 value);
    const std::vector<Keyframe>& Keys() const { return _keys; }

    // The value at `time`, clamped to the first and last key; zero with no keys. Rotation
    // tracks return a normalised quaternion as (x, y, z, w).
    Vector4 Evaluate(float time) const;

private:
    std::string _path;
    std::string _propertyName;
    Property _property;
    Interpolation _mode = Interpolation::Linear;
    std::vector<Keyframe> _keys;
};

// --- [Clip] --------------------------------------------------------------------------------

class AnimationClip {
public:
    template <class T>
    using Keys = std::initializer_list<std::pair<float, T>>;

    AnimationClip(std::string name, float length, bool loop = false);
    // The usual way to make one: clips are shared between controllers and animators.
    static std::shared_ptr<AnimationClip> Create(std::string name, float length, bool loop = false);

    const std::string& Name() const { return _name; }
    // Seconds. A negative or non-finite length is taken as 0 (with a warning).
    float Length() const { return _length; }
    void SetLength(float seconds);
    bool IsLooping() const { return _loop; }
    void SetLooping(bool loop) { _loop = loop; }

    // Adds a track (authoring, before the clip plays). The reference is valid until the next
    // track is added.
    AnimationTrack& AddTrack(std::string path, AnimationTrack::Property property,
                             std::string propertyName = {});
    AnimationTrack& Position(std::string path, Keys<Vector3> keys);
    AnimationTrack& Rotation(std::string path, Keys<Quaternion> keys);
    AnimationTrack& EulerRotation(std::string path, Keys<Vector3> keys);
    AnimationTrack& Scale(std::string path, Keys<Vector3> keys);
    AnimationTrack& Active(std::string path, Keys<bool> keys);
    AnimationTrack& MaterialFloat(std::string path, std::string property, Keys<float> keys);
    AnimationTrack& MaterialColor(std::string path, std::string property, Keys<Color> keys);
    const std::vector<AnimationTrack>& Tracks() const { return _tracks; }

    // Marks an event; events stay in time order (equal times keep the order they were added).
    // Times are clamped into 0..Length when played.
    void AddEvent(float time, int value,
                  std::string functionName = std::string(AnimationClipEvent::DefaultFunction));
    const std::vector<AnimationClipEvent>& Events() const { return _events; }

    // Puts `root` and its children in the pose at `time` (clamped, or wrapped when looping),
    // without firing events. For tools and tests; Animator does this itself.
    void Sample(GameObject& root, float time) const;

    // Changes whenever a track is added, so animators know to bind again.
    uint64_t Revision() const { return _revision; }

private:
    std::string _name;
    float _length = 0.f;
    bool _loop = false;
    uint64_t _revision = 0;
    std::vector<AnimationTrack> _tracks;
    std::vector<AnimationClipEvent> _events;
};

namespace AnimationPose {
// Writes one sampled track value onto `target` (Active toggles only on a change). Shared by
// AnimationClip::Sample and the Animator.
void Apply(GameObject& target, AnimationTrack::Property property, const std::string& propertyName,
           Vector4 value);
// Rotation tracks of either form as a quaternion (x, y, z, w), so the two blend alike.
Vector4 AsRotation(AnimationTrack::Property property, Vector4 value);
}  // namespace AnimationPose
