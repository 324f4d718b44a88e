// Frame time of the desktop renderer on a scene the size of the workshop — about 60 meshes of a
// few hundred to 2,000 vertices (glass objects and props), 40 interface elements and 3 particle
// effects — at 540 × 960 offscreen (Mesa's llvmpipe on a machine without a GPU). Counters: draw
// calls and triangles per frame. Set GW_BENCH_PNG=path to keep a picture of the scene.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/PatternTextures.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FrameCapture.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextAtlas.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kPi = 3.14159265f;

// A surface of revolution around +y: `segments` around, `rings` up, radius from `profile`.
template <class Profile>
std::shared_ptr<Mesh> Lathe(int segments, int rings, float height, Profile profile) {
    auto mesh = Mesh::Create("Lathe");
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    for (int r = 0; r < rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings - 1);
        const float radius = profile(v);
        for (int s = 0; s < segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.f * kPi;
            vertices.emplace_back(std::cos(a) * radius, v * height, std::sin(a) * radius);
            uv.emplace_back(u, v);
        }
    }
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * segments + s, b = r * segments + (s + 1) % segments;
            const int c = a + segments, d = b + segments;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Box() {
    return Lathe(4, 2, 1.f, [](float) { return 0.7071f; });
}

struct Scene {
    std::unique_ptr<World> TheWorld;
    std::vector<ParticleSystem*> Effects;
};

