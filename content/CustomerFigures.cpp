// The customer figures: shared unit meshes, a common body with its joints, one outfit per
// customer, and the clips and controller of their walk, idle, look, hop and leave.
//
// Sections: [Meshes] · [Parts] · [Body] · [Outfits] · [Animation] · [Registration]
#include "content/CustomerFigures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "content/WorkshopMeshes.h"
#include "core/events/EventMessages.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"

namespace CustomerFigures {

namespace {

constexpr float kPi = 3.14159265359f;
constexpr float kTwoPi = 2.f * kPi;

// --- [Meshes] ------------------------------------------------------------------------------
// Unit shapes shared by every figure; parts scale them. Low-poly on purpose: the figures are
// seen whole, across the counter.

std::shared_ptr<Mesh> MakeSphere() {
    std::vector<Vector2> profile;
    for (int i = 0; i <= 8; ++i) {
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / 8.f;
        profile.emplace_back(std::cos(a), std::sin(a));
    }
    profile.front().x = 0.f;
    profile.back().x = 0.f;
    return WorkshopMeshes::Lathe(profile, 12, true);
}

// The upper half of a unit sphere, open at the bottom (hair, caps).
std::shared_ptr<Mesh> MakeDome() {
    std::vector<Vector2> profile;
    for (int i = 0; i <= 5; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i) / 5.f;
        profile.emplace_back(std::cos(a), std::sin(a));
    }
    profile.back().x = 0.f;
    return WorkshopMeshes::Lathe(profile, 12, true);
}

// A ring of radius 1 about +y with a tube of radius 0.2.
std::shared_ptr<Mesh> MakeRing() {
    std::vector<Vector2> profile;
    for (int i = 0; i <= 8; ++i) {
        const float a = -kPi * 0.5f + kTwoPi * static_cast<float>(i) / 8.f;
        profile.emplace_back(1.f + 0.2f * std::cos(a), 0.2f * std::sin(a));
    }
    return WorkshopMeshes::Lathe(profile, 16, true);
}

// A torso: unit height, unit radius at the chest, narrower at the waist and the shoulders.
std::shared_ptr<Mesh> MakeBarrel() {
    const Vector2 profile[] = {{0.f, 0.f},     {0.82f, 0.f}, {0.92f, 0.12f},
                               {0.97f, 0.35f}, {1.f, 0.6f},  {0.93f, 0.82f},
                               {0.7f, 0.96f},  {0.35f, 1.f}, {0.f, 1.f}};
    return WorkshopMeshes::Lathe(profile, 12, true);
}

// A conical flask of unit radius and height.
std::shared_ptr<Mesh> MakeFlask() {
    const Vector2 profile[] = {{0.f, 0.f},     {1.f, 0.f},   {1.f, 0.15f},
                               {0.35f, 0.75f}, {0.35f, 1.f}, {0.f, 1.f}};
    return WorkshopMeshes::Lathe(profile, 12, false);
}

struct Shapes {
    std::shared_ptr<Mesh> Sphere = MakeSphere();
    std::shared_ptr<Mesh> Dome = MakeDome();
    std::shared_ptr<Mesh> Ring = MakeRing();
    std::shared_ptr<Mesh> Barrel = MakeBarrel();
    std::shared_ptr<Mesh> Flask = MakeFlask();
    std::shared_ptr<Mesh> Cylinder = WorkshopMeshes::Cylinder(1.f, 1.f, 12);
    std::shared_ptr<Mesh> Box = WorkshopMeshes::Box(Vector3(1.f));
};

const Shapes& Shape() {
    static const Shapes shapes;
    return shapes;
}

// A closed cone cut at `topRatio` of its unit bottom radius, unit height (skirts, coats, hats).
const std::shared_ptr<::Mesh>& Frustum(float topRatio) {
    static std::map<float, std::shared_ptr<::Mesh>> cache;
    auto& mesh = cache[topRatio];
    if (!mesh) {
        const Vector2 profile[] = {{0.f, 0.f}, {1.f, 0.f}, {topRatio, 1.f}, {0.f, 1.f}};
        mesh = WorkshopMeshes::Lathe(profile, 12, false);
    }
    return mesh;
}

// --- [Parts] -------------------------------------------------------------------------------

// Every part draws with one plain lit material; its colour is the renderer's own "_Color".
const std::shared_ptr<Material>& ClothMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create("Standard", "Customer");
        m->SetColor("_Color", Colors::White);
        return m;
    }();
    return material;
}

