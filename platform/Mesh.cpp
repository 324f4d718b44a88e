// Mesh streams, triangle checks and the bounds and normal recalculation.
#include "platform/Mesh.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"

// Changes to a mesh's streams, triangles and bounds go through here, and each raises the version
// that tells a reader its copy is stale. A new triangle list is checked, stored, scanned for its
// largest index and followed by a bounds update from the current positions. Vertices should
// therefore be set before triangles; set afterwards, they need a RecalculateBounds call. Validity
// compares the stored largest index with the current vertex count, so vertex changes need no new
// scan.
Mesh::Mesh(std::string name) : _name(std::move(name)) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    return std::make_shared<Mesh>(std::move(name));
}

// clang-format off
void Mesh::SetVertices(std::span<const Vector3> v) { _vertices.Assign(v); ++_version; }
void Mesh::SetVertices(std::vector<Vector3>&& v) { _vertices.Take(std::move(v)); ++_version; }
std::vector<Vector3>& Mesh::MutableVertices() { ++_version; return _vertices.Write(); }
// The vector handed back still holds the old positions at their old size, so overwrite or resize
// it. It is also empty when this mesh had no storage yet.
void Mesh::SwapVertices(std::vector<Vector3>& v) { _vertices.Swap(v); ++_version; }

// The length is not compared with the vertices here, so streams can be set in any order.
void Mesh::SetNormals(std::span<const Vector3> v) { _normals.Assign(v); ++_version; }
void Mesh::SetNormals(std::vector<Vector3>&& v) { _normals.Take(std::move(v)); ++_version; }
std::vector<Vector3>& Mesh::MutableNormals() { ++_version; return _normals.Write(); }
void Mesh::SwapNormals(std::vector<Vector3>& v) { _normals.Swap(v); ++_version; }

void Mesh::SetTangents(std::span<const Vector4> v) { _tangents.Assign(v); ++_version; }
void Mesh::SetTangents(std::vector<Vector4>&& v) { _tangents.Take(std::move(v)); ++_version; }
// An absent stream comes back as an empty vector; size it before writing by index.
std::vector<Vector4>& Mesh::MutableTangents() { ++_version; return _tangents.Write(); }

void Mesh::SetUV(std::span<const Vector2> v) { _uv.Assign(v); ++_version; }
void Mesh::SetUV(std::vector<Vector2>&& v) { _uv.Take(std::move(v)); ++_version; }
std::vector<Vector2>& Mesh::MutableUV() { ++_version; return _uv.Write(); }

void Mesh::SetUV2(std::span<const Vector2> v) { _uv2.Assign(v); ++_version; }
void Mesh::SetUV2(std::vector<Vector2>&& v) { _uv2.Take(std::move(v)); ++_version; }
std::vector<Vector2>& Mesh::MutableUV2() { ++_version; return _uv2.Write(); }

void Mesh::SetColors(std::span<const Color> v) { _colors.Assign(v); ++_version; }
void Mesh::SetColors(std::vector<Color>&& v) { _colors.Take(std::move(v)); ++_version; }
std::vector<Color>& Mesh::MutableColors() { ++_version; return _colors.Write(); }
// clang-format on

namespace {

// Runs before anything is stored, so a refusal leaves the list, bounds and version alone. Seven
// indices fail, as 7 % 3 is 1; an empty list passes. Indices that are too high are left to
// TrackMaxIndex, since the vertices may come later.
bool CheckTriangles(const std::string& name, std::span<const int> triangles) {
    if (triangles.size() % 3 != 0) {
        PlatformLog::Write(LogLevel::Warning,
                           "Mesh '" + name + "': " + std::to_string(triangles.size()) +
                               " triangle indices is not a multiple of 3; triangles kept");
        return false;
    }
    if (std::any_of(triangles.begin(), triangles.end(), [](int i) { return i < 0; })) {
        PlatformLog::Write(LogLevel::Warning,
                           "Mesh '" + name + "': negative triangle index; triangles kept");
        return false;
    }
    return true;
}

}  // namespace

