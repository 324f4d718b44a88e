// Mesh streams, triangle checks and the bounds and normal recalculation.
#include "platform/Mesh.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"

namespace {

template <class T>
void Assign(std::vector<T>& target, std::span<const T> source) {
    target.assign(source.begin(), source.end());  // reuses capacity when the size is unchanged
}

}  // namespace

Mesh::Mesh(std::string name) : _name(std::move(name)) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    return std::make_shared<Mesh>(std::move(name));
}

// clang-format off
void Mesh::SetVertices(std::span<const Vector3> v) { Assign(_vertices, v); ++_version; }
void Mesh::SetVertices(std::vector<Vector3>&& v) { _vertices = std::move(v); ++_version; }
std::vector<Vector3>& Mesh::MutableVertices() { ++_version; return _vertices; }

void Mesh::SetNormals(std::span<const Vector3> v) { Assign(_normals, v); ++_version; }
void Mesh::SetNormals(std::vector<Vector3>&& v) { _normals = std::move(v); ++_version; }
std::vector<Vector3>& Mesh::MutableNormals() { ++_version; return _normals; }

void Mesh::SetTangents(std::span<const Vector4> v) { Assign(_tangents, v); ++_version; }
void Mesh::SetTangents(std::vector<Vector4>&& v) { _tangents = std::move(v); ++_version; }
std::vector<Vector4>& Mesh::MutableTangents() { ++_version; return _tangents; }

void Mesh::SetUV(std::span<const Vector2> v) { Assign(_uv, v); ++_version; }
void Mesh::SetUV(std::vector<Vector2>&& v) { _uv = std::move(v); ++_version; }
std::vector<Vector2>& Mesh::MutableUV() { ++_version; return _uv; }

void Mesh::SetUV2(std::span<const Vector2> v) { Assign(_uv2, v); ++_version; }
void Mesh::SetUV2(std::vector<Vector2>&& v) { _uv2 = std::move(v); ++_version; }
std::vector<Vector2>& Mesh::MutableUV2() { ++_version; return _uv2; }

void Mesh::SetColors(std::span<const Color> v) { Assign(_colors, v); ++_version; }
void Mesh::SetColors(std::vector<Color>&& v) { _colors = std::move(v); ++_version; }
std::vector<Color>& Mesh::MutableColors() { ++_version; return _colors; }
// clang-format on

namespace {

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
    Assign(_triangles, triangles);
    TrackMaxIndex();
    RecalculateBounds();
    return true;
}

bool Mesh::SetTriangles(std::vector<int>&& triangles) {
    if (!CheckTriangles(_name, triangles)) return false;
    _triangles = std::move(triangles);
    TrackMaxIndex();
    RecalculateBounds();
    return true;
}

void Mesh::TrackMaxIndex() {
    _maxIndex = _triangles.empty() ? -1 : *std::max_element(_triangles.begin(), _triangles.end());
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
    if (_vertices.empty()) {
        _bounds = Bounds{};
    } else {
        Vector3 lo(std::numeric_limits<float>::max());
        Vector3 hi(std::numeric_limits<float>::lowest());
        for (const Vector3& v : _vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        _bounds.Center = (lo + hi) * 0.5f;
        _bounds.Extents = (hi - lo) * 0.5f;
    }
    ++_version;
}

void Mesh::RecalculateNormals() {
    const size_t count = _vertices.size();
    _normals.assign(count, Vector3(0.f));
    if (TrianglesValid()) {
        for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
            const auto a = static_cast<size_t>(_triangles[i]);
            const auto b = static_cast<size_t>(_triangles[i + 1]);
            const auto c = static_cast<size_t>(_triangles[i + 2]);
            // Unnormalised: its length is twice the face's area, which weights the sum.
            const Vector3 face =
                glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            _normals[a] += face;
            _normals[b] += face;
            _normals[c] += face;
        }
    }
    for (Vector3& n : _normals) {
        const float length = glm::length(n);
        n = length > 1e-20f ? n / length : Vector3(0.f, 1.f, 0.f);
    }
    ++_version;
}

void Mesh::CopyFrom(const Mesh& other) {
    if (&other == this) return;
    _vertices = other._vertices;
    _normals = other._normals;
    _tangents = other._tangents;
    _uv = other._uv;
    _uv2 = other._uv2;
    _colors = other._colors;
    _triangles = other._triangles;
    _maxIndex = other._maxIndex;
    _bounds = other._bounds;
    ++_version;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    _uv.clear();
    _uv2.clear();
    _colors.clear();
    _triangles.clear();
    _maxIndex = -1;
    _bounds = Bounds{};
    ++_version;
}
