// Meshes: vertex streams, a triangle list and bounds, shared between renderers and colliders
// through std::shared_ptr. Game code morphs some of them every frame, so the streams can be
// handed over by move or written in place without a copy.
//
// Streams: positions, normals, tangents (xyz + handedness w), two uv sets and vertex colours.
// A stream other than positions is either empty (absent) or as long as the positions; the
// backend ignores a stream of another length. Triangles are vertex indices, three per face,
// clockwise seen from the front (left-handed), so a face normal is cross(b - a, c - a).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"

class Mesh {
public:
    explicit Mesh(std::string name = {});
    static std::shared_ptr<Mesh> Create(std::string name = {});

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    int VertexCount() const { return static_cast<int>(_vertices.size()); }

    // --- streams: read, replace (copy from a span, or take a vector by move), write in place ---
    // Every setter and every Mutable* call raises Version(). Writes made later through a held
    // Mutable* reference are published with MarkChanged().
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    void SetVertices(std::span<const Vector3> vertices);
    void SetVertices(std::vector<Vector3>&& vertices);
    std::vector<Vector3>& MutableVertices();

    const std::vector<Vector3>& Normals() const { return _normals; }
    void SetNormals(std::span<const Vector3> normals);
    void SetNormals(std::vector<Vector3>&& normals);
    std::vector<Vector3>& MutableNormals();

    const std::vector<Vector4>& Tangents() const { return _tangents; }
    void SetTangents(std::span<const Vector4> tangents);
    void SetTangents(std::vector<Vector4>&& tangents);
    std::vector<Vector4>& MutableTangents();

    const std::vector<Vector2>& UV() const { return _uv; }
    void SetUV(std::span<const Vector2> uv);
    void SetUV(std::vector<Vector2>&& uv);
    std::vector<Vector2>& MutableUV();

    const std::vector<Vector2>& UV2() const { return _uv2; }
    void SetUV2(std::span<const Vector2> uv);
    void SetUV2(std::vector<Vector2>&& uv);
    std::vector<Vector2>& MutableUV2();

    const std::vector<Color>& Colors() const { return _colors; }
    void SetColors(std::span<const Color> colors);
    void SetColors(std::vector<Color>&& colors);
    std::vector<Color>& MutableColors();

    // Triangles: a length that is not a multiple of 3 or a negative index is logged and the
    // list is refused (the old one stays). Setting triangles recalculates the bounds.
    const std::vector<int>& Triangles() const { return _triangles; }
    bool SetTriangles(std::span<const int> triangles);
    bool SetTriangles(std::vector<int>&& triangles);
    int TriangleCount() const { return static_cast<int>(_triangles.size() / 3); }
    // False when some index reaches past the vertices (they were shrunk after the triangles
    // were set); ray casts, normal recalculation and the backend then skip the triangles.
    bool TrianglesValid() const { return _maxIndex < VertexCount(); }

    // Bounds in the mesh's own space. Not updated by vertex writes: call RecalculateBounds.
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds);
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised, area-weighted sum of the normals of the
    // faces that use it; a vertex used by no face gets +y.
    void RecalculateNormals();

    // Copies every stream, the triangles and the bounds of `other` (not the name or the
    // dynamic flag), reusing this mesh's storage.
    void CopyFrom(const Mesh& other);
    // Empties every stream and the triangles.
    void Clear();

    // A counter raised by every change; the backend re-uploads when it differs from the one it
    // uploaded. Code that wrote through a Mutable* reference after taking it calls MarkChanged.
    uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }
    // Marks the mesh as updated often (the backend keeps it in a streaming buffer).
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }

private:
    void TrackMaxIndex();

    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Vector2> _uv;
    std::vector<Vector2> _uv2;
    std::vector<Color> _colors;
    std::vector<int> _triangles;
    int _maxIndex = -1;
    Bounds _bounds;
    uint64_t _version = 1;
    bool _dynamic = false;
};
