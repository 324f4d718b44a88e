// Transform maths and hierarchy bookkeeping. World values are computed on demand from
// the chain of parents; scenes are shallow, so no cache is kept.
#include "platform/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

// Stores each object's pose in its parent's space and turns it into world values by walking up the
// parent links, so a moved ancestor shows in the next read. World setters go the other way: they
// bring the value into the parent's space and store only the local result. Points pass through the
// full matrices, while rotation and scale are composed on their own. The hierarchy methods keep
// two records in step, a child's _parent and its place in the parent's _children; the order of
// roots is left to the World.
Vector3 Transform::Position() const {
    if (!_parent) return _localPosition;
    return _parent->TransformPoint(_localPosition);
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

void Transform::SetRotation(Quaternion world) {
    world = glm::normalize(world);
    // World rotation is parent * local, so the parent's inverse must stand on the left; quaternion
    // products do not commute.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * world) : world;
}

Vector3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Matrix4x4 Transform::LocalMatrix() const {
    // A point is scaled first, then rotated, then moved. With scale 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    m = glm::scale(m, _localScale);
    return m;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    return _parent ? _parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.f));
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return glm::inverse(Rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
    // A w of 0 drops the translation column, where TransformPoint's w of 1 keeps it.
    return Vector3(LocalToWorldMatrix() * Vector4(local, 0.f));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 forward = target - Position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(forward) < 1e-6f) return;
    forward = glm::normalize(forward);
    Vector3 right = glm::cross(worldUp, forward);  // left-handed: up x forward = right
    // Looking along worldUp leaves no sideways axis. With forward (0, 1, 0) the substitute up of
    // -z gives right = (1, 0, 0).
    if (glm::length(right) < 1e-6f) right = glm::cross(Vector3(0.f, 0.f, -1.f), forward);
    right = glm::normalize(right);
    const Vector3 up = glm::cross(forward, right);
    glm::mat3 basis;
    basis[0] = right;
    basis[1] = up;
    basis[2] = forward;
    SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // The walk starts at the new parent itself, so parenting to oneself is refused too. A loop
    // would keep the upward walks from ever ending.
    for (const Transform* p = parent; p; p = p->_parent) {
        if (p == this) {
            PlatformLog::Write(LogLevel::Error,
                               "Transform::SetParent: a parent cannot be inside its own subtree");
            return;
        }
    }
    // These are derived through _parent, so they must be read before the link changes.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = _gameObject.ActiveInHierarchy();

    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    }
    _gameObject.GetWorld().OnReparented(_gameObject, parent == nullptr);

    if (worldPositionStays) {
        // The setters now convert through the new parent. Scale is divided per axis: world 6 under
        // a parent of 2 stores 3, and a parent axis of 0 stores 0 instead of dividing by it.
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.f);
        _localScale = Vector3(parentScale.x != 0.f ? worldScale.x / parentScale.x : 0.f,
                              parentScale.y != 0.f ? worldScale.y / parentScale.y : 0.f,
                              parentScale.z != 0.f ? worldScale.z / parentScale.z : 0.f);
    }
    _gameObject.RefreshActiveInHierarchy();
    _gameObject.OnHierarchyActiveChanged(wasActive);
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return _gameObject.GetWorld().RootIndex(_gameObject);
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        _gameObject.GetWorld().SetRootIndex(_gameObject, index);
        return;
    }
    auto& siblings = _parent->_children;
    // Taking the entry out first makes index the final position: moving A to 1 in A, B, C gives B,
    // A, C. Large values, as from SetAsLastSibling, clamp to the end.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins, with no return to a later namesake if the rest of
        // the path fails. An empty path yields this transform.
        for (const Transform* child : current->_children) {
            if (child->_gameObject.Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->_parent) {
        if (p == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}
