// The morphing mesh: the blend of its targets, weight rules, normals and the per-frame check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "production/MeshMorphing.h"

namespace {

constexpr float kFrame = 1.f / 30.f;

// Gives every vertex the same normal and a white colour, so all three arrays have equal length.
std::shared_ptr<Mesh> MakeMesh(std::vector<Vector3> positions, Vector3 normal) {
    auto mesh = Mesh::Create();
    // Read before the move, since the moved-from vector can no longer be relied on for its size.
    const size_t n = positions.size();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::vector<Vector3>(n, normal));
    mesh->SetColors(std::vector<Color>(n, Colors::White));
    return mesh;
}

// Five vertices (more than a block of four, so the tail of the bounds pass is walked too): a
// base, a target 0 that moves every vertex by its own offset and turns the normals to +x, and a
// target 1 that moves them along z.
struct Fixture {
    World world;
    // Four corners of a unit square and a fifth vertex above them at height 2.
    std::shared_ptr<Mesh> base = MakeMesh(
        {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 1.f, 0.f}, {0.5f, 2.f, 0.f}},
        {0.f, 1.f, 0.f});
    // The offsets from the base are (0,0,0), (1,0,0), (0,2,0), (1,2,0) and (0.5,3,0). They differ
    // per vertex, so a mix-up between vertices shows in the result.
    std::shared_ptr<Mesh> inflated = MakeMesh(
        {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, {2.f, 3.f, 0.f}, {1.f, 5.f, 0.f}},
        {1.f, 0.f, 0.f});
    // Every offset is (0,0,1) and the normals match the base, so this target changes positions
    // along z only.
    std::shared_ptr<Mesh> rolled = MakeMesh(
        {{0.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, {0.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, {0.5f, 2.f, 1.f}},
        {0.f, 1.f, 0.f});

    // Each call adds another part to the same world, made from the same three meshes, which lets
    // tests compare parts that share them. The base and the targets with their weights are set
    // before EndConstruction, so the part starts out with the blend for w0 and w1.
    MeshMorphing& Make(float w0 = 0.f, float w1 = 0.f) {
        GameObject& object = world.CreateGameObject("Part");
        world.BeginConstruction();
        object.AddComponent<MeshRenderer>();
        auto& morph = object.AddComponent<MeshMorphing>();
        morph.m_MeshBase = base;
        morph.m_MorphTargets = {MorphTarget(inflated, w0), MorphTarget(rolled, w1)};
        world.EndConstruction();
        return morph;
    }
};

TEST(MeshMorphing, ShowsBasePlusWeightedTargetOffsetsIncludingExtrapolation) {
    struct Case {
        float W0, W1;
    };
    // With weights 0.5 and 0.25, vertex 4 goes from (0.5, 2, 0) to (0.75, 3.5, 0.25). With -0.5
    // and 1 it moves away from the first target, to (0.25, 0.5, 1).
    for (const Case c :
         {Case{0.f, 0.f}, Case{1.f, 0.f}, Case{0.f, 1.f}, Case{0.5f, 0.25f}, Case{-0.5f, 1.f}}) {
        // A new fixture for each case, so no weight carries over from the one before.
        Fixture f;
        MeshMorphing& morph = f.Make();
        morph.SetMorphTargetsValue(c.W0, {0});
        morph.SetMorphTargetsValue(c.W1, {1});
        const std::vector<Vector3> shown = morph.GetUpdatedVerticies();
        ASSERT_EQ(shown.size(), 5u);
        // Starting far outside any position lets the first vertex replace both corners. They grow
        // from the expected positions, not the shown ones, so the bounds are checked against an
        // independent result.
        Vector3 lo(1e9f), hi(-1e9f);
        for (size_t i = 0; i < shown.size(); ++i) {
            const Vector3 b = f.base->Vertices()[i];
            const Vector3 expected =
                b + c.W0 * (f.inflated->Vertices()[i] - b) + c.W1 * (f.rolled->Vertices()[i] - b);
            EXPECT_NEAR(glm::distance(shown[i], expected), 0.f, 1e-6f)
                << "w0 " << c.W0 << " w1 " << c.W1;
            lo = glm::min(lo, expected);
            hi = glm::max(hi, expected);
        }
        // The renderer shows the morphed mesh, whose bounds follow the blend.
        ASSERT_NE(morph.mesh, nullptr);
        EXPECT_EQ(morph.mesh->GetMesh(), morph.m_MorphedMesh);
        EXPECT_EQ(morph.m_MorphedMesh->Name(), "Morphed Mesh");
        EXPECT_NEAR(glm::distance(morph.GetBounds().Min(), lo), 0.f, 1e-6f);
        EXPECT_NEAR(glm::distance(morph.GetBounds().Max(), hi), 0.f, 1e-6f);
    }
}

// The morph works on blocks of eight vertices plus a remainder; every count must come out
// whole, with bounds around every vertex.
TEST(MeshMorphing, BlendAndBoundsCoverEveryVertexWhateverTheCount) {
    // 1 is remainder only, 8 is one full block, 11 is a block and three over, and 2003 is 250
    // blocks and three over.
    for (int count : {1, 8, 11, 2003}) {
        World world;
        std::vector<Vector3> b, t0, t1;
        for (int i = 0; i < count; ++i) {
            // Positions depend on the index, so a vertex that was skipped or blended with
            // another's offsets would land in the wrong place.
            const float k = static_cast<float>(i);
            b.emplace_back(std::sin(k), std::cos(1.3f * k), 0.01f * k);
            t0.emplace_back(std::sin(2.f * k), 0.5f * k, -0.02f * k);
            t1.emplace_back(std::cos(k), std::sin(0.7f * k), 1.f);
        }
        GameObject& object = world.CreateGameObject("Part");
        world.BeginConstruction();
        auto& morph = object.AddComponent<MeshMorphing>();
        morph.m_MeshBase = MakeMesh(b, {0.f, 1.f, 0.f});
        // The weights come with the targets and are never set afterwards, so the blend has to be
        // made during construction. No renderer is added to this part.
        morph.m_MorphTargets = {MorphTarget(MakeMesh(t0, {1.f, 0.f, 0.f}), 0.7f),
                                MorphTarget(MakeMesh(t1, {0.f, 1.f, 0.f}), -0.2f)};
        world.EndConstruction();
        const std::vector<Vector3> shown = morph.GetUpdatedVerticies();
        ASSERT_EQ(shown.size(), static_cast<size_t>(count));
        Vector3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < count; ++i) {
            const Vector3 expected = b[i] + 0.7f * (t0[i] - b[i]) - 0.2f * (t1[i] - b[i]);
            // The tolerance is wider than in the small fixture because y reaches about 700 at the
            // last of 2003 vertices, where neighbouring floats are already some 6e-5 apart.
            ASSERT_NEAR(glm::distance(shown[i], expected), 0.f, 1e-4f) << count << " #" << i;
            // Here the corners come from the shown vertices, so rounding in the blend does not
            // count against the bounds.
            lo = glm::min(lo, shown[i]);
            hi = glm::max(hi, shown[i]);
        }
        // Bounds keep a centre and half extents, so corners carry a rounding of their size.
        const float tolerance = 1e-6f * (1.f + glm::length(hi) + glm::length(lo));
        EXPECT_NEAR(glm::distance(morph.GetBounds().Min(), lo), 0.f, tolerance) << count;
        EXPECT_NEAR(glm::distance(morph.GetBounds().Max(), hi), 0.f, tolerance) << count;
    }
}