Scene BuildWorkshop() {
    Scene scene;
    scene.TheWorld = std::make_unique<World>();
    World& world = *scene.TheWorld;

    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.f, 1.1f, -2.6f});
    cameraObject.transform().LookAt({0.f, 0.55f, 0.f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.FieldOfView = 50.f;
    camera.BackgroundColor = {0.32f, 0.24f, 0.2f, 1.f};

    // Props: the workbench, the furnace, shelves and tools (opaque).
    auto wood = Material::Create("Standard");
    wood->SetColor("_Color", {0.55f, 0.36f, 0.22f, 1.f});
    auto stone = Material::Create("Standard");
    stone->SetColor("_Color", {0.45f, 0.43f, 0.42f, 1.f});
    for (int i = 0; i < 40; ++i) {
        GameObject& prop = world.CreateGameObject("Prop");
        const float x = -1.6f + static_cast<float>(i % 10) * 0.36f;
        const float z = 0.4f + static_cast<float>(i / 10) * 0.5f;
        prop.transform().SetPosition({x, (i % 3) * 0.25f, z});
        prop.transform().SetLocalScale({0.3f, 0.2f + 0.1f * static_cast<float>(i % 4), 0.3f});
        // Round props (pots, logs) have a few hundred vertices, the rest are boxes.
        std::shared_ptr<Mesh> mesh =
            i % 2 ? Lathe(24, 16, 1.f, [](float v) { return 0.4f + 0.1f * std::sin(v * kPi); })
                  : Box();
        prop.AddComponent<MeshRenderer>(mesh, i % 3 ? wood : stone);
    }

    // Glass objects in progress and on shelves: up to 2,000 vertices each.
    auto glass = Material::Create("Glass");
    glass->SetColor("_MainColor", {0.7f, 0.9f, 1.f, 0.5f});
    glass->SetFloat("_Reflection", 1.f);
    PatternTextures::RegisterAll();
    const std::vector<std::string_view> patterns = PatternTextures::Names();
    for (int i = 0; i < 20; ++i) {
        GameObject& object = world.CreateGameObject("Glass");
        const float x = -0.9f + static_cast<float>(i % 5) * 0.45f;
        const float y = 0.2f + static_cast<float>(i / 5) * 0.3f;
        object.transform().SetPosition({x, y, 0.2f + 0.05f * static_cast<float>(i % 3)});
        object.transform().SetLocalScale(Vector3(i == 0 ? 0.5f : 0.22f));
        const int segments = 40, rings = i % 2 ? 50 : 12;
        auto mesh = Lathe(segments, rings, 1.f, [i](float v) {
            return 0.15f + 0.25f * std::sin(v * kPi * (1.f + 0.1f * static_cast<float>(i % 4))) +
                   0.05f * v;
        });
        if (i == 0) mesh->MarkDynamic();  // the object being blown is morphed every frame
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>(mesh, glass);
        MaterialPropertyBlock block;
        block.SetColor("_MainColor", Color(0.4f + 0.03f * static_cast<float>(i), 0.6f,
                                           0.9f - 0.03f * static_cast<float>(i), 0.6f));
        if (i % 3 == 0) {
            block.SetColor("_PatternColor", Colors::White);
            block.SetTexture("_MainTex",
                             Texture::Find(patterns[static_cast<size_t>(i) % patterns.size()]));
        }
        if (i == 4) block.SetFloat("_IsBlinked", 1.f);
        renderer.SetPropertyBlock(block);
    }

    // Three effects: the furnace's sparks, smoke, and a burst of coins.
    for (int i = 0; i < 3; ++i) {
        GameObject& effect = world.CreateGameObject("Effect");
        effect.transform().SetPosition({-0.8f + 0.8f * static_cast<float>(i), 0.4f, 0.1f});
        ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
        particles.Main.StartLifetime = 2.f;
        particles.Main.StartSpeed = {0.2f, 0.6f};
        particles.Main.StartSize = {0.03f, 0.08f};
        particles.Main.StartColor =
            i == 0 ? Color(1.f, 0.6f, 0.2f, 1.f) : Color(0.9f, 0.9f, 0.9f, 0.5f);
        particles.Emission.RateOverTime = 100.f;
        particles.Shape.Radius = 0.1f;
        scene.Effects.push_back(&particles);
    }

    // The interface: a HUD of 20 images and 20 labels over the scene.
    GameObject& uiCamera = world.CreateGameObject("UICamera");
    uiCamera.transform().SetPosition({kWidth / 2.f, kHeight / 2.f, -1000.f});
    Camera& ortho = uiCamera.AddComponent<Camera>();
    ortho.Orthographic = true;
    ortho.OrthographicSize = kHeight / 2.f;
    ortho.CullingLayer = Camera::Layer::Interface;
    ortho.Clear = Camera::ClearMode::DepthOnly;
    ortho.Depth = 10.f;
    ortho.NearClipPlane = 1.f;
    ortho.FarClipPlane = 3000.f;
    GameObject& canvasObject = CreateUIObject("MainCanvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<RenderLayer>(Camera::Layer::Interface);
    for (int i = 0; i < 20; ++i) {
        GameObject& panel = CreateUIObject("Panel", &canvasObject.transform());
        RectTransform& rect = *panel.GetComponent<RectTransform>();
        rect.SetAnchoredPosition({-400.f + static_cast<float>(i % 5) * 200.f,
                                  800.f - static_cast<float>(i / 5) * 140.f});
        rect.SetSizeDelta({180.f, 110.f});
        panel.AddComponent<Image>().SetColor({0.15f, 0.2f, 0.3f, 0.8f});
        GameObject& label = CreateUIObject("Label", &panel.transform());
        RectTransform& labelRect = *label.GetComponent<RectTransform>();
        labelRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        labelRect.SetSizeDelta({0.f, 0.f});
        Text& text = label.AddComponent<Text>();
        text.SetText(i % 2 ? "$ 12,500" : "Level " + std::to_string(i + 1));
        text.FontSize = 36;
        text.Alignment = TextAnchor::MiddleCenter;
    }
    return scene;
}

void BM_WorkshopFrame(benchmark::State& state) {
    SdlWindow::Settings settings;
    settings.Width = kWidth;
    settings.Height = kHeight;
    settings.Offscreen = true;
    auto window = SdlWindow::Open(settings);
    if (!window) {
        state.SkipWithError(("no GL ES context: " + SdlWindow::LastError()).c_str());
        return;
    }
    Input::SetScreenSize(kWidth, kHeight);
    Camera::SetScreenSize(kWidth, kHeight);
    {
        TextAtlas text(FontLocator::Find("DejaVu Sans"));
        GlRenderer renderer(&text);
        Scene scene = BuildWorkshop();
        World& world = *scene.TheWorld;
        for (int i = 0; i < 30; ++i) world.Tick(1.f / 30.f);  // effects in full flow
        GameObject* blown = world.Find("Glass");
        for (auto _ : state) {
            // The object being blown changes shape every frame, as in production.
            if (blown) {
                auto& mesh = *blown->GetComponent<MeshRenderer>()->GetMesh();
                for (Vector3& v : mesh.MutableVertices()) v.x *= 1.0001f;
                mesh.MarkChanged();
            }
            world.Tick(1.f / 30.f);
            renderer.Render(world, kWidth, kHeight);
            glFinish();  // the software rasteriser works behind the calls; count its time too
        }
        state.counters["draw_calls"] = renderer.LastFrame().DrawCalls;
        state.counters["triangles"] = renderer.LastFrame().Triangles;
        state.counters["particles"] = static_cast<double>(scene.Effects[0]->ParticleCount() +
                                                          scene.Effects[1]->ParticleCount() +
                                                          scene.Effects[2]->ParticleCount());
        if (const char* png = std::getenv("GW_BENCH_PNG")) {
            renderer.Render(world, kWidth, kHeight);
            FrameCapture::SavePng(FrameCapture::Read(kWidth, kHeight), png);
        }
    }
    window.reset();
}
BENCHMARK(BM_WorkshopFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
