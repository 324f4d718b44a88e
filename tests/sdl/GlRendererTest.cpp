// The desktop renderer drawing into an offscreen framebuffer: what ends up on which pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "OffscreenFixture.h"
#include "content/PatternTextures.h"
#include "platform/ParticleSystem.h"
#include "platform/Texture.h"

// Draws small scenes offscreen and checks the resulting pixels, along with the renderer's counts
// of culled meshes and mesh uploads. A test fills a World, usually with a camera and quads two
// units across, passes it to Draw and samples the picture at fractions of its width and height.
// Positions rest on the camera standing 5 units in front of the plane z = 0, where the view is
// just under four units wide, so x = 1 lands near 0.75. The renderer's counts describe the latest
// Draw, so they are read before the next one.
TEST_F(OffscreenTest, DrawsAMeshWhereTheCameraSeesIt) {
    World world;
    Camera& camera = AddCamera(world);
    AddQuad(world, {1.f, 0.f, 0.f}, Unlit(Colors::Red));

    FrameImage image = Draw(world);
    EXPECT_TRUE(Near(At(image, 0.75f, 0.5f), Colors::Red));
    EXPECT_TRUE(Near(At(image, 0.25f, 0.5f), Colors::Black));
    EXPECT_TRUE(Near(At(image, 0.75f, 0.1f), Colors::Black)) << "the quad is only 2 units tall";

    // With the camera moved right, the same quad appears left of the centre.
    camera.transform().SetPosition({2.f, 0.f, -5.f});
    // The quad at x = 1 is now one unit left of the camera at x = 2, which puts it near 0.25.
    image = Draw(world);
    EXPECT_TRUE(Near(At(image, 0.25f, 0.5f), Colors::Red));
    EXPECT_TRUE(Near(At(image, 0.75f, 0.5f), Colors::Black));
}

// A mesh wholly outside the view is left out before it reaches the driver; one that reaches
// into the view from outside still shows its part.
TEST_F(OffscreenTest, LeavesOutOnlyMeshesWhollyOutsideTheView) {
    struct Case {
        const char* where;
        Vector3 position;
        bool culled;
    };
    const Case cases[] = {
        {"far left", {-60.f, 0.f, 0.f}, true},
        {"far above", {0.f, 60.f, 0.f}, true},
        {"behind the camera", {0.f, 0.f, -9.f}, true},
        {"past the far plane", {0.f, 0.f, 5000.f}, true},
        {"in the middle", {0.f, 0.f, 0.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A new world for each case leaves one quad in it, so the culled count can only be 0 or 1.
        World world;
        AddCamera(world);
        AddQuad(world, c.position, Unlit(Colors::Red));
        Draw(world);
        EXPECT_EQ(_renderer->LastFrame().Culled, c.culled ? 1 : 0);
    }

    // Centred just past the right edge, the quad's left half still shows at the edge.
    World world;
    Camera& camera = AddCamera(world);
    // Half the view's width at the quad's distance: distance times the tangent of half the
    // vertical field of view gives half the height, and the aspect ratio turns that into width.
    const float halfWidth = 5.f * std::tan(glm::radians(camera.FieldOfView) * 0.5f) *
                            static_cast<float>(Width) / static_cast<float>(Height);
    // The quad reaches one unit to each side of its centre, so its left edge lies half a unit
    // inside the view. A test of the centre alone would wrongly drop it.
    AddQuad(world, {halfWidth + 0.5f, 0.f, 0.f}, Unlit(Colors::Red));
    const FrameImage image = Draw(world);
    EXPECT_EQ(_renderer->LastFrame().Culled, 0);
    EXPECT_TRUE(Near(At(image, 0.99f, 0.5f), Colors::Red));
    EXPECT_TRUE(Near(At(image, 0.5f, 0.5f), Colors::Black));
}

TEST_F(OffscreenTest, APropertyBlockColourWinsOverTheMaterial) {
    World world;
    AddCamera(world);
    auto material = Unlit(Colors::Green);
    MeshRenderer& tinted = AddQuad(world, {1.f, 0.f, 0.f}, material);
    // Both quads share one material, so this one would turn blue too if the block's colour were
    // written into the material.
    AddQuad(world, {-1.f, 0.f, 0.f}, material);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Colors::Blue);
    tinted.SetPropertyBlock(block);

    const FrameImage image = Draw(world);
    EXPECT_TRUE(Near(At(image, 0.75f, 0.5f), Colors::Blue));
    EXPECT_TRUE(Near(At(image, 0.25f, 0.5f), Colors::Green)) << "the shared material is unchanged";
}

TEST_F(OffscreenTest, VertexColoursAreDataAndNotDrawn) {
    World world;
    AddCamera(world);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, Unlit(Colors::Red));
    // One green per vertex. Whether a shader multiplied by it or replaced the colour with it, the
    // centre would no longer be red.
    quad.GetMesh()->SetColors(std::vector<Color>(4, Colors::Green));  // pivot markers

    EXPECT_TRUE(Near(At(Draw(world), 0.5f, 0.5f), Colors::Red));
}

