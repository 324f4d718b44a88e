// Ray casts against sphere, box and mesh colliders under moved, turned and scaled objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

// The tolerance applies to each axis separately, not to the distance between the two points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A unit quad in the local xy plane, its clockwise front towards -z.
std::shared_ptr<Mesh> Quad() {
    // Each call makes a new mesh, so a test may spoil its own copy. Triangle 0 is the upper left
    // half (y above x) and triangle 1 the lower right half.
    auto mesh = Mesh::Create("Quad");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// It starts at the origin with a direction of length 1, so the distance of a hit equals the z of
// the point that was hit.
const Ray AlongZ{{0, 0, 0}, {0, 0, 1}};

// Physics::Raycast is not given a world, so the colliders put into this fixture's world are found
// without being passed along.
class PhysicsTest : public ::testing::Test {
protected:
    GameObject& Object(const char* name, Vector3 position, Vector3 euler = Vector3(0.f),
                       Vector3 scale = Vector3(1.f), Transform* parent = nullptr) {
        GameObject& object = world.CreateGameObject(name, parent);
        // The position is set in world space even under a parent, whereas the scale is local and
        // multiplies with the parent's.
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        object.transform().SetLocalScale(scale);
        return object;
    }
    SphereCollider& Sphere(const char* name, Vector3 position, float radius,
                           Vector3 scale = Vector3(1.f)) {
        auto& c = Object(name, position, Vector3(0.f), scale).AddComponent<SphereCollider>();
        // The radius is in the object's own space, so the object's scale still enlarges it.
        c.Radius = radius;
        return c;
    }
    const char* HitName(const Ray& ray, float maxDistance = Physics::Infinity) {
        RaycastHit hit;
        if (!Physics::Raycast(ray, maxDistance, hit)) return "nothing";
        // The hit is kept only on success. After "nothing", last still describes the previous hit
        // and must not be checked.
        last = hit;
        return hit.gameObject()->Name().c_str();
    }

    World world;
    RaycastHit last;
};

}  // namespace

