// Base of the interface toolkit's components: gives each the RectTransform of its object,
// adding one when the object has none. Also the guard the toolkit puts on references that
// scene builders set on its components.
#pragma once

#include <type_traits>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UIRectTransform.h"
#include "platform/World.h"

class UIBehaviour : public Component {
public:
    // The object's rect transform (added on first use when missing).
    RectTransform& rectTransform();
    const RectTransform& rectTransform() const {
        return const_cast<UIBehaviour*>(this)->rectTransform();
    }
    // Active and enabled, the test every toolkit component makes before acting.
    bool IsActive() const { return IsActiveAndEnabled(); }

protected:
    void Awake() override { rectTransform(); }
};

// Guards a reference to a component or transform that is set on a toolkit component from
// outside (a target graphic, a scroll view's content): once the referenced object or component
// is destroyed, the reference reads as null instead of freed memory. The guard learns which
// object a new pointer belongs to when it first sees it, so the owning component shows it the
// pointer early and often (Note in Awake, OnEnable and its per-frame hook): a reference set and
// destroyed while its owner is inactive is the one case it cannot catch.
class SceneRef {
public:
    template <class T>
    void Note(T* pointer) const {
        if (!pointer || pointer == _pointer) return;
        _pointer = pointer;
        _objectId = pointer->gameObject().InstanceId();
    }
    template <class T>
    T* Resolve(const World& world, T* pointer) const {
        Note(pointer);
        if (!pointer) return nullptr;
        const GameObject* object = world.FindByInstanceId(_objectId);
        if (!object || object->IsDestroyed()) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Transform>) {
            return &object->transform() == pointer ? pointer : nullptr;
        } else {
            for (const auto& c : object->Components()) {
                if (c.get() == pointer) return c->IsDestroyed() ? nullptr : pointer;
            }
            return nullptr;
        }
    }

private:
    mutable const void* _pointer = nullptr;
    mutable int _objectId = 0;
};