TEST_F(OffscreenTest, AMirroredObjectStillShowsItsFront) {
    World world;
    AddCamera(world);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, Unlit(Colors::Red));
    // A negative scale on one axis reverses the triangles' order on screen, so back-face culling
    // would remove the quad unless the renderer allows for it.
    quad.transform().SetLocalScale({-1.f, 1.f, 1.f});  // turns the winding around

    EXPECT_TRUE(Near(At(Draw(world), 0.5f, 0.5f), Colors::Red));
}

// The clip rectangle keeps the left half of the screen (x 0..32 of 64) for every shader that
// draws glass previews in lists.
class ClipRectTest : public OffscreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClipRectTest, DiscardsPixelsOutsideTheCustomClipRect) {
    World world;
    AddCamera(world);
    auto material = Material::Create(GetParam());
    // The tests here tint Unlit through _Color and Glass through _MainColor, so both are set to
    // let one body serve every shader.
    material->SetColor("_Color", Colors::Red);
    material->SetColor("_MainColor", Colors::Red);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, material);
    // Six units across covers the whole width of the view, so black at 0.7 can only come from the
    // clipping.
    quad.transform().SetLocalScale({3.f, 3.f, 1.f});
    MaterialPropertyBlock block;
    // In pixels this is 0, 0, 32, 96. The samples at 0.3 and 0.7 of the width fall near x = 19 and
    // x = 45, one on each side of the edge.
    block.SetVector("_CustomClipRect", Vector4(0.f, 0.f, Width / 2.f, Height));
    quad.SetPropertyBlock(block);

    const FrameImage image = Draw(world);
    EXPECT_GT(At(image, 0.3f, 0.5f).r, 0.3f) << "inside the rectangle the mesh shows";
    EXPECT_TRUE(Near(At(image, 0.7f, 0.5f), Colors::Black)) << "outside it nothing is drawn";
}

INSTANTIATE_TEST_SUITE_P(Shaders, ClipRectTest, ::testing::Values("Unlit", "Standard", "Glass"));

TEST_F(OffscreenTest, ABlinkingGlassPulsesTowardsItsBlinkColour) {
    World world;
    AddCamera(world);
    auto glass = Material::Create("Glass");
    glass->SetColor("_MainColor", Color(0.f, 0.f, 1.f, 1.f));
    glass->SetColor("_BlinkColor", Colors::Red);
    // Without reflections, the red measured below comes from the blink and not from the
    // surroundings.
    glass->SetFloat("_Reflection", 0.f);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, glass);
    MaterialPropertyBlock block;
    block.SetFloat("_IsBlinked", 1.f);
    quad.SetPropertyBlock(block);

    world.Tick(0.125f);  // the pulse at its height
    const float high = At(Draw(world), 0.5f, 0.5f).r;
    // Ticks add up: 0.125 is a peak, 0.375 a trough and 0.625 a peak again, so the pulse repeats
    // every 0.5 seconds.
    world.Tick(0.25f);  // and at its lowest
    const float low = At(Draw(world), 0.5f, 0.5f).r;
    EXPECT_GT(high, low + 0.3f);

    block.SetFloat("_IsBlinked", 0.f);
    quad.SetPropertyBlock(block);
    world.Tick(0.25f);  // the height again, but not blinking
    EXPECT_LT(At(Draw(world), 0.5f, 0.5f).r, high - 0.3f);
}

TEST_F(OffscreenTest, APatternTextureShowsInItsColourOverTheGlass) {
    World world;
    AddCamera(world);
    auto glass = Material::Create("Glass");
    glass->SetColor("_MainColor", Color(0.f, 0.f, 1.f, 1.f));
    glass->SetFloat("_Reflection", 0.f);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, glass);
    quad.transform().SetLocalScale({3.f, 3.f, 1.f});
    // This frame, taken before the block is set, is the baseline showing that the red comes from
    // the pattern.
    const FrameImage plain = Draw(world);

    MaterialPropertyBlock block;
    block.SetColor("_PatternColor", Colors::Red);
    block.SetTexture("_MainTex",
                     Texture::Create("Stripes", PatternTextures::Size, PatternTextures::Size,
                                     PatternTextures::Draw("Pattern_Stripes")));
    quad.SetPropertyBlock(block);
    const FrameImage patterned = Draw(world);

    int reddish = 0, bluish = 0;
    for (int y = Height / 4; y < Height * 3 / 4; ++y) {
        for (int x = Width / 4; x < Width * 3 / 4; ++x) {
            EXPECT_LT(plain.Channel(x, y, 0), 40) << "no pattern, no red";
            // Channels are compared with each other, not with exact colours, so shading does not
            // matter. A pixel with equal red and blue counts for neither side.
            const int r = patterned.Channel(x, y, 0), b = patterned.Channel(x, y, 2);
            reddish += r > b;
            bluish += b > r;
        }
    }
    EXPECT_GT(reddish, 50) << "the stripes are drawn in the pattern colour";
    EXPECT_GT(bluish, 50) << "and the glass shows between them";
}

