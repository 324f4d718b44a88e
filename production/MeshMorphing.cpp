// The morph itself: one pass over flat float arrays that blends the positions, writes them
// straight into the shown mesh's storage and gathers the bounds on the way; a second pass
// blends the normals.
//
// The kernels work on eight floats at a time (GCC/Clang vector types: two SSE or NEON
// registers, or one AVX register) and, on x86-64 Linux, are built twice and picked at start-up
// for the CPU (AVX2 with FMA, or the baseline), so a morph of a 2,000-vertex part stays within
// a few plain copies of its vertex array.
#include "production/MeshMorphing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "core/LogSystem.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define GW_MORPH_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define GW_MORPH_CLONES
#endif

namespace {

constexpr int kMaxFusedTargets = 2;

using Lanes = float __attribute__((vector_size(32)));  // eight floats
constexpr size_t kLanes = 8;
// Eight vertices are 24 floats, three vectors; lane e of the block holds axis e % 3.
constexpr size_t kBlockFloats = 24;

// out = base + w0 × d0 + w1 × d1 over `count` floats (`targets` of the two offset arrays are
// used), and the per-lane extremes of the result in lo/hi (24 each, see kBlockFloats).
GW_MORPH_CLONES void BlendPositions(float* __restrict out, const float* __restrict base,
                                    const float* __restrict d0, const float* __restrict d1,
                                    float w0, float w1, int targets, size_t count,
                                    float* __restrict lo, float* __restrict hi) {
    const Lanes W0 = Lanes{} + w0;
    const Lanes W1 = Lanes{} + w1;
    Lanes l[3], h[3];
    for (int k = 0; k < 3; ++k) {
        l[k] = Lanes{} + std::numeric_limits<float>::infinity();
        h[k] = Lanes{} - std::numeric_limits<float>::infinity();
    }
    const size_t blocks = count / kBlockFloats;
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = b * kBlockFloats;
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = at + k * kLanes;
            Lanes v, x, y;
            std::memcpy(&v, base + i, sizeof v);
            if (targets >= 1) {
                std::memcpy(&x, d0 + i, sizeof x);
                v += W0 * x;
            }
            if (targets >= 2) {
                std::memcpy(&y, d1 + i, sizeof y);
                v += W1 * y;
            }
            std::memcpy(out + i, &v, sizeof v);
            l[k] = v < l[k] ? v : l[k];
            h[k] = v > h[k] ? v : h[k];
        }
    }
    std::memcpy(lo, l, sizeof l);
    std::memcpy(hi, h, sizeof h);
    for (size_t i = blocks * kBlockFloats; i < count; ++i) {
        float v = base[i];
        if (targets >= 1) v += w0 * d0[i];
        if (targets >= 2) v += w1 * d1[i];
        out[i] = v;
        const size_t lane = i - blocks * kBlockFloats;  // same axis as lane i % 24
        lo[lane] = std::min(lo[lane], v);
        hi[lane] = std::max(hi[lane], v);
    }
}

// out = base + w0 × d0 + w1 × d1 over `count` floats, for `targets` of the two offset arrays.
GW_MORPH_CLONES void BlendArrays(float* __restrict out, const float* __restrict base,
                                 const float* __restrict d0, const float* __restrict d1, float w0,
                                 float w1, int targets, size_t count) {
    if (targets == 0) {
        std::memcpy(out, base, count * sizeof(float));
    } else if (targets == 1) {
        for (size_t i = 0; i < count; ++i) out[i] = base[i] + w0 * d0[i];
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = base[i] + w0 * d0[i] + w1 * d1[i];
    }
}

void AddScaled(float* __restrict out, const float* __restrict dif, float weight, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] += weight * dif[i];
}

