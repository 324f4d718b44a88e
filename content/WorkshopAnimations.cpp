// WorkshopAnimations: the props' state machines and their keyframes.
#include "content/WorkshopAnimations.h"

#include <string>

#include "content/CustomerFigures.h"
#include "content/WorkshopScene.h"
#include "core/events/SharedTypes.h"
#include "platform/Animation.h"
#include "platform/Animator.h"

namespace WorkshopAnimations {

namespace {

using namespace WorkshopLayout;
using Stage = ContentProductionStage;
using Clip = std::shared_ptr<AnimationClip>;

// Seconds a stage's camera pose takes to blend in from the previous one; the arrival is
// reported a little later, at the end of the clip.
constexpr float kCameraBlend = 0.9f;

Quaternion Euler(float x, float y, float z) {
    return EulerToQuaternion(Vector3(x, y, z));
}

// A clip that holds one pose of its object.
Clip HoldPose(const std::string& name, float length, const Pose& pose) {
    Clip clip = AnimationClip::Create(name, length);
    clip->Position("", {{0.f, pose.Position}});
    clip->Rotation("", {{0.f, pose.Rotation}});
    return clip;
}

Pose CameraAt(Stage stage) {
    const WorkshopScene::CameraPose p = WorkshopScene::StageCameraPose(stage);
    return {p.Position, LookRotation(p.Target - p.Position)};
}

// The rod's places.
Pose RodInFurnace() {
    return RodPose(FurnaceMouth + Vector3(0.f, -0.1f, 0.01f), Vector3(0.45f, 0.15f, -0.9f));
}
Pose RodAtMouth() {
    return RodPose(FurnaceMouth + Vector3(0.f, -0.07f, -0.12f), Vector3(0.45f, 0.15f, -0.9f));
}
Pose RodLifted() {
    return RodPose(Vector3(-0.3f, 0.88f, -0.22f), Vector3(1.f, 0.1f, -0.4f));
}
const Vector3 kRodFromBench(1.f, 0.06f, 0.3f);
Pose RodAtBench() {
    return RodPose(BenchGlass, kRodFromBench);
}
Pose RodAboveBench() {
    return RodPose(BenchGlass + Vector3(0.f, 0.03f, 0.f), kRodFromBench);
}
Pose RodAtMarver() {
    return RodPose(MarverGlass, kRodFromBench);
}

}  // namespace

Quaternion LookRotation(Vector3 forward) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1.f, 0.f, 0.f, 0.f);
    forward = glm::normalize(forward);
    Vector3 right = glm::cross(Vector3(0.f, 1.f, 0.f), forward);  // left-handed: up × forward
    if (glm::length(right) < 1e-6f) right = Vector3(1.f, 0.f, 0.f);
    right = glm::normalize(right);
    const Vector3 up = glm::cross(forward, right);
    glm::mat3 basis;
    basis[0] = right;
    basis[1] = up;
    basis[2] = forward;
    return glm::normalize(glm::quat_cast(basis));
}

Pose RodPose(Vector3 glass, Vector3 handleSide) {
    const Vector3 along = -glm::normalize(handleSide);  // handle to tip: the rod's +x
    Vector3 up = Vector3(0.f, 1.f, 0.f) - along * glm::dot(Vector3(0.f, 1.f, 0.f), along);
    up = glm::normalize(up);
    const Vector3 side = glm::cross(along, up);  // left-handed: x × y = z
    glm::mat3 basis;
    basis[0] = along;
    basis[1] = up;
    basis[2] = side;
    const Vector3 tip = glass + up * GlassBelowTip;
    return {tip - along * RodLength, glm::normalize(glm::quat_cast(basis))};
}

Pose RodRest() {
    return RodPose(Vector3(-0.12f, 0.68f, -0.18f), Vector3(1.f, 0.f, 0.f));
}

Vector3 GlassUnder(const Pose& pose) {
    return pose.Position + pose.Rotation * Vector3(RodLength, -GlassBelowTip, 0.f);
}

// --- the camera ----------------------------------------------------------------------------