Transform& Joint(Transform& parent, const char* name, Vector3 position,
                 Vector3 euler = Vector3(0.f)) {
    GameObject& object = parent.gameObject().GetWorld().CreateGameObject(name, &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalEulerAngles(euler);
    return object.transform();
}

Transform& Part(Transform& parent, const char* name, const std::shared_ptr<::Mesh>& mesh,
                Color color, Vector3 position, Vector3 scale, Vector3 euler = Vector3(0.f)) {
    Transform& part = Joint(parent, name, position, euler);
    part.SetLocalScale(scale);
    auto& renderer = part.gameObject().AddComponent<MeshRenderer>(mesh, ClothMaterial());
    MaterialPropertyBlock block;
    block.SetColor("_Color", color);
    renderer.SetPropertyBlock(block);
    return part;
}

// --- [Body] --------------------------------------------------------------------------------

namespace Palette {
constexpr Color Rgb(float r, float g, float b) {
    return {r, g, b, 1.f};
}
constexpr Color SkinFair = Rgb(0.98f, 0.82f, 0.7f);
constexpr Color SkinRosy = Rgb(0.96f, 0.76f, 0.64f);
constexpr Color SkinWarm = Rgb(0.9f, 0.68f, 0.52f);
constexpr Color SkinTan = Rgb(0.76f, 0.55f, 0.4f);
constexpr Color SkinDeep = Rgb(0.52f, 0.35f, 0.24f);
constexpr Color Eye = Rgb(0.12f, 0.1f, 0.1f);
constexpr Color Lips = Rgb(0.62f, 0.25f, 0.25f);
constexpr Color Cheek = Rgb(0.95f, 0.55f, 0.55f);
constexpr Color White = Rgb(0.96f, 0.96f, 0.94f);
constexpr Color Cream = Rgb(0.95f, 0.9f, 0.78f);
constexpr Color Gold = Rgb(0.93f, 0.74f, 0.25f);
constexpr Color Black = Rgb(0.1f, 0.1f, 0.12f);
constexpr Color Grey = Rgb(0.6f, 0.6f, 0.62f);
constexpr Color GreyHair = Rgb(0.86f, 0.86f, 0.83f);
constexpr Color Navy = Rgb(0.12f, 0.17f, 0.36f);
constexpr Color DarkBrown = Rgb(0.3f, 0.2f, 0.13f);
}  // namespace Palette

// The colours and proportions of one customer.
struct Build {
    Color Skin = Palette::SkinFair;
    Color Top = Palette::White;  // the torso
    Color Sleeves = Palette::White;
    Color Legs = Palette::Grey;  // trousers or stockings
    Color Shoes = Palette::DarkBrown;
    Color Hands = Palette::SkinFair;  // skin, or gloves
    float Height = 1.f;               // legs, torso and arms
    float Girth = 1.f;                // torso width and depth
};

// The joints the animation moves and the measures outfits are fitted to.
struct Skeleton {
    Transform* Body = nullptr;   // on the floor at the place; walks, turns, bobs
    Transform* Hips = nullptr;   // at the hips, still: skirts and coat tails hang here
    Transform* Torso = nullptr;  // at the hips; leans
    Transform* Head = nullptr;   // at the neck; nods and turns
    Transform* Arm[2] = {};      // [0] left (+x), [1] right (-x), at the shoulders; swing
    Transform* Leg[2] = {};      // at the hips; swing
    float Hip = 0.f;             // hip height above the floor
    float Chest = 0.f;           // torso height from the hips to the shoulders' top
    float HalfWidth = 0.f;       // torso radius across (x)
    float HalfDepth = 0.f;       // torso radius front to back (z)
    float ArmLength = 0.f;
    float HeadCenter = 0.115f;  // above the neck joint
    float HeadRadius = 0.125f;

    // Where a hand holds things, in its arm's space.
    Vector3 Hand() const { return {0.f, -ArmLength - 0.035f, 0.f}; }
    // A point on the face: x across, y above the head's centre, `out` off the surface (front
    // is -z), in the head's space.
    Vector3 OnFace(float x, float y, float out = 0.f) const {
        const float r = HeadRadius + out;
        return {x, HeadCenter + y, -std::sqrt(std::max(r * r - x * x - y * y, 0.f))};
    }
    // The front of the torso at `y` above the hips (the barrel's profile, roughly).
    float FrontZ(float y) const {
        const float f = std::clamp((y + 0.06f) / (Chest + 0.06f), 0.f, 1.f);
        const float shape = f < 0.6f ? 0.84f + 0.16f * f / 0.6f : 1.f - 0.75f * (f - 0.6f) / 0.4f;
        return -HalfDepth * shape;
    }
};

// Arms hang a little away from the body at rest.
constexpr float kArmOut = 7.f;

Skeleton BuildBody(GameObject& root, const Build& b) {
    const Shapes& m = Shape();
    Skeleton s;
    s.Hip = 0.78f * b.Height;
    s.Chest = 0.56f * b.Height;
    s.HalfWidth = 0.16f * b.Girth;
    s.HalfDepth = 0.115f * b.Girth;
    s.ArmLength = 0.5f * b.Height;

    Transform& body = Joint(root.transform(), "Body", Vector3(0.f));
    s.Body = &body;
    const char* legNames[2] = {"LegL", "LegR"};
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? 1.f : -1.f) * 0.075f * std::min(b.Girth, 1.1f);
        Transform& leg = Joint(body, legNames[side], Vector3(x, s.Hip, 0.f));
        s.Leg[side] = &leg;
        Part(leg, "Leg", m.Cylinder, b.Legs, Vector3(0.f, -(s.Hip - 0.05f), 0.f),
             Vector3(0.058f, s.Hip - 0.05f, 0.058f));
        Part(leg, "Shoe", m.Box, b.Shoes, Vector3(0.f, -s.Hip + 0.035f, -0.03f),
             Vector3(0.1f, 0.07f, 0.19f));
    }

    s.Hips = &Joint(body, "Hips", Vector3(0.f, s.Hip, 0.f));
    Transform& torso = Joint(body, "Torso", Vector3(0.f, s.Hip, 0.f));
    s.Torso = &torso;
    Part(torso, "Chest", m.Barrel, b.Top, Vector3(0.f, -0.06f, 0.f),
         Vector3(s.HalfWidth, s.Chest + 0.06f, s.HalfDepth));

    const char* armNames[2] = {"ArmL", "ArmR"};
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.f : -1.f;
        Transform& arm = Joint(torso, armNames[side],
                               Vector3(sign * (s.HalfWidth + 0.022f), s.Chest - 0.085f, 0.f),
                               Vector3(0.f, 0.f, sign * kArmOut));
        s.Arm[side] = &arm;
        Part(arm, "Shoulder", m.Sphere, b.Sleeves, Vector3(0.f), Vector3(0.052f));
        Part(arm, "Sleeve", m.Cylinder, b.Sleeves, Vector3(0.f, -s.ArmLength, 0.f),
             Vector3(0.042f, s.ArmLength, 0.042f));
        Part(arm, "Hand", m.Sphere, b.Hands, s.Hand(), Vector3(0.047f));
    }

    Part(torso, "Neck", m.Cylinder, b.Skin, Vector3(0.f, s.Chest - 0.05f, 0.f),
         Vector3(0.048f, 0.09f, 0.048f));
    Transform& head = Joint(torso, "Head", Vector3(0.f, s.Chest + 0.03f, 0.f));
    s.Head = &head;
    Part(head, "Skull", m.Sphere, b.Skin, Vector3(0.f, s.HeadCenter, 0.f), Vector3(s.HeadRadius));
    for (const float x : {0.045f, -0.045f}) {
        Part(head, "Eye", m.Sphere, Palette::Eye, s.OnFace(x, 0.02f, -0.006f),
             Vector3(0.017f, 0.021f, 0.012f));
    }
    Part(head, "Nose", m.Sphere, b.Skin * Color(0.93f, 0.88f, 0.85f, 1.f),
         s.OnFace(0.f, -0.015f, -0.004f), Vector3(0.024f, 0.026f, 0.024f));
    Part(head, "Mouth", m.Box, Palette::Lips, s.OnFace(0.f, -0.058f, -0.004f),
         Vector3(0.046f, 0.011f, 0.012f));
    for (const float x : {1.f, -1.f}) {
        Part(head, "Ear", m.Sphere, b.Skin, Vector3(x * s.HeadRadius, s.HeadCenter - 0.005f, 0.f),
             Vector3(0.02f, 0.034f, 0.028f));
    }
    return s;
}

