// Engine work of one frame in a workshop-sized scene: ray casts against 200 colliders, the
// draw list of ~60 mesh renderers, three particle systems, and a morphed mesh's rewrite.
// Target: all of it well inside 2% of the 33 ms frame (together with animation and UI).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

// The simulation step in seconds, about 33 ms. The scene's warm-up tick, the particle steps and
// the whole-frame benchmark share it, so 60 steps are two simulated seconds.
constexpr float Dt = 1.f / 30.f;

// A UV sphere: (rings - 1) × segments × 2 triangles (16 × 16 → 480).
std::shared_ptr<Mesh> SphereMesh(int rings, int segments) {
    auto mesh = Mesh::Create("Sphere");
    // The vertices form a grid of (rings + 1) × (segments + 1), 17 × 17 = 289 for a 16 × 16
    // sphere. The column at s == segments repeats the positions of column 0, and each pole is
    // repeated once per column, which keeps the index arithmetic below free of wrap-around.
    std::vector<Vector3> v;
    for (int r = 0; r <= rings; ++r) {
        // Polar angle from the top pole (y = 1) to the bottom one (y = -1). With 16 rings, r = 8
        // gives a quarter turn less than the bottom, the equator at y = 0.
        const float theta = static_cast<float>(r) / static_cast<float>(rings) * 3.14159265f;
        for (int s = 0; s <= segments; ++s) {
            const float phi = static_cast<float>(s) / static_cast<float>(segments) * 6.2831853f;
            v.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi));
        }
    }
    std::vector<int> t;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a is the vertex at ring r, column s, and b is the one in the same column of the next
            // ring. With 16 segments, r = 1 and s = 2 give a = 19 and b = 36. The row stride is
            // segments + 1 and must match the vertex loop above.
            const int a = r * (segments + 1) + s;
            const int b = a + segments + 1;
            // Each quad splits into two triangles, except at the poles. In the first ring a and a
            // + 1 are the same point, and in the last ring b and b + 1 are, so the triangle using
            // both would have no area and is left out. That drops 2 × 16 from 512 triangles and
            // leaves 480.
            if (r != 0) t.insert(t.end(), {a, b, a + 1});
            if (r != rings - 1) t.insert(t.end(), {a + 1, b, b + 1});
        }
    }
    // Vertices go in before the indices that refer to them, and the normals come last because they
    // are derived from both. The local vectors are moved from here and must not be read
    // afterwards.
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateNormals();
    return mesh;
}

// The workshop: props on shelves under a rig (depth 3), the camera looking at them.
struct Scene {
    ::World World;
    // The camera and effect pointers do not own anything. They refer to components of objects
    // created through World and are filled in by the constructor.
    Camera* Main = nullptr;
    Camera* Interface = nullptr;
    // The order is fire, smoke, money burst. The benchmarks replay the burst as Effects[2], so a
    // new effect has to be added after these three.
    std::vector<ParticleSystem*> Effects;

