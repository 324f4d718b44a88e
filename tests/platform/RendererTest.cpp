// Materials, property blocks and the draw list: order, filtering and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

std::shared_ptr<Mesh> Quad() {
    // One mesh is made on the first call and shared by all later ones. A test can therefore
    // compare mesh pointers with Quad().get(), but must not change the mesh, since other tests
    // would see it.
    static std::shared_ptr<Mesh> mesh = [] {
        auto m = Mesh::Create("Quad");
        m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        return m;
    }();
    return mesh;
}

MeshRenderer& AddRenderer(World& world, const std::string& name, Transform* parent = nullptr,
                          std::shared_ptr<Material> material = nullptr) {
    GameObject& object = world.CreateGameObject(name, parent);
    // A null material is passed on as it is; the renderer is then drawn with the default material
    // of its kind.
    return object.AddComponent<MeshRenderer>(Quad(), std::move(material));
}

// The names are copied in draw order, so the result stays usable after the renderers in the items
// have been destroyed.
std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> names;
    for (const DrawItem& item : items) names.push_back(item.Renderer->gameObject().Name());
    return names;
}

// Destroys a given object from its Update, as game code does in the middle of a frame.
class DestroyInUpdate : public Component {
public:
    // Null means there is nothing to destroy.
    GameObject* Target = nullptr;

protected:
    void Update() override {
        if (Target) Destroy(*Target);
        // Clearing the pointer makes this happen once. The object is gone after the frame, so a
        // second Update must not touch it.
        Target = nullptr;
    }
};

}  // namespace

TEST(Material, TakesItsQueueFromItsShaderUnlessSet) {
    // The last row is a shader name without a declared queue, which falls back to 2000 like
    // "Standard".
    struct Case {
        const char* Shader;
        int Queue;
    };
    for (const Case& c :
         {Case{"Standard", 2000}, Case{"Glass", 3000}, Case{"Outline", 3000}, Case{"Sprite", 3000},
          Case{"UI", 3000}, Case{"Particle", 3000}, Case{"SomethingNew", 2000}}) {
        EXPECT_EQ(Material(c.Shader).RenderQueue(), c.Queue) << c.Shader;
    }
    Material image("UI");
    image.SetRenderQueue(4002);
    EXPECT_EQ(image.RenderQueue(), 4002);
    // A queue of -1 removes the material's own value, so the 3000 of its shader applies again.
    image.SetRenderQueue(-1);
    EXPECT_EQ(image.RenderQueue(), 3000);

    // The material is created before its shader's queue is declared. That it still reports 2450
    // means the queue is looked up when read, not stored at construction. The declaration is not
    // tied to one material, so the test uses a shader name of its own.
    Material later("ContentShader");
    Shader::SetDefaultRenderQueue("ContentShader", 2450);
    EXPECT_EQ(later.RenderQueue(), 2450) << "materials made before the declaration follow it";
}

TEST(Material, PropertyIdsAreStableAndNamesAndIdsShareOneValue) {
    const int id = Shader::PropertyToID("_MainColorPainted");
    EXPECT_EQ(Shader::PropertyToID("_MainColorPainted"), id);
    EXPECT_NE(Shader::PropertyToID("_PatternColor"), id);
    EXPECT_EQ(Shader::PropertyName(id), "_MainColorPainted");

    Material material("Glass");
    material.SetColor("_MainColorPainted", Colors::Red);
    // The name and its id lead to the same entry, so the second write replaces red with blue and
    // the count of properties stays at 1.
    material.SetColor(id, Colors::Blue);
    EXPECT_EQ(material.Properties().size(), 1u);
    EXPECT_EQ(material.GetColor("_MainColorPainted"), Colors::Blue);
    // An integer is kept so that it can be read back as a float. A colour is not: reading one as a
    // float gives the caller's fallback, just as for a missing property.
    material.SetInt("_IsBlinked", 1);
    EXPECT_EQ(material.GetFloat("_IsBlinked"), 1.f);
    EXPECT_EQ(material.GetColor("_Missing", Colors::Green), Colors::Green);
    EXPECT_EQ(material.GetFloat("_MainColorPainted", -1.f), -1.f)
        << "a colour is not read as a float";
}