static std::shared_ptr<AnimatorController> MakeCamera() {
    auto c = std::make_shared<AnimatorController>("WorkshopCamera");
    c->AddInt("State", 0);
    c->AddBool("GamePlaying", false);

    // Between orders the camera rests on the counter, swaying a little; this reports nothing.
    const Pose counter = CameraAt(Stage::ORDERING);
    Clip idle = AnimationClip::Create("Camera_Idle", 8.f, true);
    idle->Position("", {{0.f, counter.Position},
                        {4.f, counter.Position + Vector3(0.025f, 0.01f, 0.f)},
                        {8.f, counter.Position}});
    idle->Rotation("", {{0.f, counter.Rotation}});
    c->AddState("Idle", idle);

    // One state per stage: the pose blends in over kCameraBlend, the clip reports its stage.
    for (int s = 0; s <= static_cast<int>(Stage::REWARDING); ++s) {
        Clip clip = HoldPose("Camera_Stage" + std::to_string(s), WorkshopScene::CameraFlightSeconds,
                             CameraAt(static_cast<Stage>(s)));
        clip->AddEvent(WorkshopScene::CameraFlightSeconds, s);
        c->AddState("Stage" + std::to_string(s), clip);
    }
    for (int s = 1; s <= static_cast<int>(Stage::REWARDING); ++s) {
        c->AddAnyStateTransition("Stage" + std::to_string(s))
            .WhenEquals("State", s)
            .WithDuration(kCameraBlend);
    }
    // Back to the counter: at the end of an order (the game pauses in the same frame), or when
    // play resumes there.
    for (int s = 1; s <= static_cast<int>(Stage::REWARDING); ++s) {
        c->AddTransition("Stage" + std::to_string(s), "Stage0")
            .WhenEquals("State", 0)
            .WithDuration(kCameraBlend);
    }
    c->AddAnyStateTransition("Stage0")
        .WhenEquals("State", 0)
        .WhenTrue("GamePlaying")
        .WithDuration(kCameraBlend);
    c->AddTransition("Stage0", "Idle")
        .WhenFalse("GamePlaying")
        .AfterExitTime(1.f)
        .WithDuration(0.5f);
    return c;
}

// --- sand boxes and the heap ---------------------------------------------------------------

static std::shared_ptr<AnimatorController> MakePouredSandBox() {
    auto c = std::make_shared<AnimatorController>("PouredSandBox");
    c->AddTrigger("Drop");
    const Vector3 slot = SandBoxSlots[1];
    const Vector3 over = WorkshopLayout::MixingBowl + Vector3(0.f, 0.2f, 0.07f);
    const Quaternion upright = Euler(0.f, 0.f, 0.f);
    const Quaternion tipped = Euler(-120.f, 0.f, 0.f);  // the open top towards the bowl

    Clip full = AnimationClip::Create("SandBox_Full", 0.f);
    full->Position("", {{0.f, slot}});
    full->Rotation("", {{0.f, upright}});
    full->Active("Sand", {{0.f, true}});
    Clip pour = AnimationClip::Create("SandBox_Pour", 2.6f);
    pour->Position("", {{0.f, slot}, {0.5f, over}, {1.8f, over}, {2.6f, slot}});
    pour->Rotation(
        "", {{0.f, upright}, {0.5f, upright}, {0.8f, tipped}, {1.5f, tipped}, {1.8f, upright}});
    pour->Active("Sand", {{0.f, true}, {1.2f, false}});
    pour->AddEvent(PourLanded, 1);
    Clip poured = AnimationClip::Create("SandBox_Poured", 0.f);
    poured->Active("Sand", {{0.f, false}});
    Clip refill = AnimationClip::Create("SandBox_Refill", 0.6f);
    refill->Active("Sand", {{0.f, false}, {0.3f, true}});

    c->AddState("Full", full);
    c->AddState("Pour", pour);
    c->AddState("Poured", poured);
    c->AddState("Refill", refill);
    c->AddTransition("Full", "Pour").WhenTriggered("Drop");
    c->AddTransition("Pour", "Poured").AfterExitTime(1.f);
    // The next "Drop" (the sand goes on to the furnace) sends the empty box to be refilled.
    c->AddTransition("Poured", "Refill").WhenTriggered("Drop");
    c->AddTransition("Refill", "Full").AfterExitTime(1.f);
    return c;
}

