// WorkshopMeshes: triangle lists wound clockwise seen from outside (left-handed).
#include "content/WorkshopMeshes.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Texture.h"

namespace WorkshopMeshes {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Add appends to Vertices and Uv together, which keeps the two arrays the same length; the index
// it returns is what Triangle and Quad take as a corner.
struct Builder {
    std::vector<Vector3> Vertices;
    std::vector<Vector2> Uv;
    std::vector<int> Triangles;

    int Add(Vector3 p, Vector2 uv = Vector2(0.f)) {
        Vertices.push_back(p);
        Uv.push_back(uv);
        return static_cast<int>(Vertices.size()) - 1;
    }
    // One face whose front looks along `outward`; degenerate triangles are skipped.
    void Triangle(int a, int b, int c, Vector3 outward) {
        // With the left-handed winding used here, a triangle a, b, c faces along this cross
        // product, so a negative dot with `outward` is put right by swapping two corners. Callers
        // may pass corners in either order, but `outward` must not lie in the face's plane: a zero
        // dot keeps the order as given.
        const Vector3 face = glm::cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
        if (glm::length(face) < 1e-12f) return;
        if (glm::dot(face, outward) < 0.f) std::swap(b, c);
        Triangles.insert(Triangles.end(), {a, b, c});
    }
    // Splits along the diagonal a-c, so the corners must go round the outline. Where two
    // neighbouring corners coincide, as at a lathe's axis, Triangle drops the empty half and the
    // other still closes the surface.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        // The arrays are moved out, so a Builder makes one mesh and is then spent.
        auto mesh = Mesh::Create(name);
        mesh->SetVertices(std::move(Vertices));
        mesh->SetUV(std::move(Uv));
        mesh->SetTriangles(std::move(Triangles));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        return mesh;
    }
};

Vector3 Around(float radius, float y, float angle) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size, Vector3 center) {
    Builder b;
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Picks an axis that is not the normal. For n = (1, 0, 0), u is y and v = cross(n, u) is
        // z, so du and dv become half the height and half the depth.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 v = glm::cross(n, u);
        const Vector3 c = center + n * h;
        const Vector3 du = u * h, dv = v * h;
        const int i0 = b.Add(c - du - dv, {0, 0});
        const int i1 = b.Add(c + du - dv, {1, 0});
        const int i2 = b.Add(c + du + dv, {1, 1});
        const int i3 = b.Add(c - du + dv, {0, 1});
        b.Quad(i0, i1, i2, i3, n);
    }
    auto mesh = b.Build("Box");
    // Flat faces: each face's four vertices share its normal.
    std::vector<Vector3> flat;
    // The order has to match the loop above: vertices 0 to 3 belong to normals[0], 4 to 7 to
    // normals[1], 24 in all.
    for (const Vector3& n : normals) flat.insert(flat.end(), 4, n);
    mesh->SetNormals(std::move(flat));
    return mesh;
}

std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments, bool smooth) {
    Builder b;
    // One point or fewer than three segments cannot enclose anything, so the mesh comes back
    // without triangles.
    if (profile.size() < 2 || segments < 3) return b.Build("Lathe");
    auto addRing = [&](Vector2 p, float v) {
        const int first = static_cast<int>(b.Vertices.size());
        // One vertex more than there are segments: the last repeats the first one's position with
        // u = 1 instead of 0, so the texture does not run backwards across the final segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            b.Add(Around(p.x, p.y, u * kTwoPi), {u, v});
        }
        return first;
    };
    std::vector<int> rings;
    for (size_t i = 0; i < profile.size(); ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(profile.size() - 1);
        rings.push_back(addRing(profile[i], v));
        // A sharp inner point gets two rings, one for the band ending there and one for the band
        // starting there. A four-point cylinder has rings 0 to 5 and bands (0,1), (2,3), (4,5).
        if (!smooth && i > 0 && i + 1 < profile.size()) rings.push_back(addRing(profile[i], v));
    }
    // Bands: (0,1), then (2,3)... when sharp; (0,1), (1,2)... when smooth.
    const size_t step = smooth ? 1 : 2;
    for (size_t band = 0, p = 0; p + 1 < profile.size(); band += step, ++p) {
        const Vector2 a = profile[p], c = profile[p + 1];
        // The profile's step turned a quarter. On a cylinder the bottom step (radius, 0) gives (0,
        // -radius), down; the side (0, height) gives (height, 0), away from the axis; the top
        // gives (0, radius), up.
        const Vector2 normal2(c.y - a.y,
                              -(c.x - a.x));  // outward of a profile walked as documented
        const int r0 = rings[band], r1 = rings[band + 1];
        for (int s = 0; s < segments; ++s) {
            const float angle =
                (static_cast<float>(s) + 0.5f) / static_cast<float>(segments) * kTwoPi;
            const Vector3 outward(normal2.x * std::cos(angle), normal2.y,
                                  normal2.x * std::sin(angle));
            b.Quad(r0 + s, r0 + s + 1, r1 + s + 1, r1 + s, outward);
        }
    }
    return b.Build("Lathe");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    const Vector2 profile[] = {{0.f, 0.f}, {radius, 0.f}, {radius, height}, {0.f, height}};
    return Lathe(profile, segments, false);
}

