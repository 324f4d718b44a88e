// GameObject: activation and component attachment; ownership and lifecycle live in World.
#include "platform/GameObject.h"

#include "platform/World.h"

GameObject::GameObject(World& world, std::string name, int instanceId)
    : _world(world), _name(std::move(name)), _instanceId(instanceId), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
        if (!t->gameObject()._activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    OnHierarchyActiveChanged(wasActive);
}

void GameObject::OnHierarchyActiveChanged(bool wasActive) {
    if (ActiveInHierarchy() == wasActive) return;
    _world.DeliverEnable(*this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._gameObject = this;
    _components.push_back(std::move(component));
    _world.RegisterComponent(ref);
    if (_destroyRequested) ref._destroyRequested = true;
    _world.AwakenIfReady(ref);
}