    // colliders is the number of props, and the first `renderers` of them also get a mesh
    // renderer, so a renderers value above colliders adds nothing. The six interface previews are
    // created in any case: Scene(200, 60) has 66 mesh renderers, Scene(0, 0) still has 6.
    Scene(int colliders, int renderers) {
        auto sphere = SphereMesh(16, 16);
        auto glass = Material::Create("Glass", "Glass");
        auto opaque = Material::Create("Standard", "Wood");
        GameObject& rig = World.CreateGameObject("Workshop");
        rig.transform().SetEulerAngles({0, 10, 0});
        std::vector<Transform*> shelves;
        for (int i = 0; i < 8; ++i) {
            GameObject& shelf = World.CreateGameObject("Shelf", &rig.transform());
            // Two rows of four shelves. For i = 5 the column is 1 and the row is 1, which gives x
            // = -1.5, y = 2 and z = 8 in the rig's space.
            shelf.transform().SetLocalPosition(
                {static_cast<float>(i % 4) * 3.f - 4.5f, static_cast<float>(i / 4) * 2.f, 8.f});
            shelf.transform().SetLocalScale(Vector3(1.2f));
            // Shelves 0, 3 and 6 get a sorting group, so the draw list holds both grouped and
            // ungrouped renderers.
            if (i % 3 == 0) shelf.AddComponent<SortingGroup>().SetSortingOrder(i);
            shelves.push_back(&shelf.transform());
        }
        for (int i = 0; i < colliders; ++i) {
            // Props are dealt out to the eight shelves in turn, 25 on each for 200 props.
            GameObject& prop =
                World.CreateGameObject("Prop", shelves[static_cast<size_t>(i) % shelves.size()]);
            // The periods 5, 7 and 11 have no common factor, so an offset repeats only after 385
            // props. Prop 23, for example, sits at (0.5, 0.6, 0.4) on its shelf.
            prop.transform().SetLocalPosition({static_cast<float>(i % 5) * 0.5f - 1.f,
                                               static_cast<float>(i % 7) * 0.3f,
                                               static_cast<float>(i % 11) * 0.4f});
            prop.transform().SetLocalEulerAngles(
                {static_cast<float>(i * 7 % 90), static_cast<float>(i * 13 % 360), 0});
            prop.transform().SetLocalScale(Vector3(0.2f + static_cast<float>(i % 3) * 0.1f));
            // The mesh test comes before the even and odd split, so props 38, 104 and 170 get a
            // mesh collider although they are even. For 200 props this makes 6 mesh, 97 sphere and
            // 97 box colliders.
            if (i % 33 == 5) {
                prop.AddComponent<MeshCollider>().SetMesh(sphere);  // 6 of 200
            } else if (i % 2 == 0) {
                prop.AddComponent<SphereCollider>();
            } else {
                prop.AddComponent<BoxCollider>();
            }
            if (i < renderers) {
                // One prop in four is opaque: of 60 renderers 15 use Wood and 45 use Glass. The
                // sorting orders 0 to 4 cut across both materials.
                auto& r = prop.AddComponent<MeshRenderer>(sphere, i % 4 == 0 ? opaque : glass);
                r.SetSortingOrder(i % 5);
                // Ten of 60 renderers carry a property block, five on each material, so the list
                // also contains items with per-renderer overrides.
                if (i % 6 == 0) {
                    MaterialPropertyBlock block;
                    block.SetColor("_MainColor", Colors::Red);
                    block.SetFloat("_Reflection", 0.5f);
                    r.SetPropertyBlock(block);
                }
            }
        }
        GameObject& canvas = World.CreateGameObject("Canvas");
        // The layer is set on the canvas only, and the previews are its children. It has to match
        // the CullingLayer of the interface camera below.
        canvas.AddComponent<RenderLayer>(Camera::Layer::Interface);
        for (int i = 0; i < 6; ++i) {
            GameObject& preview = World.CreateGameObject("Preview", &canvas.transform());
            preview.transform().SetLocalScale(Vector3(900.f));
            preview.AddComponent<MeshRenderer>(sphere, glass);
        }

        GameObject& cameraObject = World.CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 2, -2});
        Main = &cameraObject.AddComponent<Camera>();
        GameObject& uiCamera = World.CreateGameObject("Interface Camera");
        Interface = &uiCamera.AddComponent<Camera>();
        Interface->Orthographic = true;
        Interface->OrthographicSize = 960.f;
        Interface->CullingLayer = Camera::Layer::Interface;

        // Fire (steady), smoke (slow, long-lived) and the money burst of a rewarded purchase.
        auto effect = [&](const char* name, float rate, float lifetime,
                          int burst) -> ParticleSystem& {
            // The lambda records the system in Effects and returns a reference, so the caller can
            // override the shared defaults afterwards. Lifetimes range from half the given value
            // up to the whole of it, 0.75 to 1.5 s for the fire.
            ParticleSystem& ps = World.CreateGameObject(name).AddComponent<ParticleSystem>();
            ps.Main.StartLifetime = ParticleSystem::MinMax(lifetime * 0.5f, lifetime);
            ps.Main.StartSpeed = ParticleSystem::MinMax(0.5f, 1.5f);
            ps.Main.GravityModifier = -0.1f;
            ps.Emission.RateOverTime = rate;
            if (burst > 0) ps.Emission.Bursts = {ParticleSystem::Burst{0.f, burst}};
            Effects.push_back(&ps);
            return ps;
        };
        effect("Fire", 40.f, 1.5f, 0);
        effect("Smoke", 12.f, 4.f, 0).Main.Space = ParticleSystem::SimulationSpace::World;
        // With a rate of 0, all the money particles come from the burst of 125 at time 0. The
        // two-second duration equals the 60 frames between two replays in the benchmarks.
        ParticleSystem& money = effect("MoneyParticle", 0.f, 1.2f, 125);
        money.Main.Duration = 2.f;
        money.Main.GravityModifier = 1.f;
        money.Shape.Shape = ParticleSystem::ShapeModule::Type::Sphere;
        // One tick after everything exists keeps first-frame work out of the timed loops.
        World.Tick(Dt);
    }
};

// Gives a repeatable spread of rays over a 540 × 960 screen, so runs can be compared. For i = 15
// the point is (15, 405). The steps 37 and 91 share no factor with the width and height, so x and
// y each pass through all their whole values.
Ray RayThrough(const Camera& camera, int i) {
    const float x = static_cast<float>((i * 37) % 540);
    const float y = static_cast<float>((i * 91) % 960);
    return camera.ScreenPointToRay(Vector2(x, y));
}