// --- [Outfits] -----------------------------------------------------------------------------
// Small dressing helpers, then one function per customer.

// A skirt, robe or coat tail from the waist down `length`, flaring to `bottomRadius`. It hangs
// from the hips, so a leaning torso does not tip it into the legs.
void Skirt(const Skeleton& s, Color color, float length, float bottomRadius) {
    const float top = s.HalfWidth * 0.86f;
    Part(*s.Hips, "Skirt", Frustum(std::round(top / bottomRadius * 20.f) / 20.f), color,
         Vector3(0.f, -length, 0.f), Vector3(bottomRadius, length + 0.05f, bottomRadius * 0.8f));
}

// An apron: a bib on the chest and, when the figure wears a skirt of `skirtLength` flaring to
// `skirtRadius`, a panel down its front.
void Apron(const Skeleton& s, Color color, float skirtLength, float skirtRadius) {
    const float bibTop = s.Chest - 0.14f, bibBottom = 0.05f;
    const float y = (bibTop + bibBottom) * 0.5f;
    Part(*s.Torso, "Bib", Shape().Box, color, Vector3(0.f, y, s.FrontZ(y) - 0.004f),
         Vector3(s.HalfWidth * 1.15f, bibTop - bibBottom, 0.014f));
    if (skirtLength <= 0.f) return;
    const float top = s.HalfWidth * 0.86f * 0.8f, bottom = skirtRadius * 0.8f;
    const float height = skirtLength * 0.85f;
    const float slope = std::atan2(bottom - top, skirtLength + 0.05f);
    const float midZ = -(top + (bottom - top) * (height * 0.5f + 0.05f) / (skirtLength + 0.05f));
    Part(*s.Hips, "Apron", Shape().Box, color, Vector3(0.f, 0.05f - height * 0.5f, midZ - 0.01f),
         Vector3(s.HalfWidth * 1.5f, height, 0.014f), Vector3(slope * 180.f / kPi, 0.f, 0.f));
}

// Hair over the top and back of the head, leaving the face; `long` adds hair down the back.
void Hair(const Skeleton& s, Color color, bool longHair) {
    Part(*s.Head, "Hair", Shape().Dome, color, Vector3(0.f, s.HeadCenter, 0.006f),
         Vector3(s.HeadRadius * 1.07f), Vector3(35.f, 0.f, 0.f));
    if (longHair) {
        Part(*s.Head, "LongHair", Shape().Sphere, color,
             Vector3(0.f, s.HeadCenter - 0.09f, s.HeadRadius * 0.62f),
             Vector3(0.12f, 0.17f, 0.06f));
    }
}

void Eyebrows(const Skeleton& s, Color color, float thickness = 0.012f) {
    for (const float x : {0.045f, -0.045f}) {
        Part(*s.Head, "Brow", Shape().Box, color, s.OnFace(x, 0.052f, 0.002f),
             Vector3(0.042f, thickness, 0.014f), Vector3(-20.f, 0.f, x > 0.f ? -8.f : 8.f));
    }
}

void Moustache(const Skeleton& s, Color color) {
    for (const float x : {0.022f, -0.022f}) {
        Part(*s.Head, "Moustache", Shape().Sphere, color, s.OnFace(x, -0.038f, 0.004f),
             Vector3(0.032f, 0.014f, 0.016f), Vector3(0.f, 0.f, x > 0.f ? -12.f : 12.f));
    }
}

void Cheeks(const Skeleton& s) {
    for (const float x : {0.07f, -0.07f}) {
        Part(*s.Head, "Cheek", Shape().Sphere, Palette::Cheek, s.OnFace(x, -0.025f, -0.008f),
             Vector3(0.022f, 0.016f, 0.012f));
    }
}

// Buttons down the front of the torso, in `columns` at ±`spread`.
void Buttons(const Skeleton& s, Color color, int count, float spread = 0.f) {
    for (int i = 0; i < count; ++i) {
        const float y = s.Chest * (0.72f - 0.2f * static_cast<float>(i));
        for (const float x : {spread, -spread}) {
            Part(*s.Torso, "Button", Shape().Sphere, color, Vector3(x, y, s.FrontZ(y) - 0.002f),
                 Vector3(0.014f));
            if (spread == 0.f) break;
        }
    }
}

// Something held in a hand: its parts go under a joint at the hand of arm `side`.
Transform& Held(const Skeleton& s, int side, const char* name, Vector3 offset = Vector3(0.f)) {
    return Joint(*s.Arm[side], name, s.Hand() + offset);
}

// Martha, the baker: rose dress, white apron, chef's hat.
void Baker(GameObject& root) {
    using namespace Palette;
    const Build b{.Skin = SkinFair,
                  .Top = Rgb(0.86f, 0.45f, 0.5f),
                  .Sleeves = Rgb(0.86f, 0.45f, 0.5f),
                  .Legs = Cream,
                  .Shoes = DarkBrown,
                  .Hands = SkinFair,
                  .Height = 0.95f,
                  .Girth = 1.1f};
    const Skeleton s = BuildBody(root, b);
    const float skirt = s.Hip - 0.22f, flare = 0.27f;
    Skirt(s, b.Top, skirt, flare);
    Apron(s, White, skirt, flare);
    Hair(s, Rgb(0.45f, 0.28f, 0.15f), false);
    Cheeks(s);
    Eyebrows(s, Rgb(0.45f, 0.28f, 0.15f), 0.009f);
    const float band = s.HeadCenter + s.HeadRadius * 0.5f;
    Part(*s.Head, "HatBand", Shape().Cylinder, White, Vector3(0.f, band, 0.f),
         Vector3(s.HeadRadius * 0.96f, 0.085f, s.HeadRadius * 0.96f));
    Part(*s.Head, "HatPuff", Shape().Sphere, White, Vector3(0.f, band + 0.13f, 0.f),
         Vector3(0.125f, 0.085f, 0.125f));
}

