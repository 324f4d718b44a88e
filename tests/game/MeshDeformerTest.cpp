// The sand heap's deformer: its goal, the force step on touched, untouched and base vertices,
// the mixing goal and the reset.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GEMP.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "production/MeshDeformer.h"

namespace {

constexpr float kFrame = 1.f / 30.f;

// Each test builds its heap with Make, pushes it with AddDeformingForce and reads the result from
// the deformer, the shared mesh and the two circle tints. BunchDeformed and the GEMP listeners are
// static, so they outlive a test's world. They are cleared on both sides of every test, or a heap
// finished in one test would count as already mixed in the next.
class MeshDeformerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        MeshDeformer::BunchDeformed = false;
        world.Tick(kFrame);  // a frame duration for the force steps
    }
    void TearDown() override {
        GEMP::ClearAllEvents();
        MeshDeformer::BunchDeformed = false;
    }

    // A heap from 0 to 1 high: four base vertices at 0, and the given upper vertices.
    MeshDeformer& Make(std::vector<Vector3> upper, Vector3 position = Vector3(0.f)) {
        // The base comes first, so indices 0 to 3 are base vertices and a test's own upper
        // vertices start at index 4.
        std::vector<Vector3> vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        vertices.insert(vertices.end(), upper.begin(), upper.end());
        mesh = Mesh::Create("Heap");
        mesh->SetVertices(vertices);
        // The triangles form a fan around vertex 0: eight vertices give {0,1,2} up to {0,6,7}. Its
        // shape does not matter to the tests, which compare only vertices.
        std::vector<int> triangles;
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
            triangles.insert(triangles.end(), {0, i, i + 1});
        mesh->SetTriangles(triangles);
        // The renderer, circles, colours and touch box are all set before EndConstruction, so the
        // deformer is complete when construction closes.
        world.BeginConstruction();
        GameObject& object = world.CreateGameObject("SandBunch");
        object.transform().SetPosition(position);
        object.AddComponent<MeshRenderer>(mesh);
        MeshDeformer& deformer = object.AddComponent<MeshDeformer>();
        GameObject& first = world.CreateGameObject("FirstCircle", &object.transform());
        GameObject& second = world.CreateGameObject("SecondCircle", &object.transform());
        deformer.FirstCircle = &first.AddComponent<SpriteRenderer>();
        deformer.SecondCircle = &second.AddComponent<SpriteRenderer>();
        deformer.BaseCircleColor = Color(1.f, 1.f, 1.f, 0.5f);
        deformer.SuccessCircleColor = Color(0.f, 1.f, 0.f, 1.f);
        // The touch box reaches this far to each side of the touch point: a vertex 0.25 away in
        // height is still pushed.
        deformer.touchSizeX = deformer.touchSizeY = deformer.touchSizeZ = 0.3f;
        world.EndConstruction();
        return deformer;
    }

    World world;
    // Holds the mesh of the latest Make call, so a second call in the same test replaces it.
    std::shared_ptr<Mesh> mesh;
};

}  // namespace

TEST_F(MeshDeformerTest, NeedsEightyPercentOfTheVerticesAboveTheBase) {
    struct Case {
        int Upper;
        int Needed;
    };
    // The goal is rounded to the nearest whole vertex: 7 gives 5.6, so 6, while 3 gives 2.4, so 2.
    // Had the extra vertex at 0.05 been counted as upper, the case of 3 would need 3 (4 times 0.8
    // is 3.2).
    for (const Case c : {Case{7, 6}, Case{3, 2}, Case{5, 4}, Case{1, 1}}) {
        std::vector<Vector3> upper;
        for (int i = 0; i < c.Upper; ++i)
            upper.push_back({0.f, 1.f - 0.1f * static_cast<float>(i), 0.f});
        // A vertex at exactly the base height counts as base.
        upper.push_back({0.5f, 0.05f, 0.f});
        const MeshDeformer& deformer = Make(upper);
        EXPECT_EQ(deformer.VerticesNeeded(), c.Needed) << c.Upper << " upper vertices";
        EXPECT_FLOAT_EQ(deformer.ResultY(), 0.3f);
        EXPECT_FLOAT_EQ(deformer.MinUnchangebleY(), 0.05f);
        EXPECT_EQ(deformer.FirstCircle->Tint, deformer.BaseCircleColor);
    }
}

