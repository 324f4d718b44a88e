// A named object of the scene: a transform, components, children, a tag and an active flag.
// Objects are created and owned by the World; Destroy() is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

class World;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Stable for the life of the process; never reused.
    int InstanceId() const { return _instanceId; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    World& GetWorld() const { return _world; }

    bool ActiveSelf() const { return _activeSelf; }
    // Kept up to date when this object or an ancestor is (de)activated or re-parented.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Delivers Awake/OnEnable or OnDisable to the components of every object whose
    // active-in-hierarchy state changes.
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyRequested; }

    // Adds a component; awakens it now when the object is active (see Component.h).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->_destroyRequested) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components) {
            if (c->_destroyRequested) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        return found;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const Transform* child : _transform.Children()) {
            if (T* found =
                    child->gameObject().template GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(includeInactive, found);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent()) {
            if (T* found = t->gameObject().template GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    GameObject(World& world, std::string name, int instanceId);
    void Attach(std::unique_ptr<Component> component);
    // Called after the active-in-hierarchy state may have changed from `wasActive`.
    void OnHierarchyActiveChanged(bool wasActive);
    // Recomputes the active-in-hierarchy state from the flags, here and below where it changed.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* c : GetComponents<T>()) out.push_back(c);
        for (const Transform* child : _transform.Children()) {
            child->gameObject().template CollectInChildren<T>(includeInactive, out);
        }
    }

    World& _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _instanceId;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};
