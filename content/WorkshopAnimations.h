// The animator controllers and clips of the workshop: the camera rig's flight to each stage,
// the sand boxes, the heap, the mixing bowl, the furnace doors, the poking rod and the
// customers' parent. Shared resources, built once and used by every copy of the props.
//
// The timings are what the production line relies on: a prop that reports to a stage it has
// just asked for reports later than CameraFlightSeconds after its own start (see
// WorkshopScene.h), so the camera has made that stage current by then.
#pragma once

#include <memory>

#include "platform/Math.h"

class AnimatorController;

namespace WorkshopAnimations {

// Moments (seconds into a prop's clip) at which the props report; exposed for tests.
inline constexpr float PourLanded = 1.5f;     // the poured box: the sand is in the bowl
inline constexpr float SandInFurnace = 1.7f;  // the bowl: the sand has fallen into the furnace
inline constexpr float GlassOnTip = 1.2f;     // the rod at "State" 5: id 1
inline constexpr float PokeDone = 2.2f;       // the rod at "State" 5: id 0
inline constexpr float AtBench = 1.6f;        // the rod at "State" 6, and at 8
inline constexpr float LeftBench = 0.2f;      // the rod at "State" 7, first report
inline constexpr float AtMarver = 2.f;        // the rod at "State" 7, second report

// The customers' parent: "State" 0 at the counter, 1 looking at the auction offer, 2 out of
// the door; trigger CustomersNewcomer walks a new order's customers in from the door. Every
// move the order flow waits for ends with a CharacterPivotAnimation report from the parent:
// a leaving once it is through the door, a turn to the offer or back once it is done.
inline constexpr const char* CustomersNewcomer = "Newcomer";
inline constexpr int CustomersLeft = 0;           // report id: through the door
inline constexpr int CustomersTurned = 1;         // report id: turned to the offer or back
inline constexpr float CustomersLook = 0.6f;      // seconds of turning to the offer
inline constexpr float CustomersTurnBack = 0.4f;  // seconds of turning back to the counter

// A pose of an object in its parent's space.
struct Pose {
    Vector3 Position{0.f};
    Quaternion Rotation{1.f, 0.f, 0.f, 0.f};
};

// The rotation whose forward (+z) looks along `forward`, world up kept (the camera's).
Quaternion LookRotation(Vector3 forward);
// The rod's pose (its handle at the origin, the pipe along local +x to the tip at RodLength)
// that puts the glass's bottom at `glass`, the pipe running from the tip towards `handleSide`.
Pose RodPose(Vector3 glass, Vector3 handleSide);
// The glass's bottom under a rod standing at `pose` (where PokingPivot is).
Vector3 GlassUnder(const Pose& pose);
// The rod lying on its rack (where the template puts it).
Pose RodRest();

std::shared_ptr<AnimatorController> Camera();
std::shared_ptr<AnimatorController> PouredSandBox();  // the box the player pours
std::shared_ptr<AnimatorController> ShelfSandBox();   // the other boxes: a shake
std::shared_ptr<AnimatorController> SandHeap();
std::shared_ptr<AnimatorController> MixingBowl();
std::shared_ptr<AnimatorController> StoveDoors();
std::shared_ptr<AnimatorController> PokingRod();
std::shared_ptr<AnimatorController> Customers();

}  // namespace WorkshopAnimations