// Old Tom, the fisherman: yellow oilskin, rubber boots, knitted cap, white beard.
void Fisherman(GameObject& root) {
    using namespace Palette;
    const Color oilskin = Rgb(0.96f, 0.78f, 0.12f);
    const Build b{.Skin = SkinWarm,
                  .Top = oilskin,
                  .Sleeves = oilskin,
                  .Legs = Rgb(0.2f, 0.24f, 0.35f),
                  .Shoes = Black,
                  .Hands = SkinWarm,
                  .Height = 1.f,
                  .Girth = 1.05f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, oilskin, 0.28f, s.HalfWidth * 1.2f);
    Buttons(s, DarkBrown, 3);
    for (Transform* leg : s.Leg) {
        Part(*leg, "Boot", Shape().Cylinder, Black, Vector3(0.f, -s.Hip + 0.02f, 0.f),
             Vector3(0.066f, 0.3f, 0.066f));
    }
    Hair(s, GreyHair, false);
    const Color cap = Rgb(0.16f, 0.24f, 0.45f);
    Part(*s.Head, "Cap", Shape().Dome, cap, Vector3(0.f, s.HeadCenter + 0.035f, 0.f),
         Vector3(s.HeadRadius * 1.04f, s.HeadRadius * 1.1f, s.HeadRadius * 1.04f),
         Vector3(8.f, 0.f, 0.f));
    Part(*s.Head, "CapBrim", Shape().Cylinder, cap, Vector3(0.f, s.HeadCenter + 0.03f, 0.f),
         Vector3(s.HeadRadius * 1.03f, 0.05f, s.HeadRadius * 1.03f));
    Part(*s.Head, "Beard", Shape().Sphere, GreyHair, Vector3(0.f, s.HeadCenter - 0.075f, -0.04f),
         Vector3(0.11f, 0.115f, 0.082f));
    Moustache(s, GreyHair);
    Eyebrows(s, GreyHair, 0.016f);
}

// Rosa, the florist: blue skirt, green apron, a flower in her hair and a bouquet.
void Florist(GameObject& root) {
    using namespace Palette;
    const Build b{.Skin = SkinWarm,
                  .Top = Cream,
                  .Sleeves = Cream,
                  .Legs = SkinWarm,
                  .Shoes = Rgb(0.55f, 0.22f, 0.15f),
                  .Hands = SkinWarm,
                  .Height = 0.95f,
                  .Girth = 0.95f};
    const Skeleton s = BuildBody(root, b);
    const float skirt = s.Hip - 0.2f, flare = 0.24f;
    Skirt(s, Rgb(0.33f, 0.53f, 0.8f), skirt, flare);
    Apron(s, Rgb(0.25f, 0.6f, 0.3f), skirt, flare);
    const Color auburn = Rgb(0.55f, 0.2f, 0.1f);
    Hair(s, auburn, true);
    Eyebrows(s, auburn, 0.008f);
    Cheeks(s);
    // The flower over her left ear: petals round a yellow heart.
    Transform& flower =
        Joint(*s.Head, "HairFlower", Vector3(s.HeadRadius * 0.78f, s.HeadCenter + 0.07f, -0.02f),
              Vector3(0.f, 0.f, -30.f));
    for (int i = 0; i < 5; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / 5.f;
        Part(flower, "Petal", Shape().Sphere, Rgb(0.9f, 0.2f, 0.3f),
             Vector3(0.025f * std::cos(a), 0.025f * std::sin(a), 0.f), Vector3(0.02f));
    }
    Part(flower, "Heart", Shape().Sphere, Rgb(1.f, 0.85f, 0.2f), Vector3(0.f, 0.f, -0.008f),
         Vector3(0.015f));
    // The bouquet in her left hand: a paper cone and three blooms.
    Transform& bouquet = Held(s, 0, "Bouquet", Vector3(0.f, 0.f, -0.03f));
    Part(bouquet, "Wrap", Frustum(3.f), Rgb(0.75f, 0.9f, 0.7f), Vector3(0.f, -0.04f, 0.f),
         Vector3(0.02f, 0.16f, 0.02f));
    const Color blooms[3] = {Rgb(0.95f, 0.25f, 0.35f), Rgb(1.f, 0.85f, 0.25f),
                             Rgb(0.95f, 0.6f, 0.8f)};
    const Vector3 at[3] = {{-0.03f, 0.13f, 0.f}, {0.03f, 0.14f, 0.01f}, {0.f, 0.16f, -0.02f}};
    for (int i = 0; i < 3; ++i)
        Part(bouquet, "Bloom", Shape().Sphere, blooms[i], at[i], Vector3(0.032f));
}

// Professor Finch, the scientist: white lab coat, bow tie, round glasses, a flask.
void Scientist(GameObject& root) {
    using namespace Palette;
    const Build b{.Skin = SkinFair,
                  .Top = White,
                  .Sleeves = White,
                  .Legs = Rgb(0.4f, 0.4f, 0.45f),
                  .Shoes = DarkBrown,
                  .Hands = SkinFair,
                  .Height = 1.f,
                  .Girth = 0.95f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, White, 0.42f, s.HalfWidth * 1.25f);
    const float shirtY = s.Chest * 0.72f;
    Part(*s.Torso, "Shirt", Shape().Box, Rgb(0.7f, 0.82f, 0.95f),
         Vector3(0.f, shirtY, s.FrontZ(shirtY) - 0.002f), Vector3(0.07f, s.Chest * 0.4f, 0.01f));
    const float tieY = s.Chest - 0.045f;
    for (const float x : {0.024f, -0.024f}) {
        Part(*s.Torso, "BowTie", Shape().Box, Rgb(0.8f, 0.15f, 0.15f),
             Vector3(x, tieY, s.FrontZ(tieY) - 0.012f), Vector3(0.04f, 0.032f, 0.014f),
             Vector3(0.f, 0.f, x > 0.f ? 12.f : -12.f));
    }
    const float pocketY = s.Chest * 0.62f;
    Part(*s.Torso, "Pens", Shape().Box, Rgb(0.2f, 0.35f, 0.8f),
         Vector3(s.HalfWidth * 0.5f, pocketY, s.FrontZ(pocketY) - 0.004f),
         Vector3(0.04f, 0.05f, 0.01f));
    // Bald on top, grey tufts over the ears.
    for (const float x : {1.f, -1.f}) {
        Part(*s.Head, "Tuft", Shape().Sphere, GreyHair,
             Vector3(x * s.HeadRadius * 0.9f, s.HeadCenter + 0.03f, 0.03f),
             Vector3(0.045f, 0.05f, 0.06f));
    }
    Eyebrows(s, GreyHair, 0.012f);
    for (const float x : {0.045f, -0.045f}) {
        Part(*s.Head, "Lens", Shape().Ring, Black, s.OnFace(x, 0.02f, 0.012f), Vector3(0.03f),
             Vector3(90.f, 0.f, 0.f));
    }
    Part(*s.Head, "Bridge", Shape().Box, Black, s.OnFace(0.f, 0.025f, 0.014f),
         Vector3(0.03f, 0.007f, 0.007f));
    Transform& flask = Held(s, 1, "Flask", Vector3(0.f, -0.02f, -0.035f));
    Part(flask, "Glass", Shape().Flask, Rgb(0.55f, 0.95f, 0.7f), Vector3(0.f),
         Vector3(0.045f, 0.11f, 0.045f));
}