TEST_F(PhysicsTest, TheNearestOfSeveralCollidersIsHit) {
    Sphere("sphere", {0, 0, 10}, 1.f);
    // A box stretched along its own x and turned so that x runs along world z: z from 3 to 7.
    Object("box", {0, 0, 5}, {0, 90, 0}, {4, 1, 1}).AddComponent<BoxCollider>();
    // A quad turned to show its back to the ray and scaled up: two-sided, so still hit.
    Object("mesh", {0, 0, 2}, {0, 180, 0}, {3, 3, 1}).AddComponent<MeshCollider>().SetMesh(Quad());
    // Its surface begins nearer in z than any other, but its centre is 3 away from the ray with a
    // radius of 1, so it must not be chosen.
    Sphere("beside", {3, 0, 1}, 1.f);

    // Disable names the collider to switch off before the cast. The switches add up from row to
    // row, so each row uncovers the next object behind: 2, then 3, then 10 − 1 = 9, then nothing.
    struct Case {
        const char* Disable;
        const char* Expected;
        float Distance;
    };
    for (const Case c : {Case{nullptr, "mesh", 2.f}, Case{"mesh", "box", 3.f},
                         Case{"box", "sphere", 9.f}, Case{"sphere", "nothing", 0.f}}) {
        // Asking for the base class Collider finds a mesh, box or sphere collider alike, so one
        // line serves all rows.
        if (c.Disable) world.Find(c.Disable)->GetComponent<Collider>()->SetEnabled(false);
        ASSERT_STREQ(HitName(AlongZ), c.Expected)
            << "after disabling " << (c.Disable ? c.Disable : "none");
        if (std::string(c.Expected) == "nothing") continue;
        EXPECT_NEAR(last.Distance, c.Distance, 1e-4f) << c.Expected;
        ExpectNear(last.Point, {0, 0, c.Distance}, 1e-4f, c.Expected);
        ExpectNear(last.Normal, {0, 0, -1}, 1e-4f, c.Expected);
    }
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsTurnAndScale) {
    struct Case {
        const char* Name;
        ::Ray Ray;
        float Distance;
        Vector3 Normal;
    };
    // Each case stands alone on its own lane along x.
    Sphere("sphere stretched in y", {0, 0, 10}, 0.5f, {1, 3, 1});  // stays a sphere of radius 1.5
    GameObject& shelf = Object("shelf", {10, 0, 0}, Vector3(0.f), Vector3(2.f));
    // The shelf's scale of 2 doubles both the local centre (3 to 6) and the default radius (0.5 to
    // 1), so the ray meets the front at 6 − 1 = 5.
    auto& onShelf = Object("sphere on a scaled shelf", {10, 0, 0}, Vector3(0.f), Vector3(1.f),
                           &shelf.transform())
                        .AddComponent<SphereCollider>();
    onShelf.Center = {0, 0, 3};  // world centre z = 6, radius 1
    // Turned by 45 degrees, the unit box points an edge at the ray. The ray is therefore moved 0.2
    // to the side, where one face with one clear normal is hit: the edge lies at 10 − h and the
    // face recedes by 0.2, giving 10.2 − h.
    Object("box turned 45", {20, 0, 10}, {0, 45, 0}).AddComponent<BoxCollider>();
    auto& squashed =
        Object("box squashed", {30, 0, 10}, {0, 0, 0}, {1, 1, 0.5f}).AddComponent<BoxCollider>();
    squashed.Center = {0, 0, -2};  // world z from 8.75 to 9.25
    // The tilt puts the quad on the plane z = 10 + y, so a ray at y = 1 hits at 11. With sides of
    // 4 it reaches up to y = 2h, about 1.41, which still covers that ray.
    Object("quad tilted 45", {40, 0, 10}, {45, 0, 0}, {4, 4, 4})
        .AddComponent<MeshCollider>()
        .SetMesh(Quad());
    // A turned box under a parent stretched along x: its faces lean, and so do their normals.
    GameObject& stretched = Object("stretched", {50, 0, 10}, Vector3(0.f), {2, 1, 1});
    // Undoing the stretch halves the ray's offset from 0.2 to 0.1, hence 10.1 − h. A normal has to
    // be divided by the stretch, not multiplied: (1, 0, −1) becomes (0.5, 0, −1) and is then
    // normalised.
    Object("box turned under a stretch", {50, 0, 10}, {0, 45, 0}, Vector3(1.f),
           &stretched.transform())
        .AddComponent<BoxCollider>();

    // The square root of one half serves twice: as half the diagonal of a unit square, and as the
    // components of a unit normal at 45 degrees.
    const float h = 0.70710677f;
    const Case cases[] = {
        {"sphere stretched in y", {{0, 0, 0}, {0, 0, 1}}, 8.5f, {0, 0, -1}},
        {"sphere on a scaled shelf", {{10, 0, 0}, {0, 0, 1}}, 5.f, {0, 0, -1}},
        {"box turned 45", {{20.2f, 0, 0}, {0, 0, 1}}, 10.2f - h, {h, 0, -h}},
        {"box squashed", {{30, 0, 0}, {0, 0, 1}}, 8.75f, {0, 0, -1}},
        {"quad tilted 45", {{40, 0, 0}, {0, 0, 1}}, 10.f, {0, h, -h}},
        {"quad tilted 45", {{40, 1, 0}, {0, 0, 1}}, 11.f, {0, h, -h}},
        {"box squashed", {{30, 5, 9}, {0, -2, 0}}, 4.5f, {0, 1, 0}},  // from above, unnormalised
        {"box turned under a stretch",
         {{50.2f, 0, 0}, {0, 0, 1}},
         10.1f - h,
         glm::normalize(Vector3(0.5f, 0, -1))},
    };
    for (const Case& c : cases) {
        ASSERT_STREQ(HitName(c.Ray), c.Name);
        EXPECT_NEAR(last.Distance, c.Distance, 1e-4f) << c.Name;
        ExpectNear(last.Normal, c.Normal, 1e-4f, c.Name);
        // Distances are in world units even when the direction is not of length 1. The ray going
        // down from y = 5 with direction length 2 reaches the top at y = 0.5 after 4.5, not 2.25,
        // so the direction is normalised before the point is rebuilt.
        ExpectNear(last.Point, c.Ray.Origin + glm::normalize(c.Ray.Direction) * c.Distance, 1e-4f,
                   c.Name);
    }
}

TEST_F(PhysicsTest, MissesLeaveTheHitUntouchedAndMaxDistanceIsHonoured) {
    Sphere("sphere", {0, 0, 10}, 1.f);
    RaycastHit hit;
    // No real cast can give this value, so finding it again at the end proves that none of the
    // five misses wrote to the hit.
    hit.Distance = -7.f;
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 5, 0}, {0, 0, 1}}, hit));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, hit)) << "behind the origin";
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit)) << "no direction";
    // The sphere's front is at 10 − 1 = 9, so 8.9 falls just short of it.
    EXPECT_FALSE(Physics::Raycast(AlongZ, 8.9f, hit));
    EXPECT_FALSE(Physics::Raycast(AlongZ, -1.f, hit));
    EXPECT_EQ(hit.Distance, -7.f);
    EXPECT_STREQ(HitName(AlongZ, 9.f), "sphere") << "a hit at exactly the limit counts";
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersAreIgnored) {
    GameObject& rig = Object("rig", {0, 0, 0});
    auto& front = Object("front", {0, 0, 3}, Vector3(0.f), Vector3(1.f), &rig.transform())
                      .AddComponent<BoxCollider>();
    Sphere("back", {0, 0, 10}, 1.f);
    ASSERT_STREQ(HitName(AlongZ), "front");
    // Deactivating the parent is enough to take the child's collider out, though the child itself
    // was not switched off. The second half then does the same through the collider's own switch.
    rig.SetActive(false);
    EXPECT_STREQ(HitName(AlongZ), "back");
    rig.SetActive(true);
    front.SetEnabled(false);
    EXPECT_STREQ(HitName(AlongZ), "back");
    front.SetEnabled(true);
    EXPECT_STREQ(HitName(AlongZ), "front");
}