static std::shared_ptr<AnimatorController> MakeShelfSandBox() {
    auto c = std::make_shared<AnimatorController>("ShelfSandBox");
    c->AddTrigger("Drop");
    Clip idle = AnimationClip::Create("ShelfSandBox_Idle", 0.f);
    idle->EulerRotation("", {{0.f, Vector3(0.f)}});
    Clip shake = AnimationClip::Create("ShelfSandBox_Shake", 0.5f);
    shake->EulerRotation("", {{0.f, Vector3(0.f)},
                              {0.12f, Vector3(0.f, 0.f, 4.f)},
                              {0.3f, Vector3(0.f, 0.f, -3.f)},
                              {0.5f, Vector3(0.f)}});
    c->AddState("Idle", idle);
    c->AddState("Shake", shake);
    // The furnace door's slam shakes the shelf.
    c->AddTransition("Idle", "Shake").WhenTriggered("Drop");
    c->AddTransition("Shake", "Idle").AfterExitTime(1.f);
    return c;
}

static std::shared_ptr<AnimatorController> MakeSandHeap() {
    auto c = std::make_shared<AnimatorController>("SandHeap");
    c->AddTrigger("Rise");
    c->AddTrigger("Drop");
    const Vector3 flat(1.f, 0.05f, 1.f), whole(1.f);
    Clip empty = AnimationClip::Create("SandHeap_Empty", 0.f);
    empty->Scale("", {{0.f, flat}});
    empty->Active("SandBunch", {{0.f, false}});
    // The sand lands while the box pours (in step with its clip).
    Clip rise = AnimationClip::Create("SandHeap_Rise", PourLanded);
    rise->Scale("", {{0.f, flat}, {0.85f, flat}, {PourLanded, whole}});
    rise->Active("SandBunch", {{0.f, false}, {0.85f, true}});
    Clip full = AnimationClip::Create("SandHeap_Full", 0.f);
    full->Scale("", {{0.f, whole}});
    full->Active("SandBunch", {{0.f, true}});
    // Gone with the bowl's tipping into the furnace (in step with the bowl's clip).
    Clip gone = AnimationClip::Create("SandHeap_Gone", 1.3f);
    gone->Scale("", {{0.f, whole}, {1.05f, whole}, {1.3f, flat}});
    gone->Active("SandBunch", {{0.f, true}, {1.3f, false}});

    c->AddState("Empty", empty);
    c->AddState("Rise", rise);
    c->AddState("Full", full);
    c->AddState("Gone", gone);
    c->AddAnyStateTransition("Rise").WhenTriggered("Rise");
    c->AddAnyStateTransition("Gone").WhenTriggered("Drop");
    c->AddTransition("Rise", "Full").AfterExitTime(1.f);
    c->AddTransition("Gone", "Empty").AfterExitTime(1.f);
    return c;
}

// --- the mixing bowl and the furnace -------------------------------------------------------

