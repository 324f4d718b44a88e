// Pictures of blown glass from the desktop renderer: smooth shading without bands, see-through
// clear glass with a denser rim, the glow of hot glass, and soft round outline dots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DriverPin.h"
#include "content/GlassMaterials.h"
#include "content/GlassModels.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/HtmlColor.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "platform/sdl/FrameCapture.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 270;

Color Html(const char* text) {
    Color color = Colors::White;
    HtmlColor::TryParseHtmlString(text, color);
    return color;
}

float Luminance(const FrameImage& image, int x, int y) {
    return 0.299f * image.Channel(x, y, 0) + 0.587f * image.Channel(x, y, 1) +
           0.114f * image.Channel(x, y, 2);
}

class GlassPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlWindow::Settings settings;
        settings.Width = kWidth;
        settings.Height = kHeight;
        settings.Offscreen = true;
        _window = SdlWindow::Open(settings);
        if (!_window)
            GTEST_SKIP() << "No OpenGL ES 3.0 context can be made here: " << SdlWindow::LastError();
        PinGraphicsDriver();
        _renderer = std::make_unique<GlRenderer>(nullptr);
        ASSERT_TRUE(_renderer->Valid());
        Input::Reset();
        Input::SetScreenSize(kWidth, kHeight);
        Camera::SetScreenSize(kWidth, kHeight);
        GlassMaterials::RegisterAll();
    }

    void TearDown() override {
        _renderer.reset();
        _window.reset();
    }

    // A camera looking along +z at a part of the game blown to its ideal, rolled shape, which
    // fills about half the picture's width.
    MeshRenderer& AddBlownGlass(World& world, const std::string& part, Color background) {
        GameObject& cameraObject = world.CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.BackgroundColor = background;
        camera.FieldOfView = 40.f;

        const auto meshes = GlassModels::Part(part);
        EXPECT_TRUE(meshes) << part;
        // As the production line shows it: the rolled shape over the base mesh's normals.
        auto mesh = Mesh::Create("Blown");
        mesh->SetVertices(meshes->Rolled->Vertices());
        mesh->SetNormals(meshes->Base->Normals());
        mesh->SetUV(meshes->Base->UV());
        mesh->SetTriangles(meshes->Base->Triangles());
        GameObject& glass = world.CreateGameObject("Glass");
        MeshRenderer& renderer = glass.AddComponent<MeshRenderer>(mesh, Material::Find("Glass"));
        const Bounds bounds = mesh->GetBounds();
        const float size = std::max(bounds.Size().x, bounds.Size().y);
        const Vector3 centre = bounds.Center;
        // Half the width of a 40° view at distance d is d · tan 20°; the part takes half of it.
        const float distance = size / (std::tan(glm::radians(20.f)) * 0.75f * 1.5f);
        cameraObject.transform().SetPosition(centre + Vector3(0.f, 0.15f * size, -distance));
        cameraObject.transform().LookAt(centre);
        camera.NearClipPlane = distance * 0.2f;
        camera.FarClipPlane = distance * 10.f;
        return renderer;
    }

    static void SetColour(MeshRenderer& renderer, Color color) {
        MaterialPropertyBlock block;
        block.SetColor("_MainColor", color);
        renderer.SetPropertyBlock(block);
    }

    FrameImage Draw(World& world) {
        _renderer->Render(world, kWidth, kHeight);
        FrameImage image = FrameCapture::Read(kWidth, kHeight);
        if (const char* dir = std::getenv("GW_TEST_PNG")) {
            static int n = 0;
            FrameCapture::SavePng(image,
                                  std::string(dir) + "/glass_" + std::to_string(n++) + ".png");
        }
        return image;
    }

    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<GlRenderer> _renderer;
};

