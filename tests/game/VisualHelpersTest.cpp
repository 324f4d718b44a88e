// The small visual components: clipping of previews in lists, property setters, fades, tweens.
#include <gtest/gtest.h>

#include "PickerTestSupport.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "production/ElementTween.h"
#include "production/ImageFade.h"
#include "production/MaskComponent.h"
#include "production/MaskObscure.h"
#include "production/RendererPropertySetter.h"

namespace {

// Checks four components by attaching each to a small scene, advancing frames by hand and reading
// back what a frame left behind: a renderer's property block, an image's alpha or a transform's
// position. Nothing is written until a frame runs, so each test sets up its objects first, then
// ticks, then looks. Time moves only through the fixed step below, which makes the expected values
// plain arithmetic on the number of ticks.
constexpr float kFrame = 1.f / 30.f;

}  // namespace

TEST(MaskObscure, ClipsAPreviewToTheHorizontalExtentOfItsList) {
    PickerTest::Screen screen;       // 1080 x 1920, canvas scale 1
    Input::SetScreenSize(540, 960);  // the canvas now draws at scale 0.5
    GameObject& list = CreateUIObject("List", &screen.CanvasObject->transform());
    list.GetComponent<RectTransform>()->SetSizeDelta({800.f, 300.f});
    list.AddComponent<MaskComponent>();
    GameObject& model = screen.Scene.CreateGameObject("Model", &list.transform());
    MeshRenderer& inside =
        screen.Scene.CreateGameObject("Part", &model.transform()).AddComponent<MeshRenderer>();
    model.AddComponent<MaskObscure>();

    // The control case: this object hangs straight from the canvas with no MaskComponent above it,
    // so its renderer must be left without a property block.
    GameObject& loose = screen.Scene.CreateGameObject("Loose", &screen.CanvasObject->transform());
    MeshRenderer& outside = loose.AddComponent<MeshRenderer>();
    loose.AddComponent<MaskObscure>();
    screen.Frames(1);

    MaterialPropertyBlock block;
    inside.GetPropertyBlock(block);
    // (540 - 800 x 0.5) / 2 + 1 = 71: the list's 400 screen pixels centred, one pixel in.
    EXPECT_EQ(block.GetVector("_CustomClipRect"), Vector4(71.f, 0.f, 469.f, 960.f));
    EXPECT_FALSE(outside.HasPropertyBlock());
    // The screen size is static state shared with later tests. The checks above are EXPECTs, which
    // don't return on failure, so this reset is still reached.
    Input::Reset();
}

TEST(RendererPropertySetter, ARunOnceSetterWritesItsValuesExactlyOnce) {
    World world;
    GameObject& object = world.CreateGameObject("Sphere");
    MeshRenderer& own = object.AddComponent<MeshRenderer>();
    GameObject& child = world.CreateGameObject("Inner", &object.transform());
    MeshRenderer& inner = child.AddComponent<MeshRenderer>();
    child.SetActive(false);  // inactive children are painted too
    RendererPropertySetter& setter = object.AddComponent<RendererPropertySetter>();
    const int color = Shader::PropertyToID("_PatternColor");
    setter.Colors[color] = Color(0.2f, 0.4f, 0.6f, 1.f);
    setter.SetRunOnce(true);

    world.Tick(kFrame);
    MaterialPropertyBlock block;
    inner.GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(color), Color(0.2f, 0.4f, 0.6f, 1.f));

    // Someone else changes the look: a run-once setter leaves it, a continuous one restores it.
    own.SetPropertyBlock(MaterialPropertyBlock{});
    world.Tick(kFrame);
    // An empty block counts as none, so this would turn true if the setter had written again in
    // the second frame.
    EXPECT_FALSE(own.HasPropertyBlock());
    setter.SetRunOnce(false);
    world.Tick(kFrame);
    own.GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(color), Color(0.2f, 0.4f, 0.6f, 1.f));
}

TEST(ImageFade, WithSpeedTwoBecomesOpaqueInHalfASecondAndFadesBack) {
    World world;
    GameObject& object = CreateUIObject("Backdrop");
    Image& image = object.AddComponent<Image>();
    image.SetColor(Color(0.f, 0.f, 0.f, 0.f));
    ImageFade& fade = object.AddComponent<ImageFade>();
    fade.FadeSpeed = 2.f;
    fade.Show();
    // Each tick adds 2 x 1/30 = 1/15 of alpha, so seven ticks give 7/15.
    for (int i = 0; i < 7; ++i) world.Tick(kFrame);
    EXPECT_NEAR(image.GetColor().a, 7.f / 15.f, 1e-4f);
    // Sixteen ticks in all would add up to 16/15; alpha must stop at 1.
    for (int i = 0; i < 9; ++i) world.Tick(kFrame);
    EXPECT_FLOAT_EQ(image.GetColor().a, 1.f);
    fade.Hide();
    // Twenty ticks would take off 20/15, more than there is, so this also checks the stop at 0.
    for (int i = 0; i < 20; ++i) world.Tick(kFrame);
    EXPECT_FLOAT_EQ(image.GetColor().a, 0.f);
}

TEST(ElementTween, GlidesInAStraightLineAndANewMoveReplacesTheOld) {
    World world;
    GameObject& object = world.CreateGameObject("Tab");
    ElementTween& tween = object.AddComponent<ElementTween>();
    tween.MoveTo({30.f, 0.f, 0.f}, 1.f, true);
    // Fifteen ticks are half of the one-second move: x is 15 of 30.
    for (int i = 0; i < 15; ++i) world.Tick(kFrame);
    EXPECT_NEAR(object.transform().LocalPosition().x, 15.f, 1e-3f);

    tween.MoveTo({15.f, 20.f, 0.f}, 0.5f, true);  // from where it is now
    // The new move needs 15 ticks; five more show that it stays put. Had the old move kept
    // running, x would have gone on towards 30.
    for (int i = 0; i < 20; ++i) world.Tick(kFrame);
    EXPECT_NEAR(glm::length(object.transform().LocalPosition() - Vector3(15.f, 20.f, 0.f)), 0.f,
                1e-4f);
    EXPECT_FALSE(tween.IsMoving());
}