TEST(Material, IsFoundByItsRegisteredNameAndClonesAreIndependent) {
    auto outline = Material::Create("Outline", "Outline");
    outline->SetFloat("_Reflection", 0.5f);
    // The registry is reached through static calls and outlives this test, so the name is
    // unregistered again below to keep it from showing up elsewhere.
    Material::Register("Outline", outline);
    ASSERT_EQ(Material::Find("Outline"), outline);

    auto copy = outline->Clone();
    // The clone starts with the same values but has its own storage, so writing 0 to it leaves the
    // original's 0.5.
    copy->SetFloat("_Reflection", 0.f);
    EXPECT_EQ(outline->GetFloat("_Reflection"), 0.5f);
    Material::Unregister("Outline");
    EXPECT_EQ(Material::Find("Outline"), nullptr);
}

TEST(Renderer, PropertyBlockOverridesTheMaterialDefaultAndReadsBack) {
    World world;
    auto glass = Material::Create("Glass");
    glass->SetColor("_MainColor", Colors::Red);
    glass->SetFloat("_Reflection", 1.f);
    MeshRenderer& painted = AddRenderer(world, "Painted", nullptr, glass);
    AddRenderer(world, "Plain", nullptr, glass);

    MaterialPropertyBlock block;
    // A renderer without overrides gives back an empty block. Reading the block, changing it and
    // setting it again is the way to alter one property without losing others.
    painted.GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_MainColor", Colors::Green);
    painted.SetPropertyBlock(block);

    const int mainColor = Shader::PropertyToID("_MainColor");
    const int reflection = Shader::PropertyToID("_Reflection");
    const std::vector<DrawItem> items = DrawList::Collect(world);
    // Both renderers have the same queue and sorting order, so they come out in order of creation.
    // The checks below index the items and rely on this, hence the ASSERT.
    ASSERT_EQ(Names(items), (std::vector<std::string>{"Painted", "Plain"}));
    // FindProperty looks in the renderer's block first, then in the material, and returns null if
    // neither has the property. The two drawn objects can thus show different colours with one
    // shared material.
    EXPECT_EQ(DrawList::FindProperty(items[0], mainColor)->Vector, Colors::Green);
    EXPECT_EQ(DrawList::FindProperty(items[0], reflection)->Float, 1.f)
        << "unset overrides fall back";
    EXPECT_EQ(DrawList::FindProperty(items[1], mainColor)->Vector, Colors::Red);
    EXPECT_EQ(DrawList::FindProperty(items[1], Shader::PropertyToID("_Nothing")), nullptr);
    EXPECT_EQ(glass->GetColor("_MainColor"), Colors::Red) << "the shared material is untouched";

    MaterialPropertyBlock readBack;
    painted.GetPropertyBlock(readBack);
    EXPECT_EQ(readBack.GetColor("_MainColor"), Colors::Green);
}

TEST(Renderer, AFreshBlockReplacesEveryEarlierOverride) {
    World world;
    MeshRenderer& part = AddRenderer(world, "Part");
    MaterialPropertyBlock coloring;
    coloring.SetColor("_MainColor", Colors::Blue);
    coloring.SetFloat("_IsBlinked", 1.f);
    part.SetPropertyBlock(coloring);

    MaterialPropertyBlock fresh;
    fresh.SetColor("_PatternColor", Colors::Yellow);
    // Setting a block replaces the old one as a whole and does not merge the two: the blue colour
    // and the blink value vanish although the new block never mentions them. To keep them, a
    // caller must read the current block first.
    part.SetPropertyBlock(fresh);
    MaterialPropertyBlock now;
    part.GetPropertyBlock(now);
    EXPECT_FALSE(now.HasProperty("_MainColor"));
    EXPECT_FALSE(now.HasProperty("_IsBlinked"));
    EXPECT_EQ(now.GetColor("_PatternColor"), Colors::Yellow);

    // An empty block amounts to having none, so the pointer becomes null. Callers of PropertyBlock
    // must expect that.
    part.SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(part.HasPropertyBlock());
    EXPECT_EQ(part.PropertyBlock(), nullptr);
}