// The pixels the glass changed against the background, shrunk by a margin so the silhouette's
// own step does not count.
std::vector<std::vector<bool>> Inside(const FrameImage& glass, const FrameImage& empty,
                                      int margin) {
    std::vector<std::vector<bool>> covered(kHeight, std::vector<bool>(kWidth, false));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(glass.Channel(x, y, c) - empty.Channel(x, y, c));
            covered[y][x] = d > 6;
        }
    }
    std::vector<std::vector<bool>> inside = covered;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!covered[y][x]) continue;
            for (int dy = -margin; dy <= margin && inside[y][x]; ++dy) {
                for (int dx = -margin; dx <= margin; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || xx < 0 || yy >= kHeight || xx >= kWidth || !covered[yy][xx]) {
                        inside[y][x] = false;
                        break;
                    }
                }
            }
        }
    }
    return inside;
}

struct BandCase {
    const char* Part;
    const char* Colour;
};

class GlassBandingTest : public GlassPictureTest, public ::testing::WithParamInterface<BandCase> {};

// Bands show as rows whose luminance steps against both neighbours, one up and one down: a
// smooth surface changes gradually from row to row.
TEST_P(GlassBandingTest, ABlownGlassShowsNoBands) {
    World world;
    MeshRenderer& glass = AddBlownGlass(world, GetParam().Part, Color(0.45f, 0.4f, 0.35f, 1.f));
    SetColour(glass, Html(GetParam().Colour));
    const FrameImage picture = Draw(world);
    glass.SetEnabled(false);
    const FrameImage empty = Draw(world);
    const auto inside = Inside(picture, empty, 2);

    // A row is banded when a good share of it notches: a highlight or an edge of the shape
    // notches a few pixels, a band the whole width of the part.
    int pixels = 0, bandedRows = 0, worst = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        int rowPixels = 0, notches = 0;
        for (int x = 0; x < kWidth; ++x) {
            if (!inside[y][x]) continue;
            ++rowPixels;
            const float before = Luminance(picture, x, y) - Luminance(picture, x, y - 1);
            const float after = Luminance(picture, x, y + 1) - Luminance(picture, x, y);
            if (std::fabs(before) > 6.f && std::fabs(after) > 6.f && before * after < 0.f)
                ++notches;
        }
        pixels += rowPixels;
        if (rowPixels < 8) continue;
        const int share = notches * 100 / rowPixels;
        worst = std::max(worst, share);
        bandedRows += share >= 20;
    }
    ASSERT_GT(pixels, kWidth * kHeight / 20) << "the glass fills a good part of the picture";
    EXPECT_EQ(bandedRows, 0) << "the worst row notches over " << worst << "% of its width";
}

INSTANTIATE_TEST_SUITE_P(
    Parts, GlassBandingTest,
    ::testing::Values(BandCase{"Model_RoundBody_01", "#E3F2F7"},  // clear, cooled
                      BandCase{"Model_RoundBody_01", "#FF7A1A"},  // fresh from the furnace
                      BandCase{"Model_RoundBody_02", "#2E86DE"},
                      BandCase{"Model_TallBody_01", "#DDEEF3"}));