static std::shared_ptr<AnimatorController> MakeMixingBowl() {
    auto c = std::make_shared<AnimatorController>("MixingBowl");
    c->AddTrigger("Drop");
    c->AddBool("Heat", false);
    c->AddFloat("Speed", 0.333333f);
    const Vector3 home(0.f);
    const Vector3 lifted(0.f, 0.22f, -0.06f);
    // In front of the furnace's mouth, the rim just above its sill.
    const Vector3 atMouth =
        FurnaceMouth - WorkshopLayout::MixingBowl + Vector3(0.f, -0.02f, -0.14f);
    const Quaternion level = Euler(0.f, 0.f, 0.f);
    const Quaternion tipped = Euler(70.f, 0.f, 0.f);  // the rim towards the furnace (+z)

    Clip idle = AnimationClip::Create("MixingBowl_Idle", 0.f);
    idle->Position("Bowl", {{0.f, home}});
    idle->Rotation("Bowl", {{0.f, level}});
    idle->Active("FurnaceSand", {{0.f, false}});
    Clip drop = AnimationClip::Create("MixingBowl_Drop", 2.6f);
    drop->Position("Bowl", {{0.f, home},
                            {0.5f, lifted},
                            {1.f, atMouth},
                            {1.6f, atMouth},
                            {2.1f, lifted},
                            {2.6f, home}});
    drop->Rotation("Bowl",
                   {{0.f, level}, {1.f, level}, {1.25f, tipped}, {1.5f, tipped}, {1.8f, level}});
    drop->Active("FurnaceSand", {{0.f, false}, {1.25f, true}});
    drop->AddEvent(SandInFurnace, 4);
    Clip inFurnace = AnimationClip::Create("MixingBowl_InFurnace", 0.f);
    inFurnace->Active("FurnaceSand", {{0.f, true}});
    // The sand turns slowly and swells as it melts; "Speed" 0 holds it while the player lets go.
    Clip heating = AnimationClip::Create("MixingBowl_Heating", 3.f, true);
    heating->EulerRotation(
        "FurnaceSand",
        {{0.f, Vector3(0.f)}, {1.5f, Vector3(0.f, 180.f, 0.f)}, {3.f, Vector3(0.f, 360.f, 0.f)}});
    heating->Scale(
        "FurnaceSand",
        {{0.f, Vector3(1.f)}, {1.5f, Vector3(1.08f, 0.85f, 1.08f)}, {3.f, Vector3(1.f)}});
    heating->Active("FurnaceSand", {{0.f, true}});

    c->AddState("Idle", idle);
    c->AddState("Drop", drop);
    c->AddState("InFurnace", inFurnace);
    c->AddState("Heating", heating).WithSpeedParameter("Speed");
    c->AddTransition("Idle", "Drop").WhenTriggered("Drop");
    c->AddTransition("Drop", "InFurnace").AfterExitTime(1.f);
    c->AddTransition("InFurnace", "Heating").WhenTrue("Heat");
    c->AddTransition("Heating", "Idle").WhenFalse("Heat").WithDuration(0.3f);
    return c;
}

static std::shared_ptr<AnimatorController> MakeStoveDoors() {
    auto c = std::make_shared<AnimatorController>("StoveDoors");
    c->AddTrigger("Open");
    c->AddTrigger("Close");
    auto doors = [](const std::string& name, float length, float from, float to) {
        Clip clip = AnimationClip::Create(name, length);
        clip->EulerRotation("DoorLeftHinge",
                            {{0.f, Vector3(0.f, from, 0.f)}, {length, Vector3(0.f, to, 0.f)}});
        clip->EulerRotation("DoorRightHinge",
                            {{0.f, Vector3(0.f, -from, 0.f)}, {length, Vector3(0.f, -to, 0.f)}});
        return clip;
    };
    constexpr float open = 105.f;  // both doors swing out towards the worker
    c->AddState("Closed", doors("StoveDoors_Closed", 0.f, 0.f, 0.f));
    c->AddState("Opening", doors("StoveDoors_Opening", 0.5f, 0.f, open));
    c->AddState("Open", doors("StoveDoors_Open", 0.f, open, open));
    c->AddState("Closing", doors("StoveDoors_Closing", 0.5f, open, 0.f));
    c->AddTransition("Closed", "Opening").WhenTriggered("Open");
    c->AddTransition("Opening", "Open").AfterExitTime(1.f);
    c->AddTransition("Open", "Closing").WhenTriggered("Close");
    c->AddTransition("Closing", "Closed").AfterExitTime(1.f);
    // A request for what the doors already are is used up, so it cannot fire later.
    c->AddTransition("Closed", "Closed").WhenTriggered("Close");
    c->AddTransition("Open", "Open").WhenTriggered("Open");
    return c;
}

// --- the poking rod ------------------------------------------------------------------------