TEST(Renderer, UniqueMaterialLeavesTheSharedOneAlone) {
    World world;
    auto shared = Material::Create("Sprite");
    MeshRenderer& a = AddRenderer(world, "A", nullptr, shared);
    MeshRenderer& b = AddRenderer(world, "B", nullptr, shared);
    // The first call gives the renderer a copy of its material, and the queue is changed on that
    // copy. From then on a.SharedMaterial() returns the copy, no longer the material shared with
    // b.
    a.UniqueMaterial().SetRenderQueue(4002);
    EXPECT_EQ(a.RenderQueue(), 4002);
    EXPECT_EQ(b.RenderQueue(), 3000);
    EXPECT_EQ(shared->RenderQueue(), 3000);
    EXPECT_EQ(&a.UniqueMaterial(), a.SharedMaterial().get()) << "made once, then reused";
}

TEST(DrawList, SortsByQueueThenSortingOrderThenCreation) {
    World world;
    auto opaque = Material::Create("Standard");
    auto transparent = Material::Create("Glass");
    struct Case {
        const char* Name;
        std::shared_ptr<::Material> Material;
        int Queue;  // -1: the material's
        int Order;
    };
    // The queue is compared first, which is why "overlay" comes last in spite of its order of
    // -100: its 4002 beats the 2000 and 3000 of the others. Within a queue the order decides, and
    // equal pairs such as "glass+5" and "glass+5 later" keep the order of creation.
    const std::vector<Case> cases = {
        {"glass+5", transparent, -1, 5},   {"overlay", opaque, 4002, -100},
        {"opaque+1", opaque, -1, 1},       {"glass-3", transparent, -1, -3},
        {"opaque-1", opaque, -1, -1},      {"glass+5 later", transparent, -1, 5},
        {"opaque+1 later", opaque, -1, 1},
    };
    for (const Case& c : cases) {
        MeshRenderer& r = AddRenderer(world, c.Name, nullptr, c.Material);
        // The renderer's own queue wins over the material's, which lets an opaque material be
        // drawn after the glass.
        r.SetRenderQueue(c.Queue);
        r.SetSortingOrder(c.Order);
    }
    EXPECT_EQ(Names(DrawList::Collect(world)),
              (std::vector<std::string>{"opaque-1", "opaque+1", "opaque+1 later", "glass-3",
                                        "glass+5", "glass+5 later", "overlay"}));
}

TEST(DrawList, ASortingGroupSortsItsRenderersAsOneUnit) {
    World world;
    auto glass = Material::Create("Glass");
    // The same material for all keeps the queue equal, so the sorting order and the groups alone
    // decide.
    auto add = [&](const char* name, int order, Transform* parent) {
        AddRenderer(world, name, parent, glass).SetSortingOrder(order);
    };
    GameObject& lot = world.CreateGameObject("Lot");
    lot.AddComponent<SortingGroup>().SetSortingOrder(10);
    // It is created first but has to come out last, so creation order cannot produce the expected
    // result by chance.
    add("shelf 11", 11, nullptr);
    add("body +5", 5, &lot.transform());
    GameObject& stand = world.CreateGameObject("Stand", &lot.transform());
    // The group is found two levels up, so it applies to deeper descendants too. From outside,
    // both members stand at the group's 10, after "wall 9" and before "shelf 11"; inside, -5 comes
    // before +5.
    add("stand -5", -5, &stand.transform());
    add("floor 0", 0, nullptr);
    add("wall 9", 9, nullptr);

    EXPECT_EQ(Names(DrawList::Collect(world)),
              (std::vector<std::string>{"floor 0", "wall 9", "stand -5", "body +5", "shelf 11"}));

    // Without the group, the members are compared with the others by their own orders, which
    // spreads them out: -5, 0, 5, 9, 11.
    lot.GetComponent<SortingGroup>()->SetEnabled(false);
    EXPECT_EQ(Names(DrawList::Collect(world)),
              (std::vector<std::string>{"stand -5", "floor 0", "body +5", "wall 9", "shelf 11"}))
        << "a disabled group no longer groups";
}

