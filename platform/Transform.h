// Position, rotation and scale of a GameObject in its parent's space, and the hierarchy.
// Left-handed, +y up, +z forward; rotations compose as in EulerToQuaternion (z, then x, then y).
#pragma once

#include <string_view>
#include <vector>

#include "platform/Math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return _gameObject; }

    // --- local space ---
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { _localRotation = glm::normalize(q); }
    Vector3 LocalEulerAngles() const { return QuaternionToEuler(_localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { _localRotation = EulerToQuaternion(degrees); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }

    // --- world space ---
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(EulerToQuaternion(degrees)); }
    // The scale of the object in world space, ignoring any skew.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3(0.f, 0.f, 1.f); }
    Vector3 Right() const { return Rotation() * Vector3(1.f, 0.f, 0.f); }
    Vector3 Up() const { return Rotation() * Vector3(0.f, 1.f, 0.f); }

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;

    // Turns the object so that its forward axis points at `target` (world space).
    void LookAt(Vector3 target, Vector3 worldUp = Vector3(0.f, 1.f, 0.f));
    void Translate(Vector3 delta) { _localPosition += delta; }
    void Rotate(Vector3 eulerDegrees) {
        SetLocalRotation(_localRotation * EulerToQuaternion(eulerDegrees));
    }

    // --- hierarchy ---
    Transform* Parent() const { return _parent; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local values are.
    // A null parent makes the object a root. Refuses (and logs) a parent inside its own subtree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A descendant by path of names separated by '/', e.g. "Door/Left". Null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    friend class World;
    void DetachFromParent();

    GameObject& _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.f};
    Quaternion _localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 _localScale{1.f};
};
