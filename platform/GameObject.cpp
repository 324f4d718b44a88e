// GameObject: activation and component attachment; ownership and lifecycle live in World.
#include "platform/GameObject.h"

#include "platform/World.h"

GameObject::GameObject(World& world, std::string name, int instanceId)
    : _world(world), _name(std::move(name)), _instanceId(instanceId), _transform(*this) {}

GameObject::~GameObject() = default;

// Stops where the state did not change, since the objects below depend on it only through their
// parent. It runs no component callbacks.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool active = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    for (Transform* child : _transform.Children()) child->gameObject().RefreshActiveInHierarchy();
}

// The old state is read before the flag changes, and the whole subtree is refreshed before any
// callback is delivered.
void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    OnHierarchyActiveChanged(wasActive);
}

// Under an inactive parent the flag can change while the effective state does not; nothing is
// delivered then.
void GameObject::OnHierarchyActiveChanged(bool wasActive) {
    if (ActiveInHierarchy() == wasActive) return;
    _world.DeliverEnable(*this, wasActive);
}

// The back pointer, ownership and an already requested destruction are all set before the
// component may awaken.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._gameObject = this;
    _components.push_back(std::move(component));
    _world.RegisterComponent(ref);
    if (_destroyRequested) ref._destroyRequested = true;
    _world.AwakenIfReady(ref);
}
