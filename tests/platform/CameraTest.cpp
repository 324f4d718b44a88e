// Camera conventions (left-handed, looking along +z, screen origin lower-left) and the
// conversions between screen pixels and the world.
#include <gtest/gtest.h>

#include <string>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// Each test places one or more cameras in a world of its own and compares their results with
// numbers worked out by hand. Cameras come from the fixture's factory, which fixes the pose, the
// projection kind and the near plane. The pixel size of the screen is static state on Camera,
// shared by every camera and test, so the fixture resets it around each test. Results are floats,
// so vectors are compared per axis within a tolerance that each caller picks to suit its units.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Camera::SetScreenSize(540, 960); }
    // Needed because the aspect test leaves another screen size behind, and the static value would
    // outlive this fixture.
    void TearDown() override { Camera::SetScreenSize(540, 960); }

    // The new object gets no tag, whatever its name says, so tests of Main() must tag it
    // themselves. Field of view, far plane and depth keep their defaults. The reference is good
    // while the fixture's world and the object live.
    Camera& MakeCamera(bool orthographic, Vector3 position = Vector3(0.f),
                       Vector3 euler = Vector3(0.f)) {
        GameObject& object =
            world.CreateGameObject(orthographic ? "Interface Camera" : "Main Camera");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        Camera& camera = object.AddComponent<Camera>();
        camera.Orthographic = orthographic;
        // Half the view height in world units: 1920 units over 960 pixels makes 2 units a pixel.
        // It matters only to orthographic cameras.
        camera.OrthographicSize = 960.f;
        // A negative near plane puts the start of orthographic rays 100 units behind the camera.
        camera.NearClipPlane = orthographic ? -100.f : 0.3f;
        return camera;
    }

    World world;
};

}  // namespace

