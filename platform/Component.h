// Base class of everything that lives on a GameObject, and its lifecycle.
//
// Lifecycle, in the order the World delivers it (asserted by tests/platform/LifecycleTest):
//   1. Awake      — once, when the component first exists on an object that is active in the
//                   hierarchy (immediately in AddComponent, or when the object is first
//                   activated; a template's components awaken after the whole copy is built).
//   2. OnEnable   — after Awake, and whenever it becomes enabled and active again.
//   3. Start      — once, at the beginning of the first frame in which it is enabled and active.
//   4. Update     — every frame while enabled and active, after all pending Starts.
//   5. routines   — resumed after all Updates (see Routine.h).
//   6. LateUpdate — the second pass, after all Updates and routines.
//   7. OnDisable  — when it is disabled, its object is deactivated, or before destruction.
//   8. OnDestroy  — once, at the end of the frame in which destruction was requested (only
//                   for components that were awoken), before the memory is freed.
// Routines belong to their component: they stop when it is destroyed or its object deactivated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Routine.h"

class GameObject;
class Transform;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    World& GetWorld() const;
    int InstanceId() const { return _instanceId; }

    bool Enabled() const { return _enabled; }
    // Enabling/disabling delivers OnEnable/OnDisable when the object is active.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyRequested; }

    // Starts a routine owned by this component; its first step runs now. Refused (logged,
    // empty handle) when the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    // Lifecycle hooks (see the list above). Called by the World only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Application notifications, delivered by the World to active components.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    int _instanceId = 0;
    size_t _worldIndex = 0;  // position in the World's update list
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableDelivered = false;  // OnEnable delivered and no OnDisable since
    bool _destroyRequested = false;
    bool _destroyed = false;
};
