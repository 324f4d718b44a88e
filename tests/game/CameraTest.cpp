// The camera: the rig's animator flying to each stage and reporting its arrival, the
// request-to-state component, the code-driven rig, and the bridge from clips to the bus.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ProductionTestSupport.h"
#include "content/WorkshopScene.h"
#include "core/GEMP.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"
#include "production/CameraManager.h"

namespace {

// Thirty frames a second; the frame counts below are easiest to read as thirtieths of a second.
constexpr float kFrame = 1.f / 30.f;
using Stage = ContentProductionStage;

// Listens on the bus and keeps what it hears in order. Messages are copied, so a test can still
// read them after the sender has let go, and null messages are skipped.
class Reports : public IAnimationEvent, public ITutorialStage {
public:
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override {
        if (data) Animations.push_back(*data);
    }
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& data) override {
        if (data) Tutorial.push_back(data->Values.at(TutorialStage_MessageType::ProductionStage));
    }
    std::vector<AnimationEvent_Message> Animations;
    std::vector<int> Tutorial;
};

// Builds only the camera rig, without the workshop, and drives it as the game does: a stage
// request goes out on the bus and the arrival comes back as an animation event.
class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        // The screen size is fixed first because the framing limits are worked out in pixels of
        // this portrait view.
        Camera::SetScreenSize(540, 960);
        rig = &WorkshopScene::BuildCameraRig(world);
        camera = Camera::Main(world);
        animator = camera->gameObject().GetComponent<Animator>();
        GEMP::AddAllInterfaceListeners(&reports);
        world.Tick(kFrame);
    }
    void TearDown() override {
        // The bus holds a pointer to a member of the fixture, so it must be taken off before the
        // fixture is destroyed.
        GEMP::RemoveAllInterfaceListeners(&reports);
        GEMP::ClearAllEvents();
    }
    void Ask(Stage stage) {
        GEMP::Emit(Events::ChangeProductionStage,
                   std::make_shared<ChangeProductionStage_Message>(stage));
    }
    // Frames until the next arrival report, or -1.
    int FramesToArrival(int maxFrames = 90) {
        // Only reports that come after this point count, so a caller can ask for the same stage
        // twice and see whether the second request brings anything. Frames are counted from 1,
        // which leaves -1 free for no report within the limit.
        const size_t before = reports.Animations.size();
        for (int frame = 1; frame <= maxFrames; ++frame) {
            world.Tick(kFrame);
            if (reports.Animations.size() > before) return frame;
        }
        return -1;
    }

    World world;
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    Animator* animator = nullptr;
    Reports reports;
};

}  // namespace

TEST_F(CameraRigTest, AStageRequestReportsTheStageAndSetsTheAnimatorsState) {
    // SetUp has already run a frame, so anything reported then is dropped to leave the answer to
    // this one request.
    reports.Tutorial.clear();
    Ask(Stage::ROLLING);
    EXPECT_EQ(reports.Tutorial, std::vector<int>{7});
    EXPECT_EQ(animator->GetInteger("State"), 7);

    // The animator's flag is the opposite of the message: pause false means playing true.
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(false));
    EXPECT_TRUE(animator->GetBool("GamePlaying"));
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    EXPECT_FALSE(animator->GetBool("GamePlaying"));
    GEMP::Emit(Events::ChangeGameState, std::make_shared<ChangeGameState_Message>(GameState::Game));
    // Game states and stages write to the same animator integer. ROLLING had set it to 7, and the
    // change to Game replaces that with 2.
    EXPECT_EQ(animator->GetInteger("State"), 2);
}