TEST_F(CameraTest, TheCentreRayRunsAlongTheCameraForward) {
    for (bool orthographic : {false, true}) {
        Camera& camera = MakeCamera(orthographic, {1, 2, -3}, {30, 45, 0});
        const Ray ray = camera.ScreenPointToRay(Vector2(270, 480));
        const Vector3 forward = camera.transform().Forward();
        ExpectNear(ray.Direction, forward, 1e-5f, orthographic ? "ortho" : "perspective");
        // Rays start on the near plane, not at the camera: 0.3 ahead in perspective, 100 behind in
        // orthographic.
        ExpectNear(ray.Origin, Vector3(1, 2, -3) + forward * camera.NearClipPlane, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenAxesPointRightAndUpFromTheLowerLeftCorner) {
    Camera& camera = MakeCamera(false);  // at the origin, looking along +z
    const Vector3 centre = camera.WorldToScreenPoint({0, 0, 10});
    ExpectNear(centre, {270, 480, 10}, 1e-3f);
    const Vector3 right = camera.WorldToScreenPoint({1, 0, 10});
    const Vector3 up = camera.WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 270.f);
    EXPECT_NEAR(right.y, 480.f, 1e-3f);
    EXPECT_GT(up.y, 480.f);
    // 60° vertical field of view: the top edge at depth 10 is 10 tan 30° above the axis.
    const Vector3 top = camera.WorldToScreenPoint({0, 10.f * std::tan(30.f * Mathf::Deg2Rad), 10});
    EXPECT_NEAR(top.y, 960.f, 1e-2f);
    // The z of a screen point is signed view depth, here -5, so callers can tell points behind the
    // camera by its sign.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.f) << "behind the camera";
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera& camera = MakeCamera(true, {540, 960, -500});
    // A 1080 × 1920 canvas centred on the camera fills the 540 × 960 screen exactly.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 0}), {0, 0, 500}, 1e-2f);
    ExpectNear(camera.WorldToScreenPoint({1080, 1920, 0}), {540, 960, 500}, 1e-2f);
    // Depth is measured from the camera's own z: -40 - (-500) = 460.
    ExpectNear(camera.WorldToScreenPoint({540, 960, -40}), {270, 480, 460}, 1e-2f);
}

TEST_F(CameraTest, ViewAndProjectionMatchGlClipSpace) {
    Camera& camera = MakeCamera(false, {0, 0, -2}, {0, 90, 0});  // looks along world +x
    camera.NearClipPlane = 1.f;
    camera.FarClipPlane = 11.f;
    // The point lies 5 units along world +x from the camera, so it must land on the view's +z
    // axis; a view looking along -z would give -5.
    const Vector4 view = camera.ViewMatrix() * Vector4(5, 0, -2, 1);
    ExpectNear(Vector3(view), {0, 0, 5}, 1e-5f);
    // The camera's x is 0 and it looks along +x, so world x equals view depth. Dividing by w turns
    // clip z into the -1 to 1 range.
    auto ndcZ = [&](float depth) {
        const Vector4 clip = camera.ViewProjectionMatrix() * Vector4(depth, 0, -2, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcZ(1.f), -1.f, 1e-5f);
    EXPECT_NEAR(ndcZ(11.f), 1.f, 1e-5f);
}

TEST_F(CameraTest, ScreenPointsSurviveARoundTripThroughTheWorld) {
    const Vector2 points[] = {{0, 0}, {540, 960}, {270, 480}, {12.5f, 900}, {500, 33}};
    for (bool orthographic : {false, true}) {
        // Turning about all three axes at once exposes a wrong rotation order, which a single
        // angle would hide.
        Camera& camera = MakeCamera(orthographic, {0.5f, 3, -4}, {20, -35, 10});
        for (const Vector2 p : points) {
            for (float depth : {1.f, 7.5f, 40.f}) {
                const std::string what = std::string(orthographic ? "ortho " : "perspective ") +
                                         std::to_string(p.x) + "," + std::to_string(p.y) + " at " +
                                         std::to_string(depth);
                const Ray ray = camera.ScreenPointToRay(p);
                const Vector3 onRay = ray.GetPoint(depth);
                const Vector3 back = camera.WorldToScreenPoint(onRay);
                EXPECT_NEAR(back.x, p.x, 0.05f) << what;
                EXPECT_NEAR(back.y, p.y, 0.05f) << what;
                // ScreenToWorldPoint lands on the same ray.
                const Vector3 world = camera.ScreenToWorldPoint(Vector3(p, back.z));
                // Rounding error grows with distance, so the tolerance does too: 0.002 at 1, 0.08
                // at 40.
                ExpectNear(world, onRay, 2e-3f * std::max(1.f, depth), what);
            }
        }
    }
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessOverridden) {
    Camera& camera = MakeCamera(false);
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.f / 960.f);
    Camera::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1920.f / 1080.f);
    // The projection must pick up the new width as well: the centre of 1920 pixels is 960, though
    // the camera was made at 540.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 10}).x, 960.f, 1e-3f);
    camera.AspectOverride = 1.f;
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.f);
    Camera::SetScreenSize(0, -5);
    EXPECT_EQ(Camera::ScreenWidth(), 1) << "a zero size would divide by zero";
}

TEST_F(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Created first and left untagged, so choosing simply the oldest camera would fail.
    Camera& untagged = MakeCamera(false);
    Camera& first = MakeCamera(false);
    Camera& second = MakeCamera(false);
    first.gameObject().SetTag("MainCamera");
    second.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    // A disabled component rules a camera out just as an inactive object does.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, AllCamerasComeInDepthOrder) {
    // The interface camera is made first but has the greater depth, so creation order would give
    // the wrong list.
    Camera& ui = MakeCamera(true);
    ui.Depth = 10.f;
    ui.CullingLayer = Camera::Layer::Interface;
    Camera& main = MakeCamera(false);
    Camera& off = MakeCamera(false);
    off.SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{&main, &ui}));

    Destroy(main.gameObject());
    // The list is read again only after a tick, so the test holds even if destruction waits for
    // the end of the frame.
    world.Tick(1.f / 30.f);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{&ui}));
}
