// Glass part meshes and stands built in code.
//
// Sections: [Profiles] 2D outlines and their resampling · [Grids] the shared topology of
// lathe and tube meshes, normals and tangents · [Parts] bodies, lathe parts, tubes and their
// three shapes · [Catalogue] every part model · [Stands] · [Templates]
//
// Every part is a grid of rings (rows) × columns around, with a duplicated seam column for the
// texture; rings of radius 0 are poles. Duplicated vertices (the seam, the poles) always get
// exactly the same position in every shape, because each position is a function of the ring and
// of the column's angle taken modulo a full turn, so a pivot made of such duplicates is one point.
#include "content/GlassModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "content/GlassMaterials.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "production/MeshMorphing.h"
#include "production/MeshUnion.h"

namespace {

// Generates the glass parts and display stands as meshes from short lists of numbers, and
// registers a template for each. A part starts as a profile curve or a swept path, becomes rings
// of vertices, and is written out in three shapes (uneven, gather, smooth) that share one grid and
// one triangle list, so they can be morphed into each other. Vertex colours mark the points where
// parts join. Stands take a simpler route: loose triangles with hard edges, gathered in MeshData.
// Both kinds are built on first request and then served from a cache, and the templates registered
// by RegisterAll draw on those caches when a copy is made.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;

// The pivot colours, exact.
constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
constexpr Color kGreen{0.f, 1.f, 0.f, 1.f};
constexpr Color kBlue{0.f, 0.f, 1.f, 1.f};
constexpr Color kYellow{1.f, 1.f, 0.f, 1.f};
constexpr Color kMagenta{1.f, 0.f, 1.f, 1.f};

// Resolution: bodies 45 × 40 = 1,800 vertices, lathe parts 37 × 32 = 1,184, tubes 25 × 52.
constexpr int kBodySegments = 44;
constexpr int kBodyRings = 40;
constexpr int kPartSegments = 36;
constexpr int kPartRings = 32;
constexpr int kTubeSegments = 24;
// Rings along the side only. TubeShapes adds two rows for each flat cap, which makes the 52 rows
// counted above.
constexpr int kTubeRings = 48;

// How uneven a blown, unrolled surface is (fraction of the radius), and how small a gather is.
constexpr float kBodyRoughness = 0.025f;
constexpr float kPartRoughness = 0.04f;
// A factor on length, not on volume: a body's gather holds 0.35 cubed, about 4.3 percent, of the
// body's volume. Tubes use the same factor to shrink toward their joint.
constexpr float kGatherSize = 0.35f;

// [Profiles] -------------------------------------------------------------------------------

// A point of a lathe profile: radius and height; S is its arc-length fraction from the start.
struct Ring {
    float R = 0.f;
    float Y = 0.f;
    // Serves both as the texture's v and as the phase along the part in Wobble, so a ring that is
    // moved needs a matching S.
    float S = 0.f;
};

// A centripetal Catmull-Rom curve through the control points (x = radius, y = height),
// sampled densely; the ends are the first and last control points exactly.
std::vector<Vector2> DenseCurve(const std::vector<Vector2>& control, int perSegment = 32) {
    std::vector<Vector2> out;
    const size_t n = control.size();
    // One point or none spans no segment, so the input comes back unchanged.
    if (n < 2) return control;
    // The spline needs a neighbour beyond each end, so one is made by mirroring the second point
    // through the first. For a profile starting (0, 0), (0.012, 0.0005) the extra point is
    // (-0.012, -0.0005). It shapes the end segment but is not part of the output.
    auto point = [&](long i) {
        if (i < 0) return 2.f * control[0] - control[1];
        if (i >= static_cast<long>(n)) return 2.f * control[n - 1] - control[n - 2];
        return control[static_cast<size_t>(i)];
    };
    // Knots advance by the square root of the distance between points, which is what makes the
    // spline centripetal: points 0.01 apart are 0.1 apart in t. The floor keeps two coincident
    // points from giving a zero interval, which the divisions below could not take.
    auto knot = [](float t, Vector2 a, Vector2 b) {
        return t + std::max(std::sqrt(glm::length(b - a)), 1e-6f);
    };
    for (size_t seg = 0; seg + 1 < n; ++seg) {
        const Vector2 p0 = point(static_cast<long>(seg) - 1), p1 = point(static_cast<long>(seg));
        const Vector2 p2 = point(static_cast<long>(seg) + 1),
                      p3 = point(static_cast<long>(seg) + 2);
        const float t0 = 0.f, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
        // The segment's end is left out because the next segment emits it as its own k = 0; the
        // last control point is added after the loop. Eleven control points thus give 10 × 32 + 1
        // = 321 samples without repeats at the joins.
        for (int k = 0; k < perSegment; ++k) {
            const float t = t1 + (t2 - t1) * static_cast<float>(k) / static_cast<float>(perSegment);
            const Vector2 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
            const Vector2 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
            const Vector2 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
            const Vector2 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
            const Vector2 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
            Vector2 c = (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
            // Takes the control point itself instead of the computed value, so rounding can't
            // shift it. This matters at the axis: LatheGrid recognises a pole by a radius of
            // exactly 0.
            if (k == 0) c = p1;
            // Near the axis the spline can swing to a negative radius, which would turn the
            // surface inside out there.
            c.x = std::max(c.x, 0.f);
            out.push_back(c);
        }
    }
    out.push_back(control.back());
    // The spline must not rise above the top or dip below the bottom of its control points
    // (a bump over a flat top would lift the top pole off the highest point).
    float lo = control.front().y, hi = control.front().y;
    for (const Vector2& p : control) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    for (Vector2& p : out) p.y = std::clamp(p.y, lo, hi);
    return out;
}

// Running length of the polyline: entry i is the distance from the start to point i, so the first
// entry is 0 and the last is the total. The values don't decrease, which the binary search in
// AtArc relies on.
std::vector<float> ArcLengths(const std::vector<Vector2>& curve) {
    std::vector<float> arc(curve.size(), 0.f);
    for (size_t i = 1; i < curve.size(); ++i)
        arc[i] = arc[i - 1] + glm::length(curve[i] - curve[i - 1]);
    return arc;
}

// The curve's point at arc length `a`.
Vector2 AtArc(const std::vector<Vector2>& curve, const std::vector<float>& arc, float a) {
    if (a <= 0.f) return curve.front();
    if (a >= arc.back()) return curve.back();
    // Here `a` lies strictly between 0 and the total, so the first entry greater than it has an
    // index from 1 to the last, and hi - 1 is valid too.
    const size_t hi =
        static_cast<size_t>(std::upper_bound(arc.begin(), arc.end(), a) - arc.begin());
    const size_t lo = hi - 1;
    const float span = arc[hi] - arc[lo];
    const float t = span > 0.f ? (a - arc[lo]) / span : 0.f;
    return glm::mix(curve[lo], curve[hi], t);
}

// `count` rings evenly spaced along the curve; the first and last are its ends exactly.
std::vector<Ring> Resample(const std::vector<Vector2>& curve, int count) {
    const std::vector<float> arc = ArcLengths(curve);
    const float total = arc.back();
    std::vector<Ring> rings(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Needs a count of at least 2. With 40 rings, ring 13 sits at 13 / 39, a third of the way
        // along the curve.
        const float s = static_cast<float>(k) / static_cast<float>(count - 1);
        // The ends bypass the arc-length lookup, so both poles keep the exact coordinates of the
        // profile.
        Vector2 p =
            k == 0 ? curve.front() : (k == count - 1 ? curve.back() : AtArc(curve, arc, s * total));
        rings[static_cast<size_t>(k)] = Ring{p.x, p.y, s};
    }
    return rings;
}

// Moves the ring nearest the curve's first crossing of height `y` onto that crossing, so a
// side pivot lies exactly at that height; returns its index. The poles are never moved.
int PlaceRingAtHeight(std::vector<Ring>& rings, const std::vector<Vector2>& curve, float y,
                      const std::vector<int>& taken) {
    const std::vector<float> arc = ArcLengths(curve);
    // Used when the curve doesn't cross `y` at all: the ring then takes its radius and its place
    // from the point halfway along the curve.
    float crossing = arc.back() * 0.5f;
    Vector2 at = AtArc(curve, arc, crossing);
    for (size_t i = 1; i < curve.size(); ++i) {
        // The product is zero or negative when `y` lies between the two samples or on one of them.
        // Level steps are skipped because the division by their height difference would fail.
        // Between heights 0.048 and 0.050, a `y` of 0.049 gives t = 0.5.
        if ((curve[i - 1].y - y) * (curve[i].y - y) <= 0.f && curve[i].y != curve[i - 1].y) {
            const float t = (y - curve[i - 1].y) / (curve[i].y - curve[i - 1].y);
            crossing = arc[i - 1] + t * (arc[i] - arc[i - 1]);
            at = glm::mix(curve[i - 1], curve[i], t);
            break;
        }
    }
    const float s = crossing / arc.back();
    const int last = static_cast<int>(rings.size()) - 1;
    // Picks the ring whose even spacing is nearest: with 40 rings and s = 0.6, 0.6 × 39 = 23.4
    // gives ring 23. The clamp keeps both poles out of reach. The loop then steps past rings
    // listed in `taken`, so one pivot doesn't overwrite another that was placed earlier; it stops
    // at the last ring before the top pole.
    int best = std::clamp(static_cast<int>(std::lround(s * static_cast<float>(last))), 1, last - 1);
    while (std::find(taken.begin(), taken.end(), best) != taken.end() && best < last - 1) ++best;
    // S is replaced along with the position, so the texture and the unevenness follow the ring to
    // its new place.
    rings[static_cast<size_t>(best)] = Ring{at.x, y, s};
    return best;
}

// A smooth unevenness of a blown surface, periodic around (whole frequencies in `angle`).
float Wobble(float angle, float s) {
    // The angle's factors 3, 5 and 2 are whole numbers, so a full turn returns the same value and
    // the surface closes. The three amplitudes add up to 1.1, so a roughness of 0.04 changes a
    // radius by at most 4.4 percent.
    return 0.5f * std::sin(3.f * angle + 14.5f * s + 0.7f) +
           0.35f * std::sin(5.f * angle - 19.5f * s + 1.9f) +
           0.25f * std::sin(2.f * angle + 35.8f * s + 4.1f);
}

// [Grids] ----------------------------------------------------------------------------------

// Rows × (segments + 1) vertices; the last column repeats the first (the texture seam).
struct Grid {
    int Rows = 0;
    int Segments = 0;
    std::vector<bool> Pole;  // rows of radius 0
    std::vector<float> V;    // texture v of each row
    // One per vertex: white, except where a pivot colour marks a joint.
    std::vector<Color> Colors;

    int Cols() const { return Segments + 1; }
    // Row-major order, shared by positions, colours, texture coordinates and triangles. On a body
    // with 45 columns, row 2, column 3 is vertex 93.
    int Index(int row, int col) const { return row * Cols() + col; }
    int Count() const { return Rows * Cols(); }
    // The vertex whose normal a duplicate shares: the seam and the poles are one vertex.
    int Weld(int row, int col) const {
        // On a pole row the columns are copies of one point, so column 0 stands for them all; on
        // other rows only the seam column maps back to column 0.
        if (Pole[static_cast<size_t>(row)]) return Index(row, 0);
        return Index(row, col == Segments ? 0 : col);
    }
};

// The column's angle, taken modulo a full turn so the seam column repeats column 0 exactly.
float ColumnAngle(const Grid& grid, int col) {
    // For the seam column the remainder is 0, so its angle is 0 and not a full turn. The sine of a
    // float full turn is not exactly 0, and the two edges of the seam would then differ by a
    // rounding error.
    return kTwoPi * static_cast<float>(col % grid.Segments) / static_cast<float>(grid.Segments);
}

// The triangles of a grid, skipping those without area in `shape`, wound so that the surface's
// front faces outward (the engine's front: cross(b - a, c - a)).
std::vector<int> GridTriangles(const Grid& grid, const std::vector<Vector3>& shape) {
    std::vector<int> triangles;
    auto add = [&](int a, int b, int c) {
        const Vector3 n = glm::cross(shape[b] - shape[a], shape[c] - shape[a]);
        // The squared length is four times the squared area. Cells that touch a pole lose one of
        // their two triangles here, since two of its corners coincide; so do cells between two
        // rows at the same place, as at a tube's cap rim.
        if (glm::dot(n, n) < 1e-22f) return;
        triangles.insert(triangles.end(), {a, b, c});
    };
    for (int row = 0; row + 1 < grid.Rows; ++row) {
        for (int col = 0; col < grid.Segments; ++col) {
            const int a = grid.Index(row, col), b = grid.Index(row, col + 1);
            const int c = grid.Index(row + 1, col), d = grid.Index(row + 1, col + 1);
            // Both triangles run the same way round the cell, so they face the same side. Which
            // side that is depends on the direction of the rows and is settled by the volume test
            // below.
            add(a, c, b);
            add(b, c, d);
        }
    }
    // A closed surface wound outward has a positive signed volume; otherwise turn every face.
    double volume = 0.0;
    // The sum is six times the enclosed signed volume, of which only the sign is used. A single
    // sign can decide for the whole mesh because the cells are wound alike.
    for (size_t t = 0; t < triangles.size(); t += 3) {
        volume += glm::dot(shape[triangles[t]],
                           glm::cross(shape[triangles[t + 1]], shape[triangles[t + 2]]));
    }
    if (volume < 0.0) {
        for (size_t t = 0; t < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    }
    return triangles;
}

// Area-weighted smooth normals, shared across the seam and at the poles.
std::vector<Vector3> GridNormals(const Grid& grid, const std::vector<Vector3>& shape,
                                 const std::vector<int>& triangles) {
    std::vector<Vector3> sum(shape.size(), Vector3(0.f));
    std::vector<int> weld(shape.size());
    for (int row = 0; row < grid.Rows; ++row) {
        for (int col = 0; col < grid.Cols(); ++col)
            weld[grid.Index(row, col)] = grid.Weld(row, col);
    }
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The cross product's length is twice the triangle's area, so adding it without
        // normalising gives larger triangles more weight.
        const Vector3 n = glm::cross(shape[b] - shape[a], shape[c] - shape[a]);
        // The sums collect at the welded index, so triangles on both sides of the seam, or all
        // round a pole, feed one shared normal. Without it the seam would show as a crease.
        sum[weld[a]] += n;
        sum[weld[b]] += n;
        sum[weld[c]] += n;
    }
    std::vector<Vector3> normals(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        const Vector3 s = sum[weld[i]];
        const float len = glm::length(s);
        // A vertex whose sum is zero gets an upward normal, which avoids a division by zero.
        normals[i] = len > 0.f ? s / len : Vector3(0.f, 1.f, 0.f);
    }
    return normals;
}

// Tangents along the columns (the texture's u), square to the normal.
std::vector<Vector4> GridTangents(const Grid& grid, const std::vector<Vector3>& shape,
                                  const std::vector<Vector3>& normals) {
    std::vector<Vector4> tangents(shape.size());
    for (int row = 0; row < grid.Rows; ++row) {
        for (int col = 0; col < grid.Cols(); ++col) {
            const int i = grid.Index(row, col);
            // The wrap steps over the duplicate: column 0 looks back to Segments - 1, and the seam
            // column looks ahead to 1. The immediate neighbour would be the same point, and the
            // two seam columns would get different tangents.
            const int prev = grid.Index(row, col == 0 ? grid.Segments - 1 : col - 1);
            const int next = grid.Index(row, col == grid.Segments ? 1 : col + 1);
            const Vector3 n = normals[i];
            Vector3 t = shape[next] - shape[prev];
            // Removes the part that runs along the normal and leaves a direction lying in the
            // surface.
            t -= n * glm::dot(n, t);
            // On a pole row the neighbours coincide, so there is no direction to measure. The
            // direction a circle would have at this column's angle is used instead. If that runs
            // along the normal, two more candidates follow; the last one covers a normal along z,
            // for which the cross product is zero as well.
            if (glm::dot(t, t) < 1e-20f) {
                const float a = ColumnAngle(grid, col);
                t = Vector3(-std::sin(a), 0.f, std::cos(a));
                t -= n * glm::dot(n, t);
                if (glm::dot(t, t) < 1e-20f) t = glm::cross(n, Vector3(0.f, 0.f, 1.f));
                if (glm::dot(t, t) < 1e-20f) t = Vector3(1.f, 0.f, 0.f);
            }
            tangents[i] = Vector4(glm::normalize(t), 1.f);
        }
    }
    return tangents;
}

std::shared_ptr<Mesh> GridMesh(const std::string& name, const Grid& grid,
                               const std::vector<Vector3>& shape,
                               const std::vector<int>& triangles) {
    auto mesh = Mesh::Create(name);
    std::vector<Vector2> uv(shape.size());
    for (int row = 0; row < grid.Rows; ++row) {
        for (int col = 0; col < grid.Cols(); ++col) {
            // Column 0 gets u = 0 and the seam column u = 1 at the same position. This is why the
            // column is duplicated: with one shared vertex the last cell would run the texture
            // backwards to 0.
            uv[grid.Index(row, col)] =
                Vector2(static_cast<float>(col) / static_cast<float>(grid.Segments),
                        grid.V[static_cast<size_t>(row)]);
        }
    }
    // The tangents read the normals, so they are computed before the normals are moved into the
    // mesh. Reversing those two calls would hand GridTangents an emptied vector.
    std::vector<Vector3> normals = GridNormals(grid, shape, triangles);
    mesh->SetVertices(std::vector<Vector3>(shape));
    mesh->SetTangents(GridTangents(grid, shape, normals));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetColors(std::vector<Color>(grid.Colors));
    mesh->SetTriangles(std::vector<int>(triangles));
    return mesh;
}

// [Parts] ----------------------------------------------------------------------------------

// The three shapes of a part over one grid.
struct PartShapes {
    // Topology is filled in first, since the three arrays below take their length and order from
    // its Index. Entry i is the same vertex in each of them.
    Grid Topology;
    std::vector<Vector3> Rolled;  // the ideal, smooth
    std::vector<Vector3> Base;    // the ideal, uneven
    std::vector<Vector3> Gather;  // the unblown gather
};

std::shared_ptr<GlassModels::PartMeshes> MakeMeshes(const std::string& name,
                                                    const PartShapes& shapes) {
    // The triangles are chosen once, from the smooth shape, and reused for all three meshes.
    // Deriving them per shape could drop different triangles as too small, and the meshes would no
    // longer match. Normals and tangents, in contrast, are worked out for each shape in GridMesh.
    const std::vector<int> triangles = GridTriangles(shapes.Topology, shapes.Rolled);
    auto meshes = std::make_shared<GlassModels::PartMeshes>();
    meshes->Base = GridMesh(name + " base", shapes.Topology, shapes.Base, triangles);
    meshes->Gather = GridMesh(name + " gather", shapes.Topology, shapes.Gather, triangles);
    meshes->Rolled = GridMesh(name + " rolled", shapes.Topology, shapes.Rolled, triangles);
    return meshes;
}

Grid LatheGrid(const std::vector<Ring>& rings, int segments) {
    Grid grid;
    grid.Rows = static_cast<int>(rings.size());
    grid.Segments = segments;
    for (const Ring& ring : rings) {
        // An exact comparison, which holds because the ends of the curve are copied from profiles
        // that start and end at radius 0.
        grid.Pole.push_back(ring.R == 0.f);
        grid.V.push_back(ring.S);
    }
    grid.Colors.assign(static_cast<size_t>(grid.Count()), Colors::White);
    return grid;
}

// Used on pole rows, where every column is a copy of the joint and has to carry its colour.
void PaintRow(Grid& grid, int row, Color color) {
    for (int col = 0; col < grid.Cols(); ++col) grid.Colors[grid.Index(row, col)] = color;
}

void PaintSeam(Grid& grid, int row, int col, Color color) {
    grid.Colors[grid.Index(row, col)] = color;
    // Column 0 and the seam column are one point, so both are painted. A pivot on another column
    // is a single vertex.
    if (col == 0) grid.Colors[grid.Index(row, grid.Segments)] = color;
}

// Optional reshaping of a lathe part's ideal shape (the pouring lip's beak).
using Reshape = std::function<Vector3(Vector3 p, float angle, const Ring& ring)>;

// Ideal and uneven shapes of a surface of revolution about +y.
void LatheShapes(PartShapes& out, const std::vector<Ring>& rings, float roughness,
                 const Reshape& reshape) {
    // Topology must already be set, since it gives the sizes, the angles and the order of the
    // vertices written here.
    const Grid& grid = out.Topology;
    out.Rolled.resize(static_cast<size_t>(grid.Count()));
    out.Base.resize(out.Rolled.size());
    for (int row = 0; row < grid.Rows; ++row) {
        const Ring& ring = rings[static_cast<size_t>(row)];
        for (int col = 0; col < grid.Cols(); ++col) {
            const float a = ColumnAngle(grid, col);
            Vector3 p(ring.R * std::cos(a), ring.Y, ring.R * std::sin(a));
            // Applied before the smooth position is stored, so the uneven shape below starts from
            // the reshaped point too.
            if (reshape) p = reshape(p, a, ring);
            const int i = grid.Index(row, col);
            out.Rolled[i] = p;
            // Uneven: the distance from the axis swells and shrinks a little; a pole stays put.
            const float w = Wobble(a, ring.S);
            // With a roughness of 0.025 and w = 1 the factor is 1.025, and a radius of 0.04
            // becomes 0.041.
            const float radial = 1.f + roughness * w;
            // The lift grows with the distance from the axis, so a pole gets none and the joint
            // there stays in place. The shifted arguments keep the lift from rising and falling in
            // step with the radius.
            const float lift = roughness * 0.3f * std::sqrt(p.x * p.x + p.z * p.z) *
                               Wobble(a + 1.3f, ring.S + 0.37f);
            out.Base[i] = Vector3(p.x * radial, p.y + lift, p.z * radial);
        }
    }
}

struct LatheBody {
    std::vector<Vector2> Profile;  // from the bottom pole (0, 0) to the top pole (0, H)
    // Heights of the three side pivots, in the profile's own units. They should lie between the
    // bottom and the top, where the curve has a crossing to find.
    float BlueY, YellowY, MagentaY;
};

// A body: bottom pole at the origin (green), top pole red, blue and yellow on the +x seam,
// magenta on the -x column. Its gather is a small round blob standing on the origin.
PartShapes BodyShapes(const LatheBody& body) {
    const std::vector<Vector2> curve = DenseCurve(body.Profile);
    std::vector<Ring> rings = Resample(curve, kBodyRings);
    std::vector<int> taken;
    // The side rings are moved before the grid is made, because LatheGrid copies their S values
    // and the shapes copy their positions. Each ring index goes into `taken` before the next
    // search, so the three pivots stay on separate rows unless the search has run up to the last
    // free ring.
    const int blue = PlaceRingAtHeight(rings, curve, body.BlueY, taken);
    taken.push_back(blue);
    const int yellow = PlaceRingAtHeight(rings, curve, body.YellowY, taken);
    taken.push_back(yellow);
    const int magenta = PlaceRingAtHeight(rings, curve, body.MagentaY, taken);

    PartShapes out;
    out.Topology = LatheGrid(rings, kBodySegments);
    Grid& grid = out.Topology;
    PaintRow(grid, 0, kGreen);
    PaintRow(grid, grid.Rows - 1, kRed);
    PaintSeam(grid, blue, 0, kBlue);
    PaintSeam(grid, yellow, 0, kYellow);
    // Half of 44 segments is column 22, at exactly half a turn, which is the -x side. An odd
    // segment count would have no column there.
    PaintSeam(grid, magenta, grid.Segments / 2, kMagenta);
    LatheShapes(out, rings, kBodyRoughness, nullptr);

    // The blob holds the glass of the body shrunk by kGatherSize in each direction: a slender
    // flute starts from a small blob, not from one wider than the glass it becomes.
    float volume = 0.f;
    // Adds up thin cylinders between neighbouring rings, each with the mean of the two radii and
    // their height difference as its height.
    for (size_t j = 1; j < rings.size(); ++j) {
        const float r = 0.5f * (rings[j].R + rings[j - 1].R);
        volume += kPi * r * r * (rings[j].Y - rings[j - 1].Y);
    }
    // Solves 4/3 · pi · r³ = 0.35³ · volume for r. A body of volume 0.0001 gets a blob of about
    // 0.0000043, with a radius near 0.0101.
    const float radius = std::cbrt(0.75f * kGatherSize * kGatherSize * kGatherSize * volume / kPi);
    out.Gather.resize(out.Rolled.size());
    for (int row = 0; row < grid.Rows; ++row) {
        const Ring& ring = rings[static_cast<size_t>(row)];
        // S runs from 0 to 1, so the angle sweeps from the bottom of the sphere to its top. At S =
        // 0.5 the ring is at the equator, with both its radius and its height equal to the blob's
        // radius.
        const float polar = kPi * ring.S;
        // The sine of a float pi is not exactly 0, so the pole rows are set to 0 by hand.
        // Otherwise the copies of the top pivot would spread into a tiny circle.
        const float r = grid.Pole[static_cast<size_t>(row)] ? 0.f : radius * std::sin(polar);
        const float y = radius * (1.f - std::cos(polar));
        for (int col = 0; col < grid.Cols(); ++col) {
            const float a = ColumnAngle(grid, col);
            out.Gather[grid.Index(row, col)] =
                Vector3(r * std::cos(a), row == 0 ? 0.f : y, r * std::sin(a));
        }
    }
    return out;
}

// A further part turned about +y with its joint (the first pole) at the origin, in `joint`'s
// colour. Its gather is the part shrunk toward the joint, more across than along, so blowing
// past the ideal swells it.
PartShapes LathePartShapes(const std::vector<Vector2>& profile, Color joint,
                           const Reshape& reshape = nullptr) {
    const std::vector<Ring> rings = Resample(DenseCurve(profile), kPartRings);
    PartShapes out;
    out.Topology = LatheGrid(rings, kPartSegments);
    // Row 0 is the pole at the origin, so the joint is a single point although it has 37 vertices.
    PaintRow(out.Topology, 0, joint);
    LatheShapes(out, rings, kPartRoughness, reshape);
    out.Gather.resize(out.Rolled.size());
    for (size_t i = 0; i < out.Rolled.size(); ++i) {
        const Vector3 p = out.Rolled[i];
        // Scaling about the origin leaves the joint where it is. A point at (0.01, 0.02, 0) moves
        // to (0.0032, 0.008, 0). The start is the reshaped smooth shape, so a beak is present in
        // the gather as well, only smaller.
        out.Gather[i] = Vector3(p.x * 0.32f, p.y * 0.4f, p.z * 0.32f);
    }
    return out;
}

// A planar cubic Bézier in the x-y plane.
struct Bezier {
    Vector3 P0, P1, P2, P3;
    Vector3 At(float t) const {
        const float u = 1.f - t;
        return u * u * u * P0 + 3.f * u * u * t * P1 + 3.f * u * t * t * P2 + t * t * t * P3;
    }
    // The normalised derivative of the curve. At the ends it reduces to the directions P1 - P0 and
    // P3 - P2, so neither pair may coincide: there would be nothing to normalise.
    Vector3 Tangent(float t) const {
        const float u = 1.f - t;
        return glm::normalize(3.f * u * u * (P1 - P0) + 6.f * u * t * (P2 - P1) +
                              3.f * t * t * (P3 - P2));
    }
};

// The catalogue fills this by position, so the order of the fields matters.
struct SweptTube {
    Bezier Path;  // starts at the joint, the origin
    float StartRadius, EndRadius;
    Color StartColor;
    // Left empty, the far cap stays white and the tube has one joint, as the spout does.
    std::optional<Color> EndColor;  // a handle's lower end
    float EndFlare = 0.f;           // extra radius at the open end (a spout's lip)
};

// A swept tube with flat caps; each cap's centre (a pole) sits exactly on the path's end, so a
// coloured cap centre is the joint. Its gather is the tube shrunk toward the joint.
PartShapes TubeShapes(const SweptTube& tube) {
    // Arc length along the path, to space the rings evenly.
    constexpr int kSamples = 512;
    // Cumulative length at 513 evenly spaced curve parameters. Equal steps of a Bézier's parameter
    // are not equal distances, so rings placed by parameter would bunch up where the curve moves
    // slowly.
    std::vector<float> arc(kSamples + 1, 0.f);
    for (int k = 1; k <= kSamples; ++k) {
        arc[k] = arc[k - 1] + glm::length(tube.Path.At(static_cast<float>(k) / kSamples) -
                                          tube.Path.At(static_cast<float>(k - 1) / kSamples));
    }
    const float length = arc.back();
    // Turns a distance along the path into a curve parameter by searching the table and
    // interpolating between two entries. A distance midway between entries 100 and 101 gives 100.5
    // / 512, about 0.196. The cap on `hi` covers a distance that rounding has pushed past the last
    // entry.
    auto paramAt = [&](float s) {
        const size_t hi = std::min<size_t>(
            static_cast<size_t>(std::lower_bound(arc.begin(), arc.end(), s) - arc.begin()),
            kSamples);
        if (hi == 0) return 0.f;
        const float t = (s - arc[hi - 1]) / std::max(arc[hi] - arc[hi - 1], 1e-9f);
        return (static_cast<float>(hi - 1) + t) / kSamples;
    };

    // Rows: start pole, start cap rim, the side rings, end cap rim, end pole.
    struct Row {
        float S;       // 0..1 along the path
        float Radius;  // 0 at the poles
        bool Side;
    };
    std::vector<Row> rows;
    auto radiusAt = [&](float s) {
        // Nothing up to 85 percent of the length, then a straight rise to the full flare at the
        // end: at s = 0.925 half of it is added.
        const float flare = tube.EndFlare * std::max(0.f, (s - 0.85f) / 0.15f);
        return glm::mix(tube.StartRadius, tube.EndRadius, s) + flare;
    };
    rows.push_back({0.f, 0.f, false});
    // This rim row and the first side ring lie at the same place. The cells between them have no
    // area and are dropped, and the two rows are not welded, so cap and side keep their own
    // normals and the edge stays sharp. The far end is built the same way.
    rows.push_back({0.f, radiusAt(0.f), false});
    for (int k = 0; k < kTubeRings; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(kTubeRings - 1);
        rows.push_back({s, radiusAt(s), true});
    }
    rows.push_back({1.f, radiusAt(1.f), false});
    rows.push_back({1.f, 0.f, false});

    PartShapes out;
    Grid& grid = out.Topology;
    grid.Rows = static_cast<int>(rows.size());
    grid.Segments = kTubeSegments;
    for (const Row& row : rows) {
        // Poles are recognised by a radius of 0, so the tube's own radii have to be greater than
        // 0.
        grid.Pole.push_back(row.Radius == 0.f);
        grid.V.push_back(row.S);
    }
    grid.Colors.assign(static_cast<size_t>(grid.Count()), Colors::White);
    PaintRow(grid, 0, tube.StartColor);
    if (tube.EndColor) PaintRow(grid, grid.Rows - 1, *tube.EndColor);

    out.Rolled.resize(static_cast<size_t>(grid.Count()));
    out.Base.resize(out.Rolled.size());
    out.Gather.resize(out.Rolled.size());
    for (int r = 0; r < grid.Rows; ++r) {
        const Row& row = rows[static_cast<size_t>(r)];
        // The two ends use the parameters 0 and 1 directly, so both caps are centred exactly on
        // the path's end points, where the joints are.
        const float t = row.S <= 0.f ? 0.f : (row.S >= 1.f ? 1.f : paramAt(row.S * length));
        const Vector3 centre = tube.Path.At(t);
        const Vector3 tangent = tube.Path.Tangent(t);
        // The tangent turned a quarter turn within the x-y plane. Because the path stays in that
        // plane, z serves as the second axis throughout, and the rings don't twist along the tube.
        const Vector3 normal(-tangent.y, tangent.x, 0.f);
        const Vector3 binormal(0.f, 0.f, 1.f);
        for (int col = 0; col < grid.Cols(); ++col) {
            const float a = ColumnAngle(grid, col);
            const Vector3 around = normal * std::cos(a) + binormal * std::sin(a);
            const int i = grid.Index(r, col);
            out.Rolled[i] = centre + around * row.Radius;
            // The unevenness scales the radius, so the cap centres, with radius 0, don't move. Rim
            // and side ring share the same S and so stay together.
            out.Base[i] =
                centre + around * (row.Radius * (1.f + kPartRoughness * Wobble(a, row.S)));
            // Shrinks toward the origin, where the tube starts. A handle's lower end at (0,
            // -0.035, 0) moves to (0, -0.01225, 0) in the gather and comes down as the tube grows.
            out.Gather[i] = out.Rolled[i] * kGatherSize;
        }
    }
    return out;
}

// [Catalogue] ------------------------------------------------------------------------------

// The pouring lip's beak: the upper rim pulled out and up toward -x.
Vector3 Beak(Vector3 p, float angle, const Ring& ring) {
    const float toward = std::max(0.f, -std::cos(angle));  // 1 at -x
    // No pull up to height 0.004 and full pull from 0.010 on. At 0.007 `rim` is 0.5, and squaring
    // it below leaves a quarter, so the beak grows smoothly out of the wall.
    const float rim = std::clamp((ring.Y - 0.004f) / 0.006f, 0.f, 1.f);
    // The sixth power keeps the beak narrow: 60 degrees away from -x, `toward` is 0.5 and the pull
    // falls to about 1.6 percent.
    const float pull = std::pow(toward, 6.f) * rim * rim;
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // A point on the axis has no outward direction, and the division below would fail.
    if (r <= 0.f) return p;
    const float grown = r + 0.009f * pull;
    return Vector3(p.x / r * grown, p.y + 0.003f * pull, p.z / r * grown);
}

struct PartEntry {
    const char* Name;
    // Called when the part is first asked for, so listing a part costs next to nothing until then.
    std::function<PartShapes()> Build;
};

LatheBody StandardBody(std::vector<Vector2> profile) {
    // Read before the profile is moved into the body. The last point has to be the top pole, since
    // its height is taken as the whole body's.
    const float h = profile.back().y;
    // Blue at 70 percent of the height, yellow at 30 and magenta at 55. For a body 0.07 high that
    // is 0.049, 0.021 and 0.0385.
    return LatheBody{std::move(profile), 0.7f * h, 0.3f * h, 0.55f * h};
}

const std::vector<PartEntry>& PartCatalogue() {
    // The order of the entries is the order PartNames reports. Names must be unique, since Part
    // stops at the first match.
    static const std::vector<PartEntry> entries = {
        {"Model_RoundBody_01",
         [] {
             return BodyShapes(StandardBody({{0.f, 0.f},
                                             {0.012f, 0.0005f},
                                             {0.026f, 0.006f},
                                             {0.034f, 0.02f},
                                             {0.035f, 0.03f},
                                             {0.032f, 0.045f},
                                             {0.022f, 0.058f},
                                             {0.01f, 0.066f},
                                             {0.0065f, 0.0695f},
                                             {0.006f, 0.07f},
                                             {0.f, 0.07f}}));
         }},
        {"Model_RoundBody_02",
         [] {
             return BodyShapes(StandardBody({{0.f, 0.f},
                                             {0.02f, 0.0005f},
                                             {0.033f, 0.004f},
                                             {0.039f, 0.014f},
                                             {0.04f, 0.026f},
                                             {0.038f, 0.038f},
                                             {0.03f, 0.046f},
                                             {0.018f, 0.049f},
                                             {0.01f, 0.05f},
                                             {0.f, 0.05f}}));
         }},
        {"Model_TallBody_01",
         [] {
             // The wall is straight from 0.012 to 0.07, and the blue and yellow heights, 0.063 and
             // 0.027, both fall on it, so the two pivots have nearly the same radius.
             return BodyShapes(StandardBody({{0.f, 0.f},
                                             {0.015f, 0.0005f},
                                             {0.023f, 0.004f},
                                             {0.025f, 0.012f},
                                             {0.025f, 0.07f},
                                             {0.022f, 0.08f},
                                             {0.014f, 0.087f},
                                             {0.008f, 0.0895f},
                                             {0.f, 0.09f}}));
         }},
        {"Model_TallBody_02",
         [] {
             return BodyShapes(StandardBody({{0.f, 0.f},
                                             {0.012f, 0.0005f},
                                             {0.015f, 0.004f},
                                             {0.018f, 0.02f},
                                             {0.025f, 0.042f},
                                             {0.03f, 0.0585f},
                                             {0.027f, 0.072f},
                                             {0.016f, 0.083f},
                                             {0.009f, 0.088f},
                                             {0.007f, 0.0898f},
                                             {0.f, 0.09f}}));
         }},
        {"Model_BowlBody_01",
         [] {
             // A low body, 0.04 high, so the standard fractions put blue at 0.028 and yellow at
             // 0.012, only 0.016 apart.
             return BodyShapes(StandardBody({{0.f, 0.f},
                                             {0.02f, 0.0005f},
                                             {0.035f, 0.004f},
                                             {0.046f, 0.014f},
                                             {0.05f, 0.026f},
                                             {0.049f, 0.034f},
                                             {0.045f, 0.038f},
                                             {0.03f, 0.0395f},
                                             {0.015f, 0.04f},
                                             {0.f, 0.04f}}));
         }},
        {"Model_GobletBody_01",
         [] {
             // Heights are given by hand because the standard 30 percent would be 0.0285, on the
             // thin stem. Here the three pivots lie between 0.055 and 0.08, on the bowl.
             return BodyShapes(LatheBody{{{0.f, 0.f},
                                          {0.02f, 0.f},
                                          {0.028f, 0.0008f},
                                          {0.027f, 0.003f},
                                          {0.012f, 0.005f},
                                          {0.005f, 0.008f},
                                          {0.004f, 0.015f},
                                          {0.004f, 0.036f},
                                          {0.006f, 0.04f},
                                          {0.016f, 0.045f},
                                          {0.026f, 0.055f},
                                          {0.03f, 0.07f},
                                          {0.029f, 0.085f},
                                          {0.027f, 0.093f},
                                          {0.018f, 0.0948f},
                                          {0.f, 0.095f}},
                                         0.08f,
                                         0.055f,
                                         0.07f});
         }},
        {"Model_GobletBody_02",
         [] {
             // As with the first goblet, the pivots are set by hand to stay on the bowl: 30
             // percent of 0.11 would be 0.033, where the stem has barely begun to widen.
             return BodyShapes(LatheBody{{{0.f, 0.f},
                                          {0.018f, 0.f},
                                          {0.025f, 0.0008f},
                                          {0.024f, 0.003f},
                                          {0.01f, 0.005f},
                                          {0.004f, 0.008f},
                                          {0.0035f, 0.015f},
                                          {0.0035f, 0.032f},
                                          {0.006f, 0.036f},
                                          {0.012f, 0.045f},
                                          {0.015f, 0.06f},
                                          {0.0155f, 0.08f},
                                          {0.015f, 0.1f},
                                          {0.0145f, 0.108f},
                                          {0.008f, 0.1097f},
                                          {0.f, 0.11f}},
                                         0.095f,
                                         0.06f,
                                         0.08f});
         }},
        {"Model_Neck_01",
         [] {
             // The profile climbs the outside, turns over the rim and comes back down the inside
             // to a floor at 0.0035, so the neck is an open cup with a wall about 0.0018 thick.
             // Its lower edge hangs 0.003 below the joint.
             return LathePartShapes({{0.f, 0.f},
                                     {0.004f, -0.001f},
                                     {0.0088f, -0.003f},
                                     {0.009f, 0.004f},
                                     {0.009f, 0.016f},
                                     {0.0096f, 0.0186f},
                                     {0.0108f, 0.0198f},
                                     {0.0096f, 0.0209f},
                                     {0.0076f, 0.0196f},
                                     {0.0072f, 0.004f},
                                     {0.f, 0.0035f}},
                                    kRed);
         }},
        {"Model_Neck_02",
         [] {
             // Built like the first neck, but flaring toward the rim: the outside widens from
             // 0.007 to 0.0118, and the inner wall follows it.
             return LathePartShapes({{0.f, 0.f},
                                     {0.004f, -0.001f},
                                     {0.0072f, -0.003f},
                                     {0.007f, 0.01f},
                                     {0.0075f, 0.022f},
                                     {0.009f, 0.03f},
                                     {0.011f, 0.0345f},
                                     {0.0118f, 0.0355f},
                                     {0.0105f, 0.0363f},
                                     {0.0086f, 0.0345f},
                                     {0.0058f, 0.025f},
                                     {0.0054f, 0.006f},
                                     {0.f, 0.005f}},
                                    kRed);
         }},
        {"Model_Foot_01",
         [] {
             // The joint is the centre of the flat underside, so the whole foot lies at or above
             // height 0. The top sinks from 0.005 at radius 0.018 to 0.003 at the axis.
             return LathePartShapes({{0.f, 0.f},
                                     {0.02f, 0.f},
                                     {0.029f, 0.0004f},
                                     {0.0302f, 0.0022f},
                                     {0.028f, 0.0045f},
                                     {0.018f, 0.005f},
                                     {0.008f, 0.0036f},
                                     {0.f, 0.003f}},
                                    kGreen);
         }},
        {"Model_Foot_02",
         [] {
             // A raised collar reaches 0.012 at radius 0.019, and inside it the surface drops back
             // to 0.0015 at the axis.
             return LathePartShapes({{0.f, 0.f},
                                     {0.02f, 0.f},
                                     {0.03f, 0.0003f},
                                     {0.0305f, 0.0016f},
                                     {0.026f, 0.006f},
                                     {0.021f, 0.0112f},
                                     {0.019f, 0.012f},
                                     {0.0172f, 0.0106f},
                                     {0.0205f, 0.005f},
                                     {0.0245f, 0.0022f},
                                     {0.012f, 0.0016f},
                                     {0.f, 0.0015f}},
                                    kGreen);
         }},
        {"Model_Lid_01",
         [] {
             // The edge dips to 0.001 below the joint before the dome rises to 0.012 at the axis.
             return LathePartShapes({{0.f, 0.f},
                                     {0.012f, -0.0005f},
                                     {0.019f, -0.001f},
                                     {0.0205f, 0.f},
                                     {0.0205f, 0.0012f},
                                     {0.019f, 0.003f},
                                     {0.015f, 0.0075f},
                                     {0.008f, 0.011f},
                                     {0.f, 0.012f}},
                                    kRed);
         }},
        {"Model_Lid_02",
         [] {
             // Above the flat disc the profile narrows to 0.0028 and swells again to 0.005, which
             // forms the knob.
             return LathePartShapes({{0.f, 0.f},
                                     {0.014f, -0.0005f},
                                     {0.0195f, -0.0005f},
                                     {0.0205f, 0.001f},
                                     {0.0205f, 0.003f},
                                     {0.0195f, 0.004f},
                                     {0.006f, 0.004f},
                                     {0.0028f, 0.0046f},
                                     {0.0043f, 0.0065f},
                                     {0.005f, 0.009f},
                                     {0.0043f, 0.0115f},
                                     {0.0025f, 0.0133f},
                                     {0.f, 0.014f}},
                                    kRed);
         }},
        {"Model_Lip_01",
         [] {
             return LathePartShapes({{0.f, 0.f},
                                     {0.006f, -0.001f},
                                     {0.0102f, -0.002f},
                                     {0.0105f, 0.002f},
                                     {0.013f, 0.006f},
                                     {0.0175f, 0.0092f},
                                     {0.0205f, 0.0102f},
                                     {0.0198f, 0.011f},
                                     {0.0165f, 0.0099f},
                                     {0.0115f, 0.0066f},
                                     {0.0088f, 0.002f},
                                     {0.f, 0.0015f}},
                                    kRed);
         }},
        {"Model_Lip_02",
         [] {
             // The same profile as Model_Lip_01, point for point, so a change to one belongs in
             // the other too. Beak moves the rim's point at (0.0198, 0.011) on the -x side out to
             // radius 0.0288 and up to 0.014.
             return LathePartShapes({{0.f, 0.f},
                                     {0.006f, -0.001f},
                                     {0.0102f, -0.002f},
                                     {0.0105f, 0.002f},
                                     {0.013f, 0.006f},
                                     {0.0175f, 0.0092f},
                                     {0.0205f, 0.0102f},
                                     {0.0198f, 0.011f},
                                     {0.0165f, 0.0099f},
                                     {0.0115f, 0.0066f},
                                     {0.0088f, 0.002f},
                                     {0.f, 0.0015f}},
                                    kRed, Beak);
         }},
        {"Model_Handle_01",
         [] {
             // Starts at the upper joint, in blue, and ends 0.035 below it, in yellow. The middle
             // control points lie 0.0333 out, but the curve itself reaches three quarters of that,
             // about 0.025.
             return TubeShapes(SweptTube{{{0.f, 0.f, 0.f},
                                          {0.0333f, 0.004f, 0.f},
                                          {0.0333f, -0.04f, 0.f},
                                          {0.f, -0.035f, 0.f}},
                                         0.004f,
                                         0.004f,
                                         kBlue,
                                         kYellow});
         }},
        {"Model_Handle_02",
         [] {
             // A smaller version of the same loop: the ends are 0.025 apart, and the curve reaches
             // 0.015 out.
             return TubeShapes(SweptTube{{{0.f, 0.f, 0.f},
                                          {0.02f, 0.003f, 0.f},
                                          {0.02f, -0.028f, 0.f},
                                          {0.f, -0.025f, 0.f}},
                                         0.003f,
                                         0.003f,
                                         kBlue,
                                         kYellow});
         }},
        {"Model_Spout_01",
         [] {
             // Leads from the joint out toward -x and upward. The radius narrows from 0.006 to
             // 0.004, and the flare brings the open end back to 0.0048.
             return TubeShapes(SweptTube{{{0.f, 0.f, 0.f},
                                          {-0.015f, 0.f, 0.f},
                                          {-0.028f, 0.008f, 0.f},
                                          {-0.034f, 0.022f, 0.f}},
                                         0.006f,
                                         0.004f,
                                         kMagenta,
                                         std::nullopt,
                                         0.0008f});
         }},
    };
    return entries;
}

// Filled by Part. The std::less<> comparison lets it search with a string_view without first
// making a string.
std::map<std::string, std::shared_ptr<const GlassModels::PartMeshes>, std::less<>>& PartCache() {
    static std::map<std::string, std::shared_ptr<const GlassModels::PartMeshes>, std::less<>> cache;
    return cache;
}

// [Stands] ---------------------------------------------------------------------------------

// Loose triangles with flat or given normals: stands are hard-edged.
struct MeshData {
    // The three vertex lists grow together and stay the same length. Triangles don't share
    // vertices, so each corner can carry the normal of its own face.
    std::vector<Vector3> Positions;
    std::vector<Vector3> Normals;
    std::vector<Vector2> UV;
    std::vector<int> Triangles;

    // A triangle facing `facing` (its winding is turned to match).
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc,
                  Vector3 facing, Vector2 ua = {}, Vector2 ub = {}, Vector2 uc = {}) {
        const Vector3 n = glm::cross(b - a, c - a);
        // Skips triangles without area, so callers can pass cells that collapse at the axis.
        if (glm::dot(n, n) < 1e-22f) return;
        const int base = static_cast<int>(Positions.size());
        Positions.insert(Positions.end(), {a, b, c});
        Normals.insert(Normals.end(), {na, nb, nc});
        UV.insert(UV.end(), {ua, ub, uc});
        // Compares the winding with the wanted direction and swaps the last two corners if it
        // points the other way. Callers therefore need not care about corner order, but `facing`
        // must be right.
        if (glm::dot(n, facing) >= 0.f) {
            Triangles.insert(Triangles.end(), {base, base + 1, base + 2});
        } else {
            Triangles.insert(Triangles.end(), {base, base + 2, base + 1});
        }
    }
    void Append(const MeshData& other, Vector3 offset = Vector3(0.f)) {
        // Taken before the new positions go in, since the other mesh's indices count from 0. After
        // a first box of 36 vertices, the second box's vertex 0 becomes 36.
        const int base = static_cast<int>(Positions.size());
        for (const Vector3& p : other.Positions) Positions.push_back(p + offset);
        Normals.insert(Normals.end(), other.Normals.begin(), other.Normals.end());
        UV.insert(UV.end(), other.UV.begin(), other.UV.end());
        for (int t : other.Triangles) Triangles.push_back(base + t);
    }
};

// A solid turned from a polyline profile (radius, height), with `sides` sides starting at angle
// `phase`. Round solids are smooth around and hard between profile segments; with few sides
// (a square plinth) every face is flat.
MeshData Turned(const std::vector<Vector2>& profile, int sides, float phaseDegrees = 0.f) {
    MeshData out;
    // A tripod's leg with 12 sides is still shaded as round, while the blocks with 4 sides get
    // flat faces.
    const bool smooth = sides >= 12;
    const float phase = phaseDegrees * Mathf::Deg2Rad;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vector2 p = profile[k], q = profile[k + 1];
        const Vector2 d = q - p;
        // The segment's direction turned a quarter turn, which points outward if the profile runs
        // from the bottom centre out, up and back to the axis. A wall going straight up, (0, 1),
        // gives (1, 0); a floor going outward, (1, 0), gives (0, -1). A profile listed in reverse
        // would face inward.
        Vector2 n2(d.y, -d.x);
        // A repeated profile point has no direction to normalise.
        if (glm::dot(n2, n2) <= 0.f) continue;
        n2 = glm::normalize(n2);
        for (int i = 0; i < sides; ++i) {
            const float a0 = phase + kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = phase + kTwoPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            auto at = [](Vector2 rp, float a) {
                return Vector3(rp.x * std::cos(a), rp.y, rp.x * std::sin(a));
            };
            auto nrm = [&](float a) {
                return glm::normalize(Vector3(n2.x * std::cos(a), n2.y, n2.x * std::sin(a)));
            };
            const Vector3 p0 = at(p, a0), p1 = at(p, a1), q0 = at(q, a0), q1 = at(q, a1);
            const float am = 0.5f * (a0 + a1);
            const Vector3 facing = nrm(am);
            Vector3 n0 = nrm(a0), n1 = nrm(a1);
            if (!smooth) {
                // When the lower end of the segment is on the axis, p0 and p1 coincide and this
                // product is zero, so the cell's other triangle is used. The sign is then matched
                // to the outward direction.
                Vector3 flat = glm::cross(q0 - p0, p1 - p0);
                if (glm::dot(flat, flat) < 1e-22f) flat = glm::cross(q1 - p1, q0 - p1);
                flat = glm::normalize(flat);
                if (glm::dot(flat, facing) < 0.f) flat = -flat;
                n0 = n1 = flat;
            }
            // u runs once around the solid; v is the plain height in the profile's units, not a
            // fraction from 0 to 1.
            const float u0 = static_cast<float>(i) / static_cast<float>(sides);
            const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
            out.Triangle(p0, q0, p1, n0, n0, n1, facing, {u0, p.y}, {u0, q.y}, {u1, p.y});
            out.Triangle(p1, q0, q1, n1, n0, n1, facing, {u1, p.y}, {u0, q.y}, {u1, q.y});
        }
    }
    return out;
}

