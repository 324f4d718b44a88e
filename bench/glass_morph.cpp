// The cost of re-morphing a glass part (every frame the blow button is held or the glass is
// rolled) against memory-bound floors: a plain copy of the one position array, and a copy that
// moves the same arrays the morph reads and writes (the base positions and normals and the
// two targets' offsets read, positions and normals written). BM_MorphOverCopy times the morph
// and both floors side by side in one run and reports the ratios.
//
//   bench_glass_morph                      all cases
//   bench_glass_morph --benchmark_filter=Copy|TwoTargets
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/GlassModels.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "production/MeshMorphing.h"

namespace {

constexpr int kVertices = 2000;

// A 2,000-vertex surface (a 40 × 50 grid wrapped into a tube) and two targets: a shrunk copy
// and an evened-out copy, each with its own normals unless `withNormals` is false.
struct Part {
    std::shared_ptr<Mesh> Base, Gather, Rolled;
};

Part MakePart(bool withNormals) {
    std::vector<Vector3> base, gather, rolled, nb, ng, nr;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 40; ++col) {
            const float a = 6.2831853f * static_cast<float>(col) / 40.f;
            const float y = 0.002f * static_cast<float>(row);
            const float r = 0.03f + 0.01f * std::sin(0.1f * static_cast<float>(row));
            const float rough = 1.f + 0.03f * std::sin(3.f * a + 0.4f * static_cast<float>(row));
            const Vector3 n(std::cos(a), 0.2f, std::sin(a));
            base.emplace_back(r * rough * std::cos(a), y, r * rough * std::sin(a));
            rolled.emplace_back(r * std::cos(a), y, r * std::sin(a));
            gather.push_back(rolled.back() * 0.35f);
            nb.push_back(glm::normalize(n + Vector3(0.f, 0.05f * rough, 0.f)));
            nr.push_back(glm::normalize(n));
            ng.push_back(glm::normalize(n + Vector3(0.f, 0.3f, 0.f)));
        }
    }
    auto make = [&](std::vector<Vector3> p, std::vector<Vector3> n) {
        auto mesh = Mesh::Create();
        mesh->SetVertices(std::move(p));
        if (withNormals) mesh->SetNormals(std::move(n));
        return mesh;
    };
    return {make(base, nb), make(gather, ng), make(rolled, nr)};
}

MeshMorphing& AddMorphing(World& world, std::shared_ptr<Mesh> base, std::shared_ptr<Mesh> gather,
                          std::shared_ptr<Mesh> rolled) {
    GameObject& object = world.CreateGameObject("Part");
    world.BeginConstruction();
    object.AddComponent<MeshRenderer>();
    auto& morph = object.AddComponent<MeshMorphing>();
    morph.m_MeshBase = std::move(base);
    morph.m_MorphTargets = {MorphTarget(std::move(gather), 0.4f),
                            MorphTarget(std::move(rolled), 0.6f)};
    world.EndConstruction();
    return morph;
}

void BM_CopyVertexArray(benchmark::State& state) {
    const Part part = MakePart(true);
    const std::vector<Vector3>& source = part.Base->Vertices();
    std::vector<Vector3> target(source.size());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), target.begin());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * sizeof(Vector3));
}
BENCHMARK(BM_CopyVertexArray);

// The arrays a two-target morph with normals touches, moved without the arithmetic: the base
// positions and normals copied to the outputs, the four offset arrays copied through one
// scratch array (so every input is read once and the outputs written once).
struct MorphArrays {
    std::vector<Vector3> Base, BaseNormals, Dif0, Dif1, DifNormals0, DifNormals1;
    std::vector<Vector3> Positions, Normals, Scratch;

    explicit MorphArrays(const Part& part)
        : Base(part.Base->Vertices()),
          BaseNormals(part.Base->Normals()),
          Positions(Base.size()),
          Normals(Base.size()),
          Scratch(Base.size()) {
        for (size_t i = 0; i < Base.size(); ++i) {
            Dif0.push_back(part.Gather->Vertices()[i] - Base[i]);
            Dif1.push_back(part.Rolled->Vertices()[i] - Base[i]);
            DifNormals0.push_back(part.Gather->Normals()[i] - BaseNormals[i]);
            DifNormals1.push_back(part.Rolled->Normals()[i] - BaseNormals[i]);
        }
    }

