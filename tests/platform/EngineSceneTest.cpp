// The engine kinds working together as the game uses them: a camera over an animated cube with
// a collider, an interface with a button and a paged list, all driven by the scripted pointer
// through the headless frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

constexpr int kCells = 12;
constexpr int kCellsPerPage = 4;
constexpr int kPages = kCells / kCellsPerPage;
constexpr float kEventTime = 0.55f;  // mid-frame at 30 frames a second
constexpr int kEventValue = 42;

// A unit cube: four vertices and two triangles per face, clockwise seen from outside.
std::shared_ptr<Mesh> UnitCube() {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int> triangles;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.f, 1.f}) {
            Vector3 n(0.f);
            n[axis] = sign;
            Vector3 u(0.f);
            u[(axis + 1) % 3] = 0.5f;
            // cross(v, u) must be the outward normal for the winding below.
            const Vector3 v = glm::cross(u, n);
            const int first = static_cast<int>(vertices.size());
            for (Vector3 corner : {-u - v, -u + v, u + v, u - v}) {
                vertices.push_back(n * 0.5f + corner);
                normals.push_back(n);
            }
            for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(first + i);
        }
    }
    auto mesh = Mesh::Create("Cube");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// What the game's stage input does with each press: a ray from the main camera into the scene,
// and whether the interface took the press.
class PressProbe : public Component {
public:
    struct Press {
        Vector2 At{0.f};
        bool OverInterface = false;
        bool Hit = false;
        RaycastHit Result;
    };
    std::vector<Press> Presses;

protected:
    // After every Update, so the event system has seen this frame's pointer.
    void LateUpdate() override {
        if (!Input::GetPointerDown()) return;
        Press press;
        press.At = Input::PointerPosition();
        press.OverInterface = EventSystem::Current()->IsPressOverGameObject();
        press.Hit = Physics::Raycast(Camera::Main()->ScreenPointToRay(press.At), press.Result);
        Presses.push_back(press);
    }
};

// The cube's animation event bridge: records each event with the frame and the pose it saw.
class EventProbe : public Component, public IAnimationEventReceiver {
public:
    std::vector<int> Values;
    std::vector<int64_t> Frames;
    std::vector<float> XAtEvent;
    void OnAnimationEvent(int value) override {
        Values.push_back(value);
        Frames.push_back(GetWorld().FrameCount());
        XAtEvent.push_back(transform().LocalPosition().x);
    }
};

class EngineScene : public ::testing::Test {
protected:
    EngineScene() {
        Input::Reset();
        backend.Start(world);  // the 540 x 960 desktop window: the canvas scales by 0.5
        BuildStage();
        BuildInterface();
        probe = &world.CreateGameObject("StageInput").AddComponent<PressProbe>();
    }
    ~EngineScene() override {
        Input::Reset();
        Camera::SetScreenSize(540, 960);
    }

