// A morphing mesh: a shared base mesh blended toward shared target meshes, one weight per
// target, shown through the MeshRenderer of its object. Every glass part carries one (target 0
// the unblown gather, target 1 the rolled shape); its vertex colours mark where parts join.
//
// Shown = base + Σ weight_k × (target_k − base). Base and target meshes are shared by every copy
// of a part; only the morphed mesh and the per-target offsets belong to one object.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Mesh;
class MeshRenderer;

// A read-only array (positions, normals, offsets, colours) made once and shared by every part
// built from the same meshes (a collection of thirty objects holds each part's offsets once).
// Empty by default.
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    explicit SharedArray(std::vector<T> values)
        : _values(std::make_shared<const std::vector<T>>(std::move(values))) {}

    size_t size() const { return _values ? _values->size() : 0; }
    bool empty() const { return size() == 0; }
    const T* data() const { return _values ? _values->data() : nullptr; }
    const T& operator[](size_t i) const { return (*_values)[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    // The values as a vector (an empty one when there are none).
    const std::vector<T>& Values() const {
        static const std::vector<T> none;
        return _values ? *_values : none;
    }
    // True when both name the very same storage.
    bool SharesWith(const SharedArray& other) const { return _values == other._values; }

private:
    std::shared_ptr<const std::vector<T>> _values;
};
using SharedVectors = SharedArray<Vector3>;

// One morph target: a mesh with the base mesh's vertex count and order, and its weight.
class MorphTarget {
public:
    std::shared_ptr<Mesh> MorphMesh;
    // Per-vertex target − base, computed by Initialize.
    SharedVectors DifVertices;
    // Per-vertex target normal − base normal; empty when either mesh has no normals (or both
    // have the same), so the target then leaves the base normals as they are.
    SharedVectors DifNormals;
    float Weight = 0.f;  // -1..1

    MorphTarget() = default;
    explicit MorphTarget(std::shared_ptr<Mesh> mesh, float weight = 0.f)
        : MorphMesh(std::move(mesh)), Weight(weight) {}

    // Computes the offsets against the base positions (and normals, when given). A target whose
    // mesh has another vertex count gets no offsets and so contributes nothing.
    void Initialize(const SharedVectors& vertsBase, const SharedVectors& normalsBase = {});
};

class MeshMorphing : public Component {
public:
    // Set on the part template.
    std::shared_ptr<Mesh> m_MeshBase;
    std::vector<MorphTarget> m_MorphTargets;
    // Rebuild the morphed mesh from the base and recalculate normals on every morph (slow; the
    // glass parts blend their targets' normals instead and leave this off).
    bool m_GenerateNormals = false;

    // Made when the component comes to life.
    std::shared_ptr<Mesh> m_MorphedMesh;  // "Morphed Mesh", marked dynamic
    std::vector<float> m_LastWeights;     // weights of the last morph, one per target
    SharedVectors m_VertsBase;            // the base mesh's positions
    std::vector<Vector3> m_VertsCurrent;  // work buffer of the morph
    SharedArray<Color> m_Colors;          // the base mesh's vertex colours
    MeshRenderer* mesh = nullptr;         // the renderer that shows m_MorphedMesh
    // True after a frame's check in which no weight had changed.
    bool IsInitialized = false;

    // Sets the weight of the listed targets (every target when `idsToSet` is empty) to `val`
    // clamped to [-1, 1], and morphs at once when a weight changed. Called by the glass model.
    void SetMorphTargetsValue(float val, std::span<const int> idsToSet = {});
    void SetMorphTargetsValue(float val, std::initializer_list<int> idsToSet) {
        SetMorphTargetsValue(val, std::span<const int>(idsToSet.begin(), idsToSet.size()));
    }
    // Recomputes the morphed vertices (and bounds, and blended normals) from the current weights.
    void UpdateMorph();
    // Copies the base mesh into the morphed mesh and takes the target offsets (computed once per
    // base and target mesh, see SharedVectors).
    void ResetMesh();
    // Bounds of the morphed mesh, in the mesh's space.
    Bounds GetBounds() const;
    // A copy of the morphed positions.
    std::vector<Vector3> GetUpdatedVerticies() const;
    // Writes positions into the morphed mesh (joint snapping); they hold until the next morph.
    // A list of another length is refused with a logged warning.
    void SetUpdatedVerticies(std::span<const Vector3> verts);
    const std::vector<Color>& GetUpdatedVerticiesColors() const { return m_Colors.Values(); }

protected:
    void Awake() override;
    void Update() override;

private:
    // Creates the morphed mesh on first use, so a part built under an inactive parent (not yet
    // awoken) can still be morphed. False when there is no base mesh.
    bool EnsureMorphedMesh();
    // Copies the weights into m_LastWeights; true when any differed.
    bool TakeWeights();

    SharedVectors _normalsBase;
    std::vector<Vector3> _normalsCurrent;  // work buffer of the blended normals
    bool _ready = false;
};