std::shared_ptr<Mesh> Tube(Vector3 from, Vector3 to, float radius, int segments) {
    auto mesh = Cylinder(radius, 1.f, segments);
    const Vector3 axis = to - from;
    const float length = glm::length(axis);
    // Coincident ends give no direction to divide out, so the cylinder is returned as built, one
    // unit tall at the origin.
    if (length < 1e-6f) return mesh;
    const Vector3 y = axis / length;
    // The helper must not be parallel to y, or the cross product vanishes; near-vertical tubes
    // therefore use x. Taking z = cross(x, y) makes a rotation and not a mirror image, so the
    // triangles keep facing outwards.
    Vector3 x = glm::cross(std::fabs(y.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), y);
    x = glm::normalize(x);
    const Vector3 z = glm::cross(x, y);
    std::vector<Vector3> vertices = mesh->Vertices();
    for (Vector3& v : vertices) v = from + x * v.x + y * (v.y * length) + z * v.z;
    mesh->SetVertices(std::move(vertices));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> SandHeap(float radius, float height, int rings, int segments) {
    Builder b;
    b.Add(Vector3(0.f, height, 0.f), {0.5f, 0.5f});
    for (int r = 1; r <= rings; ++r) {
        // f is exactly 1 on the last ring, so the power is taken of 0 and the rim lands on y = 0.
        const float f = static_cast<float>(r) / static_cast<float>(rings);
        // A soft dome, steepest towards the rim.
        const float y = height * std::pow(1.f - f * f, 1.1f);
        for (int s = 0; s < segments; ++s) {
            const float angle = static_cast<float>(s) / static_cast<float>(segments) * kTwoPi;
            const Vector3 p = Around(radius * f, y, angle);
            b.Add(p, {0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius});
        }
    }
    // Index of a ring's first vertex; vertex 0 is the top. With 24 segments, ring 1 is 1 to 24 and
    // ring 12 is 265 to 288.
    auto ringStart = [&](int r) { return 1 + (r - 1) * segments; };
    for (int s = 0; s < segments; ++s) {
        const int a = ringStart(1) + s, c = ringStart(1) + (s + 1) % segments;
        b.Triangle(0, a, c, Vector3(0, 1, 0));
    }
    for (int r = 1; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int s1 = (s + 1) % segments;
            const int a = ringStart(r) + s, c = ringStart(r) + s1;
            const int d = ringStart(r + 1) + s, e = ringStart(r + 1) + s1;
            // The direction to the vertex from a point `radius` below the base's centre. It leans
            // out and up all over the dome, which is enough to choose the winding.
            const Vector3 outward = glm::normalize(b.Vertices[a] + Vector3(0.f, radius, 0.f));
            b.Quad(a, c, e, d, outward);
        }
    }
    return b.Build("SandHeap");
}

std::shared_ptr<Texture> RingTexture(int size, float inner, float outer) {
    // The loop below writes alpha alone, so transparent pixels stay white and blending at the
    // ring's edge does not darken it.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u, 255u);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Soft edges, one pixel wide.
            const float edge = 1.f / half;
            // Alpha is one half exactly at `inner` and `outer`. For size 128 with 0.9 and 0.97,
            // the band lies 57.6 to 62.1 pixels from the centre, about 4.5 wide.
            const float a = Mathf::Clamp01((d - inner) / edge + 0.5f) *
                            Mathf::Clamp01((outer - d) / edge + 0.5f);
            pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) *
                       4u +
                   3u] = static_cast<uint8_t>(a * 255.f);
        }
    }
    return Texture::Create("SandRing", size, size, std::move(pixels));
}

}  // namespace WorkshopMeshes