// Captain Brandt: navy coat with gold buttons and epaulettes, a white peaked cap, a grey beard.
void Captain(GameObject& root) {
    using namespace Palette;
    const Build b{.Skin = SkinWarm,
                  .Top = Navy,
                  .Sleeves = Navy,
                  .Legs = Navy,
                  .Shoes = Black,
                  .Hands = SkinWarm,
                  .Height = 1.04f,
                  .Girth = 1.05f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, Navy, 0.32f, s.HalfWidth * 1.15f);
    Buttons(s, Gold, 3, 0.05f);
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? 1.f : -1.f) * (s.HalfWidth + 0.005f);
        Part(*s.Torso, "Epaulette", Shape().Box, Gold, Vector3(x, s.Chest - 0.045f, 0.f),
             Vector3(0.09f, 0.022f, 0.08f));
        Part(*s.Arm[side], "Cuff", Shape().Cylinder, Gold, Vector3(0.f, -s.ArmLength, 0.f),
             Vector3(0.045f, 0.03f, 0.045f));
    }
    const Color hair = Rgb(0.45f, 0.45f, 0.47f);
    Hair(s, hair, false);
    Part(*s.Head, "Beard", Shape().Sphere, hair, Vector3(0.f, s.HeadCenter - 0.085f, -0.045f),
         Vector3(0.1f, 0.075f, 0.075f));
    Moustache(s, hair);
    Eyebrows(s, hair, 0.012f);
    const float band = s.HeadCenter + 0.045f;
    Part(*s.Head, "CapBand", Shape().Cylinder, Black, Vector3(0.f, band, 0.f),
         Vector3(s.HeadRadius * 1.01f, 0.045f, s.HeadRadius * 1.01f));
    Part(*s.Head, "CapCrown", Frustum(1.2f), White, Vector3(0.f, band + 0.045f, 0.f),
         Vector3(s.HeadRadius * 1.01f, 0.055f, s.HeadRadius * 1.01f), Vector3(-6.f, 0.f, 0.f));
    Part(*s.Head, "Visor", Shape().Box, Black, Vector3(0.f, band + 0.005f, -s.HeadRadius - 0.03f),
         Vector3(0.17f, 0.012f, 0.08f), Vector3(12.f, 0.f, 0.f));
    Part(*s.Head, "Badge", Shape().Sphere, Gold, Vector3(0.f, band + 0.03f, -s.HeadRadius - 0.008f),
         Vector3(0.022f, 0.018f, 0.01f));
}

// Madame Lune, the fortune teller: purple robe and cape, a turban with a jewel, gold hoops and a
// crystal ball.
void FortuneTeller(GameObject& root) {
    using namespace Palette;
    const Color robe = Rgb(0.42f, 0.2f, 0.55f);
    const Build b{.Skin = SkinTan,
                  .Top = robe,
                  .Sleeves = robe,
                  .Legs = robe,
                  .Shoes = Black,
                  .Hands = SkinTan,
                  .Height = 0.97f,
                  .Girth = 1.f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, robe, s.Hip - 0.03f, 0.29f);
    const float capeHeight = 0.22f;
    Part(*s.Torso, "Cape", Frustum(0.45f), Rgb(0.25f, 0.1f, 0.35f),
         Vector3(0.f, s.Chest - capeHeight - 0.02f, 0.f),
         Vector3(s.HalfWidth + 0.06f, capeHeight, s.HalfDepth + 0.06f));
    Hair(s, Black, true);
    Eyebrows(s, Black, 0.009f);
    Part(*s.Head, "Turban", Shape().Sphere, Rgb(0.82f, 0.2f, 0.5f),
         Vector3(0.f, s.HeadCenter + 0.07f, 0.01f),
         Vector3(s.HeadRadius * 1.12f, s.HeadRadius * 0.78f, s.HeadRadius * 1.12f));
    Part(*s.Head, "Jewel", Shape().Sphere, Rgb(0.2f, 0.8f, 0.75f),
         Vector3(0.f, s.HeadCenter + 0.075f, -s.HeadRadius * 1.1f), Vector3(0.024f));
    Part(*s.Head, "Setting", Shape().Ring, Gold,
         Vector3(0.f, s.HeadCenter + 0.075f, -s.HeadRadius * 1.09f), Vector3(0.026f),
         Vector3(90.f, 0.f, 0.f));
    for (const float x : {1.f, -1.f}) {
        Part(*s.Head, "Hoop", Shape().Ring, Gold,
             Vector3(x * s.HeadRadius * 1.02f, s.HeadCenter - 0.055f, -0.005f), Vector3(0.022f),
             Vector3(0.f, 0.f, 90.f));
    }
    Transform& ball = Held(s, 0, "CrystalBall", Vector3(0.f, 0.02f, -0.05f));
    Part(ball, "Ball", Shape().Sphere, Rgb(0.72f, 0.82f, 1.f), Vector3(0.f), Vector3(0.06f));
}