void BM_Raycast200Colliders(benchmark::State& state) {
    Scene scene(200, 0);
    int i = 0;
    int hits = 0;
    for (auto _ : state) {
        // A fresh hit for each cast, so no result carries over from the previous ray.
        RaycastHit hit;
        hits += Physics::Raycast(scene.World, RayThrough(*scene.Main, i++), Physics::Infinity, hit)
                    ? 1
                    : 0;
        benchmark::DoNotOptimize(hit);
    }
    // The ratio shows how much of the time went to rays that found something. The lower bound of 1
    // keeps the division valid if no ray was cast.
    state.counters["hit ratio"] = static_cast<double>(hits) / static_cast<double>(std::max(i, 1));
}
BENCHMARK(BM_Raycast200Colliders)->Unit(benchmark::kMicrosecond);

void BM_DrawListBothCameras66Renderers(benchmark::State& state) {
    Scene scene(200, 60);
    // Both lists live outside the loop, so their storage is reused from one iteration to the next.
    // The counter below reads them as the last iteration left them.
    std::vector<DrawItem> world;
    std::vector<DrawItem> ui;
    for (auto _ : state) {
        DrawList::Collect(scene.World, scene.Main, world);
        DrawList::Collect(scene.World, scene.Interface, ui);
        benchmark::DoNotOptimize(world.data());
        benchmark::DoNotOptimize(ui.data());
    }
    state.counters["items"] = static_cast<double>(world.size() + ui.size());
}
BENCHMARK(BM_DrawListBothCameras66Renderers)->Unit(benchmark::kMicrosecond);

void BM_ThreeParticleSystemsOneFrame(benchmark::State& state) {
    Scene scene(0, 0);
    int frame = 0;
    size_t live = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) scene.Effects[2]->Play();  // a purchase every two seconds
        // The systems are stepped directly instead of through World.Tick, so the rest of the scene
        // stays out of the measurement.
        for (ParticleSystem* ps : scene.Effects) ps->Step(Dt);
        // Reset on each pass, so the counter reports the last frame's particles and not a running
        // sum. The value depends on how far the last burst had aged by then.
        live = 0;
        for (ParticleSystem* ps : scene.Effects) live += static_cast<size_t>(ps->ParticleCount());
    }
    state.counters["live particles"] = static_cast<double>(live);
}
BENCHMARK(BM_ThreeParticleSystemsOneFrame)->Unit(benchmark::kMicrosecond);

void BM_MorphedMeshRewrite2000Vertices(benchmark::State& state) {
    auto base = SphereMesh(40, 48);  // 41 × 49 = 2009 vertices
    auto morphed = Mesh::Create("Morphed Mesh");
    morphed->MarkDynamic();
    morphed->CopyFrom(*base);
    // Sized from the base mesh, so the morphed mesh keeps the vertex count its copied triangles
    // index into.
    std::vector<Vector3> work(base->Vertices());
    float w = 0.f;
    for (auto _ : state) {
        w += 0.01f;
        const float scale = 1.f + 0.1f * std::sin(w);
        // Scales from the untouched base vertices and not from the previous result, so the shape
        // swings between 0.9 and 1.1 times its size without drifting.
        for (size_t i = 0; i < work.size(); ++i) work[i] = base->Vertices()[i] * scale;
        // Passed without std::move, because the next iteration writes into work again. Bounds and
        // normals follow from the new positions and are recalculated after them.
        morphed->SetVertices(work);
        morphed->RecalculateBounds();
        morphed->RecalculateNormals();
        benchmark::DoNotOptimize(morphed->Normals().data());
    }
    state.counters["vertices"] = static_cast<double>(morphed->VertexCount());
}
BENCHMARK(BM_MorphedMeshRewrite2000Vertices)->Unit(benchmark::kMicrosecond);

// One whole frame of this layer's work: the World's tick (particles simulate in Update), the
// draw lists of both cameras and one pointer ray cast.
void BM_FrameOfEngineWork(benchmark::State& state) {
    Scene scene(200, 60);
    std::vector<DrawItem> world;
    std::vector<DrawItem> ui;
    int i = 0;
    for (auto _ : state) {
        // Played before the tick, so the new burst is simulated within the same measured frame.
        if (++i % 60 == 0) scene.Effects[2]->Play();
        scene.World.Tick(Dt);
        DrawList::Collect(scene.World, scene.Main, world);
        DrawList::Collect(scene.World, scene.Interface, ui);
        RaycastHit hit;
        benchmark::DoNotOptimize(
            Physics::Raycast(scene.World, RayThrough(*scene.Main, i), Physics::Infinity, hit));
    }
}
BENCHMARK(BM_FrameOfEngineWork)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main(), so this file has to be linked as a program of its own, apart from the other
// benchmarks.
BENCHMARK_MAIN();