    // A camera above and behind the origin looking at it, and a cube sliding along x at y = 1
    // (above the screen's centre, so a flipped ray would miss it).
    void BuildStage() {
        GameObject& cameraObject = world.CreateGameObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0.f, 2.f, -6.f});
        cameraObject.transform().LookAt({0.f, 0.f, 0.f});
        camera = &cameraObject.AddComponent<Camera>();

        cube = &world.CreateGameObject("Cube");
        cubeMesh = UnitCube();
        cubeRenderer = &cube->AddComponent<MeshRenderer>(cubeMesh, Material::Create("Standard"));
        cubeCollider = &cube->AddComponent<BoxCollider>();
        events = &cube->AddComponent<EventProbe>();

        auto clip = AnimationClip::Create("Slide", 1.f, true);
        clip->Position("", {{0.f, {-1.f, 1.f, 0.f}}, {1.f, {1.f, 1.f, 0.f}}});
        clip->AddEvent(kEventTime, kEventValue);
        auto controller = std::make_shared<AnimatorController>("Cube");
        controller->AddState("Slide", clip);
        animator = &cube->AddComponent<Animator>(controller);
        animator->AddEventListener(
            [this](const AnimationClipEvent& e) { listenerValues.push_back(e.Value); });
    }

    // A button near the top; a paged list of 12 cells, 4 a page, near the bottom, its dots
    // below it.
    void BuildInterface() {
        GameObject& canvasObject = CreateUIObject("MainCanvas");
        canvasObject.AddComponent<Canvas>().ReferenceResolution = {1080.f, 1920.f};
        Transform* root = &canvasObject.transform();

        GameObject& buttonObject = Element("Play", {0.f, 700.f}, {400.f, 160.f}, root);
        button = &buttonObject.AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });

        list = &Element("List", {0.f, -600.f}, {800.f, 300.f}, root);
        list->AddComponent<RectMask2D>();
        ScrollRect& scroll = list->AddComponent<ScrollRect>();
        scroll.Vertical = false;
        content = CreateUIObject("Content", &list->transform()).GetComponent<RectTransform>();
        scroll.Content = content;
        for (int i = 0; i < kCells; ++i) {
            cells.push_back(&Element("Cell" + std::to_string(i), {0.f, 0.f}, {180.f, 180.f},
                                     &content->transform()));
        }

        GameObject& dotRow = CreateUIObject("Dots", root);
        dotRow.GetComponent<RectTransform>()->SetAnchoredPosition({0.f, -800.f});
        dotRow.AddComponent<HorizontalLayoutGroup>().ChildControlWidth = false;
        for (int p = 0; p < kPages; ++p) {
            dots.push_back(
                Element("Dot" + std::to_string(p), {0.f, 0.f}, {24.f, 24.f}, &dotRow.transform())
                    .GetComponent<Image>());
        }

        snap = &list->AddComponent<ScrollSnapRect>();
        snap->CellsPerPage = kCellsPerPage;
        snap->PageGrid.CellSize = {180.f, 180.f};
        snap->PageGrid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
        snap->PageGrid.ConstraintCount = kCellsPerPage;
        snap->PageGrid.ChildAlignment = TextAnchor::MiddleCenter;
        snap->PageDotsContainer = &dotRow.transform();
        snap->OnPageChanged().AddListener([this](int page) { pageChanges.push_back(page); });
    }

    GameObject& Element(const std::string& name, Vector2 position, Vector2 size,
                        Transform* parent) {
        GameObject& object = CreateUIObject(name, parent);
        RectTransform& rect = *object.GetComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        object.AddComponent<Image>();
        return object;
    }

    void Frames(int count) { RunFrameLoop(world, backend, count); }
    // Plays the pointer script to its end, then one more frame.
    void PlayScript() {
        for (int guard = 0; guard < 1000 && !backend.Pointer().Done(); ++guard) Frames(1);
        Frames(1);
    }
    static Vector2 ScreenCenterOf(const GameObject& object) {
        return object.GetComponent<RectTransform>()->ScreenCenter();
    }
    Vector2 CubeOnScreen() const {
        return Vector2(camera->WorldToScreenPoint(cube->transform().Position()));
    }

    World world;
    HeadlessBackend backend;
    Camera* camera = nullptr;
    GameObject* cube = nullptr;
    std::shared_ptr<Mesh> cubeMesh;
    MeshRenderer* cubeRenderer = nullptr;
    BoxCollider* cubeCollider = nullptr;
    Animator* animator = nullptr;
    EventProbe* events = nullptr;
    std::vector<int> listenerValues;
    PressProbe* probe = nullptr;

    Button* button = nullptr;
    int clicks = 0;
    GameObject* list = nullptr;
    RectTransform* content = nullptr;
    std::vector<GameObject*> cells;
    std::vector<Image*> dots;
    ScrollSnapRect* snap = nullptr;
    std::vector<int> pageChanges;
};

