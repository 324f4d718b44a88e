// WorkshopScene: the room, the camera rig and the "ContentManager" template with its props.
#include "content/WorkshopScene.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/ShelvesContent.h"
#include "content/WorkshopAnimations.h"
#include "content/WorkshopMeshes.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/Texture.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"
#include "production/CameraManager.h"
#include "production/CameraManagerAnimation.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "services/SFXEntity.h"
#include "services/VibrationComponent.h"

namespace WorkshopScene {

namespace {

using namespace WorkshopLayout;
using Stage = ContentProductionStage;

// Deactivates its object once its particle effect has played out, so that activating the
// effect again plays it again (the next order's pour, the next opening of the doors).
class DeactivateWhenFinished : public Component {
protected:
    // Effects with a late burst depend on IsAlive staying true until then: the pour's first burst
    // comes at 0.8 seconds, and a false before it would switch the stream off unseen. An object
    // without a ParticleSystem is left as it is.
    void Update() override {
        auto* system = gameObject().GetComponent<ParticleSystem>();
        if (system && !system->IsAlive()) gameObject().SetActive(false);
    }
};

// On the customers' parent, ahead of its Animator: a figure that appears at one of the places
// (a new order's customer) is walked in from the door. The order flow asks for "State" 0 for
// every new order, which the parent may already be in (after REWARDING), so the parent's
// value alone cannot tell a new customer from one who stayed. Figures that only move between
// the places (the auction's winner) are not new.
class WalkInNewcomers : public Component {
protected:
    // Looks two levels down: this object's children are the places, and their children are the
    // figures. A figure parented straight to this object would be taken for a place.
    void Update() override {
        std::vector<int> present;
        for (const Transform* place : transform().Children()) {
            for (const Transform* figure : place->Children())
                present.push_back(figure->gameObject().InstanceId());
        }
        // std::includes needs both lists sorted. It is true when all the ids present now were
        // there last time: going from {3, 7} to {7} brings no newcomer, going to {7, 9} brings
        // one. The list starts empty, so the first figure seen counts as new.
        std::sort(present.begin(), present.end());
        const bool newcomer =
            !std::includes(_present.begin(), _present.end(), present.begin(), present.end());
        // Stored before the early return, so departures are remembered too: a figure that is gone
        // for one update and then comes back counts as new.
        _present = std::move(present);
        if (!newcomer) return;
        if (auto* animator = gameObject().GetComponent<Animator>())
            animator->SetTrigger(WorkshopAnimations::CustomersNewcomer);
    }

private:
    std::vector<int> _present;  // sorted instance ids of the figures seen last frame
};

// The longer turn takes 0.6 seconds, so AuctionTurnSeconds has to stay above that. The comparison
// is strict because a turn reports at its end.
static_assert(WorkshopAnimations::CustomersLook < ContentManager::AuctionTurnSeconds &&
                  WorkshopAnimations::CustomersTurnBack < ContentManager::AuctionTurnSeconds,
              "the customers' turns must report before the order flow stops waiting for them");

namespace Palette {
constexpr Color Wood{0.56f, 0.39f, 0.23f, 1.f};
constexpr Color DarkWood{0.38f, 0.25f, 0.15f, 1.f};
constexpr Color Sand{0.93f, 0.85f, 0.6f, 1.f};
// The furnace pile's colour before heating, used by that prop alone.
constexpr Color ColdSand{1.f, 0.972549f, 0.6666667f, 1.f};
constexpr Color Brick{0.62f, 0.31f, 0.22f, 1.f};
constexpr Color Soot{0.08f, 0.06f, 0.05f, 1.f};
constexpr Color Iron{0.24f, 0.24f, 0.27f, 1.f};
constexpr Color Steel{0.62f, 0.64f, 0.68f, 1.f};
constexpr Color Copper{0.74f, 0.46f, 0.27f, 1.f};
constexpr Color Floor{0.47f, 0.42f, 0.37f, 1.f};
constexpr Color Wall{0.83f, 0.77f, 0.66f, 1.f};
constexpr Color Counter{0.5f, 0.32f, 0.2f, 1.f};
constexpr Color Sky{0.62f, 0.8f, 0.93f, 1.f};
constexpr Color GlassBlue{0.35f, 0.6f, 0.85f, 1.f};
constexpr Color GlassGreen{0.4f, 0.75f, 0.5f, 1.f};
constexpr Color GlassAmber{0.9f, 0.6f, 0.25f, 1.f};
}  // namespace Palette

// One shared surface material per colour.
std::shared_ptr<Material> Paint(Color color) {
    // Equal colours, alpha included, get the same Material object, so a change made to it reaches
    // the other props holding it. The static map keeps each material until the program ends.
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> cache;
    // operator[] adds an empty pointer for a new colour, and the reference lets the block below
    // fill it in place.
    auto& material = cache[{color.r, color.g, color.b, color.a}];
    if (!material) {
        material = Material::Create("Standard", "Workshop");
        material->SetColor("_Color", color);
    }
    return material;
}

GameObject& Empty(World& world, Transform* parent, const char* name,
                  Vector3 position = Vector3(0.f), Vector3 euler = Vector3(0.f)) {
    // The object is created under its parent first, so the position and the angles, in degrees,
    // are in the parent's space.
    GameObject& object = world.CreateGameObject(name, parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalEulerAngles(euler);
    return object;
}

// A prop can be shifted in two ways: `position` moves the object's origin, while a centre baked
// into the mesh moves the shape and leaves the origin, and so the pivot, where it was. The furnace
// doors depend on the second.
GameObject& Prop(World& world, Transform* parent, const char* name, std::shared_ptr<Mesh> mesh,
                 Color color, Vector3 position = Vector3(0.f), Vector3 euler = Vector3(0.f),
                 Vector3 scale = Vector3(1.f)) {
    GameObject& object = Empty(world, parent, name, position, euler);
    object.transform().SetLocalScale(scale);
    object.AddComponent<MeshRenderer>(std::move(mesh), Paint(color));
    return object;
}

// A table: a top whose upper face is at `top`, centred on `center` (x, z), and four legs.
void Table(World& world, Transform* parent, const char* name, Vector3 center, Vector3 size,
           Color color) {
    // `center.y` is the height of the top and is kept out of the object's position, so the table's
    // origin is on the floor and the legs start at 0. `size.y` is not read, as the thickness is
    // fixed at 0.04; callers pass 0.
    GameObject& table = Empty(world, parent, name, Vector3(center.x, 0.f, center.z));
    Transform* t = &table.transform();
    Prop(world, t, "Top", WorkshopMeshes::Box(Vector3(size.x, 0.04f, size.z)), color,
         Vector3(0.f, center.y - 0.02f, 0.f));
    // Leg centres sit 0.04 in from the edges, which leaves 0.02 beyond a leg of radius 0.02. The
    // mixing table, 0.5 by 0.45, gets legs at x ±0.21 and z ±0.185. They end at the underside,
    // 0.04 below the top face.
    const float lx = size.x * 0.5f - 0.04f, lz = size.z * 0.5f - 0.04f;
    for (const Vector2 leg :
         {Vector2(-lx, -lz), Vector2(lx, -lz), Vector2(-lx, lz), Vector2(lx, lz)}) {
        Prop(world, t, "Leg",
             WorkshopMeshes::Tube(Vector3(leg.x, 0.f, leg.y),
                                  Vector3(leg.x, center.y - 0.04f, leg.y), 0.02f, 8),
             Palette::DarkWood);
    }
}

// --- particle effects ----------------------------------------------------------------------

struct EffectSettings {
    // The defaults give a small looping cone, and the builders name just the fields that differ.
    // Designated initialisers must follow the order of declaration, so reordering these fields
    // breaks the builders.
    bool Looping = true;
    float Duration = 1.f;
    float Rate = 10.f;
    // Lifetime, Speed and Size are upper limits: Effect makes ranges that start at 70% of the
    // lifetime and 60% of the other two. The pour's 0.5 seconds becomes 0.35 to 0.5.
    float Lifetime = 1.f;
    float Speed = 0.1f;
    float Size = 0.01f;
    Color StartColor = Colors::White;
    float Gravity = 0.f;
    float ConeAngle = 25.f;
    float Radius = 0.02f;
    bool Sphere = false;
    bool WorldSpace = false;
    // A one-shot effect switches its object off when done, so activating it replays it.
    bool SwitchOffWhenDone = true;
};

// Returns the system so that the caller can add bursts, as the effects with a Rate of 0 need. The
// object gets its active state last, when its components are in place.
ParticleSystem& Effect(World& world, Transform* parent, const char* name, Vector3 position,
                       Vector3 euler, const EffectSettings& s, bool active) {
    GameObject& object = Empty(world, parent, name, position, euler);
    auto& system = object.AddComponent<ParticleSystem>();
    system.Main.Looping = s.Looping;
    system.Main.Duration = s.Duration;
    system.Main.StartLifetime = ParticleSystem::MinMax(s.Lifetime * 0.7f, s.Lifetime);
    system.Main.StartSpeed = ParticleSystem::MinMax(s.Speed * 0.6f, s.Speed);
    system.Main.StartSize = ParticleSystem::MinMax(s.Size * 0.6f, s.Size);
    system.Main.StartColor = s.StartColor;
    system.Main.GravityModifier = s.Gravity;
    system.Main.Space = s.WorldSpace ? ParticleSystem::SimulationSpace::World
                                     : ParticleSystem::SimulationSpace::Local;
    // A ceiling above what the effects here need: a steady one holds about Rate times Lifetime at
    // most, which is 20 for the fire (40 a second for 0.5 seconds), and the confetti emits 120 in
    // all.
    system.Main.MaxParticles = 300;
    system.Emission.RateOverTime = s.Rate;
    system.Shape.Shape = s.Sphere ? ParticleSystem::ShapeModule::Type::Sphere
                                  : ParticleSystem::ShapeModule::Type::Cone;
    system.Shape.Angle = s.ConeAngle;
    system.Shape.Radius = s.Radius;
    // A looping effect does not finish, so the component goes on one-shots alone. With
    // SwitchOffWhenDone false, the switching is left to whoever plays the effect.
    if (!s.Looping && s.SwitchOffWhenDone) object.AddComponent<DeactivateWhenFinished>();
    object.SetActive(active);
    return system;
}

// Pointing up: a cone emits along its object's +z.
constexpr Vector3 kUp(-90.f, 0.f, 0.f);

// --- the props of the production line ------------------------------------------------------

void BuildSandShelf(World& world, Transform* root, ContentManager& manager) {
    // Fills SandBoxesList in slot order. BuildMixingBowl relies on that order when it completes
    // the records and picks the poured box by index.
    GameObject& shelf = Empty(world, root, "SandShelf");
    for (int i = 0; i < 3; ++i) {
        const bool poured = i == 1;  // the line pours the second box
        GameObject& box = Empty(world, &shelf.transform(),
                                ("SandBox" + std::to_string(i + 1)).c_str(), SandBoxSlots[i]);
        Prop(world, &box.transform(), "Crate",
             WorkshopMeshes::Box(Vector3(0.13f, 0.09f, 0.11f), Vector3(0.f, 0.045f, 0.f)),
             i == 1 ? Palette::Wood : Palette::DarkWood);
        // The slab reaches from 0.086 to 0.098, so 0.008 of sand shows above the crate's top at
        // 0.09, and the two faces do not share a plane.
        Prop(world, &box.transform(), "Sand",
             WorkshopMeshes::Box(Vector3(0.115f, 0.012f, 0.095f), Vector3(0.f, 0.092f, 0.f)),
             Palette::Sand);
        auto& collider = box.AddComponent<BoxCollider>();
        // Centre and size repeat the crate's mesh; change them together, or the collider no longer
        // fits what is seen.
        collider.Center = Vector3(0.f, 0.045f, 0.f);
        collider.Size = Vector3(0.13f, 0.09f, 0.11f);

        // World space lets grains already out fall on their own while the box they came from tips
        // and moves. Gravity does most of the work, as the starting speed is at most 0.05.
        const EffectSettings stream{
            .Looping = false,
            .Duration = 1.6f,
            .Rate = 0.f,
            .Lifetime = 0.5f,
            .Speed = 0.05f,
            .Size = 0.012f,
            .StartColor = Palette::Sand,
            .Gravity = 0.4f,
            .ConeAngle = 10.f,
            .WorldSpace = true,
        };
        // The seven bursts of 10 grains come 0.1 apart, from 0.8 to 1.4 seconds, all inside the
        // Duration of 1.6. The last grains are gone by 1.9.
        ParticleSystem& pour = Effect(world, &box.transform(), "PourParticles",
                                      Vector3(0.f, 0.09f, -0.05f), Vector3(0.f), stream, false);
        // The stream runs while the box is tipped.
        pour.Emission.Bursts = {{0.8f, 10, 7, 0.1f}};

        SandBoxes record;
        record.SandBoxAnimator = &box.AddComponent<Animator>(
            poured ? WorkshopAnimations::PouredSandBox() : WorkshopAnimations::ShelfSandBox());
        // The other two boxes have no reporter, so a shake cannot be mistaken for a finished pour.
        if (poured) box.AddComponent<AnimationEvent>(AnimationEvents::EnviromentEventComplete);
        record.SandBoxCollider = &collider;
        record.SandBoxParticles = &pour;
        // The record is copied here, so later additions must go through the list and not through
        // `record`. BuildMixingBowl still adds SandBunchAnimator and, for the poured box,
        // SandBoxFallParticles.
        manager.SandBoxesList.push_back(record);
    }
}

void BuildMixingBowl(World& world, Transform* root, ContentManager& manager) {
    GameObject& mixer = Empty(world, root, "SandMixer", MixingBowl);
    Transform* m = &mixer.transform();
    // Walked up the outside to the lip at (0.18, 0.09), then back down the inside to the floor at
    // height 0.012. One lathe thus gives a bowl with thickness whose inner and outer sides both
    // face the right way.
    const Vector2 bowlProfile[] = {{0.f, 0.f},      {0.1f, 0.f},     {0.16f, 0.04f},
                                   {0.18f, 0.09f},  {0.165f, 0.09f}, {0.145f, 0.045f},
                                   {0.09f, 0.012f}, {0.f, 0.012f}};
    GameObject& bowl =
        Prop(world, m, "Bowl", WorkshopMeshes::Lathe(bowlProfile, 28, true), Palette::Copper);

    // The heap: a root the heap's animator scales, the deformable heap itself, its two rings.
    GameObject& bunchRoot =
        Empty(world, &bowl.transform(), "SandBunchRoot", Vector3(0.f, 0.012f, 0.f));
    // Kept apart from its root so that scaling and deforming do not touch the same data. The root
    // stands at 0.012, the bowl's inner floor, and 12 rings of 24 plus the top give the deformer
    // 289 vertices.
    GameObject& bunch = Prop(world, &bunchRoot.transform(), "SandBunch",
                             WorkshopMeshes::SandHeap(0.125f, 0.075f, 12, 24), Palette::Sand);
    auto& deformer = bunch.AddComponent<MeshDeformer>();
    // Tuned for a heap 0.25 across rubbed with a finger: the touch box spans its height, and a
    // few seconds of rubbing mix it.
    deformer.touchSizeX = 0.06f;
    deformer.touchSizeY = 0.08f;
    deformer.touchSizeZ = 0.06f;
    // Has to be set before ring() runs, which copies this colour into each sprite's tint.
    deformer.BaseCircleColor = Color(1.f, 1.f, 1.f, 0.55f);
    deformer.SuccessCircleColor = Color(0.35f, 0.95f, 0.45f, 0.95f);
    // The 90 degrees about x lay the sprite flat. `diameter` is the whole sprite, while the
    // visible band lies at 0.9 to 0.97 of half of it: for 0.285 a radius of 0.128 to 0.138, just
    // outside the heap's 0.125, and for 0.33 about 0.149 to 0.160.
    auto ring = [&](const char* name, float diameter, float height) {
        GameObject& object = Empty(world, &bunch.transform(), name, Vector3(0.f, height, 0.f),
                                   Vector3(90.f, 0.f, 0.f));
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.SetSprite(WorkshopMeshes::RingTexture(128, 0.9f, 0.97f));
        sprite.Size = Vector2(diameter);
        sprite.Tint = deformer.BaseCircleColor;
        return &sprite;
    };
    deformer.FirstCircle = ring("FirstCircle", 0.285f, 0.03f);
    deformer.SecondCircle = ring("SecondCircle", 0.33f, 0.07f);
    auto& bunchCollider = bunch.AddComponent<MeshCollider>();
    manager.SandBunchCollider = &bunchCollider;
    manager.SandBunch = &deformer;
    Animator& heapAnimator = bunchRoot.AddComponent<Animator>(WorkshopAnimations::SandHeap());
    // Taken by reference, so the records in the list itself change. The boxes share one heap and
    // so one animator. BuildSandShelf must have run before, or there is nothing to fill.
    for (SandBoxes& box : manager.SandBoxesList) box.SandBunchAnimator = &heapAnimator;

    const EffectSettings dust{
        .Looping = false,
        .Duration = 1.4f,
        .Rate = 0.f,
        .Lifetime = 0.8f,
        .Speed = 0.08f,
        .Size = 0.02f,
        .StartColor = Color(0.95f, 0.88f, 0.65f, 0.6f),
        .Radius = 0.06f,
        .Sphere = true,
    };
    ParticleSystem& fall = Effect(world, &bowl.transform(), "PourDust", Vector3(0.f, 0.05f, 0.f),
                                  Vector3(0.f), dust, false);
    // A single puff of 25 at 0.9 seconds, which is 0.1 after the pour's first grains if both
    // effects are started together.
    fall.Emission.Bursts = {{0.9f, 25, 1, 0.01f}};
    // Index 1 is the box that BuildSandShelf treats as poured, and the two places have to agree.
    manager.SandBoxesList[1].SandBoxFallParticles = &fall;

    const EffectSettings motes{
        .Rate = 6.f,
        .Lifetime = 1.6f,
        .Speed = 0.02f,
        .Size = 0.008f,
        .StartColor = Color(0.97f, 0.9f, 0.65f, 0.7f),
        .Radius = 0.1f,
        .Sphere = true,
    };
    // This one loops, so it does not switch itself off: whoever activates it also has to stop it.
    // It hangs from the mixer and not, like PourDust, from the bowl, so it does not follow
    // movement of the bowl alone.
    manager.StaticSandParticles =
        &Effect(world, m, "StaticSand", Vector3(0.f, 0.1f, 0.f), Vector3(0.f), motes, false);

    // The sand once it is in the furnace, on the mouth's sill; recoloured while it heats.
    const Vector2 pileProfile[] = {
        {0.f, 0.f}, {0.09f, 0.f}, {0.07f, 0.02f}, {0.035f, 0.04f}, {0.f, 0.045f}};
    // The parent stands at MixingBowl, so subtracting that leaves a point 0.1 below FurnaceMouth
    // in the template's space. This is the top of the sill in BuildRoom, whose centre is 0.115
    // below the mouth and whose thickness is 0.03: -0.115 + 0.015 = -0.1.
    GameObject& furnaceSand =
        Prop(world, m, "FurnaceSand", WorkshopMeshes::Lathe(pileProfile, 20, true),
             Palette::ColdSand, FurnaceMouth - MixingBowl + Vector3(0.f, -0.1f, 0.f));
    furnaceSand.SetActive(false);
    manager.SandHeatingRenderer = furnaceSand.GetComponent<MeshRenderer>();
    manager.SandMixAnimator = &mixer.AddComponent<Animator>(WorkshopAnimations::MixingBowl());
    mixer.AddComponent<AnimationEvent>(AnimationEvents::EnviromentEventComplete);
}

void BuildFurnace(World& world, Transform* root, ContentManager& manager) {
    // Each panel's mesh is shifted half its width from its hinge, so turning the hinge swings the
    // panel about its outer edge. Closed, the left one covers x -0.14 to 0 and the right one 0 to
    // 0.14, together the mouth's width of 0.28. At 0.21 tall they overlap its 0.2 by 0.005 above
    // and below.
    GameObject& doors = Empty(world, root, "StoveDoors", FurnaceMouth + Vector3(0.f, 0.f, -0.04f));
    Transform* d = &doors.transform();
    GameObject& left = Empty(world, d, "DoorLeftHinge", Vector3(-0.14f, 0.f, 0.f));
    Prop(world, &left.transform(), "DoorLeft",
         WorkshopMeshes::Box(Vector3(0.14f, 0.21f, 0.015f), Vector3(0.07f, 0.f, 0.f)),
         Palette::Iron);
    GameObject& right = Empty(world, d, "DoorRightHinge", Vector3(0.14f, 0.f, 0.f));
    Prop(world, &right.transform(), "DoorRight",
         WorkshopMeshes::Box(Vector3(0.14f, 0.21f, 0.015f), Vector3(-0.07f, 0.f, 0.f)),
         Palette::Iron);
    manager.StoveDoorsAnimator = &doors.AddComponent<Animator>(WorkshopAnimations::StoveDoors());

    const EffectSettings fire{
        .Rate = 40.f,
        .Lifetime = 0.5f,
        .Speed = 0.12f,
        .Size = 0.05f,
        .StartColor = Color(1.f, 0.55f, 0.12f, 0.9f),
        .ConeAngle = 12.f,
        .Radius = 0.08f,
    };
    // The emitter is 0.01 above the sill's top and 0.002 in front of the mouth's dark panel, whose
    // face is at -0.01, so the flames do not start inside it. Unlike the smoke and the sparks, the
    // fire starts active.
    manager.Fire =
        &Effect(world, root, "Fire", FurnaceMouth + Vector3(0.f, -0.09f, -0.012f), kUp, fire, true);

    const EffectSettings smoke{
        .Rate = 10.f,
        .Lifetime = 2.2f,
        .Speed = 0.18f,
        .Size = 0.14f,
        .StartColor = Color(0.4f, 0.4f, 0.43f, 0.6f),
        .ConeAngle = 18.f,
        .Radius = 0.05f,
        .WorldSpace = true,
    };
    // Repeats the chimney's place from BuildRoom: it stands on the furnace at FurnaceSize.y, is 1
    // tall and is shifted 0.1 in z. The room and the template are separate objects, so smoke and
    // chimney meet only while both roots stand at the same place.
    const Vector3 chimneyTop(FurnaceCenter.x, FurnaceSize.y + 1.f, FurnaceCenter.z + 0.1f);
    manager.Smoke = &Effect(world, root, "Smoke", chimneyTop, kUp, smoke, false);

    const EffectSettings sparks{
        .Looping = false,
        .Duration = 1.2f,
        .Rate = 0.f,
        .Lifetime = 0.7f,
        .Speed = 0.35f,
        .Size = 0.01f,
        .StartColor = Color(1.f, 0.75f, 0.3f, 1.f),
        .Gravity = 0.2f,
        .ConeAngle = 35.f,
        .Radius = 0.05f,
    };
    // Half a turn about y, because a cone emits along +z and the room in front of the furnace lies
    // towards -z.
    ParticleSystem& doorSparks =
        Effect(world, root, "DoorSparks", FurnaceMouth + Vector3(0.f, 0.f, -0.03f),
               Vector3(0.f, 180.f, 0.f), sparks, false);
    // One burst of 30, held back 0.25 seconds. The emitter is 0.03 in front of the mouth, just
    // behind the closed doors, whose back is at 0.0325.
    doorSparks.Emission.Bursts = {{0.25f, 30, 1, 0.01f}};
    manager.StoveDoorsParticle = &doorSparks.gameObject();
}

void BuildPokingRod(World& world, Transform* root, ContentManager& manager) {
    GameObject& rod = Empty(world, root, "PokingRod");
    // RodRest is declared beside the rod's animator controller; a pose typed in here could drift
    // away from it.
    const WorkshopAnimations::Pose rest = WorkshopAnimations::RodRest();
    rod.transform().SetLocalPosition(rest.Position);
    rod.transform().SetLocalRotation(rest.Rotation);
    // The handle is at the object's origin and the pipe runs along +x, the layout RodPose and
    // GlassUnder are declared for. The grip covers the first 0.22 and, at radius 0.012 against
    // 0.007, encloses the pipe.
    Prop(world, &rod.transform(), "Pipe",
         WorkshopMeshes::Tube(Vector3(0.f), Vector3(RodLength, 0.f, 0.f), 0.007f, 10),
         Palette::Iron);
    Prop(world, &rod.transform(), "Grip",
         WorkshopMeshes::Tube(Vector3(0.f), Vector3(0.22f, 0.f, 0.f), 0.012f, 10),
         Palette::DarkWood);
    // A child of the rod, so whatever hangs from it follows the rod's movement. The offset is in
    // the rod's own space: out to the tip, then GlassBelowTip along local -y.
    manager.PokingPivot =
        &Empty(world, &rod.transform(), "PokingPivot", Vector3(RodLength, -GlassBelowTip, 0.f))
             .transform();
    manager.PokingAnimator = &rod.AddComponent<Animator>(WorkshopAnimations::PokingRod());
    rod.AddComponent<AnimationEvent>(AnimationEvents::EnviromentEventComplete);
}

void BuildPivotsAndEffects(World& world, Transform* root, ContentManager& manager) {
    // These pivots are empties without a mesh. Each takes its place from the same layout point
    // whose x also positions the table or counter below it, so moving that point sideways moves
    // both.
    manager.TablePivot = &Empty(world, root, "TablePivot", BenchGlass).transform();
    manager.TablePivotAssembling =
        &Empty(world, root, "TablePivotAssembling", AssemblingGlass).transform();
    manager.FinalTablePivot = &Empty(world, root, "FinalTablePivot", CounterGlass).transform();

    // The two pivots are direct children, which is what WalkInNewcomers counts as places: a figure
    // moved from one to the other keeps its id and is not taken for a new one. Another child added
    // here would be counted as a place as well.
    GameObject& customers = Empty(world, root, "Customers", WorkshopLayout::Customers);
    manager.CharacterPivot = &Empty(world, &customers.transform(), "CharacterPivot").transform();
    manager.CharacterPivotAuction =
        &Empty(world, &customers.transform(), "CharacterPivotAuction", CustomerAuctionOffset)
             .transform();
    // The watcher goes first, so a newcomer's walk starts in the frame it is seen.
    customers.AddComponent<WalkInNewcomers>();
    manager.CharacterParentAnimator =
        &customers.AddComponent<Animator>(WorkshopAnimations::Customers());
    // The customers report under an event of their own, apart from the EnviromentEventComplete
    // that the box, the bowl and the rod share.
    customers.AddComponent<AnimationEvent>(AnimationEvents::CharacterPivotAnimation);

    const EffectSettings crumbs{
        .Rate = 30.f,
        .Lifetime = 0.45f,
        .Speed = 0.12f,
        .Size = 0.007f,
        .Gravity = 0.3f,
        .Radius = 0.035f,
        .Sphere = true,
        .WorldSpace = true,
    };
    // World space leaves crumbs already shed behind when the emitter moves. It is built at the
    // root's origin and inactive, and nothing here gives it a working place.
    manager.CrumpleParticles =
        &Effect(world, root, "CrumpleParticles", Vector3(0.f), Vector3(0.f), crumbs, false);

    const EffectSettings burst{
        .Looping = false,
        .Duration = 0.7f,
        .Rate = 0.f,
        .Lifetime = 0.6f,
        .Speed = 0.22f,
        .Size = 0.012f,
        .Radius = 0.04f,
        .Sphere = true,
        // The line deactivates and reactivates it to replay it.
        .SwitchOffWhenDone = false,
    };
    ParticleSystem& select =
        Effect(world, root, "SelectColorParticles", Vector3(0.f), Vector3(0.f), burst, false);
    // All 35 appear at the moment of the start. No StartColor is set above, so they begin white.
    select.Emission.Bursts = {{0.f, 35, 1, 0.01f}};
    manager.SelectColorParticles = &select;

    GameObject& complete =
        Empty(world, root, "OrderCompleteParticles", CounterGlass + Vector3(0.f, 0.35f, 0.f));
    const EffectSettings confetti{
        .Looping = false,
        .Duration = 2.5f,
        .Rate = 0.f,
        .Lifetime = 1.8f,
        .Speed = 0.5f,
        .Size = 0.02f,
        .StartColor = Color(1.f, 0.85f, 0.3f, 1.f),
        .Gravity = 0.15f,
        .ConeAngle = 40.f,
        .SwitchOffWhenDone = false,  // its parent is switched off by the reset
    };
    // Active inside a parent that is switched off below, so activating the parent is enough to
    // show it. Had the confetti switched itself off, activating the parent could not bring it
    // back.
    ParticleSystem& pop =
        Effect(world, &complete.transform(), "Confetti", Vector3(0.f), kUp, confetti, true);
    // Sixty pieces at 0 and sixty more at 0.4 seconds; the last are gone by 2.2, within the
    // Duration of 2.5.
    pop.Emission.Bursts = {{0.f, 60, 2, 0.4f}};
    complete.SetActive(false);
    manager.OrderCompleteParticleParent = &complete;
}

// The manager is added first because the helpers write their components into its fields.
// BuildSandShelf has to come before BuildMixingBowl, which reaches into SandBoxesList[1]; the
// remaining three fill separate fields and do not depend on each other.
void BuildContentManager(GameObject& root) {
    World& world = root.GetWorld();
    Transform* r = &root.transform();
    auto& manager = root.AddComponent<ContentManager>();
    root.AddComponent<AudioSource>();
    root.AddComponent<SFXEntity>();
    manager.VibrationComponent = &root.AddComponent<VibrationComponent>();
    // Rubbing a heap 0.25 across: the force reaches its vertices from just outside the surface.
    manager.Force = 12.f;
    manager.ForceOffset = 0.004f;
    BuildSandShelf(world, r, manager);
    BuildMixingBowl(world, r, manager);
    BuildFurnace(world, r, manager);
    BuildPokingRod(world, r, manager);
    BuildPivotsAndEffects(world, r, manager);
}

// --- the room ------------------------------------------------------------------------------

void BuildRoom(World& world, Transform* room) {
    using WorkshopMeshes::Box;
    // Centred 0.05 down with a thickness of 0.1, which puts the surface at y = 0, where the legs,
    // posts and stands begin.
    Prop(world, room, "Floor", Box(Vector3(6.f, 0.1f, 4.f)), Palette::Floor,
         Vector3(0.4f, -0.05f, 0.6f));
    Prop(world, room, "BackWall", Box(Vector3(6.f, 3.f, 0.1f)), Palette::Wall,
         Vector3(0.4f, 1.5f, 1.2f));
    Prop(world, room, "LeftWall", Box(Vector3(0.1f, 3.f, 4.f)), Palette::Wall,
         Vector3(-1.9f, 1.5f, 0.6f));

    // The shelf of sand boxes over the mixing table.
    GameObject& shelf = Empty(world, room, "Shelf");
    // Lowered by half its thickness, so the upper face is exactly at ShelfTop. The middle slot
    // centres the board.
    Prop(world, &shelf.transform(), "Board", Box(Vector3(0.6f, 0.03f, 0.22f)), Palette::Wood,
         Vector3(SandBoxSlots[1].x, ShelfTop - 0.015f, SandBoxSlots[1].z));
    for (float x : {-0.26f, 0.26f}) {
        Prop(world, &shelf.transform(), "Post",
             WorkshopMeshes::Tube(Vector3(SandBoxSlots[1].x + x, 0.f, 0.4f),
                                  Vector3(SandBoxSlots[1].x + x, ShelfTop, 0.4f), 0.02f, 8),
             Palette::DarkWood);
    }
    Table(world, room, "MixingTable", Vector3(MixingBowl.x, TableTop, 0.05f),
          Vector3(0.5f, 0.f, 0.45f), Palette::Wood);

    // The furnace: a brick body with its dark mouth, a sill and a chimney.
    GameObject& furnace = Empty(world, room, "Furnace");
    Transform* f = &furnace.transform();
    Prop(world, f, "Body",
         Box(FurnaceSize, Vector3(FurnaceCenter.x, FurnaceSize.y * 0.5f, FurnaceCenter.z)),
         Palette::Brick);
    // A thin dark panel and not an opening: its back lies in the plane of FurnaceMouth and its
    // face 0.01 in front. The fire and the doors are offset from the same point to stay ahead of
    // it.
    Prop(world, f, "Mouth",
         Box(Vector3(0.28f, 0.2f, 0.01f), FurnaceMouth + Vector3(0.f, 0.f, -0.005f)),
         Palette::Soot);
    Prop(world, f, "Sill",
         Box(Vector3(0.34f, 0.03f, 0.08f), FurnaceMouth + Vector3(0.f, -0.115f, -0.03f)),
         Palette::Brick);
    Prop(world, f, "Chimney", WorkshopMeshes::Cylinder(0.08f, 1.f, 16), Palette::Brick,
         Vector3(FurnaceCenter.x, FurnaceSize.y, FurnaceCenter.z + 0.1f));

    // The rod's rack, the bench, the marver, the assembling table, the counter.
    for (float x : {0.05f, 0.6f}) {
        // The posts' places are written out here while the rod's pose comes from RodRest, so a
        // change to one calls for a look at the other.
        Prop(world, room, "RackPost",
             WorkshopMeshes::Tube(Vector3(x, 0.f, -0.18f), Vector3(x, 0.68f, -0.18f), 0.015f, 8),
             Palette::Iron);
    }
    Table(world, room, "Workbench", Vector3(BenchGlass.x, TableTop, 0.05f),
          Vector3(0.45f, 0.f, 0.4f), Palette::Wood);
    GameObject& marver = Empty(world, room, "Marver");
    // Half the 0.05 thickness below MarverGlass puts the upper face at the glass's bottom. The
    // stand ends at the slab's underside, another 0.025 down.
    Prop(world, &marver.transform(), "Slab", Box(Vector3(0.32f, 0.05f, 0.28f)), Palette::Steel,
         Vector3(MarverGlass.x, MarverGlass.y - 0.025f, 0.05f));
    Prop(world, &marver.transform(), "Stand",
         WorkshopMeshes::Tube(Vector3(MarverGlass.x, 0.f, 0.05f),
                              Vector3(MarverGlass.x, MarverGlass.y - 0.05f, 0.05f), 0.04f, 12),
         Palette::Iron);
    Table(world, room, "AssemblingTable", Vector3(AssemblingGlass.x, TableTop, 0.05f),
          Vector3(0.5f, 0.f, 0.4f), Palette::Wood);
    // As tall as CounterGlass.y and centred at half of that, so it runs from the floor up to the
    // glass's bottom.
    Prop(world, room, "Counter",
         Box(Vector3(0.9f, CounterGlass.y, 0.35f),
             Vector3(CounterGlass.x, CounterGlass.y * 0.5f, 0.f)),
         Palette::Counter);
    // The wall's face is at z = 1.15 and the door's at 1.115, so 0.035 of the door stands out and
    // stays visible.
    Prop(world, room, "Door", Box(Vector3(0.7f, 1.9f, 0.05f), Vector3(3.2f, 0.95f, 1.14f)),
         Palette::DarkWood);

    // Behind the counter: a window and a shelf of the workshop's glassware.
    Prop(world, room, "WindowFrame", Box(Vector3(0.6f, 0.5f, 0.04f), Vector3(1.72f, 1.62f, 1.14f)),
         Palette::DarkWood);
    // Smaller than the frame by 0.04 on each side and 0.02 further forward, so the frame shows as
    // a border and does not cover the pane.
    Prop(world, room, "Window", Box(Vector3(0.52f, 0.42f, 0.04f), Vector3(1.72f, 1.62f, 1.12f)),
         Palette::Sky);
    Prop(world, room, "WallShelf", Box(Vector3(0.6f, 0.025f, 0.16f), Vector3(2.45f, 1.45f, 1.07f)),
         Palette::Wood);
    const Vector2 jar[] = {{0.f, 0.f},     {0.05f, 0.f},    {0.06f, 0.06f},
                           {0.03f, 0.11f}, {0.035f, 0.14f}, {0.f, 0.14f}};
    const Color glass[] = {Palette::GlassBlue, Palette::GlassGreen, Palette::GlassAmber};
    // Jars at x 2.27, 2.45 and 2.63 are centred on the shelf, and 1.4625 is its upper face (1.45 +
    // 0.0125). A jar's base is at its own y = 0, so the height factors 0.8, 1 and 0.8 leave it
    // standing on the shelf.
    for (int i = 0; i < 3; ++i) {
        Prop(world, room, "Jar", WorkshopMeshes::Lathe(jar, 16, true), glass[i],
             Vector3(2.27f + 0.18f * static_cast<float>(i), 1.4625f, 1.07f), Vector3(0.f),
             Vector3(1.f, 0.8f + 0.2f * static_cast<float>(i % 2), 1.f));
    }
}

}  // namespace

// Each pose is a position followed by a target, both in the rig's space. The switch has no
// default, so a compiler that checks enum switches can point out a stage added without a pose. A
// value outside the list gets the ORDERING view from the last line.
CameraPose StageCameraPose(ContentProductionStage stage) {
    switch (stage) {
        case Stage::ORDERING:
            return {{2.f, 1.4f, -1.55f}, {2.f, 1.f, 0.3f}};
        case Stage::POURING:
            return {{-1.2f, 1.32f, -0.85f}, {-1.2f, 0.98f, 0.15f}};
        case Stage::MIXING:
            // The steepest view: 0.54 down over 0.43 forward, about 51 degrees, so the camera
            // looks into the bowl from above.
            return {{-1.2f, 1.36f, -0.4f}, {-1.2f, 0.82f, 0.03f}};
        case Stage::DROPPING:
            return {{-1.f, 1.45f, -1.45f}, {-1.f, 0.88f, 0.1f}};
        case Stage::HEATING:
            // Far enough back that the bowl, tipping the sand in right before the furnace's
            // mouth, passes through the view instead of filling it.
            return {{-0.5f, 1.2f, -1.4f}, {-0.5f, 0.84f, 0.08f}};
        case Stage::POKING:
            return {{-0.38f, 1.2f, -1.3f}, {-0.38f, 0.86f, 0.1f}};
        case Stage::BLOWING:
            // From here to ASSEMBLING the camera stands 0.41 to 0.52 from its target, against
            // about 1.4 for POKING.
            return {{0.4f, 0.98f, -0.42f}, {0.4f, 0.9f, 0.f}};
        case Stage::ROLLING:
            return {{0.8f, 0.95f, -0.4f}, {0.8f, 0.86f, 0.f}};
        case Stage::COLORING:
            return {{0.4f, 1.f, -0.5f}, {0.4f, 0.87f, 0.f}};
        case Stage::PATTERNING:
            return {{1.3f, 0.98f, -0.4f}, {1.3f, 0.83f, 0.f}};
        case Stage::ASSEMBLING:
            return {{1.3f, 1.f, -0.44f}, {1.3f, 0.82f, 0.f}};
        case Stage::REWARDING:
            return {{2.f, 1.2f, -0.9f}, {2.f, 1.f, 0.2f}};
    }
    return {{2.f, 1.4f, -1.55f}, {2.f, 1.f, 0.3f}};
}

// These points come from WorkshopLayout and follow a prop that is moved there, while the camera
// targets above are plain numbers and have to be changed by hand. The lifts raise the point from a
// prop's base to its body: 0.045 is half the crate's height.
Vector3 AimPoint(ContentProductionStage stage) {
    switch (stage) {
        case Stage::POURING:
            return SandBoxSlots[1] + Vector3(0.f, 0.045f, 0.f);
        case Stage::MIXING:
            // About the middle of the heap, which stands from 0.012 to 0.087 above the bowl's
            // base.
            return MixingBowl + Vector3(0.f, 0.05f, 0.f);
        case Stage::DROPPING:
            return MixingBowl + Vector3(0.f, 0.06f, 0.f);
        case Stage::HEATING:
        case Stage::POKING:
            return FurnaceMouth;
        case Stage::BLOWING:
        case Stage::COLORING:
            return BenchGlass + Vector3(0.f, 0.05f, 0.f);
        case Stage::ROLLING:
            return MarverGlass + Vector3(0.f, 0.02f, 0.f);
        case Stage::PATTERNING:
        case Stage::ASSEMBLING:
            return AssemblingGlass + Vector3(0.f, 0.08f, 0.f);
        case Stage::ORDERING:
        case Stage::REWARDING:
            return CounterGlass + Vector3(0.f, 0.05f, 0.f);
    }
    // Reached for a value outside the enum; the plain point, without the lift of the counter
    // stages.
    return CounterGlass;
}

void RegisterTemplates() {
    // Hands over the builder under the manager's own name for the template. It has to run before
    // anything asks Templates for that name.
    Templates::Register(ContentManager::TemplateName, BuildContentManager);
}

GameObject& BuildCameraRig(World& world, Transform* parent) {
    // Build calls this inside a construction bracket of its own, so the Begin and End pairs nest.
    // Each function has to close the one it opened.
    world.BeginConstruction();
    GameObject& rig = world.CreateGameObject("CameraRig", parent);
    // Updated before the camera's animator, whose pose then wins: the rig moves by code only
    // where the clips leave the camera alone.
    rig.AddComponent<CameraManager>();
    GameObject& view = world.CreateGameObject("Main Camera", &rig.transform());
    view.SetTag("MainCamera");
    const CameraPose start = StageCameraPose(Stage::ORDERING);
    // Local values, so any movement of the rig is added on top of the stage's pose. Using
    // StageCameraPose here keeps the starting view equal to ORDERING's.
    view.transform().SetLocalPosition(start.Position);
    view.transform().SetLocalRotation(
        WorkshopAnimations::LookRotation(start.Target - start.Position));
    auto& camera = view.AddComponent<Camera>();
    camera.FieldOfView = 50.f;
    // Small because of the close stages, where the camera is about 0.4 from the glass.
    camera.NearClipPlane = 0.03f;
    camera.FarClipPlane = 30.f;
    camera.BackgroundColor = Color(0.2f, 0.16f, 0.13f, 1.f);
    view.AddComponent<Animator>(WorkshopAnimations::Camera());
    view.AddComponent<CameraManagerAnimation>();
    view.AddComponent<AnimationEvent>(AnimationEvents::CameraAnimationComplete);
    // Connected last: CameraManager had to be added before the camera existed, to be updated ahead
    // of its animator.
    rig.GetComponent<CameraManager>()->SetCameraComponent(&camera);
    world.EndConstruction();
    return rig;
}

// The room and the camera rig become siblings under `parent`. The room alone is returned, so
// removing it leaves the rig in the world. The moving props are not made here: they belong to the
// template that RegisterTemplates registers.
GameObject& Build(World& world, Transform* parent) {
    world.BeginConstruction();
    GameObject& room = world.CreateGameObject("Workshop", parent);
    BuildRoom(world, &room.transform());
    ShelvesContent::BuildShelves(world, &room.transform());
    BuildCameraRig(world, parent);
    world.EndConstruction();
    return room;
}

}  // namespace WorkshopScene