    void Copy() {
        std::copy(Base.begin(), Base.end(), Positions.begin());
        std::copy(BaseNormals.begin(), BaseNormals.end(), Normals.begin());
        for (const std::vector<Vector3>* offsets : {&Dif0, &Dif1, &DifNormals0, &DifNormals1}) {
            std::copy(offsets->begin(), offsets->end(), Scratch.begin());
            benchmark::DoNotOptimize(Scratch.data());
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(Positions.data());
        benchmark::DoNotOptimize(Normals.data());
        benchmark::ClobberMemory();
    }
};

void BM_CopyMorphArrays(benchmark::State& state) {
    const Part part = MakePart(true);
    MorphArrays arrays(part);
    for (auto _ : state) arrays.Copy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * sizeof(Vector3) *
                            8);
}
BENCHMARK(BM_CopyMorphArrays);

// Both targets weighted (the glass while it is blown and rolled): positions, bounds, normals.
void BM_UpdateMorph_TwoTargets(benchmark::State& state) {
    World world;
    const Part part = MakePart(true);
    MeshMorphing& morph = AddMorphing(world, part.Base, part.Gather, part.Rolled);
    for (auto _ : state) {
        morph.UpdateMorph();
        benchmark::DoNotOptimize(morph.m_MorphedMesh->Vertices().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * sizeof(Vector3));
}
BENCHMARK(BM_UpdateMorph_TwoTargets);

// The same without normals in the meshes: positions and bounds only.
void BM_UpdateMorph_TwoTargetsPositionsOnly(benchmark::State& state) {
    World world;
    const Part part = MakePart(false);
    MeshMorphing& morph = AddMorphing(world, part.Base, part.Gather, part.Rolled);
    for (auto _ : state) {
        morph.UpdateMorph();
        benchmark::DoNotOptimize(morph.m_MorphedMesh->Vertices().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * sizeof(Vector3));
}
BENCHMARK(BM_UpdateMorph_TwoTargetsPositionsOnly);

// A blow step as the game runs it: the weight changes and the part re-morphs.
void BM_SetMorphTargetsValue_BlowStep(benchmark::State& state) {
    World world;
    const Part part = MakePart(true);
    MeshMorphing& morph = AddMorphing(world, part.Base, part.Gather, part.Rolled);
    float weight = 1.f;
    for (auto _ : state) {
        weight = weight < -0.5f ? 1.f : weight - 0.001f;
        morph.SetMorphTargetsValue(weight, {0});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetMorphTargetsValue_BlowStep);

// The morph and both floors in alternating blocks, so all three see the same machine.
void BM_MorphOverCopy(benchmark::State& state) {
    World world;
    const Part part = MakePart(true);
    MeshMorphing& morph = AddMorphing(world, part.Base, part.Gather, part.Rolled);
    MorphArrays arrays(part);
    std::vector<Vector3> single(part.Base->Vertices().size());
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 256;
    double morphing = 0, same = 0, one = 0;
    const auto time = [](auto&& body) {
        const auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i) body();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        morphing += time([&] {
            morph.UpdateMorph();
            benchmark::ClobberMemory();
        });
        same += time([&] { arrays.Copy(); });
        one += time([&] {
            const std::vector<Vector3>& source = part.Base->Vertices();
            std::copy(source.begin(), source.end(), single.begin());
            benchmark::DoNotOptimize(single.data());
            benchmark::ClobberMemory();
        });
    }
    const double runs = static_cast<double>(state.iterations()) * kBlock;
    state.counters["morph_us"] = morphing / runs * 1e6;
    state.counters["over_same_arrays"] = same > 0 ? morphing / same : 0;
    state.counters["over_one_array"] = one > 0 ? morphing / one : 0;
}
BENCHMARK(BM_MorphOverCopy);

// The largest shipped body (1,800 vertices).
void BM_UpdateMorph_ShippedRoundBody(benchmark::State& state) {
    World world;
    std::shared_ptr<const GlassModels::PartMeshes> meshes = GlassModels::Part("Model_RoundBody_01");
    MeshMorphing& morph = AddMorphing(world, meshes->Base, meshes->Gather, meshes->Rolled);
    for (auto _ : state) {
        morph.UpdateMorph();
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(meshes->Base->VertexCount());
}
BENCHMARK(BM_UpdateMorph_ShippedRoundBody);

}  // namespace

BENCHMARK_MAIN();