TEST(MeshMorphing, NormalsFollowTheBlend) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    // Reads the mesh afresh on each call, so it follows every morph. It normalizes because a blend
    // of two unit normals can be shorter than one: half of +x and half of +y has a length of about
    // 0.71.
    auto normal = [&] { return glm::normalize(morph.m_MorphedMesh->Normals()[2]); };
    EXPECT_NEAR(glm::distance(normal(), Vector3(0.f, 1.f, 0.f)), 0.f, 1e-6f);
    morph.SetMorphTargetsValue(1.f, {0});
    EXPECT_NEAR(glm::distance(normal(), Vector3(1.f, 0.f, 0.f)), 0.f, 1e-6f);
    morph.SetMorphTargetsValue(0.5f, {0});
    EXPECT_NEAR(glm::distance(normal(), glm::normalize(Vector3(1.f, 1.f, 0.f))), 0.f, 1e-6f);
    // A plain blend would give (-0.5, 1.5, 0) before normalizing. Only the sign of x is checked.
    morph.SetMorphTargetsValue(-0.5f, {0});  // past the base, away from the target's normal
    EXPECT_LT(normal().x, 0.f);
}

TEST(MeshMorphing, ClampsWeightsToPlusMinusOneAndEmptyIdsSetEveryTarget) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    // With no ids given, both targets take the weight, cut from 1.5 to 1.
    morph.SetMorphTargetsValue(1.5f);
    EXPECT_EQ(morph.m_MorphTargets[0].Weight, 1.f);
    EXPECT_EQ(morph.m_MorphTargets[1].Weight, 1.f);
    // With an id given, target 0 must keep its weight while target 1 goes from -3 to the lower
    // limit of -1.
    morph.SetMorphTargetsValue(-3.f, {1});
    EXPECT_EQ(morph.m_MorphTargets[0].Weight, 1.f);
    EXPECT_EQ(morph.m_MorphTargets[1].Weight, -1.f);
}

