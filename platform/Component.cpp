// Component: enable switch and routine ownership; the lifecycle itself is driven by World.
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake, or once destruction is requested, only the flag changes and no hook runs.
    if (!_awoken || _destroyRequested) return;
    if (enabled && _gameObject->ActiveInHierarchy() && !_enableDelivered) {
        // The flag is set before the hook, so an OnEnable that disables its own component still
        // gets the matching OnDisable. Testing it also keeps the two hooks strictly alternating.
        _enableDelivered = true;
        OnEnable();
    } else if (!enabled && _enableDelivered) {
        _enableDelivered = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyRequested && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Routines stop when their object is deactivated, so one started on an inactive object is
    // refused. The empty handle returned is accepted by StopCoroutine, which ignores it.
    if (_destroyRequested || !_gameObject->ActiveInHierarchy()) {
        PlatformLog::Write(LogLevel::Warning, "A routine was not started because the object '" +
                                                  _gameObject->Name() + "' is inactive");
        return {};
    }
    return GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (handle) GetWorld().Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    GetWorld().Routines().StopAll(this);
}