// Lady Vera, the collector: a wine-red gown, pearls, white gloves, a wide hat with a feather.
void Collector(GameObject& root) {
    using namespace Palette;
    const Color gown = Rgb(0.55f, 0.1f, 0.2f);
    const Build b{.Skin = SkinFair,
                  .Top = gown,
                  .Sleeves = gown,
                  .Legs = gown,
                  .Shoes = Black,
                  .Hands = White,
                  .Height = 1.f,
                  .Girth = 0.92f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, gown, s.Hip - 0.03f, 0.26f);
    Part(*s.Torso, "Pearls", Shape().Ring, White, Vector3(0.f, s.Chest - 0.04f, -0.012f),
         Vector3(0.068f), Vector3(-18.f, 0.f, 0.f));
    const Color blonde = Rgb(0.93f, 0.8f, 0.45f);
    Hair(s, blonde, false);
    Part(*s.Head, "Bun", Shape().Sphere, blonde,
         Vector3(0.f, s.HeadCenter - 0.01f, s.HeadRadius * 0.95f), Vector3(0.06f));
    Eyebrows(s, Rgb(0.6f, 0.45f, 0.2f), 0.008f);
    Cheeks(s);
    const Color hat = Rgb(0.25f, 0.08f, 0.15f);
    Transform& brim = Joint(*s.Head, "Hat", Vector3(0.f, s.HeadCenter + s.HeadRadius * 0.5f, 0.f),
                            Vector3(-6.f, 0.f, 8.f));
    Part(brim, "Brim", Shape().Cylinder, hat, Vector3(0.f), Vector3(0.22f, 0.012f, 0.22f));
    Part(brim, "Crown", Shape().Cylinder, hat, Vector3(0.f), Vector3(0.105f, 0.085f, 0.105f));
    Part(brim, "Ribbon", Shape().Cylinder, gown, Vector3(0.f, 0.012f, 0.f),
         Vector3(0.107f, 0.025f, 0.107f));
    Part(brim, "Feather", Shape().Sphere, Cream, Vector3(0.075f, 0.11f, 0.03f),
         Vector3(0.02f, 0.11f, 0.035f), Vector3(0.f, 0.f, -28.f));
}

// Mr. Gold, the merchant: a round belly in a gold waistcoat, a green coat, a top hat, a
// curled moustache.
void Merchant(GameObject& root) {
    using namespace Palette;
    const Color coat = Rgb(0.15f, 0.35f, 0.25f);
    const Build b{.Skin = SkinRosy,
                  .Top = coat,
                  .Sleeves = coat,
                  .Legs = Rgb(0.35f, 0.25f, 0.18f),
                  .Shoes = Black,
                  .Hands = SkinRosy,
                  .Height = 0.92f,
                  .Girth = 1.22f};
    const Skeleton s = BuildBody(root, b);
    Skirt(s, coat, 0.3f, s.HalfWidth * 1.12f);
    const float bellyY = s.Chest * 0.35f;
    Part(*s.Torso, "Belly", Shape().Sphere, Gold, Vector3(0.f, bellyY, -s.HalfDepth * 0.35f),
         Vector3(s.HalfWidth * 0.92f, s.Chest * 0.42f, s.HalfDepth * 1.05f));
    const float bellyFront = -s.HalfDepth * 0.35f - s.HalfDepth * 1.05f;
    for (int i = 0; i < 3; ++i) {
        Part(*s.Torso, "Button", Shape().Sphere, DarkBrown,
             Vector3(0.f, bellyY + 0.08f - 0.08f * static_cast<float>(i),
                     bellyFront + 0.012f + 0.01f * std::fabs(static_cast<float>(i - 1))),
             Vector3(0.013f));
    }
    Part(*s.Torso, "WatchChain", Shape().Box, Rgb(1.f, 0.85f, 0.35f),
         Vector3(s.HalfWidth * 0.35f, bellyY + 0.01f, bellyFront + 0.02f),
         Vector3(0.11f, 0.007f, 0.007f), Vector3(0.f, 25.f, -15.f));
    Hair(s, Black, false);
    Moustache(s, Black);
    for (const float x : {1.f, -1.f}) {
        Part(*s.Head, "MoustacheCurl", Shape().Sphere, Black, s.OnFace(x * 0.05f, -0.03f, 0.006f),
             Vector3(0.018f, 0.012f, 0.012f), Vector3(0.f, 0.f, x * 35.f));
    }
    Eyebrows(s, Black, 0.014f);
    Cheeks(s);
    const float brim = s.HeadCenter + s.HeadRadius * 0.62f;
    Part(*s.Head, "HatBrim", Shape().Cylinder, Black, Vector3(0.f, brim, 0.f),
         Vector3(0.165f, 0.012f, 0.165f));
    Part(*s.Head, "HatCrown", Shape().Cylinder, Black, Vector3(0.f, brim, 0.f),
         Vector3(0.095f, 0.2f, 0.095f));
    Part(*s.Head, "HatBand", Shape().Cylinder, Gold, Vector3(0.f, brim + 0.012f, 0.f),
         Vector3(0.097f, 0.03f, 0.097f));
}

struct Customer {
    const char* PrefabName;
    void (*Dress)(GameObject& root);
};

constexpr Customer kCustomers[] = {
    {"Customer_Baker", Baker},         {"Customer_Fisherman", Fisherman},
    {"Customer_Florist", Florist},     {"Customer_Scientist", Scientist},
    {"Customer_Captain", Captain},     {"Customer_FortuneTeller", FortuneTeller},
    {"Customer_Collector", Collector}, {"Customer_Merchant", Merchant},
};

// --- [Animation] ---------------------------------------------------------------------------
// Each clip is a function of time giving every joint's pose, sampled at the game's frame rate,
// so every clip keys the same joints and no pose is left over from the state before.

struct Pose {
    Vector3 Offset{0.f};  // Body from the place
    float Yaw = 0.f;      // Body, degrees; 0 faces the counter
    Vector3 Torso{0.f};
    Vector3 Head{0.f};
    Vector3 Arm[2] = {{0.f, 0.f, kArmOut}, {0.f, 0.f, -kArmOut}};
    Vector3 Leg[2] = {Vector3(0.f), Vector3(0.f)};
    bool Shown = true;
};

constexpr float kSampleStep = 1.f / 30.f;
constexpr float kStrideSeconds = 0.62f;

float Smooth(float edge0, float edge1, float t) {
    const float u = std::clamp((t - edge0) / (edge1 - edge0), 0.f, 1.f);
    return u * u * (3.f - 2.f * u);
}

// Walking: legs and arms swing in opposition, the body rises as the legs pass, `amount` 0..1.
void Stride(Pose& p, float t, float amount) {
    const float phase = t * kTwoPi / kStrideSeconds;
    const float swing = std::sin(phase) * amount;
    p.Leg[0].x += 26.f * swing;
    p.Leg[1].x -= 26.f * swing;
    p.Arm[0].x -= 20.f * swing;
    p.Arm[1].x += 20.f * swing;
    p.Offset.y += 0.018f * std::fabs(std::cos(phase)) * amount;
    p.Torso.x -= 3.f * amount;
}