TEST_F(MeshDeformerTest, ForcePushesTouchedVerticesTowardTheTargetHeight) {
    // 4: above the target, 5: below it, 6: out of the touch box, 7: the top.
    MeshDeformer& deformer =
        Make({{0.f, 0.6f, 0.f}, {0.1f, 0.15f, 0.f}, {0.f, 0.9f, 0.9f}, {0.f, 1.f, 0.f}},
             Vector3(2.f, 0.f, 0.f));
    // Taken by value, so the push cannot change the positions compared against.
    const std::vector<Vector3> before = deformer.DisplacedVertices();
    // In the heap's own space the touch is at height 0.4. Vertex 4 at 0.6 and vertex 5 at 0.15 are
    // both inside the box and on opposite sides of the target 0.3, so one must sink and the other
    // rise.
    deformer.AddDeformingForce(Vector3(2.f, 0.4f, 0.f),
                               50.f);  // world space: the heap stands at x = 2
    const std::vector<Vector3>& after = deformer.DisplacedVertices();
    EXPECT_LT(after[4].y, before[4].y);
    EXPECT_GT(after[5].y, before[5].y);
    EXPECT_EQ(after[6], before[6]);
    EXPECT_EQ(after[7], before[7]) << "the top is beyond the touch box in height";
    // Base vertices spread outwards a little with every push, whatever the touch.
    EXPECT_FLOAT_EQ(after[0].x, 1.f + deformer.scaleFactor);
    EXPECT_FLOAT_EQ(after[0].y, 0.f);
    // One step is counted for each base vertex spread, so a single push over four of them gives 4.
    EXPECT_EQ(deformer.ScaleCount(), 4);
    EXPECT_EQ(mesh->Vertices(), after) << "the mesh shows the pushed heap";
}

TEST_F(MeshDeformerTest, SpreadingTheBaseStopsAtItsLimit) {
    // The touch at (5, 5, 5) is far from every vertex, so the base is the only part that moves.
    MeshDeformer& deformer = Make({{0.f, 1.f, 0.f}});
    deformer.scaleLimit = 10;
    // Five pushes ask for twenty steps. Two full pushes use eight, and the third spends the last
    // two on vertices 0 and 1, so vertex 0 has grown three times and vertex 3 twice.
    for (int i = 0; i < 5; ++i) deformer.AddDeformingForce(Vector3(5.f, 5.f, 5.f), 1.f);
    EXPECT_EQ(deformer.ScaleCount(), 10);
    // Four base vertices share the ten steps: the first two spread three times.
    EXPECT_FLOAT_EQ(deformer.DisplacedVertices()[0].x, std::pow(1.f + deformer.scaleFactor, 3.f));
    EXPECT_FLOAT_EQ(deformer.DisplacedVertices()[3].z, -std::pow(1.f + deformer.scaleFactor, 2.f));
}

TEST_F(MeshDeformerTest, EnoughVerticesAtTheTargetMixTheSandUntilTheReset) {
    MeshDeformer& deformer =
        Make({{0.f, 1.f, 0.f}, {0.f, 0.8f, 0.f}, {0.1f, 0.7f, 0.f}, {0.f, 0.75f, 0.1f}},
             Vector3(0.f, 1.f, 0.f));
    const std::vector<Vector3> original = deformer.DisplacedVertices();
    int pushes = 0;
    // The heap stands at y = 1, so the touch is at 0.6 in its own space. Four upper vertices need
    // 3 at the target (3.2 rounded), which is just the three within reach. The cap of 2000 pushes
    // makes a heap that never mixes fail the assertion below instead of looping forever.
    while (!MeshDeformer::BunchDeformed && pushes < 2000) {
        deformer.AddDeformingForce(Vector3(0.f, 1.6f, 0.f), 40.f);  // the top stays out of reach
        ++pushes;
    }
    ASSERT_TRUE(MeshDeformer::BunchDeformed);
    EXPECT_GE(deformer.MovedVertexCount(), deformer.VerticesNeeded());
    EXPECT_EQ(deformer.FirstCircle->Tint, deformer.SuccessCircleColor);
    EXPECT_EQ(deformer.SecondCircle->Tint, deformer.SuccessCircleColor);

    // The heap is moved away first, so the position check below proves that the reset puts it back
    // where it was built.
    deformer.transform().SetPosition(Vector3(0.f, 3.f, 0.f));
    GEMP::Emit(Events::GlobalDestroy);
    EXPECT_FALSE(MeshDeformer::BunchDeformed);
    EXPECT_EQ(deformer.DisplacedVertices(), original);
    EXPECT_EQ(mesh->Vertices(), original);
    EXPECT_EQ(deformer.MovedVertexCount(), 0);
    EXPECT_EQ(deformer.ScaleCount(), 0);
    EXPECT_EQ(deformer.transform().Position(), Vector3(0.f, 1.f, 0.f));
    EXPECT_EQ(deformer.FirstCircle->Tint, deformer.BaseCircleColor);
    EXPECT_EQ(deformer.SecondCircle->Tint, deformer.BaseCircleColor);
}
