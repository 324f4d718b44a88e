// Transform: the left-handed convention, Euler order z-x-y, and hierarchy maths.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace {
// Compares transform results with vectors worked out by hand, allowing a small tolerance because
// rotations go through floating-point quaternions. The first tests fix the axes and the order of
// rotations; the later ones build parent and child objects in a World and check how local and
// world values are converted into each other. At rest, forward is +z, right is +x and up is +y.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, YawOfNinetyDegreesTurnsForwardToTheRight) {
    World world;
    Transform& t = world.CreateGameObject("T").transform();
    t.SetLocalEulerAngles({0.f, 90.f, 0.f});
    ExpectNear(t.Forward(), {1.f, 0.f, 0.f});
    ExpectNear(t.Right(), {0.f, 0.f, -1.f});
    ExpectNear(t.Up(), {0.f, 1.f, 0.f});
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // Rolling first keeps the roll about the final forward axis: up ends up pointing along
    // -x after yaw 90 only if z was applied before y.
    const Quaternion q = EulerToQuaternion({0.f, 90.f, 90.f});
    // Roll 90 takes up to -x, then yaw 90 takes -x to +z. With yaw first, up would stay put and
    // the roll would leave it at -x.
    ExpectNear(q * Vector3(0.f, 1.f, 0.f), {0.f, 0.f, 1.f});
    ExpectNear(q * Vector3(0.f, 0.f, 1.f), {1.f, 0.f, 0.f});
}

TEST(Transform, EulerRoundTripsThroughQuaternion) {
    for (Vector3 e : {Vector3(10.f, 20.f, 30.f), Vector3(80.f, 200.f, 300.f),
                      Vector3(0.f, 0.f, 45.f), Vector3(350.f, 5.f, 0.f)}) {
        const Vector3 back = QuaternionToEuler(EulerToQuaternion(e));
        // Compares the effect on a vector, since a quaternion and its negative are the same
        // rotation.
        ExpectNear(EulerToQuaternion(back) * Vector3(0.3f, 0.5f, 0.7f),
                   EulerToQuaternion(e) * Vector3(0.3f, 0.5f, 0.7f));
        // The angles themselves must return in the 0 to 360 range: 350 may not come back as -10.
        // The conversion gets a looser tolerance.
        ExpectNear(back, e, 1e-2f);
    }
}

TEST(Transform, ChildWorldPoseComposesParentTranslationRotationAndScale) {
    World world;
    Transform& parent = world.CreateGameObject("P").transform();
    parent.SetLocalPosition({1.f, 2.f, 3.f});
    parent.SetLocalEulerAngles({0.f, 90.f, 0.f});
    parent.SetLocalScale({2.f, 2.f, 2.f});
    Transform& child = world.CreateGameObject("C", &parent).transform();
    child.SetLocalPosition({0.f, 0.f, 1.f});
    // Scale, then rotate, then translate: (0, 0, 1) becomes (0, 0, 2), yaw 90 makes it (2, 0, 0),
    // and adding (1, 2, 3) gives (3, 2, 3).
    ExpectNear(child.Position(), {3.f, 2.f, 3.f});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0.f, 0.f, 1.f});
    ExpectNear(child.LossyScale(), {2.f, 2.f, 2.f});

    child.SetPosition({1.f, 2.f, 5.f});
    // The same steps backwards: minus the parent's position is (0, 0, 2), undoing the yaw gives
    // (-2, 0, 0), and halving gives (-1, 0, 0).
    ExpectNear(child.LocalPosition(), {-1.f, 0.f, 0.f});
}

TEST(Transform, SetParentKeepsWorldPoseWhenAsked) {
    World world;
    Transform& a = world.CreateGameObject("A").transform();
    a.SetLocalPosition({5.f, 0.f, 0.f});
    a.SetLocalEulerAngles({0.f, 45.f, 0.f});
    Transform& b = world.CreateGameObject("B").transform();
    b.SetLocalPosition({1.f, 1.f, 1.f});
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1.f, 1.f, 1.f});
    EXPECT_EQ(b.Parent(), &a);
    // B left the list of roots when it gained a parent; a null parent puts it back.
    EXPECT_EQ(world.Roots().size(), 1u);
    b.SetParent(nullptr, false);
    EXPECT_EQ(world.Roots().size(), 2u);

    // A parent inside its own subtree is refused.
    b.SetParent(&a);
    a.SetParent(&b);
    // Accepting the call would have made a cycle, so A keeps its null parent.
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    World world;
    Transform& t = world.CreateGameObject("T").transform();
    t.SetPosition({0.f, 0.f, 0.f});
    t.LookAt({0.f, 0.f, -5.f});
    ExpectNear(t.Forward(), {0.f, 0.f, -1.f});
    t.LookAt({3.f, 4.f, 0.f});
    // The direction is normalised: (3, 4, 0) has length 5.
    ExpectNear(t.Forward(), {0.6f, 0.8f, 0.f});
}

TEST(Transform, FindWalksAPathOfChildNames) {
    World world;
    GameObject& furnace = world.CreateGameObject("Furnace");
    GameObject& doors = world.CreateGameObject("Doors", &furnace.transform());
    GameObject& left = world.CreateGameObject("Left", &doors.transform());
    EXPECT_EQ(furnace.transform().Find("Doors/Left"), &left.transform());
    // An empty path means the transform itself; a name that is not found gives null.
    EXPECT_EQ(furnace.transform().Find(""), &furnace.transform());
    EXPECT_EQ(furnace.transform().Find("Doors/Right"), nullptr);
}