TEST_F(GlassPictureTest, ClearGlassIsSeeThroughAndDenserAtItsRim) {
    World world;
    MeshRenderer& glass = AddBlownGlass(world, "Model_RoundBody_01", Colors::Black);
    SetColour(glass, Html("#E3F2F7"));
    const FrameImage picture = Draw(world);
    glass.SetEnabled(false);
    const FrameImage empty = Draw(world);
    const auto inside = Inside(picture, empty, 1);

    // Over black, what the glass adds is what it hides of the background: little where it
    // faces the viewer, more at the rim (fresnel, the longer path through the wall).
    int minX = kWidth, maxX = -1;
    const int row = [&] {
        int best = 0, bestCount = 0;
        for (int y = 0; y < kHeight; ++y) {
            int count = 0;
            for (int x = 0; x < kWidth; ++x) count += inside[y][x];
            if (count > bestCount) bestCount = count, best = y;
        }
        return best;
    }();
    for (int x = 0; x < kWidth; ++x) {
        if (inside[row][x]) minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    ASSERT_GT(maxX - minX, kWidth / 4);
    const int centre = (minX + maxX) / 2;
    float centreLight = 0.f, rimLight = 0.f;
    for (int dx = -2; dx <= 2; ++dx) centreLight += Luminance(picture, centre + dx, row) / 5.f;
    for (int dx = 0; dx < 3; ++dx)
        rimLight += (Luminance(picture, minX + dx, row) + Luminance(picture, maxX - dx, row)) / 6.f;
    EXPECT_LT(centreLight, 255.f * 0.2f) << "clear glass is not milky";
    EXPECT_GT(rimLight, centreLight * 1.5f + 4.f) << "the rim stands out";
}

TEST_F(GlassPictureTest, WhatLiesBehindClearGlassShowsThrough) {
    World world;
    MeshRenderer& glass = AddBlownGlass(world, "Model_RoundBody_01", Colors::Black);
    SetColour(glass, Html("#E3F2F7"));
    // A red wall behind the glass.
    const Bounds bounds = glass.GetMesh()->GetBounds();
    GameObject& wall = world.CreateGameObject("Wall");
    auto red = Material::Create("Unlit");
    red->SetColor("_Color", Colors::Red);
    auto quad = Mesh::Create("Wall");
    quad->SetVertices(std::vector<Vector3>{{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}});
    quad->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
    quad->SetTriangles(std::vector<int>{0, 3, 2, 0, 2, 1});
    wall.AddComponent<MeshRenderer>(quad, red);
    wall.transform().SetPosition(bounds.Center + Vector3(0.f, 0.f, bounds.Size().z * 2.f));

    const FrameImage picture = Draw(world);
    const int x = kWidth / 2, y = kHeight / 2;
    EXPECT_GT(picture.Channel(x, y, 0), 170) << "the wall's red comes through";
    EXPECT_LT(picture.Channel(x, y, 1), 90);
}

TEST_F(GlassPictureTest, HotGlassGlowsAndCooledGlassDoesNot) {
    World world;
    MeshRenderer& glass = AddBlownGlass(world, "Model_RoundBody_01", Colors::Black);
    const Color hot = Html("#FF7A1A"), cold = Html("#E3F2F7");
    const auto centreOf = [&](const FrameImage& image) {
        float r = 0.f, b = 0.f;
        for (int d = -3; d <= 3; ++d) {
            r += image.Channel(kWidth / 2 + d, kHeight / 2, 0);
            b += image.Channel(kWidth / 2 + d, kHeight / 2, 2);
        }
        return std::pair{r / 7.f, b / 7.f};
    };
    SetColour(glass, hot);
    const auto [hotRed, hotBlue] = centreOf(Draw(world));
    SetColour(glass, glm::mix(hot, cold, 0.9f));
    const auto [coolRed, coolBlue] = centreOf(Draw(world));
    EXPECT_GT(hotRed, 150.f) << "it glows from within";
    EXPECT_GT(hotRed, hotBlue + 80.f) << "in the furnace's orange";
    EXPECT_LT(coolRed, 60.f) << "almost cooled, it is clear again";
    // An orange of the catalogue (Tangerine) is coloured glass, not hot glass.
    SetColour(glass, Html("#FF7F27"));
    EXPECT_LT(centreOf(Draw(world)).first, 130.f);
}

TEST_F(GlassPictureTest, TheOutlineIsMadeOfSoftRoundDots) {
    World world;
    MeshRenderer& glass = AddBlownGlass(world, "Model_RoundBody_01", Colors::Black);
    glass.SetSharedMaterial(Material::Find("Outline"));
    const FrameImage picture = Draw(world);
    int lit = 0, partial = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int r = picture.Channel(x, y, 0);
            lit += r > 200;
            partial += r > 25 && r < 170;
        }
    }
    EXPECT_GT(lit, 40) << "dots along the silhouette";
    // Anti-aliased: every dot has a soft edge, so there are about as many partly covered
    // pixels as fully lit ones (a pixel-stepped ring has almost none).
    EXPECT_GT(partial, lit / 2);
}

}  // namespace
