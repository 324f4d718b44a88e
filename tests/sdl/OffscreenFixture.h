// A small offscreen GL ES context for the rendering tests (SDL's offscreen driver on Mesa's
// software rasteriser). Tests skip, saying why, only when no context can be made at all.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DriverPin.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FrameCapture.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextAtlas.h"
#include "sdl/RequireGraphics.h"

// Gives each test its own offscreen window, text atlas and renderer, and helpers to fill a World,
// draw it and read the picture back. A test adds objects, calls Draw, then samples the image with
// At and compares with Near. The renderer depends on the window's context and on the atlas, so
// they are made in that order and released in reverse.
class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 96;

    void SetUp() override {
        SdlWindow::Settings settings;
        settings.Width = Width;
        settings.Height = Height;
        settings.Offscreen = true;
        _window = SdlWindow::Open(settings);
        if (!_window) {
            const std::string why =
                "No OpenGL ES 3.0 context can be made here: " + SdlWindow::LastError();
            // Both macros return from this function only. The test body is then not run, but a
            // derived SetUp goes on unless it checks IsSkipped and HasFatalFailure itself.
            if (GraphicsRequired()) GTEST_FAIL() << why << " (GW_REQUIRE_GL=1)";
            GTEST_SKIP() << why;
        }
        PinGraphicsDriver();
        _text = std::make_unique<TextAtlas>(FontLocator::Find("DejaVu Sans"), 512);
        // The renderer gets a bare pointer; _text keeps ownership and has to outlive it.
        _renderer = std::make_unique<GlRenderer>(_text.get());
        ASSERT_TRUE(_renderer->Valid())
            << "the shaders must compile on " << _window->ContextDescription();
        // Input and Camera keep these settings in static state, so they are set anew for each test
        // and must agree with the size drawn.
        Input::Reset();
        Input::SetScreenSize(Width, Height);
        Camera::SetScreenSize(Width, Height);
    }

    void TearDown() override {
        // Also runs after a skip or failure in SetUp, when some pointers are still null; reset
        // does nothing on those.
        _renderer.reset();
        _text.reset();
        _window.reset();
    }

    // A camera at (0, 0, -5) looking along +z with a black background.
    Camera& AddCamera(World& world) {
        GameObject& object = world.CreateGameObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition({0.f, 0.f, -5.f});
        Camera& camera = object.AddComponent<Camera>();
        camera.BackgroundColor = Colors::Black;
        return camera;
    }

    // A 2 × 2 quad in the xy plane facing the camera (-z), clockwise seen from the front.
    static std::shared_ptr<Mesh> Quad() {
        auto mesh = Mesh::Create("Quad");
        mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
        mesh->SetUV(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Seen from -z, corners 0, 3, 2 run lower left, upper left, upper right, which is
        // clockwise; reversing them would turn the face away from the camera.
        mesh->SetTriangles(std::vector<int>{0, 3, 2, 0, 2, 1});
        return mesh;
    }

    MeshRenderer& AddQuad(World& world, Vector3 position, std::shared_ptr<Material> material) {
        GameObject& object = world.CreateGameObject("Quad");
        object.transform().SetPosition(position);
        return object.AddComponent<MeshRenderer>(Quad(), std::move(material));
    }

    static std::shared_ptr<Material> Unlit(Color color) {
        auto material = Material::Create("Unlit");
        material->SetColor("_Color", color);
        return material;
    }

    FrameImage Draw(World& world) {
        // Draws the world as it stands, without a tick; a caller that needs layout has to run one
        // first.
        _renderer->Render(world, Width, Height);
        return FrameCapture::Read(Width, Height);
    }

    // The colour at a point given as fractions of the picture (0, 0 top-left).
    static Color At(const FrameImage& image, float fx, float fy) {
        // Truncates to a pixel, so 0.5 of 64 is column 32. Fractions must stay below 1, since 1
        // would give column 64, one past the last.
        const int x = static_cast<int>(fx * static_cast<float>(image.Width));
        const int y = static_cast<int>(fy * static_cast<float>(image.Height));
        return Color(image.Channel(x, y, 0), image.Channel(x, y, 1), image.Channel(x, y, 2),
                     image.Channel(x, y, 3)) /
               255.f;
    }

    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<TextAtlas> _text;
    std::unique_ptr<GlRenderer> _renderer;
};

// Colours compare within a little rounding.
inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 0.03f) {
    // Alpha is left out of the comparison. The default tolerance of 0.03 is about 7.6 steps of
    // 255, so a channel may be off by 7 but not by 8.
    const Vector4 d = glm::abs(actual - expected);
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}