bool Mesh::SetTriangles(std::span<const int> triangles) {
    if (!CheckTriangles(_name, triangles)) return false;
    _triangles.Assign(triangles);
    // Reads the stored list, so it must follow the assignment.
    TrackMaxIndex();
    RecalculateBounds();
    return true;
}

bool Mesh::SetTriangles(std::vector<int>&& triangles) {
    // On refusal nothing has been moved yet, and the caller's vector keeps its contents.
    if (!CheckTriangles(_name, triangles)) return false;
    _triangles.Take(std::move(triangles));
    TrackMaxIndex();
    RecalculateBounds();
    return true;
}

void Mesh::TrackMaxIndex() {
    const std::vector<int>& triangles = _triangles.Read();
    // -1 for an empty list makes it valid even with no vertices, as -1 < 0. With a largest index
    // of 5, six vertices are needed.
    _maxIndex = triangles.empty() ? -1 : *std::max_element(triangles.begin(), triangles.end());
    if (!TrianglesValid()) {
        PlatformLog::Write(LogLevel::Warning,
                           "Mesh '" + _name + "': triangle index " + std::to_string(_maxIndex) +
                               " is past the " + std::to_string(VertexCount()) +
                               " vertices; triangles unused until vertices are added");
    }
    ++_version;
}

void Mesh::SetBounds(const Bounds& bounds) {
    _bounds = bounds;
    ++_version;
}

void Mesh::RecalculateBounds() {
    const std::vector<Vector3>& vertices = _vertices.Read();
    if (vertices.empty()) {
        // Without this case the box would be built from the extreme start values below.
        _bounds = Bounds{};
    } else {
        Vector3 lo(std::numeric_limits<float>::max());
        // lowest() and not min(), which is the smallest positive float and would be wrong for
        // all-negative coordinates.
        Vector3 hi(std::numeric_limits<float>::lowest());
        for (const Vector3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // For x running from 1 to 5 the centre is 3 and the extent 2.
        _bounds.Center = (lo + hi) * 0.5f;
        _bounds.Extents = (hi - lo) * 0.5f;
    }
    ++_version;
}

void Mesh::RecalculateNormals() {
    const std::vector<Vector3>& vertices = _vertices.Read();
    const std::vector<int>& triangles = _triangles.Read();
    std::vector<Vector3>& normals = _normals.Write();
    normals.assign(vertices.size(), Vector3(0.f));
    // Together with the refusal of negative indices, this keeps every index below in range. If it
    // fails, the sums stay zero and all normals become +y.
    if (TrianglesValid()) {
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const auto a = static_cast<size_t>(triangles[i]);
            const auto b = static_cast<size_t>(triangles[i + 1]);
            const auto c = static_cast<size_t>(triangles[i + 2]);
            // Unnormalised: its length is twice the face's area, which weights the sum.
            const Vector3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // Right triangles with legs of 1 and of 2 add lengths 1 and 4, so the larger one pulls
            // four times as hard.
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (Vector3& n : normals) {
        const float length = glm::length(n);
        // The threshold avoids dividing by almost nothing; faces without area, or sums that cancel
        // out, also end as +y.
        n = length > 1e-20f ? n / length : Vector3(0.f, 1.f, 0.f);
    }
    ++_version;
}

void Mesh::CopyFrom(const Mesh& other) {
    if (&other == this) return;
    _vertices.ShareWith(other._vertices);
    _normals.ShareWith(other._normals);
    _tangents.ShareWith(other._tangents);
    _uv.ShareWith(other._uv);
    _uv2.ShareWith(other._uv2);
    _colors.ShareWith(other._colors);
    _triangles.ShareWith(other._triangles);
    // Must travel with the triangles, or TrianglesValid would judge them by the former list.
    _maxIndex = other._maxIndex;
    _bounds = other._bounds;
    // Raises this mesh's own counter instead of copying the other's, which could equal the number
    // a reader last saw here.
    ++_version;
}

void Mesh::Clear() {
    _vertices.Clear();
    _normals.Clear();
    _tangents.Clear();
    _uv.Clear();
    _uv2.Clear();
    _colors.Clear();
    _triangles.Clear();
    // A leftover index would make the emptied mesh count as invalid.
    _maxIndex = -1;
    _bounds = Bounds{};
    ++_version;
}