TEST(DrawList, NestedGroupsTakeTheOuterPlaceAndTheInnerOrder) {
    World world;
    auto glass = Material::Create("Glass");
    GameObject& outer = world.CreateGameObject("Outer");
    outer.AddComponent<SortingGroup>().SetSortingOrder(3);
    GameObject& inner = world.CreateGameObject("Inner", &outer.transform());
    // Outside, everything below the outer group stands at 3, between 2 and 4. Within it, the inner
    // group counts as -1 and so comes before the renderer at 0. The order of 50 matters only among
    // members of the inner group.
    inner.AddComponent<SortingGroup>().SetSortingOrder(-1);
    AddRenderer(world, "in inner +50", &inner.transform(), glass).SetSortingOrder(50);
    AddRenderer(world, "in outer 0", &outer.transform(), glass).SetSortingOrder(0);
    AddRenderer(world, "outside 4", nullptr, glass).SetSortingOrder(4);
    AddRenderer(world, "outside 2", nullptr, glass).SetSortingOrder(2);

    EXPECT_EQ(Names(DrawList::Collect(world)),
              (std::vector<std::string>{"outside 2", "in inner +50", "in outer 0", "outside 4"}));
}

TEST(DrawList, LeavesOutWhatIsNotShown) {
    World world;
    // The objects after this one are each left out for a different reason, so a single surviving
    // name checks all the filters together.
    AddRenderer(world, "shown");
    AddRenderer(world, "disabled").SetEnabled(false);
    AddRenderer(world, "inactive").gameObject().SetActive(false);
    GameObject& hiddenParent = world.CreateGameObject("Hidden");
    AddRenderer(world, "under inactive", &hiddenParent.transform());
    // The parent is hidden after the child was added and the child's own switch stays on, so the
    // list has to consider the parents as well.
    hiddenParent.SetActive(false);
    AddRenderer(world, "no mesh").SetMesh(nullptr);
    // No frame has run, so the system has no particles yet and there is nothing to draw.
    world.CreateGameObject("idle particles").AddComponent<ParticleSystem>();
    GameObject& going = AddRenderer(world, "being destroyed").gameObject();
    // There is no Tick before the list is collected, so the mark set by Destroy must be enough to
    // leave the object out.
    Destroy(going);

    EXPECT_EQ(Names(DrawList::Collect(world)), (std::vector<std::string>{"shown"}));
}

TEST(DrawList, ARendererOnAnObjectActivatedLaterIsDrawn) {
    World world;
    GameObject& hidden = world.CreateGameObject("Reference copy");
    hidden.SetActive(false);
    // The renderer is added while its object is inactive. It must still be found once the object
    // is activated, without being added again.
    hidden.AddComponent<MeshRenderer>(Quad());
    EXPECT_TRUE(DrawList::Collect(world).empty());
    hidden.SetActive(true);
    EXPECT_EQ(Names(DrawList::Collect(world)), (std::vector<std::string>{"Reference copy"}));
}

TEST(DrawList, ARendererWhoseObjectIsDestroyedInAFrameIsGoneAfterIt) {
    World world;
    GameObject& model = AddRenderer(world, "Model").gameObject();
    AddRenderer(world, "Part", &model.transform());
    AddRenderer(world, "Stand");
    // The manager is neither the model nor its child, so it survives the destruction it asks for
    // in its own Update.
    world.CreateGameObject("Manager").AddComponent<DestroyInUpdate>().Target = &model;

    std::vector<std::string> atFrameEnd;
    // The callback runs inside Tick, after the updates but before the destroyed objects are freed.
    // The list must already be without the model and its child "Part" at that point, or it would
    // hand out renderers that are about to go.
    world.AddFrameEndCallback([&] { atFrameEnd = Names(DrawList::Collect(world)); });
    world.Tick(1.f / 30.f);

    EXPECT_EQ(atFrameEnd, (std::vector<std::string>{"Stand"}))
        << "already left out before the memory goes";
    EXPECT_EQ(world.Find("Model"), nullptr);
    EXPECT_EQ(Names(DrawList::Collect(world)), (std::vector<std::string>{"Stand"}));
}

TEST(DrawList, ADestroyedRendererComponentLeavesItsObjectBehind) {
    World world;
    MeshRenderer& stand = AddRenderer(world, "Stand");
    // Given a component instead of an object, Destroy removes just that component, so the object
    // can still be found after the frame.
    Destroy(stand);
    world.Tick(1.f / 30.f);
    EXPECT_TRUE(DrawList::Collect(world).empty());
    EXPECT_NE(world.Find("Stand"), nullptr);
}