// Flies through the stages in one go, each flight starting where the last one ended. The loop
// begins at 1 because 0 is the counter, where the camera already rests; the return there is
// checked at the end.
TEST_F(CameraRigTest, EveryStageFlightEndsWithItsArrivalFramingTheProp) {
    for (int s = 1; s <= static_cast<int>(Stage::REWARDING); ++s) {
        SCOPED_TRACE(s);
        const Stage stage = static_cast<Stage>(s);
        Ask(stage);
        const int frames = FramesToArrival();
        ASSERT_GT(frames, 0) << "no arrival report";
        // An arrival reported too early would let the stage begin while the camera is still
        // moving. The small allowance covers rounding in frames times frame length.
        EXPECT_GE(static_cast<float>(frames) * kFrame, WorkshopScene::CameraFlightSeconds - 1e-3f);
        const AnimationEvent_Message& arrival = reports.Animations.back();
        EXPECT_EQ(arrival.AnimationEvent, AnimationEvents::CameraAnimationComplete);
        EXPECT_EQ(arrival.AnimationId, s);
        // The prop the player acts on is well inside the portrait view, in front of the camera.
        const Vector3 p = camera->WorldToScreenPoint(WorkshopScene::AimPoint(stage));
        // A positive z means in front of the camera; without this check a point behind it could
        // still give plausible pixels. The limits come to 81 to 459 across and 192 to 816 up the
        // screen.
        EXPECT_GT(p.z, 0.f);
        EXPECT_GT(p.x, 0.15f * 540.f);
        EXPECT_LT(p.x, 0.85f * 540.f);
        EXPECT_GT(p.y, 0.2f * 960.f);
        EXPECT_LT(p.y, 0.85f * 960.f);
    }
    // The end of an order: back to the counter, while the game pauses.
    Ask(Stage::ORDERING);
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(true));
    ASSERT_GT(FramesToArrival(), 0);
    EXPECT_EQ(reports.Animations.back().AnimationId, 0);
    // The arrival is reported at the end of the flight, and the animator needs further frames to
    // pass on to its resting state.
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle")
        << "between orders the camera rests at the counter";
}

// Entering POKING requests it again, so a second flight or report would make the stage hear of its
// arrival twice. Sixty frames, two seconds, pass without one.
TEST_F(CameraRigTest, ARepeatedRequestForTheStageShownReportsNothingMore) {
    Ask(Stage::POKING);
    ASSERT_GT(FramesToArrival(), 0);
    Ask(Stage::POKING);  // POKING asks for itself once more when it is entered
    EXPECT_EQ(FramesToArrival(60), -1);
}