// The way to and from the door, and the headings along it.
struct Route {
    Vector3 Door{0.f};   // Body offset at the door (zero when a carrier moves the place)
    float InYaw = 0.f;   // heading while walking in
    float OutYaw = 0.f;  // heading while walking out
};

Route RouteFor(Walk walk) {
    // A carrier moves the place from the workshop's door along +x; a figure walking itself
    // comes from the door, behind and to the side of its place.
    const Vector3 heading =
        walk == Walk::ToThePlace ? Vector3(DoorX, 0.f, DoorZ) : Vector3(1.f, 0.f, 0.08f);
    // Facing -z at yaw 0, a figure facing direction d has yaw atan2(-d.x, -d.z).
    const float toDegrees = 180.f / kPi;
    return {walk == Walk::ToThePlace ? heading : Vector3(0.f),
            std::atan2(heading.x, heading.z) * toDegrees,
            std::atan2(-heading.x, -heading.z) * toDegrees};
}

constexpr float kArriveWalk = 1.8f;  // seconds of walking in, then the turn to the counter

Pose Arrive(const Route& route, float t) {
    Pose p;
    const float u = std::clamp(t / kArriveWalk, 0.f, 1.f);
    p.Offset = route.Door * (1.f - (u * 0.8f + Smooth(0.f, 1.f, u) * 0.2f));
    Stride(p, t, 1.f - Smooth(kArriveWalk - 0.3f, kArriveWalk + 0.1f, t));
    p.Yaw = route.InYaw * (1.f - Smooth(kArriveWalk - 0.2f, ArriveSeconds - 0.1f, t));
    return p;
}

constexpr float kIdleSeconds = 2.4f;

Pose Idle(float t) {
    Pose p;
    const float w = kTwoPi * t / kIdleSeconds;
    p.Offset.y = 0.006f * (1.f - std::cos(w));
    p.Torso = Vector3(-1.2f * std::sin(w), 0.f, 1.5f * std::sin(w + 1.f));
    p.Head = Vector3(1.5f * std::sin(w + 2.f), 7.f * std::sin(w + 0.5f), 0.f);
    p.Arm[0].z += 2.f * std::sin(w);
    p.Arm[1].z -= 2.f * std::sin(w);
    return p;
}

constexpr float kLookSeconds = 2.f;

// Leaning over the counter, hands toward it, looking along it at the offer.
Pose Look(float t) {
    Pose p;
    const float w = kTwoPi * t / kLookSeconds;
    p.Torso = Vector3(-14.f + 1.5f * std::sin(w), 0.f, 0.f);
    p.Head = Vector3(-10.f, 12.f + 5.f * std::sin(w), 0.f);
    p.Arm[0] = Vector3(38.f, 0.f, 10.f);
    p.Arm[1] = Vector3(38.f, 0.f, -10.f);
    return p;
}

// A crouch, a hop, and a wave of the right arm.
Pose Reward(float t) {
    Pose p;
    if (t < 0.15f) {
        p.Offset.y = -0.03f * Smooth(0.f, 0.15f, t);
    } else if (t < 0.5f) {
        const float k = (t - 0.325f) / 0.175f;
        p.Offset.y = 0.13f * (1.f - k * k) - 0.03f * (1.f - Smooth(0.15f, 0.25f, t));
    } else {
        p.Offset.y = -0.02f * std::sin(kPi * std::clamp((t - 0.5f) / 0.2f, 0.f, 1.f));
    }
    p.Torso.x = -6.f * (Smooth(0.f, 0.15f, t) - Smooth(0.15f, 0.35f, t));
    const float kick = Smooth(0.15f, 0.3f, t) - Smooth(0.35f, 0.5f, t);
    p.Leg[0].x = 10.f * kick;
    p.Leg[1].x = -10.f * kick;
    const float up = Smooth(0.05f, 0.3f, t) - Smooth(1.05f, 1.35f, t);
    const float wave = 18.f * std::sin(kTwoPi * std::max(t - 0.3f, 0.f) / 0.35f) * up;
    p.Arm[1].z = -kArmOut + (-150.f + kArmOut) * up + wave;
    p.Arm[0].z = kArmOut + 25.f * (Smooth(0.1f, 0.3f, t) - Smooth(0.5f, 0.8f, t));
    p.Head.z = 10.f * (Smooth(0.25f, 0.45f, t) - Smooth(1.f, 1.3f, t));
    return p;
}

constexpr float kLeaveTurn = 0.35f;

Pose Leave(const Route& route, float t) {
    Pose p;
    const float walkStart = kLeaveTurn - 0.1f;
    const float u = std::clamp((t - walkStart) / (LeaveSeconds - walkStart), 0.f, 1.f);
    p.Offset = route.Door * (u * 0.85f + Smooth(0.f, 1.f, u) * 0.15f);
    Stride(p, t, Smooth(0.15f, kLeaveTurn + 0.05f, t));
    p.Yaw = route.OutYaw * Smooth(0.f, kLeaveTurn, t);
    p.Shown = t < LeaveSeconds;
    return p;
}

std::shared_ptr<AnimationClip> Sample(std::string name, float length, bool loop,
                                      const std::function<Pose(float)>& at) {
    std::vector<std::pair<float, Pose>> poses;
    const int steps = static_cast<int>(std::ceil(length / kSampleStep - 1e-4f));
    for (int i = 0; i <= steps; ++i) {
        const float t = std::min(static_cast<float>(i) * kSampleStep, length);
        poses.emplace_back(t, at(t));
    }
    auto clip = AnimationClip::Create(std::move(name), length, loop);
    using Property = AnimationTrack::Property;
    // A track at a time: a track's reference lasts only until the next one is added.
    auto track = [&](const char* path, Property property, auto value) {
        AnimationTrack& keys = clip->AddTrack(path, property);
        for (const auto& [t, pose] : poses) keys.AddKey(t, value(pose));
    };
    track("Body", Property::LocalPosition, [](const Pose& p) { return Vector4(p.Offset, 0.f); });
    track("Body", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(0.f, p.Yaw, 0.f, 0.f); });
    track("Body/Torso", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Torso, 0.f); });
    track("Body/Torso/Head", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Head, 0.f); });
    track("Body/Torso/ArmL", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Arm[0], 0.f); });
    track("Body/Torso/ArmR", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Arm[1], 0.f); });
    track("Body/LegL", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Leg[0], 0.f); });
    track("Body/LegR", Property::LocalEulerAngles,
          [](const Pose& p) { return Vector4(p.Leg[1], 0.f); });
    AnimationTrack& shown = clip->AddTrack("Body", Property::Active);
    bool last = !poses.front().second.Shown;
    for (const auto& [t, pose] : poses) {
        if (pose.Shown != last) shown.AddKey(t, Vector4(pose.Shown ? 1.f : 0.f));
        last = pose.Shown;
    }
    return clip;
}

