// Simple procedural meshes of the workshop props (boxes, surfaces of revolution, the sand heap)
// and the ring texture drawn around the heap. Each call makes a new mesh: props that are
// deformed need their own, the rest are built once per template copy and are small.
#pragma once

#include <memory>
#include <span>

#include "platform/Math.h"

class Mesh;
class Texture;

namespace WorkshopMeshes {

// A box of `size` centred on `center`, with flat faces.
std::shared_ptr<Mesh> Box(Vector3 size, Vector3 center = Vector3(0.f));

// A surface of revolution about +y from a profile of (radius, height) points, walked from the
// bottom centre outwards, up the outside and (for a closed solid) back in at the top, so the
// faces look outwards. `smooth` shares vertices between neighbouring bands (a curved profile);
// otherwise every band has its own, which keeps corners sharp.
std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments, bool smooth);

// A closed cylinder standing on y = 0.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);

// A cylinder from `from` to `to` (a pipe, a rod, a leg).
std::shared_ptr<Mesh> Tube(Vector3 from, Vector3 to, float radius, int segments = 10);

// The sand heap: a dome of `rings` rings of `segments` vertices around one top vertex, radius
// `radius`, height `height`, standing on y = 0 with its rim at y = 0. No seam: every vertex is
// its own point, so a deformation keeps the surface closed.
std::shared_ptr<Mesh> SandHeap(float radius, float height, int rings, int segments);

// A white ring on transparent pixels, inner and outer radius as fractions of half the size.
std::shared_ptr<Texture> RingTexture(int size, float inner, float outer);

}  // namespace WorkshopMeshes