TEST(DrawList, EachCameraDrawsItsOwnLayer) {
    World world;
    // The nearest RenderLayer on the way up through the parents decides. "preview" inherits the
    // interface layer from two levels up, "back in the world" gets the world layer from the island
    // in between, and "workshop", with none above it, counts as world.
    GameObject& canvas = world.CreateGameObject("Canvas");
    canvas.AddComponent<RenderLayer>(Camera::Layer::Interface);
    GameObject& cell = world.CreateGameObject("Cell", &canvas.transform());
    AddRenderer(world, "preview", &cell.transform());
    GameObject& island = world.CreateGameObject("World island", &canvas.transform());
    island.AddComponent<RenderLayer>(Camera::Layer::World);
    AddRenderer(world, "back in the world", &island.transform());
    AddRenderer(world, "workshop");

    // The main camera keeps its default culling layer, which is the world.
    Camera& main = world.CreateGameObject("Main Camera").AddComponent<Camera>();
    Camera& ui = world.CreateGameObject("Interface Camera").AddComponent<Camera>();
    ui.CullingLayer = Camera::Layer::Interface;

    EXPECT_EQ(Names(DrawList::Collect(world, &main)),
              (std::vector<std::string>{"back in the world", "workshop"}));
    EXPECT_EQ(Names(DrawList::Collect(world, &ui)), (std::vector<std::string>{"preview"}));
    // Without a camera no layer is filtered out, so all three renderers are listed.
    EXPECT_EQ(DrawList::Collect(world).size(), 3u);
}

TEST(DrawList, ForACameraOpaqueGoesFrontToBackAndTransparentBackToFront) {
    World world;
    auto opaque = Material::Create("Standard");
    auto glass = Material::Create("Glass");
    // The depths are created in the order 5, 1, 9, which matches neither expected sequence, so the
    // result must come from sorting by distance. Opaque surfaces go nearest first so that hidden
    // ones can be skipped by the depth test; transparent ones go farthest first because blending
    // needs what lies behind to be drawn already.
    for (float z : {5.f, 1.f, 9.f}) {
        const std::string n = std::to_string(static_cast<int>(z));
        AddRenderer(world, "opaque " + n, nullptr, opaque).transform().SetPosition({0, 0, z});
        AddRenderer(world, "glass " + n, nullptr, glass).transform().SetPosition({0, 0, z});
    }
    Camera& camera = world.CreateGameObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(Names(DrawList::Collect(world, &camera)),
              (std::vector<std::string>{"opaque 1", "opaque 5", "opaque 9", "glass 9", "glass 5",
                                        "glass 1"}));
}

TEST(DrawList, CarriesTheWorldMatrixAndTheDefaultMaterialOfEachKind) {
    World world;
    GameObject& parent = world.CreateGameObject("Shelf");
    parent.transform().SetLocalScale(Vector3(2.f));
    MeshRenderer& r = AddRenderer(world, "Bottle", &parent.transform());
    // The parent's scale of 2 also stretches the child's offset, so the local x of 1 becomes 2 in
    // the world.
    r.transform().SetLocalPosition({1, 0, 0});
    GameObject& spriteObject = world.CreateGameObject("Sprite");
    // No sprite or material is assigned, yet the renderer is still listed and gets the default
    // material of its kind.
    spriteObject.AddComponent<SpriteRenderer>();

    const std::vector<DrawItem> items = DrawList::Collect(world);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Mesh, Quad().get());
    // Multiplying the local origin, with w = 1 so that the translation counts, gives the object's
    // world position.
    EXPECT_EQ(Vector3(items[0].LocalToWorld * Vector4(0, 0, 0, 1)), Vector3(2, 0, 0));
    EXPECT_EQ(items[0].Material->ShaderName(), "Standard");
    EXPECT_EQ(items[1].Kind, Renderer::Kind::Sprite);
    EXPECT_EQ(items[1].Material->ShaderName(), "Sprite");
    EXPECT_TRUE(items[1].IsTransparent());
}