std::shared_ptr<AnimatorController> MakeController(Walk walk) {
    const Route route = RouteFor(walk);
    const char* suffix = walk == Walk::ToThePlace ? "" : "_OnTheSpot";
    auto c = std::make_shared<AnimatorController>(std::string("Customer") + suffix);
    c->AddInt(std::string(StateParameter), 0);
    c->AddTrigger(std::string(RewardTrigger));

    auto named = [&](std::string_view state) { return "Customer_" + std::string(state) + suffix; };
    auto arrive = Sample(named(States::Arrive), ArriveSeconds, false,
                         [&](float t) { return Arrive(route, t); });
    auto idle = Sample(named(States::Idle), kIdleSeconds, true, Idle);
    auto look = Sample(named(States::Look), kLookSeconds, true, Look);
    auto reward = Sample(named(States::Reward), RewardSeconds, false, Reward);
    auto leave =
        Sample(named(States::Leave), LeaveSeconds, false, [&](float t) { return Leave(route, t); });
    // Out of the door: the bridge on the figure turns this into CharacterPivotAnimation.
    leave->AddEvent(LeaveSeconds, 0);

    const std::string s(StateParameter), trigger(RewardTrigger);
    c->AddState(std::string(States::Arrive), arrive);  // the default: a new figure walks in
    c->AddState(std::string(States::Idle), idle);
    c->AddState(std::string(States::Look), look);
    c->AddState(std::string(States::Reward), reward);
    c->AddState(std::string(States::Leave), leave);

    // Walking in and hopping are finished before the figure does what "State" asks for.
    for (const std::string_view oneShot : {States::Arrive, States::Reward}) {
        c->AddTransition(oneShot, States::Leave)
            .WhenEquals(s, 2)
            .AfterExitTime(1.f)
            .WithDuration(0.1f);
        c->AddTransition(oneShot, States::Look)
            .WhenEquals(s, 1)
            .AfterExitTime(1.f)
            .WithDuration(0.3f);
        c->AddTransition(oneShot, States::Idle).AfterExitTime(1.f).WithDuration(0.15f);
    }
    c->AddTransition(States::Idle, States::Leave).WhenEquals(s, 2).WithDuration(0.2f);
    c->AddTransition(States::Idle, States::Look).WhenEquals(s, 1).WithDuration(0.3f);
    c->AddTransition(States::Idle, States::Reward).WhenTriggered(trigger).WithDuration(0.1f);
    c->AddTransition(States::Look, States::Leave).WhenEquals(s, 2).WithDuration(0.2f);
    c->AddTransition(States::Look, States::Idle).WhenEquals(s, 0).WithDuration(0.3f);
    c->AddTransition(States::Look, States::Reward).WhenTriggered(trigger).WithDuration(0.1f);
    // Gone through the door (and reported): asked back, the figure walks in again.
    c->AddTransition(States::Leave, States::Arrive).WhenNotEquals(s, 2).AfterExitTime(1.f);
    return c;
}

// Whether `carrier` reports the customers' leaving itself.
bool ReportsLeaving(const Animator& carrier) {
    for (const AnimationEvent* bridge : carrier.gameObject().GetComponents<AnimationEvent>()) {
        if (bridge->AnimationEventType == AnimationEvents::CharacterPivotAnimation) return true;
    }
    return false;
}

// Builds a figure in `root` (already under its place): the outfit, then the animator.
void BuildFigure(GameObject& root, const Customer& customer) {
    customer.Dress(root);
    const Animator* carrier = FindCarrier(root);
    // The follower goes first: it passes the carrier's "State" on before the animator steps.
    if (carrier) root.AddComponent<StateFollower>();
    root.AddComponent<Animator>(Controller(carrier ? Walk::OnTheSpot : Walk::ToThePlace));
    if (!carrier || !ReportsLeaving(*carrier)) {
        root.AddComponent<AnimationEvent>(AnimationEvents::CharacterPivotAnimation);
    }
}

}  // namespace

// --- [Registration] ------------------------------------------------------------------------

std::vector<std::string> PrefabNames() {
    std::vector<std::string> names;
    for (const Customer& customer : kCustomers) names.emplace_back(customer.PrefabName);
    return names;
}

void RegisterTemplates() {
    for (const Customer& customer : kCustomers) {
        Templates::Register(std::string(TemplatePrefix) + customer.PrefabName,
                            [&customer](GameObject& root) { BuildFigure(root, customer); });
    }
}

std::shared_ptr<AnimatorController> Controller(Walk walk) {
    static const std::shared_ptr<AnimatorController> toThePlace = MakeController(Walk::ToThePlace);
    static const std::shared_ptr<AnimatorController> onTheSpot = MakeController(Walk::OnTheSpot);
    return walk == Walk::ToThePlace ? toThePlace : onTheSpot;
}

Animator* FindCarrier(const GameObject& object) {
    for (Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        Animator* animator = t->gameObject().GetComponent<Animator>();
        const auto* controller = animator ? animator->Controller().get() : nullptr;
        if (!controller) continue;
        const int index = controller->ParameterIndex(StateParameter);
        if (index >= 0 && controller->Parameters()[static_cast<size_t>(index)].Kind ==
                              AnimatorController::Parameter::Type::Int) {
            return animator;
        }
    }
    return nullptr;
}

void StateFollower::Update() {
    Animator* carrier = FindCarrier(gameObject());
    Animator* own = gameObject().GetComponent<Animator>();
    if (!carrier || !own) return;
    const int state = carrier->GetInteger(StateParameter);
    if (state == _carrierState) return;
    _carrierState = state;
    own->SetInteger(StateParameter, state);
}

}  // namespace CustomerFigures