static std::shared_ptr<AnimatorController> MakePokingRod() {
    auto c = std::make_shared<AnimatorController>("PokingRod");
    c->AddInt("State", 0);
    const Pose rest = RodRest(), mouth = RodAtMouth(), inside = RodInFurnace(),
               lifted = RodLifted();
    const Pose bench = RodAtBench(), aboveBench = RodAboveBench(), marver = RodAtMarver();

    Clip idle = HoldPose("PokingRod_Idle", 0.f, rest);
    // Into the furnace, gather the glass, out again.
    Clip poke = AnimationClip::Create("PokingRod_Poke", PokeDone);
    poke->Position("", {{0.f, rest.Position},
                        {0.6f, mouth.Position},
                        {0.95f, inside.Position},
                        {1.35f, inside.Position},
                        {1.75f, mouth.Position},
                        {PokeDone, lifted.Position}});
    poke->Rotation("", {{0.f, rest.Rotation},
                        {0.6f, mouth.Rotation},
                        {0.95f, inside.Rotation},
                        {1.35f, inside.Rotation},
                        {1.75f, mouth.Rotation},
                        {PokeDone, lifted.Rotation}});
    poke->AddEvent(GlassOnTip, 1);
    poke->AddEvent(PokeDone, 0);
    // Onto the bench (the pose blends in); the blow screen comes once the camera is there.
    Clip blow = AnimationClip::Create("PokingRod_Blow", AtBench);
    blow->Position(
        "", {{0.f, aboveBench.Position}, {0.9f, aboveBench.Position}, {1.2f, bench.Position}});
    blow->Rotation("", {{0.f, bench.Rotation}});
    blow->AddEvent(AtBench, 6);
    // Off the bench (the blow is done) and onto the marver.
    Clip roll = AnimationClip::Create("PokingRod_Roll", AtMarver);
    roll->Position("",
                   {{0.f, bench.Position}, {0.2f, aboveBench.Position}, {1.2f, marver.Position}});
    roll->Rotation("", {{0.f, bench.Rotation}});
    roll->AddEvent(LeftBench, 7);
    roll->AddEvent(AtMarver, 7);
    // Back to the bench to be coloured.
    Clip color = AnimationClip::Create("PokingRod_Color", AtBench);
    color->Position("",
                    {{0.f, marver.Position}, {0.9f, aboveBench.Position}, {1.3f, bench.Position}});
    color->Rotation("", {{0.f, bench.Rotation}});
    color->AddEvent(AtBench, 8);

    c->AddState("Idle", idle);
    c->AddState("Poke", poke);
    c->AddState("Blow", blow);
    c->AddState("Roll", roll);
    c->AddState("Color", color);
    c->AddTransition("Idle", "Poke").WhenEquals("State", 5);
    c->AddTransition("Poke", "Blow").WhenEquals("State", 6).WithDuration(0.9f);
    c->AddTransition("Color", "Blow").WhenEquals("State", 6).WithDuration(0.3f);
    c->AddTransition("Blow", "Roll").WhenEquals("State", 7);
    c->AddTransition("Roll", "Color").WhenEquals("State", 8);
    c->AddAnyStateTransition("Idle").WhenEquals("State", 0).WithDuration(0.5f);
    return c;
}

// --- the customers -------------------------------------------------------------------------