// Three seconds of rest without a request must bring no report, or the production would take it
// for an arrival at a stage.
TEST_F(CameraRigTest, TheCameraWaitsAtTheCounterWithoutReportingBeforeTheFirstOrder) {
    EXPECT_EQ(FramesToArrival(90), -1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// --- the code-driven rig -------------------------------------------------------------------

namespace {

// Tests the rig that is moved by code instead of by clips. The manager sits on the root and the
// camera on a child, so the rig's own position and the camera's local offset can be checked
// separately.
class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        // The camera is handed over before construction ends, so the manager has it by the time
        // the first frame runs.
        world.BeginConstruction();
        GameObject& root = world.CreateGameObject("Rig");
        // The tests below count on this position: the glide returns to it, and the distances in z
        // are measured from -30.
        root.transform().SetPosition(Vector3(1.f, 2.f, -30.f));
        manager = &root.AddComponent<CameraManager>();
        GameObject& view = world.CreateGameObject("View", &root.transform());
        camera = &view.AddComponent<Camera>();
        manager->SetCameraComponent(camera);
        world.EndConstruction();
    }
    void TearDown() override { GEMP::ClearAllEvents(); }
    // The first value is the point to look at, not where the rig goes. With force the rig jumps,
    // otherwise it approaches over the following frames.
    void Move(Vector3 end, bool force) {
        GEMP::Emit(Events::CameraMoveTo, std::make_shared<CameraMoveTo_Message>(end, force));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }

    World world;
    CameraManager* manager = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

// The landing point is the target plus the offset: (0,0,0) and (0,1,-25) give (0,1,-25). The
// position before the jump is kept as the override position, and the rig then moves back towards
// it. The gap starts at about 5.2 and must be smaller after ten frames.
TEST_F(CameraManagerTest, AJumpLandsAtOnceThenGlidesBackToWhereTheRigStood) {
    manager->OffsetPosition = Vector3(0.f, 1.f, -25.f);
    Move(Vector3(0.f), true);
    EXPECT_EQ(manager->transform().Position(), Vector3(0.f, 1.f, -25.f));
    EXPECT_EQ(manager->LookAtPos, Vector3(0.f));
    EXPECT_EQ(manager->OverridePosition(), Vector3(1.f, 2.f, -30.f));
    const Vector3 look = glm::normalize(Vector3(0.f) - camera->transform().Position());
    EXPECT_NEAR(glm::distance(camera->transform().Forward(), look), 0.f, 1e-4f);
    const float gap = glm::distance(manager->transform().Position(), manager->OverridePosition());
    Frames(10);
    EXPECT_LT(glm::distance(manager->transform().Position(), manager->OverridePosition()), gap);
}

TEST_F(CameraManagerTest, ARigWithinTheClosestZoomKeepsItsDistance) {
    // The rig is 30 away in z and the limit is 29.95 + 0.1 = 30.05, so it stays. With 20 the limit
    // falls to 20.1, and the same 30 is now too far, so it closes in.
    manager->ClosetZoom = 29.95f;
    Move(Vector3(1.f, 2.f, 0.f), false);  // 30 ahead in z: inside ClosetZoom + 0.1
    Frames(20);
    EXPECT_FLOAT_EQ(manager->transform().Position().z, -30.f);
    manager->ClosetZoom = 20.f;
    Frames(5);
    EXPECT_GT(manager->transform().Position().z, -30.f)
        << "farther than the closest zoom it closes in";
}

// The camera's distance ahead of a resting rig is MaxSpeed held between 1 and FarestLength: 4
// stays 4, 14 is cut to 10, and 0.5 is raised to 1. The cases share one rig, so the camera has to
// move outwards and then back in.
TEST_F(CameraManagerTest, AStillRigHoldsTheCameraAlongTheLookDirection) {
    struct Case {
        float MaxSpeed, FarestLength, Expected;
    };
    for (const Case c : {Case{4.f, 10.f, 4.f}, Case{14.f, 10.f, 10.f}, Case{0.5f, 10.f, 1.f}}) {
        SCOPED_TRACE(c.MaxSpeed);
        manager->MaxSpeed = c.MaxSpeed;
        manager->FarestLength = c.FarestLength;
        // The target is 60 ahead, well inside 100, so the rig stands still and only the camera's
        // local offset changes.
        manager->ClosetZoom = 100.f;  // no approach in z
        Move(Vector3(1.f, 2.f, 30.f), false);
        // The camera eases towards its place, so it gets over six seconds to come within the
        // tolerance of 0.1.
        Frames(200);
        EXPECT_NEAR(camera->transform().LocalPosition().z, c.Expected, 0.1f);
        EXPECT_NEAR(camera->transform().LocalPosition().x, 0.f, 1e-3f);
    }
}

// With the target at the rig itself the look direction can have no length, and normalizing a zero
// vector gives NaN. That would spread into position and rotation and stay there, so both are
// checked for finite numbers.
TEST_F(CameraManagerTest, ARigStandingOnItsLookAtPointDoesNotBreak) {
    Move(manager->transform().Position(), true);
    Frames(5);
    const Vector3 p = camera->transform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const Vector3 f = camera->transform().Forward();
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
}

// --- the bridge ----------------------------------------------------------------------------

class AnimationBridgeTest : public ProductionTest::ProductionFixture {};

// Calls the bridge directly, as a clip's event would, without flying there. The 7 is the stage
// number and has to pass through the bus to the production manager, which makes ROLLING current.
TEST_F(AnimationBridgeTest, TheRigsBridgeCalledWithSevenMakesRollingCurrent) {
    auto* bridge = Camera::Main(GetWorld())->gameObject().GetComponent<AnimationEvent>();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->AnimationEventType, AnimationEvents::CameraAnimationComplete);
    bridge->OnAnimationEvent(7);
    EXPECT_EQ(Manager->CurrentStage(), Stage::ROLLING);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(Record.Animations.empty());
    EXPECT_EQ(Record.Animations.back().AnimationId, 7);
}

namespace {

// The whole workshop with its camera: the flight from each stage to the next, frame by frame.
class CameraPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        Camera::SetScreenSize(540, 960);
        WorkshopScene::Build(world);
        camera = Camera::Main(world);
        ASSERT_NE(camera, nullptr);
        world.Tick(kFrame);
        // The room's shell (walls, floor) holds every pose; the props are what the camera
        // must keep out of.
        std::vector<Vector3> poses;
        // Starts at 0, so the counter's pose is included along with the other stages.
        for (int s = 0; s <= static_cast<int>(Stage::REWARDING); ++s)
            poses.push_back(WorkshopScene::StageCameraPose(static_cast<Stage>(s)).Position);
        for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>(true)) {
            // A renderer that the camera hangs under moves along with it and cannot be an
            // obstacle.
            if (camera->gameObject().transform().IsChildOf(renderer->transform())) continue;
            const Bounds b = renderer->WorldBounds();
            // A box counts as part of the room only if it holds all the stage poses. One pose
            // outside makes it a prop. This needs no list of names, but something large enough to
            // surround every pose would be left out of the check.
            bool shell = true;
            for (const Vector3& p : poses) shell = shell && Inside(b, p, 0.f);
            if (!shell) props.push_back(renderer);
        }
        // Without this, a scene that failed to build or a wrong sorting would leave nothing to
        // hit, and the flight test would pass without testing.
        ASSERT_GT(props.size(), 20u);
    }
    void TearDown() override { GEMP::ClearAllEvents(); }

    // The margin widens the box on each side. With a box from 0 to 1 and a margin of 0.03, a point
    // at 1.02 on that axis still counts as inside, while one exactly on the widened edge does not.
    static bool Inside(const Bounds& b, Vector3 p, float margin) {
        const Vector3 lo = b.Min() - Vector3(margin), hi = b.Max() + Vector3(margin);
        return p.x > lo.x && p.y > lo.y && p.z > lo.z && p.x < hi.x && p.y < hi.y && p.z < hi.z;
    }

    World world;
    Camera* camera = nullptr;
    std::vector<MeshRenderer*> props;
};

}  // namespace

