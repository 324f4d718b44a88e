// The glass workshop: the room and its furniture, the camera rig that flies to each production
// stage, and the template "ContentManager" — the production line's manager together with every
// prop it drives (sand boxes, mixing bowl and sand heap, furnace, poking rod, tables, pivots,
// the customers' places), their animators and particle effects, with every scene reference set.
//
// What the stage machine waits for, and where it comes from:
//   camera rig       one state per stage; each clip ends with CameraAnimationComplete(stage)
//   sand box 2       its pour ("Drop") reports EnviromentEventComplete once the sand has landed
//   mixing bowl      its drop into the furnace ("Drop") reports once the sand has fallen in
//   poking rod       "State" 5 reports 1 (glass on the tip) then 0 (done); 6 reports once on
//                    arrival at the bench (BLOWING); 7 reports when it leaves the bench (BLOWING)
//                    and again on arrival at the marver (ROLLING); 8 reports on arrival back at
//                    the bench (COLORING). Each report comes after the camera has arrived.
//   customers        "State" 2 (leave) ends with CharacterPivotAnimation (id 0); turning to look
//                    at the auction offer (1) and back (0) each end with one too (id 1).
//
// Boot: GameScene registers the templates (RegisterTemplates) and builds the room and the rig
// (Build) once; the factory later copies "ContentManager" when start-up asks for it.
#pragma once

#include "core/events/SharedTypes.h"
#include "platform/Math.h"

class GameObject;
class Transform;
class World;

// Where things stand in the workshop (world units, +y up, the camera looks along +z). A glass
// object is about 0.1 tall; its origin is its bottom.
namespace WorkshopLayout {
inline constexpr float TableTop = 0.8f;
inline constexpr float ShelfTop = 1.1f;
// The sand boxes' places on the shelf (bottom centres); the second one is poured.
inline constexpr Vector3 SandBoxSlots[3] = {
    {-1.36f, ShelfTop, 0.3f}, {-1.2f, ShelfTop, 0.3f}, {-1.04f, ShelfTop, 0.3f}};
// The mixing bowl's bottom centre on the mixing table.
inline constexpr Vector3 MixingBowl{-1.2f, TableTop, 0.f};
// The furnace: its body, and the centre of its mouth on the front face (z is the face).
inline constexpr Vector3 FurnaceCenter{-0.5f, 0.f, 0.35f};
inline constexpr Vector3 FurnaceSize{0.6f, 1.15f, 0.6f};
inline constexpr Vector3 FurnaceMouth{-0.5f, 0.85f, 0.05f};
// Where the glass sits (its bottom) while blown and coloured, rolled, assembled and shown.
inline constexpr Vector3 BenchGlass{0.4f, 0.86f, 0.f};
inline constexpr Vector3 MarverGlass{0.8f, 0.86f, 0.f};
inline constexpr Vector3 AssemblingGlass{1.3f, TableTop, 0.f};
inline constexpr Vector3 CounterGlass{2.f, 0.9f, 0.f};
// The customers' places behind the counter.
inline constexpr Vector3 Customers{2.f, 0.f, 0.5f};
inline constexpr Vector3 CustomerAuctionOffset{0.45f, 0.f, 0.05f};
// The poking rod: its length, and the glass's bottom below its tip.
inline constexpr float RodLength = 0.9f;
inline constexpr float GlassBelowTip = 0.028f;  // the gather sits round the tip
}  // namespace WorkshopLayout

namespace WorkshopScene {

// Registers the template "ContentManager" (and what it needs). Idempotent. Called by the
// boot before the factory makes the manager, and by tests.
void RegisterTemplates();

// Builds the room with its furniture and the camera rig under `parent` (null: roots) and
// returns the room's root. Called once by the boot's scene builder.
GameObject& Build(World& world, Transform* parent = nullptr);

// The camera rig alone: "CameraRig" (CameraManager) holding "Main Camera" (tagged MainCamera:
// Camera, the stage animator, CameraManagerAnimation and the bridge of its clips).
GameObject& BuildCameraRig(World& world, Transform* parent = nullptr);

// The world point a gesture at `stage` aims at, for a bot or a test (the poured sand box, the
// heap, the furnace, the glass on the marver...); through the main camera once it has arrived.
Vector3 AimPoint(ContentProductionStage stage);

// The camera's pose at each stage (what its clips fly to).
struct CameraPose {
    Vector3 Position{0.f};
    Vector3 Target{0.f};  // the point looked at
};
CameraPose StageCameraPose(ContentProductionStage stage);

// Seconds a camera flight takes; every prop reports later than this after its own start, so
// the stage it reports to is current by then.
inline constexpr float CameraFlightSeconds = 1.f;

}  // namespace WorkshopScene