TEST(MeshMorphing, MorphsOnlyWhenAWeightChanges) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    morph.SetMorphTargetsValue(0.3f, {0});
    // The version tells whether the mesh was written. It must stay the same both when the same
    // weight is set again and when a frame passes, then change within the next call, without
    // waiting for a frame.
    const uint64_t version = morph.m_MorphedMesh->Version();
    morph.SetMorphTargetsValue(0.3f, {0});
    f.world.Tick(kFrame);
    EXPECT_EQ(morph.m_MorphedMesh->Version(), version);
    morph.SetMorphTargetsValue(0.4f, {0});
    EXPECT_NE(morph.m_MorphedMesh->Version(), version);
}

TEST(MeshMorphing, TargetWithAnotherVertexCountContributesNothing) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    morph.m_MorphTargets.push_back(MorphTarget(MakeMesh({{9.f, 9.f, 9.f}}, {0.f, 1.f, 0.f})));
    // The third target was added after construction, so the mesh is reset before that target is
    // given a weight. The other two weights are zero, which leaves the plain base if the
    // one-vertex target is ignored.
    morph.ResetMesh();
    morph.SetMorphTargetsValue(1.f, {2});
    EXPECT_EQ(morph.GetUpdatedVerticies(), f.base->Vertices());
}

TEST(MeshMorphing, PicksUpDirectWeightChangesOnTheNextFrameThenReportsInitialized) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    // Two frames let the part settle, so the flag starts out true and its fall below is caused by
    // the weight alone.
    f.world.Tick(kFrame);
    f.world.Tick(kFrame);
    EXPECT_TRUE(morph.IsInitialized);

    // Writing the field skips the setter, so the shown mesh stays at the base until a frame
    // notices the difference.
    morph.m_MorphTargets[0].Weight = 1.f;
    EXPECT_EQ(morph.GetUpdatedVerticies(), f.base->Vertices());
    f.world.Tick(kFrame);
    // The flag is false on the frame that morphs and returns on the next one, which finds nothing
    // changed.
    EXPECT_FALSE(morph.IsInitialized);
    // Exact equality works because at weight 1 these small coordinates add up without rounding,
    // for example 2 + 3 = 5.
    EXPECT_EQ(morph.GetUpdatedVerticies(), f.inflated->Vertices());
    f.world.Tick(kFrame);
    EXPECT_TRUE(morph.IsInitialized);
}

TEST(MeshMorphing, WrittenVerticesHoldOnlyUntilTheNextMorph) {
    Fixture f;
    MeshMorphing& morph = f.Make();
    std::vector<Vector3> snapped = morph.GetUpdatedVerticies();
    snapped[4] = Vector3(7.f, 7.f, 7.f);
    // Written vertices bypass the blend, yet the bounds must still grow to include the moved one.
    morph.SetUpdatedVerticies(snapped);
    EXPECT_EQ(morph.GetUpdatedVerticies()[4], Vector3(7.f, 7.f, 7.f));
    EXPECT_EQ(morph.GetBounds().Max(), Vector3(7.f, 7.f, 7.f));

    morph.SetUpdatedVerticies(std::vector<Vector3>(2));  // wrong length: refused
    EXPECT_EQ(morph.GetUpdatedVerticies()[4], Vector3(7.f, 7.f, 7.f));

    morph.SetMorphTargetsValue(0.f, {1});  // no change: no morph
    EXPECT_EQ(morph.GetUpdatedVerticies()[4], Vector3(7.f, 7.f, 7.f));
    // The morph starts again from the base: (0.5, 2, 0) plus half of (0, 0, 1). Building on the
    // written vertex would have given (7, 7, 7.5).
    morph.SetMorphTargetsValue(0.5f, {1});
    EXPECT_EQ(morph.GetUpdatedVerticies()[4], Vector3(0.5f, 2.f, 0.5f));
}