// A camera inside a prop fills the screen with it; the near plane reaches 3 cm ahead.
TEST_F(CameraPathTest, NoFlightBetweenStagesPassesThroughAProp) {
    // Blowing, rolling and coloring come twice, so the road covers both ways on from COLORING:
    // back to BLOWING and ahead to PATTERNING. It ends at the counter, where it began.
    const std::vector<Stage> road = {
        Stage::POURING,  Stage::MIXING,     Stage::DROPPING,   Stage::HEATING,   Stage::POKING,
        Stage::BLOWING,  Stage::ROLLING,    Stage::COLORING,   Stage::BLOWING,   Stage::ROLLING,
        Stage::COLORING, Stage::PATTERNING, Stage::ASSEMBLING, Stage::REWARDING, Stage::ORDERING};
    // Used only to name the flight in a failure message.
    Stage from = Stage::ORDERING;
    for (Stage to : road) {
        GEMP::Emit(Events::ChangeProductionStage,
                   std::make_shared<ChangeProductionStage_Message>(to));
        // Each flight gets 45 frames, one and a half seconds, and the eye is checked after each
        // tick, so the path between two frames is not sampled.
        for (int frame = 0; frame < 45; ++frame) {
            world.Tick(kFrame);
            const Vector3 eye = camera->transform().Position();
            for (const MeshRenderer* prop : props) {
                // The near plane distance serves as the margin, so a prop is reported before it is
                // cut open on screen. EXPECT lets the flight go on, and one run lists each prop
                // and frame that is hit.
                EXPECT_FALSE(Inside(prop->WorldBounds(), eye, camera->NearClipPlane))
                    << "from stage " << static_cast<int>(from) << " to " << static_cast<int>(to)
                    << ", frame " << frame << ": inside " << prop->gameObject().Name() << " at "
                    << eye.x << ", " << eye.y << ", " << eye.z;
            }
        }
        from = to;
    }
}
