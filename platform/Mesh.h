// Meshes: vertex streams, a triangle list and bounds, shared between renderers and colliders
// through std::shared_ptr. Game code morphs some of them every frame, so the streams can be
// handed over by move or written in place without a copy. A copy of a mesh shares the streams
// of the original until one of them is written (each stream is copied on its first write), so
// the many copies of a template's part keep one set of the streams they never change.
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

    int VertexCount() const { return static_cast<int>(_vertices.Read().size()); }

    // --- streams: read, replace (copy from a span, or take a vector by move), write in place ---
    // Every setter and every Mutable* call raises Version(). Writes made later through a held
    // Mutable* reference are published with MarkChanged(); such a reference is good until the
    // mesh is next copied from (a copy shares the streams).
    const std::vector<Vector3>& Vertices() const { return _vertices.Read(); }
    void SetVertices(std::span<const Vector3> vertices);
    void SetVertices(std::vector<Vector3>&& vertices);
    std::vector<Vector3>& MutableVertices();
    // Takes `vertices` as the stream and hands back the old one for reuse as a work buffer, or
    // an empty vector while another mesh shares it (nothing is copied either way).
    void SwapVertices(std::vector<Vector3>& vertices);

    const std::vector<Vector3>& Normals() const { return _normals.Read(); }
    void SetNormals(std::span<const Vector3> normals);
    void SetNormals(std::vector<Vector3>&& normals);
    std::vector<Vector3>& MutableNormals();
    void SwapNormals(std::vector<Vector3>& normals);  // as SwapVertices

    const std::vector<Vector4>& Tangents() const { return _tangents.Read(); }
    void SetTangents(std::span<const Vector4> tangents);
    void SetTangents(std::vector<Vector4>&& tangents);
    std::vector<Vector4>& MutableTangents();

    const std::vector<Vector2>& UV() const { return _uv.Read(); }
    void SetUV(std::span<const Vector2> uv);
    void SetUV(std::vector<Vector2>&& uv);
    std::vector<Vector2>& MutableUV();

    const std::vector<Vector2>& UV2() const { return _uv2.Read(); }
    void SetUV2(std::span<const Vector2> uv);
    void SetUV2(std::vector<Vector2>&& uv);
    std::vector<Vector2>& MutableUV2();

    const std::vector<Color>& Colors() const { return _colors.Read(); }
    void SetColors(std::span<const Color> colors);
    void SetColors(std::vector<Color>&& colors);
    std::vector<Color>& MutableColors();

    // Triangles: a length that is not a multiple of 3 or a negative index is logged and the
    // list is refused (the old one stays). Setting triangles recalculates the bounds.
    const std::vector<int>& Triangles() const { return _triangles.Read(); }
    bool SetTriangles(std::span<const int> triangles);
    bool SetTriangles(std::vector<int>&& triangles);
    int TriangleCount() const { return static_cast<int>(_triangles.Read().size() / 3); }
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

    // Takes every stream, the triangles and the bounds of `other` (not the name or the dynamic
    // flag). The two share the storage until either writes a stream.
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
    // One stream's storage, shared with the meshes copied from (or to) this one until written.
    template <class T>
    class Stream {
    public:
        const std::vector<T>& Read() const { return _data ? *_data : Empty(); }
        // The stream to write in place: this mesh's own (copied first when shared).
        std::vector<T>& Write() {
            if (!_data) {
                _data = std::make_shared<std::vector<T>>();
            } else if (_data.use_count() > 1) {
                _data = std::make_shared<std::vector<T>>(*_data);
            }
            return *_data;
        }
        // Replaces the contents; shared storage is left to the others, not copied.
        void Assign(std::span<const T> values) {
            if (_data && _data.use_count() == 1) {
                _data->assign(values.begin(), values.end());  // reuses the capacity
            } else {
                _data = std::make_shared<std::vector<T>>(values.begin(), values.end());
            }
        }
        void Take(std::vector<T>&& values) {
            if (_data && _data.use_count() == 1) {
                *_data = std::move(values);
            } else {
                _data = std::make_shared<std::vector<T>>(std::move(values));
            }
        }
        void ShareWith(const Stream& other) { _data = other._data; }
        void Swap(std::vector<T>& values) {
            if (_data && _data.use_count() == 1) {
                _data->swap(values);
            } else {
                _data = std::make_shared<std::vector<T>>(std::move(values));
                values.clear();
            }
        }
        void Clear() {
            if (_data && _data.use_count() == 1) {
                _data->clear();
            } else {
                _data.reset();
            }
        }

    private:
        static const std::vector<T>& Empty() {
            static const std::vector<T> empty;
            return empty;
        }
        std::shared_ptr<std::vector<T>> _data;
    };

    void TrackMaxIndex();

    std::string _name;
    Stream<Vector3> _vertices;
    Stream<Vector3> _normals;
    Stream<Vector4> _tangents;
    Stream<Vector2> _uv;
    Stream<Vector2> _uv2;
    Stream<Color> _colors;
    Stream<int> _triangles;
    int _maxIndex = -1;
    Bounds _bounds;
    uint64_t _version = 1;
    bool _dynamic = false;
};