TEST_F(PhysicsTest, ARayStartingInsideASphereOrBoxPassesThroughIt) {
    // The origin lies inside both shapes, the box reaching 2.5 to each side. Their far walls at 2
    // and 2.5 lie before the sphere ahead at 9, so counting an exit as a hit would give the wrong
    // name.
    Sphere("around the origin", {0, 0, 0}, 2.f);
    Object("box around the origin", {0, 0, 0}, Vector3(0.f), Vector3(5.f))
        .AddComponent<BoxCollider>();
    Sphere("ahead", {0, 0, 10}, 1.f);
    EXPECT_STREQ(HitName(AlongZ), "ahead");
}

TEST_F(PhysicsTest, MeshCollidersReportTheTriangleAndUseTheRenderersMesh) {
    GameObject& heap = Object("sand heap", {0, 0, 4});
    // The collider gets no mesh, so it has to take the one held by the renderer on the same
    // object.
    heap.AddComponent<MeshRenderer>(Quad());
    heap.AddComponent<MeshCollider>();  // no mesh of its own
    // The ray passes through the lower right half, which is the second group of three indices and
    // therefore triangle 1.
    ASSERT_STREQ(HitName(Ray{{0.3f, -0.3f, 0}, {0, 0, 1}}), "sand heap");
    EXPECT_EQ(last.TriangleIndex, 1);
    ASSERT_STREQ(HitName(Ray{{-0.3f, 0.3f, 0}, {0, 0, 1}}), "sand heap");
    EXPECT_EQ(last.TriangleIndex, 0);
    EXPECT_STREQ(HitName(Ray{{0.6f, 0, 0}, {0, 0, 1}}), "nothing") << "outside the quad";
    EXPECT_STREQ(HitName(Ray{{0, 0, 0}, {1, 0, 0}}), "nothing") << "along the quad's plane";
}

TEST_F(PhysicsTest, AMeshWithBrokenTrianglesIsNotHit) {
    auto mesh = Quad();
    mesh->SetVertices({{0, 0, 0}});  // the triangles now point past the vertices
    // This collider and the two after it cannot be hit: broken indices, no mesh nor renderer to
    // borrow one from, and a box with zero height, whose scale cannot be inverted. All stand
    // before the last sphere, so a false hit would change the name.
    Object("broken", {0, 0, 4}).AddComponent<MeshCollider>().SetMesh(mesh);
    Object("no mesh", {0, 0, 5}).AddComponent<MeshCollider>();
    Object("flat", {0, 0, 6}, Vector3(0.f), {1, 0, 1}).AddComponent<BoxCollider>();
    Sphere("behind", {0, 0, 10}, 1.f);
    EXPECT_STREQ(HitName(AlongZ), "behind");
}

TEST_F(PhysicsTest, ACollidersDestroyedObjectIsNoLongerHit) {
    SphereCollider& front = Sphere("front", {0, 0, 3}, 1.f);
    Sphere("back", {0, 0, 10}, 1.f);
    world.Tick(1.f / 30.f);
    // Destroy only marks the object, and the next Tick removes it. The first cast checks the
    // marked state, the second the state after removal.
    Destroy(front.gameObject());
    EXPECT_STREQ(HitName(AlongZ), "back") << "from the moment destruction is asked";
    world.Tick(1.f / 30.f);
    EXPECT_STREQ(HitName(AlongZ), "back");
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    // The farthest sphere is created first, so a list in order of creation would fail the check.
    Sphere("far", {0, 0, 20}, 1.f);
    Sphere("near", {0, 0, 5}, 1.f);
    Object("middle", {0, 0, 10}).AddComponent<BoxCollider>();
    Sphere("aside", {5, 0, 10}, 1.f);
    std::vector<std::string> names;
    for (const RaycastHit& hit : Physics::RaycastAll(AlongZ))
        names.push_back(hit.gameObject()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));
    // The hits lie at 4, 9.5 and 19, so a limit of 12 leaves two.
    EXPECT_EQ(Physics::RaycastAll(AlongZ, 12.f).size(), 2u);
}

TEST_F(PhysicsTest, ASingleColliderCanBeTestedAlone) {
    // Its surface at distance 1 would win a cast against the whole world. The collider's own
    // Raycast considers no other collider, so it does not get in the way.
    Sphere("in front", {0, 0, 2}, 1.f);
    SphereCollider& sandBunch = Sphere("sand bunch", {0, 0, 10}, 1.f);
    RaycastHit hit;
    ASSERT_TRUE(sandBunch.Raycast(AlongZ, 100.f, hit));
    EXPECT_EQ(hit.Collider, &sandBunch);
    EXPECT_NEAR(hit.Distance, 9.f, 1e-5f);
    EXPECT_FALSE(sandBunch.Raycast(AlongZ, 5.f, hit));
}