TEST(MeshMorphing, KeepsTheBaseColoursAndSharesTheBaseMesh) {
    Fixture f;
    std::vector<Color> colors(5, Colors::White);
    colors[2] = Color(1.f, 0.f, 0.f, 1.f);
    // Set before the parts are made, since they are expected to show the colours the base has at
    // that time.
    f.base->SetColors(colors);
    MeshMorphing& a = f.Make();
    MeshMorphing& b = f.Make();
    EXPECT_EQ(a.GetUpdatedVerticiesColors(), colors);
    EXPECT_EQ(a.m_MorphedMesh->Colors(), colors);
    EXPECT_EQ(a.m_MeshBase, b.m_MeshBase);
    EXPECT_NE(a.m_MorphedMesh, b.m_MorphedMesh);
    // Morphing one part must not reach the other, nor write into the base mesh they share.
    a.SetMorphTargetsValue(1.f, {0});
    EXPECT_EQ(b.GetUpdatedVerticies(), f.base->Vertices());
    EXPECT_EQ(f.base->Vertices()[4], Vector3(0.5f, 2.f, 0.f));
}

// Rebuilding from the base on every morph must not make the next frame see the weights as new.
TEST(MeshMorphing, SettlesWhenNormalsAreRebuiltOnEveryMorph) {
    Fixture f;
    // Two triangles cover the four corners, giving the rebuilt normals faces to work from. Vertex
    // 4 belongs to neither.
    f.base->SetTriangles(std::vector<int>{0, 2, 1, 1, 2, 3});
    MeshMorphing& morph = f.Make();
    // Switched on before the weight changes, so the morph on the next line already rebuilds
    // normals.
    morph.m_GenerateNormals = true;
    morph.SetMorphTargetsValue(0.5f, {0});
    f.world.Tick(kFrame);
    f.world.Tick(kFrame);
    EXPECT_TRUE(morph.IsInitialized);
    // Vertex 3 rises from 1 halfway to 3, so the weight was applied once and not again on the
    // later frames.
    EXPECT_NEAR(morph.GetUpdatedVerticies()[3].y, 2.f, 1e-6f);
}

TEST(MeshMorphing, MorphsAPartBuiltUnderAnInactiveParent) {
    Fixture f;
    GameObject& parent = f.world.CreateGameObject("Hidden");
    // The parent is hidden before the part exists, so the part is never active in the hierarchy.
    // No frame runs either, so the setter alone has to bring the morph about.
    parent.SetActive(false);
    GameObject& object = f.world.CreateGameObject("Part", &parent.transform());
    object.AddComponent<MeshRenderer>();
    auto& morph = object.AddComponent<MeshMorphing>();
    morph.m_MeshBase = f.base;
    morph.m_MorphTargets = {MorphTarget(f.inflated)};
    morph.SetMorphTargetsValue(1.f, {0});
    EXPECT_EQ(morph.GetUpdatedVerticies(), f.inflated->Vertices());
}

}  // namespace

namespace {

// Parts made from the same meshes share one set of offsets; a mesh changed in between, or a
// new mesh where a dead one was, gets offsets of its own, so no part morphs with stale ones.
TEST(MeshMorphing, PartsOfTheSameMeshesShareOffsetsAndAChangedMeshGetsItsOwn) {
    Fixture f;
    MeshMorphing& first = f.Make(1.f);
    MeshMorphing& second = f.Make(1.f);
    EXPECT_TRUE(
        first.m_MorphTargets[0].DifVertices.SharesWith(second.m_MorphTargets[0].DifVertices));
    EXPECT_TRUE(first.m_VertsBase.SharesWith(second.m_VertsBase));
    EXPECT_EQ(first.GetUpdatedVerticies(), second.GetUpdatedVerticies());

    // The target moves every vertex one further along x.
    std::vector<Vector3> moved = f.inflated->Vertices();
    for (Vector3& v : moved) v.x += 1.f;
    // The vertices change inside the same Mesh object, so its pointer is no sign that the offsets
    // held for it are out of date.
    f.inflated->SetVertices(std::move(moved));
    MeshMorphing& third = f.Make(1.f);
    EXPECT_FALSE(
        third.m_MorphTargets[0].DifVertices.SharesWith(first.m_MorphTargets[0].DifVertices));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(third.GetUpdatedVerticies()[i].x, f.inflated->Vertices()[i].x, 1e-6f);
        // The first part still shows the shape from before the move, one less along x than the
        // target has now.
        EXPECT_NEAR(first.GetUpdatedVerticies()[i].x, f.inflated->Vertices()[i].x - 1.f, 1e-6f)
            << "a part made earlier keeps its own shape";
    }

    // A fresh base mesh with the same contents is not the old one.
    f.base = MakeMesh(f.base->Vertices(), Vector3(0.f, 1.f, 0.f));
    MeshMorphing& fourth = f.Make(1.f);
    EXPECT_FALSE(fourth.m_VertsBase.SharesWith(first.m_VertsBase));
}

}  // namespace