TEST_F(OffscreenTest, AMeshIsUploadedAgainOnlyWhenItChanges) {
    World world;
    AddCamera(world);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, Unlit(Colors::Red));

    Draw(world);
    EXPECT_EQ(_renderer->LastFrame().Uploads, 1);
    Draw(world);
    EXPECT_EQ(_renderer->LastFrame().Uploads, 0);

    // Shrink it to the left half: the change must reach the screen.
    std::vector<Vector3>& vertices = quad.GetMesh()->MutableVertices();
    // Moves x from -1..1 to -1.5..-0.5, which uncovers the centre while 0.3 of the width stays
    // covered.
    for (Vector3& v : vertices) v.x = v.x * 0.5f - 1.f;
    // The vertices were edited in place through a reference, so the mesh has to be told before the
    // renderer uploads it again.
    quad.GetMesh()->MarkChanged();
    const FrameImage image = Draw(world);
    EXPECT_EQ(_renderer->LastFrame().Uploads, 1);
    EXPECT_TRUE(Near(At(image, 0.5f, 0.5f), Colors::Black));
    EXPECT_TRUE(Near(At(image, 0.3f, 0.5f), Colors::Red));
}

TEST_F(OffscreenTest, DrawsSpritesAndParticles) {
    World world;
    AddCamera(world);
    GameObject& spriteObject = world.CreateGameObject("Sprite");
    spriteObject.transform().SetPosition({-1.f, 0.f, 0.f});
    SpriteRenderer& sprite = spriteObject.AddComponent<SpriteRenderer>();
    sprite.SetSprite(Texture::Create("White", 4, 4, Colors::White));
    sprite.Size = {1.f, 1.f};
    sprite.Tint = Colors::Green;

    GameObject& effect = world.CreateGameObject("Effect");
    effect.transform().SetPosition({1.f, 0.f, 0.f});
    ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
    // With no speed and no emission shape the particles stay at the emitter, x = 1, where the
    // picture is sampled.
    particles.Main.StartSpeed = 0.f;
    particles.Main.StartSize = 1.f;
    particles.Main.StartColor = Colors::Red;
    particles.Shape.Enabled = false;
    particles.Emit(3);

    const FrameImage image = Draw(world);
    EXPECT_TRUE(Near(At(image, 0.25f, 0.5f), Colors::Green));
    EXPECT_GT(At(image, 0.75f, 0.5f).r, 0.5f) << "the particles' start colour";
    EXPECT_TRUE(Near(At(image, 0.5f, 0.2f), Colors::Black));
}

TEST_F(OffscreenTest, DrawsTheScreenEmptyWithoutACamera) {
    World world;
    // The quad is there to show that even a world with something to draw gives only the empty
    // colour.
    AddQuad(world, {0.f, 0.f, 0.f}, Unlit(Colors::Red));
    const Color empty = _renderer->EmptyColor;
    EXPECT_TRUE(Near(At(Draw(world), 0.5f, 0.5f), empty));
}

TEST_F(OffscreenTest, TheOutlineMaterialDrawsADottedRingAroundTheMeshOnly) {
    World world;
    AddCamera(world);
    auto outline = Material::Create("Outline");
    outline->SetColor("_Color", Colors::White);
    MeshRenderer& quad = AddQuad(world, {0.f, 0.f, 0.f}, outline);
    // Normals leaning outwards, as on the rim of a rounded part.
    std::vector<Vector3> normals;
    for (const Vector3& v : quad.GetMesh()->Vertices())
        normals.push_back(glm::normalize(Vector3(v.x, v.y, -1.f)));
    quad.GetMesh()->SetNormals(normals);

    const FrameImage image = Draw(world);
    // The quad spans about x 15..48 and y 31..64 of the 64 × 96 picture.
    const auto lit = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            // Ranges exclude their upper ends. The outline is white, so the red channel alone
            // tells lit pixels from the black background.
            for (int x = x0; x < x1; ++x) count += image.Channel(x, y, 0) > 100;
        }
        return count;
    };
    EXPECT_EQ(lit(20, 44, 36, 60), 0) << "the mesh's own area stays clear";
    EXPECT_GT(lit(10, 15, 36, 60), 4) << "dots just outside its left edge";
    // The strip is 5 by 24 pixels, 120 in all; a solid line would light every one, so dots must
    // leave at least one dark.
    EXPECT_LT(lit(10, 15, 36, 60), 5 * 24) << "dotted, not solid";
    EXPECT_EQ(lit(0, 8, 0, Height), 0) << "nothing far from it";
}