// The parent carries both customers' places between the door and the counter while the
// figures walk on the spot (content/CustomerFigures.h), so its walks take the figures' times.
static std::shared_ptr<AnimatorController> MakeCustomers() {
    using CustomerFigures::ArriveSeconds;
    using CustomerFigures::LeaveSeconds;
    auto c = std::make_shared<AnimatorController>("Customers");
    c->AddInt("State", 0);
    c->AddTrigger(CustomersNewcomer);
    const Vector3 place = WorkshopLayout::Customers;
    const Vector3 door = place + Vector3(1.3f, 0.f, 0.1f);
    const Vector3 looking = place + Vector3(-0.15f, 0.f, 0.f);
    // The figures walk in for this long, easing into the place, then turn to the counter.
    constexpr float walkIn = ArriveSeconds - 0.4f;
    constexpr float setOff = 0.25f;  // the figures turn round before they walk out
    auto at = [](const std::string& name, Vector3 where) {
        Clip clip = AnimationClip::Create(name, 0.f);
        clip->Position("", {{0.f, where}});
        return clip;
    };

    Clip gone = at("Customers_Gone", door);
    Clip arrive = AnimationClip::Create("Customers_Arrive", ArriveSeconds);
    AnimationTrack& walk = arrive->AddTrack("", AnimationTrack::Property::LocalPosition);
    for (const float u : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        const float eased = u * 0.8f + u * u * (3.f - 2.f * u) * 0.2f;
        walk.AddKey(u * walkIn, Vector4(glm::mix(door, place, eased), 0.f));
    }
    Clip atCounter = at("Customers_AtCounter", place);
    // Both turns report when done: the auction view waits for it on every page switch.
    Clip look = AnimationClip::Create("Customers_LookAuction", CustomersLook);
    look->Position("", {{0.f, place}, {CustomersLook, looking}});
    look->AddEvent(CustomersLook, CustomersTurned);
    Clip turnBack = AnimationClip::Create("Customers_TurnBack", CustomersTurnBack);
    turnBack->Position("", {{0.f, looking}, {CustomersTurnBack, place}});
    turnBack->AddEvent(CustomersTurnBack, CustomersTurned);
    Clip leave = AnimationClip::Create("Customers_Leave", LeaveSeconds);
    leave->Position("", {{0.f, place}, {setOff, place}, {LeaveSeconds, door}});
    leave->AddEvent(LeaveSeconds, CustomersLeft);

    c->AddState("Gone", gone);  // the default: nobody has come in yet
    c->AddState("Arrive", arrive);
    c->AddState("AtCounter", atCounter);
    c->AddState("LookAuction", look);
    c->AddState("TurnBack", turnBack);
    c->AddState("Leave", leave);

    // A new order's customers come in from the door, whatever the parent was doing: after
    // REWARDING the parent stands at the counter with "State" already 0.
    c->AddAnyStateTransition("Arrive").WhenTriggered(CustomersNewcomer).AllowTransitionToSelf();
    // Asked back without new customers, the same ones walk in again.
    c->AddTransition("Gone", "Arrive").WhenEquals("State", 0);
    c->AddTransition("Arrive", "AtCounter").AfterExitTime(1.f);
    c->AddTransition("TurnBack", "AtCounter").AfterExitTime(1.f);
    // The turns start at once, even during the walk in: the view is hidden until they report.
    for (const char* from : {"Arrive", "AtCounter", "TurnBack"})
        c->AddTransition(from, "LookAuction").WhenEquals("State", 1).WithDuration(0.3f);
    c->AddTransition("LookAuction", "TurnBack").WhenEquals("State", 0).WithDuration(0.1f);
    // Leaving interrupts anything but itself and reports once, at the door; the parent then
    // waits there, out of sight, so a "State" still 2 cannot send it out again.
    for (const char* from : {"Arrive", "AtCounter", "LookAuction", "TurnBack"})
        c->AddTransition(from, "Leave").WhenEquals("State", 2).WithDuration(0.3f);
    c->AddTransition("Leave", "Gone").AfterExitTime(1.f);
    return c;
}

// Controllers are shared resources: each is built on first use and kept.
#define GW_CACHED_CONTROLLER(Name)                                         \
    std::shared_ptr<AnimatorController> Name() {                           \
        static const std::shared_ptr<AnimatorController> c = Make##Name(); \
        return c;                                                          \
    }
GW_CACHED_CONTROLLER(Camera)
GW_CACHED_CONTROLLER(PouredSandBox)
GW_CACHED_CONTROLLER(ShelfSandBox)
GW_CACHED_CONTROLLER(SandHeap)
GW_CACHED_CONTROLLER(MixingBowl)
GW_CACHED_CONTROLLER(StoveDoors)
GW_CACHED_CONTROLLER(PokingRod)
GW_CACHED_CONTROLLER(Customers)
#undef GW_CACHED_CONTROLLER

}  // namespace WorkshopAnimations