TEST_F(EngineScene, TapClicksTheButtonOnceAndADragPagesTheList) {
    Frames(1);
    ASSERT_EQ(snap->PageCount(), kPages);
    const Vector2 buttonCenter = ScreenCenterOf(button->gameObject());
    EXPECT_NEAR(buttonCenter.x, 270.f, 0.01f);  // the canvas is scaled to the window
    EXPECT_NEAR(buttonCenter.y, 480.f + 350.f, 0.01f);

    backend.Pointer().Tap(buttonCenter);
    PlayScript();
    EXPECT_EQ(clicks, 1);

    // 240 window pixels are 480 canvas units, 60% of an 800-unit page, over a whole second.
    const Vector2 start = ScreenCenterOf(*cells[1]);
    backend.Pointer().Drag(start, start - Vector2(240.f, 0.f), 30);
    PlayScript();
    Frames(40);

    EXPECT_EQ(clicks, 1);  // the drag over the list clicked nothing
    EXPECT_FALSE(snap->IsSnapping());
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(pageChanges, std::vector<int>{1});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -800.f);
    for (int p = 0; p < kPages; ++p) {
        EXPECT_EQ(dots[p]->GetColor(), p == 1 ? snap->SelectedDotColor : snap->UnselectedDotColor)
            << "dot " << p;
    }
    // Exactly the second page's cells are inside the list's window.
    const Rect window = list->GetComponent<RectTransform>()->ScreenRect();
    for (int i = 0; i < kCells; ++i) {
        EXPECT_EQ(window.Contains(ScreenCenterOf(*cells[i])), i / kCellsPerPage == 1)
            << "cell " << i;
    }

    // Every press went to the interface, none to the stage.
    ASSERT_EQ(probe->Presses.size(), 2u);
    for (const PressProbe::Press& press : probe->Presses) {
        EXPECT_TRUE(press.OverInterface);
        EXPECT_FALSE(press.Hit);
    }
}

TEST_F(EngineScene, PressesRayCastFromTheCameraHitTheCubeOnlyWhereItIs) {
    Frames(10);
    const Vector2 onCube = CubeOnScreen();
    // The point mirrored through the screen's centre: what a flipped ray would hit.
    const Vector2 mirrored = Vector2(540.f, 960.f) - onCube;
    ASSERT_GT(onCube.y, 480.f + 50.f);
    backend.Pointer().Tap(onCube).Wait(2).Tap(mirrored);
    PlayScript();

    ASSERT_EQ(probe->Presses.size(), 2u);
    const PressProbe::Press& hit = probe->Presses[0];
    EXPECT_FALSE(hit.OverInterface);
    ASSERT_TRUE(hit.Hit);
    EXPECT_EQ(hit.Result.Collider, cubeCollider);
    EXPECT_EQ(hit.Result.gameObject(), cube);
    // The front face, at the very pixel pressed.
    EXPECT_NEAR(hit.Result.Normal.z, -1.f, 1e-4f);
    const Vector3 back = camera->WorldToScreenPoint(hit.Result.Point);
    EXPECT_NEAR(back.x, onCube.x, 0.05f);
    EXPECT_NEAR(back.y, onCube.y, 0.05f);

    const PressProbe::Press& miss = probe->Presses[1];
    EXPECT_FALSE(miss.OverInterface);
    EXPECT_FALSE(miss.Hit);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(snap->CurrentPage(), 0);
}

TEST_F(EngineScene, AnimatorMovesTheCubeFiresItsEventOncePerPassAndTheCubeIsDrawn) {
    // Three passes of the one-second clip and a little more.
    Frames(95);
    ASSERT_EQ(events->Values, (std::vector<int>{kEventValue, kEventValue, kEventValue}));
    EXPECT_EQ(listenerValues, events->Values);
    EXPECT_EQ(events->Frames[1] - events->Frames[0], 30);
    EXPECT_EQ(events->Frames[2] - events->Frames[1], 30);
    // Events arrive after the pose: the cube has just passed the event's place on the track.
    const float eventX = -1.f + 2.f * kEventTime;
    const float step = 2.f / 30.f;
    for (float x : events->XAtEvent) {
        EXPECT_GE(x, eventX - 1e-4f);
        EXPECT_LE(x, eventX + step + 1e-4f);
    }

    const Vector3 position = cube->transform().Position();
    EXPECT_FLOAT_EQ(position.y, 1.f);
    const std::vector<DrawItem> drawn = DrawList::Collect(world, camera);
    ASSERT_EQ(drawn.size(), 1u);  // the interface's images are not the world camera's
    EXPECT_EQ(drawn[0].Renderer, cubeRenderer);
    EXPECT_EQ(drawn[0].Mesh, cubeMesh.get());
    EXPECT_EQ(drawn[0].Mesh->TriangleCount(), 12);
    EXPECT_EQ(Vector3(drawn[0].LocalToWorld[3]), position);
}

}  // namespace