// A square block of side `side` and height `height`, its top edge bevelled by `bevel`.
MeshData Block(float side, float height, float bevel) {
    // Turned takes the distance to a corner, not to a face: a side of 0.08 gives about 0.0566. The
    // phase of 45 degrees puts the corners on the diagonals, so the faces line up with the x and z
    // axes.
    const float r = side * 0.5f * std::sqrt(2.f);  // centre to corner
    // Scaled in the same way, so each face moves in by `bevel` itself. A side of 0.08 with a bevel
    // of 0.002 has a top 0.076 wide.
    const float b = bevel * std::sqrt(2.f);
    return Turned({{0.f, 0.f}, {r, 0.f}, {r, height - bevel}, {r - b, height}, {0.f, height}}, 4,
                  45.f);
}

// An axis-aligned box given by its two corners.
MeshData Box(Vector3 lo, Vector3 hi) {
    MeshData out;
    const Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                          {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                          {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Four corners of each face in order around it, so that 0-1-2 and 0-2-3 split it along a
    // diagonal. The rows must match the order of `normals`. `lo` has to be below `hi` on every
    // axis, or the normals would point into the box.
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                             {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        const Vector3 n = normals[f];
        const Vector3 p0 = c[faces[f][0]], p1 = c[faces[f][1]], p2 = c[faces[f][2]],
                      p3 = c[faces[f][3]];
        out.Triangle(p0, p1, p2, n, n, n, n, {0, 0}, {1, 0}, {1, 1});
        out.Triangle(p0, p2, p3, n, n, n, n, {0, 0}, {1, 1}, {0, 1});
    }
    return out;
}

// A ring (torus) of `major` radius and tube `minor` radius around +y at height `y`.
MeshData Torus(float major, float minor, float y, int sides = 40, int around = 10) {
    std::vector<Vector2> profile;
    // Runs to `around` inclusive, so the last point meets the first and closes the tube. Starting
    // on the outside and going up gives the outward direction that Turned expects.
    for (int k = 0; k <= around; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(around);
        profile.emplace_back(major + minor * std::cos(a), y + minor * std::sin(a));
    }
    return Turned(profile, sides);
}

std::shared_ptr<Mesh> ToMesh(const std::string& name, const MeshData& data) {
    auto mesh = Mesh::Create(name);
    std::vector<Vector4> tangents;
    tangents.reserve(data.Normals.size());
    for (const Vector3& n : data.Normals) {
        // Up crossed with the normal gives a level direction in the face. On tops and undersides
        // the normal is parallel to up and the product vanishes, so x is used there.
        Vector3 t = glm::cross(Vector3(0.f, 1.f, 0.f), n);
        if (glm::dot(t, t) < 1e-12f) t = Vector3(1.f, 0.f, 0.f);
        tangents.emplace_back(glm::normalize(t), 1.f);
    }
    mesh->SetVertices(std::vector<Vector3>(data.Positions));
    mesh->SetNormals(std::vector<Vector3>(data.Normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetUV(std::vector<Vector2>(data.UV));
    mesh->SetColors(std::vector<Color>(data.Positions.size(), Colors::White));
    mesh->SetTriangles(std::vector<int>(data.Triangles));
    return mesh;
}

struct StandEntry {
    const char* Name;
    const char* Shader;
    Color Tint;
    std::function<MeshData()> Build;
    // An inlaid piece in another colour (a band), drawn by a child object.
    std::function<MeshData()> Trim = nullptr;
    Color TrimTint = Colors::White;
};

MeshData PineCrate() {
    MeshData out;
    const float w = 0.0425f;  // half width
    for (float x : {-w + 0.004f, w - 0.004f}) {
        for (float z : {-w + 0.004f, w - 0.004f}) {
            // Four corner posts, 0.008 square and 0.021 high, ending where the top slats begin.
            out.Append(Box({x - 0.004f, 0.f, z - 0.004f}, {x + 0.004f, 0.021f, z + 0.004f}));
        }
    }
    for (int k = 0; k < 4; ++k) {  // top slats with gaps
        // Slats 0.0172 wide at steps of 0.0226 leave gaps of 0.0054. The fourth starts at 0.0253
        // and ends at 0.0425, flush with the crate's edge.
        const float z0 = -w + static_cast<float>(k) * 0.0226f;
        out.Append(Box({-w, 0.021f, z0}, {w, 0.025f, z0 + 0.0172f}));
    }
    for (float y : {0.004f, 0.013f}) {  // side slats
        out.Append(Box({-w, y, -w}, {w, y + 0.005f, -w + 0.003f}));
        out.Append(Box({-w, y, w - 0.003f}, {w, y + 0.005f, w}));
        out.Append(Box({-w, y, -w}, {-w + 0.003f, y + 0.005f, w}));
        out.Append(Box({w - 0.003f, y, -w}, {w, y + 0.005f, w}));
    }
    return out;
}

MeshData BrassTripod() {
    // The ring's tube is centred at 0.022 with a radius of 0.003, so the stand is 0.025 high. The
    // legs end at 0.022, inside the tube, which hides their tops.
    MeshData out = Torus(0.034f, 0.003f, 0.022f);
    for (int leg = 0; leg < 3; ++leg) {
        // The quarter turn added puts the first leg on +z, with the others at 210 and 330 degrees.
        const float a = kTwoPi * static_cast<float>(leg) / 3.f + kPi * 0.5f;
        const Vector3 at(0.034f * std::cos(a), 0.f, 0.034f * std::sin(a));
        out.Append(Turned({{0.f, 0.f}, {0.0025f, 0.f}, {0.002f, 0.022f}, {0.f, 0.022f}}, 12), at);
    }
    return out;
}

const std::vector<StandEntry>& StandCatalogue() {
    // The order here is what StandNames reports, and the fields are filled by position. Profiles
    // run from the bottom centre outward and back to the axis, as Turned needs.
    static const std::vector<StandEntry> entries = {
        {"Stand_OakBlock",
         "Standard",
         {0.70f, 0.50f, 0.30f, 1.f},
         [] { return Block(0.08f, 0.02f, 0.002f); }},
        {"Stand_PlainBoard",
         "Standard",
         {0.62f, 0.62f, 0.64f, 1.f},
         [] { return Block(0.09f, 0.008f, 0.001f); }},
        {"Stand_PineCrate", "Standard", {0.86f, 0.70f, 0.45f, 1.f}, PineCrate},
        {"Stand_SlateTile",
         "Standard",
         {0.24f, 0.26f, 0.30f, 1.f},
         [] { return Block(0.09f, 0.01f, 0.0008f); }},
        {"Stand_CorkRing",
         "Standard",
         {0.72f, 0.55f, 0.38f, 1.f},
         [] {
             // Solid underneath: the middle is a recess 0.003 below the rim, not a hole.
             return Turned({{0.f, 0.f},
                            {0.04f, 0.f},
                            {0.04f, 0.012f},
                            {0.03f, 0.012f},
                            {0.03f, 0.009f},
                            {0.f, 0.009f}},
                           48);
         }},
        {"Stand_StrawMat",
         "Standard",
         {0.86f, 0.76f, 0.50f, 1.f},
         [] {
             return Turned({{0.f, 0.f},
                            {0.043f, 0.f},
                            {0.045f, 0.002f},
                            {0.045f, 0.004f},
                            {0.043f, 0.006f},
                            {0.f, 0.006f}},
                           48);
         }},
        {"Stand_MarblePlinth",
         "Standard",
         {0.94f, 0.93f, 0.91f, 1.f},
         [] {
             // Converts a side length into the corner distance that Turned wants, so the numbers
             // below read as full widths: 0.085 at the base, 0.072 at the waist and 0.08 at the
             // top.
             const float k = 0.5f * std::sqrt(2.f);
             return Turned({{0.f, 0.f},
                            {0.085f * k, 0.f},
                            {0.085f * k, 0.004f},
                            {0.072f * k, 0.005f},
                            {0.072f * k, 0.015f},
                            {0.08f * k, 0.016f},
                            {0.08f * k, 0.02f},
                            {0.f, 0.02f}},
                           4, 45.f);
         }},
        {"Stand_CopperTray",
         "Standard",
         {0.78f, 0.45f, 0.30f, 1.f},
         [] {
             // The floor lies at 0.01 and the rim at 0.012, so the tray is a shallow dish.
             return Turned({{0.f, 0.f},
                            {0.044f, 0.f},
                            {0.048f, 0.012f},
                            {0.045f, 0.012f},
                            {0.042f, 0.01f},
                            {0.f, 0.01f}},
                           48);
         }},
        {"Stand_BirchStump",
         "Standard",
         {0.90f, 0.88f, 0.82f, 1.f},
         [] {
             return Turned({{0.f, 0.f},
                            {0.04f, 0.f},
                            {0.0395f, 0.012f},
                            {0.039f, 0.024f},
                            {0.037f, 0.025f},
                            {0.f, 0.025f}},
                           40);
         }},
        {"Stand_VelvetCushion",
         "Standard",
         {0.60f, 0.08f, 0.12f, 1.f},
         [] {
             std::vector<Vector2> profile{{0.f, 0.f}};
             for (int k = 0; k <= 10; ++k) {  // a plump rounded edge
                 // Half a circle from straight down to straight up. The radius goes from 0.036 out
                 // to 0.046 at mid-height and back, while the height climbs from 0 to 0.02.
                 const float a = -kPi * 0.5f + kPi * static_cast<float>(k) / 10.f;
                 profile.emplace_back(0.036f + 0.01f * std::cos(a), 0.01f + 0.01f * std::sin(a));
             }
             profile.emplace_back(0.f, 0.02f);
             return Turned(profile, 48);
         }},
        {"Stand_BrassTripod", "Standard", {0.80f, 0.65f, 0.30f, 1.f}, BrassTripod},
        {"Stand_CrystalSlab",
         "Glass",
         {0.85f, 0.95f, 1.f, 0.55f},
         [] { return Block(0.09f, 0.015f, 0.003f); }},
        {"Stand_GildedPedestal",
         "Standard",
         {0.85f, 0.68f, 0.25f, 1.f},
         [] {
             return Turned({{0.f, 0.f},
                            {0.042f, 0.f},
                            {0.042f, 0.008f},
                            {0.036f, 0.01f},
                            {0.03f, 0.01f},
                            {0.03f, 0.02f},
                            {0.033f, 0.022f},
                            {0.033f, 0.025f},
                            {0.f, 0.025f}},
                           48);
         }},
        {"Stand_ObsidianColumn",
         "Standard",
         {0.08f, 0.08f, 0.10f, 1.f},
         [] {
             return Turned({{0.f, 0.f},
                            {0.036f, 0.f},
                            {0.036f, 0.004f},
                            {0.03f, 0.006f},
                            {0.03f, 0.021f},
                            {0.036f, 0.023f},
                            {0.036f, 0.025f},
                            {0.f, 0.025f}},
                           48);
         },
         [] {
             // The band stands 0.0008 proud of the shaft's radius of 0.03, and its inner edge at
             // 0.029 is buried in it. The profile is left open on the inside, where no face would
             // be visible.
             return Turned(
                 {{0.029f, 0.012f}, {0.0308f, 0.012f}, {0.0308f, 0.016f}, {0.029f, 0.016f}}, 48);
         },
         {0.85f, 0.68f, 0.25f, 1.f}},
    };
    return entries;
}

const StandEntry* FindStand(std::string_view name) {
    for (const StandEntry& entry : StandCatalogue()) {
        if (name == entry.Name) return &entry;
    }
    return nullptr;
}

struct StandAssets {
    std::shared_ptr<Mesh> Body;
    std::shared_ptr<Material> BodyMaterial;
    std::shared_ptr<Mesh> Trim;
    std::shared_ptr<Material> TrimMaterial;
};

std::shared_ptr<Material> Tinted(const std::string& shader, const std::string& name, Color tint) {
    auto material = Material::Create(shader, name);
    // The two shaders name their main colour differently, so the property is chosen by shader
    // name.
    material->SetColor(shader == "Glass" ? "_MainColor" : "_Color", tint);
    if (shader == "Glass") material->SetFloat("_Reflection", 1.f);
    return material;
}

const StandAssets* Stands(std::string_view name) {
    // A map's entries stay put when others are added, so the pointers returned from here remain
    // valid as the cache grows.
    static std::map<std::string, StandAssets, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    const StandEntry* entry = FindStand(name);
    // An unknown name returns null and leaves nothing in the cache.
    if (!entry) return nullptr;
    StandAssets assets;
    assets.Body = ToMesh(entry->Name, entry->Build());
    assets.BodyMaterial = Tinted(entry->Shader, entry->Name, entry->Tint);
    if (entry->Trim) {
        assets.Trim = ToMesh(std::string(entry->Name) + " trim", entry->Trim());
        assets.TrimMaterial =
            Tinted("Standard", std::string(entry->Name) + " trim", entry->TrimTint);
    }
    return &cache.emplace(std::string(name), std::move(assets)).first->second;
}

}  // namespace

// [Templates] ------------------------------------------------------------------------------

namespace GlassModels {

std::vector<std::string> PartNames() {
    std::vector<std::string> names;
    for (const PartEntry& entry : PartCatalogue()) names.emplace_back(entry.Name);
    return names;
}

std::vector<std::string> StandNames() {
    std::vector<std::string> names;
    for (const StandEntry& entry : StandCatalogue()) names.emplace_back(entry.Name);
    return names;
}

std::shared_ptr<const PartMeshes> Part(std::string_view name) {
    auto& cache = PartCache();
    // A hit returns the shared meshes themselves, so all users of a part see the same objects.
    // They are handed out as const.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const PartEntry& entry : PartCatalogue()) {
        // An unknown name falls through the loop and yields null.
        if (name != entry.Name) continue;
        std::shared_ptr<const PartMeshes> meshes = MakeMeshes(entry.Name, entry.Build());
        cache.emplace(std::string(name), meshes);
        return meshes;
    }
    return nullptr;
}

std::shared_ptr<Mesh> Stand(std::string_view name) {
    const StandAssets* assets = Stands(name);
    // Gives the body alone; a stand's band is reachable only through its template.
    return assets ? assets->Body : nullptr;
}

void RegisterAll() {
    GlassMaterials::RegisterAll();
    for (const PartEntry& entry : PartCatalogue()) {
        const std::string name = entry.Name;
        // The name is captured by value because the function outlives this loop. Registering
        // builds no mesh: Part does so when the template is first used and serves later copies
        // from the cache.
        Templates::Register(name, [name](GameObject& root) {
            std::shared_ptr<const PartMeshes> meshes = Part(name);
            root.AddComponent<MeshRenderer>(meshes->Base, Material::Find("Glass"));
            auto& morphing = root.AddComponent<MeshMorphing>();
            // Must be the mesh the two targets were made alongside, since morphing pairs vertices
            // by index. The gather starts at weight 0 and the smooth shape at 1.
            morphing.m_MeshBase = meshes->Base;
            // A bare copy (a shop preview, a reference outline) shows the ideal, rolled part.
            morphing.m_MorphTargets = {MorphTarget(meshes->Gather, 0.f),
                                       MorphTarget(meshes->Rolled, 1.f)};
            // The three meshes already carry normals from GridNormals, shared across the seam and
            // at the poles.
            morphing.m_GenerateNormals = false;
        });
    }
    for (const StandEntry& entry : StandCatalogue()) {
        const std::string name = entry.Name;
        Templates::Register(name, [name](GameObject& root) {
            // Not null here, since the name comes from the same catalogue that Stands searches.
            const StandAssets* assets = Stands(name);
            root.AddComponent<MeshRenderer>(assets->Body, assets->BodyMaterial);
            if (assets->Trim) {
                // The band has its own material, so it goes on a child object with a renderer of
                // its own.
                GameObject& trim = root.GetWorld().CreateGameObject("Trim", &root.transform());
                trim.AddComponent<MeshRenderer>(assets->Trim, assets->TrimMaterial);
            }
        });
    }
    Templates::Register(MeshUnion::TemplateName,
                        [](GameObject& root) { root.AddComponent<MeshUnion>(); });
    MeshUnion::InstallModelBuilder();
}

}  // namespace GlassModels