Bounds FromLanes(const float* lo, const float* hi) {
    Vector3 mn(std::numeric_limits<float>::infinity());
    Vector3 mx(-std::numeric_limits<float>::infinity());
    for (size_t e = 0; e < kBlockFloats; ++e) {
        mn[e % 3] = std::min(mn[e % 3], lo[e]);
        mx[e % 3] = std::max(mx[e % 3], hi[e]);
    }
    return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

Bounds PackedBounds(const float* p, size_t vertexCount) {
    if (vertexCount == 0) return Bounds{};
    Vector3 mn(p[0], p[1], p[2]);
    Vector3 mx = mn;
    for (size_t i = 1; i < vertexCount; ++i) {
        const Vector3 v(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

const float* Floats(const SharedVectors& v) {
    return &v.data()->x;
}
float* Floats(std::vector<Vector3>& v) {
    return &v.data()->x;
}

}  // namespace

// --- MorphTarget --------------------------------------------------------------------------

void MorphTarget::Initialize(const SharedVectors& vertsBase, const SharedVectors& normalsBase) {
    DifVertices = {};
    DifNormals = {};
    if (!MorphMesh) return;
    const std::vector<Vector3>& target = MorphMesh->Vertices();
    if (target.size() != vertsBase.size()) return;
    std::vector<Vector3> offsets(vertsBase.size());
    for (size_t i = 0; i < vertsBase.size(); ++i) offsets[i] = target[i] - vertsBase[i];
    DifVertices = SharedVectors(std::move(offsets));

    const std::vector<Vector3>& targetNormals = MorphMesh->Normals();
    if (normalsBase.size() != vertsBase.size() || targetNormals.size() != vertsBase.size()) return;
    bool differs = false;
    std::vector<Vector3> normalOffsets(vertsBase.size());
    for (size_t i = 0; i < vertsBase.size(); ++i) {
        normalOffsets[i] = targetNormals[i] - normalsBase[i];
        differs = differs || normalOffsets[i] != Vector3(0.f);
    }
    if (differs) DifNormals = SharedVectors(std::move(normalOffsets));
}

namespace {

// The arrays computed from a base mesh, and from a base and a target mesh, kept while the
// meshes live and are unchanged (the version of each is part of the key), so every part made
// from one template shares them. Main-thread use, like the components that ask.
class MorphArrayCache {
public:
    static MorphArrayCache& Instance() {
        static MorphArrayCache cache;
        return cache;
    }

    void Base(const std::shared_ptr<Mesh>& mesh, SharedVectors& vertices, SharedVectors& normals,
              SharedArray<Color>& colors) {
        for (const BaseEntry& entry : _bases) {
            if (Same(entry.Source, entry.Version, mesh)) {
                vertices = entry.Vertices;
                normals = entry.Normals;
                colors = entry.Colors;
                return;
            }
        }
        Sweep();
        vertices = SharedVectors(mesh->Vertices());
        normals = SharedVectors(mesh->Normals());
        colors = SharedArray<Color>(mesh->Colors());
        _bases.push_back({mesh, mesh->Version(), vertices, normals, colors});
    }

    void Offsets(const std::shared_ptr<Mesh>& base, const SharedVectors& baseVertices,
                 const SharedVectors& baseNormals, MorphTarget& target) {
        for (const OffsetEntry& entry : _offsets) {
            if (Same(entry.Base, entry.BaseVersion, base) &&
                Same(entry.Target, entry.TargetVersion, target.MorphMesh) &&
                entry.BaseVertices.SharesWith(baseVertices)) {
                target.DifVertices = entry.Vertices;
                target.DifNormals = entry.Normals;
                return;
            }
        }
        Sweep();
        target.Initialize(baseVertices, baseNormals);
        if (target.MorphMesh) {
            _offsets.push_back({base, base->Version(), target.MorphMesh,
                                target.MorphMesh->Version(), baseVertices, target.DifVertices,
                                target.DifNormals});
        }
    }

private:
    struct BaseEntry {
        std::weak_ptr<Mesh> Source;
        uint64_t Version;
        SharedVectors Vertices, Normals;
        SharedArray<Color> Colors;
    };
    struct OffsetEntry {
        std::weak_ptr<Mesh> Base;
        uint64_t BaseVersion;
        std::weak_ptr<Mesh> Target;
        uint64_t TargetVersion;
        SharedVectors BaseVertices, Vertices, Normals;
    };

    // A dead mesh's entry can never match (its weak pointer is expired, so a new mesh at the
    // same address is not taken for it); an entry of a changed mesh is never matched again.
    static bool Same(const std::weak_ptr<Mesh>& held, uint64_t version,
                     const std::shared_ptr<Mesh>& mesh) {
        if (!mesh) return false;
        const std::shared_ptr<Mesh> live = held.lock();
        return live == mesh && version == mesh->Version();
    }

    void Sweep() {
        const auto stale = [](const std::weak_ptr<Mesh>& held, uint64_t version) {
            const std::shared_ptr<Mesh> live = held.lock();
            return !live || live->Version() != version;
        };
        std::erase_if(_bases, [&](const BaseEntry& e) { return stale(e.Source, e.Version); });
        std::erase_if(_offsets, [&](const OffsetEntry& e) {
            return stale(e.Base, e.BaseVersion) || stale(e.Target, e.TargetVersion);
        });
    }

    std::vector<BaseEntry> _bases;
    std::vector<OffsetEntry> _offsets;
};

}  // namespace

// --- MeshMorphing -------------------------------------------------------------------------

void MeshMorphing::Awake() {
    if (EnsureMorphedMesh()) UpdateMorph();
}

bool MeshMorphing::EnsureMorphedMesh() {
    if (_ready) return m_MorphedMesh != nullptr;
    if (!m_MeshBase) return false;
    _ready = true;
    m_MorphedMesh = Mesh::Create("Morphed Mesh");
    m_MorphedMesh->MarkDynamic();
    mesh = gameObject().GetComponent<MeshRenderer>();
    if (!mesh) {
        LogSystem::Log("MeshMorphing on " + gameObject().Name() +
                           " found no MeshRenderer; one was added to show the morphed mesh.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        mesh = &gameObject().AddComponent<MeshRenderer>();
    }
    mesh->SetMesh(m_MorphedMesh);
    ResetMesh();
    return true;
}

void MeshMorphing::ResetMesh() {
    if (!m_MeshBase || !m_MorphedMesh) return;
    m_LastWeights.assign(m_MorphTargets.size(), 0.f);
    m_MorphedMesh->CopyFrom(*m_MeshBase);
    MorphArrayCache& cache = MorphArrayCache::Instance();
    cache.Base(m_MeshBase, m_VertsBase, _normalsBase, m_Colors);
    for (MorphTarget& target : m_MorphTargets)
        cache.Offsets(m_MeshBase, m_VertsBase, _normalsBase, target);
    m_VertsCurrent.assign(m_VertsBase.size(), Vector3(0.f));
}

void MeshMorphing::UpdateMorph() {
    if (!EnsureMorphedMesh()) return;
    if (m_GenerateNormals) {
        // The rebuild must not forget the weights this morph applies, or every later frame
        // would see them as changed and morph again, never settling.
        const std::vector<float> applied = m_LastWeights;
        ResetMesh();
        if (applied.size() == m_LastWeights.size()) m_LastWeights = applied;
    }
    const size_t n = m_VertsBase.size();

    // Targets that move anything; a zero weight adds nothing, so it is not walked.
    const float* difs[kMaxFusedTargets];
    float weights[kMaxFusedTargets];
    int fused = 0;
    std::vector<const MorphTarget*> extra;
    for (const MorphTarget& target : m_MorphTargets) {
        if (target.DifVertices.size() != n || target.Weight == 0.f) continue;
        if (fused < kMaxFusedTargets) {
            difs[fused] = Floats(target.DifVertices);
            weights[fused] = target.Weight;
            ++fused;
        } else {
            extra.push_back(&target);
        }
    }

    m_VertsCurrent.resize(n);
    Bounds bounds;
    if (n > 0) {
        float lo[kBlockFloats], hi[kBlockFloats];
        BlendPositions(Floats(m_VertsCurrent), Floats(m_VertsBase), fused > 0 ? difs[0] : nullptr,
                       fused > 1 ? difs[1] : nullptr, fused > 0 ? weights[0] : 0.f,
                       fused > 1 ? weights[1] : 0.f, fused, n * 3, lo, hi);
        bounds = FromLanes(lo, hi);
        for (const MorphTarget* target : extra) {
            AddScaled(Floats(m_VertsCurrent), Floats(target->DifVertices), target->Weight, n * 3);
        }
        if (!extra.empty()) bounds = PackedBounds(Floats(m_VertsCurrent), n);
    }
    // The work buffer becomes the mesh's positions; the old positions become the next buffer.
    m_MorphedMesh->SwapVertices(m_VertsCurrent);
    m_MorphedMesh->SetBounds(bounds);

    if (m_GenerateNormals) {
        m_MorphedMesh->RecalculateNormals();
        return;
    }
    // Normals follow the shape: base normal + Σ weight × (target normal − base normal). They
    // are not renormalised here; the shaders normalise per pixel.
    if (_normalsBase.size() != n || n == 0) return;
    fused = 0;
    extra.clear();
    for (const MorphTarget& target : m_MorphTargets) {
        if (target.DifVertices.size() != n || target.DifNormals.size() != n ||
            target.Weight == 0.f) {
            continue;
        }
        if (fused < kMaxFusedTargets) {
            difs[fused] = Floats(target.DifNormals);
            weights[fused] = target.Weight;
            ++fused;
        } else {
            extra.push_back(&target);
        }
    }
    std::vector<Vector3>& normals = _normalsCurrent;
    normals.resize(n);
    BlendArrays(Floats(normals), Floats(_normalsBase), fused > 0 ? difs[0] : nullptr,
                fused > 1 ? difs[1] : nullptr, fused > 0 ? weights[0] : 0.f,
                fused > 1 ? weights[1] : 0.f, fused, n * 3);
    for (const MorphTarget* target : extra) {
        AddScaled(Floats(normals), Floats(target->DifNormals), target->Weight, n * 3);
    }
    m_MorphedMesh->SwapNormals(_normalsCurrent);
}

bool MeshMorphing::TakeWeights() {
    if (m_LastWeights.size() != m_MorphTargets.size()) {
        m_LastWeights.resize(m_MorphTargets.size(), 0.f);
    }
    bool changed = false;
    for (size_t i = 0; i < m_MorphTargets.size(); ++i) {
        if (m_MorphTargets[i].Weight != m_LastWeights[i]) changed = true;
        m_LastWeights[i] = m_MorphTargets[i].Weight;
    }
    return changed;
}

void MeshMorphing::SetMorphTargetsValue(float val, std::span<const int> idsToSet) {
    const float clamped = Mathf::Clamp(val, -1.f, 1.f);
    for (size_t i = 0; i < m_MorphTargets.size(); ++i) {
        const bool listed = idsToSet.empty() || std::find(idsToSet.begin(), idsToSet.end(),
                                                          static_cast<int>(i)) != idsToSet.end();
        if (listed) m_MorphTargets[i].Weight = clamped;
    }
    if (TakeWeights()) UpdateMorph();
}

void MeshMorphing::Update() {
    const bool changed = TakeWeights();
    IsInitialized = !changed;
    if (changed) UpdateMorph();
}

Bounds MeshMorphing::GetBounds() const {
    return m_MorphedMesh ? m_MorphedMesh->GetBounds() : Bounds{};
}

std::vector<Vector3> MeshMorphing::GetUpdatedVerticies() const {
    return m_MorphedMesh ? m_MorphedMesh->Vertices() : std::vector<Vector3>{};
}

void MeshMorphing::SetUpdatedVerticies(std::span<const Vector3> verts) {
    if (!EnsureMorphedMesh()) return;
    if (verts.size() != m_MorphedMesh->Vertices().size()) {
        LogSystem::Log("MeshMorphing on " + gameObject().Name() + ": " +
                           std::to_string(verts.size()) + " positions given for " +
                           std::to_string(m_MorphedMesh->Vertices().size()) +
                           " vertices; the mesh is left as it was.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    std::vector<Vector3>& out = m_MorphedMesh->MutableVertices();
    std::copy(verts.begin(), verts.end(), out.begin());
    m_MorphedMesh->SetBounds(out.empty() ? Bounds{} : PackedBounds(Floats(out), out.size()));
}
