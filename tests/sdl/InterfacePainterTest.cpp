// The interface drawn offscreen: images, filled images, text, masks and 3D models inside a
// canvas, in the canvas's order.
#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "platform/UI.h"

namespace {

// Builds small canvases, runs one frame, draws it offscreen and checks the colours of chosen
// pixels. Tests describe their elements with AddCanvas and AddElement, then Frame ticks the world
// and draws it, so a change to an element shows only in the next Frame. Anchors count upwards from
// the bottom of the parent while picture rows count downwards from the top, which matters when a
// sample point is matched to an element.
class InterfaceTest : public OffscreenTest {
protected:
    // A canvas whose units are screen pixels (64 × 96), and a frame run so it is laid out.
    GameObject& AddCanvas(World& world) {
        GameObject& root = CreateUIObject("MainCanvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.UIScaleMode = Canvas::ScaleMode::ConstantPixelSize;
        canvas.ConstantScaleFactor = 1.f;
        (void)world;
        return root;
    }
    // An element covering the part of its parent between the anchors.
    static GameObject& AddElement(GameObject& parent, const char* name, Vector2 anchorMin,
                                  Vector2 anchorMax) {
        GameObject& object = CreateUIObject(name, &parent.transform());
        RectTransform& rect = *object.GetComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        // With no size added to the anchor span, the rect is exactly that share of its parent:
        // anchors 0 to 0.5 across 64 units give 32. Anchors may pass 1, as the mask test's content
        // does.
        rect.SetSizeDelta({0.f, 0.f});
        return object;
    }
    FrameImage Frame(World& world) {
        // The tick has to come before the drawing, since layout is worked out while the world runs
        // and Draw alone does not advance it.
        world.Tick(1.f / 30.f);
        return Draw(world);
    }
};

// Counts pixels whose red is above 60, with x1 and y1 exclusive, so Width and Height are valid
// ends. Only red is read, which suits white text on a dark ground.
int Lit(const FrameImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += image.Channel(x, y, 0) > 60;
    }
    return count;
}

}  // namespace

TEST_F(InterfaceTest, DrawsAnImageOverItsRectInItsColour) {
    World world;
    GameObject& canvas = AddCanvas(world);
    AddElement(canvas, "Left", {0.f, 0.f}, {0.5f, 1.f}).AddComponent<Image>().SetColor(Colors::Red);

    const FrameImage image = Frame(world);
    EXPECT_TRUE(Near(At(image, 0.25f, 0.5f), Colors::Red));
    // There is no camera in this world, so what the image leaves bare is expected to keep the
    // renderer's EmptyColor.
    EXPECT_TRUE(Near(At(image, 0.75f, 0.5f), _renderer->EmptyColor));
}

TEST_F(InterfaceTest, AFilledImageDrawsOnlyItsFillAmount) {
    World world;
    GameObject& canvas = AddCanvas(world);
    Image& bar = AddElement(canvas, "Bar", {0.f, 0.f}, {1.f, 1.f}).AddComponent<Image>();
    bar.SetColor(Colors::Green);
    bar.ImageType = Image::Type::Filled;
    bar.Method = Image::FillMethod::Horizontal;
    // A quarter of 64 columns is 16: the sample at 0.1 falls in column 6, inside the fill, and the
    // one at 0.5 in column 32, outside it.
    bar.SetFillAmount(0.25f);

    FrameImage image = Frame(world);
    EXPECT_TRUE(Near(At(image, 0.1f, 0.5f), Colors::Green));
    EXPECT_TRUE(Near(At(image, 0.5f, 0.5f), _renderer->EmptyColor));

    bar.Method = Image::FillMethod::Radial360;  // a quarter turn clockwise from the bottom
    bar.SetFillAmount(0.25f);
    image = Frame(world);
    // Clockwise from the bottom leads to the left side first. The point (0.2, 0.7) is column 12,
    // row 67, below the middle row 48 and so in the filled quarter; the other two points lie in
    // quarters that stay empty.
    EXPECT_TRUE(Near(At(image, 0.2f, 0.7f), Colors::Green)) << "the lower left quarter";
    EXPECT_TRUE(Near(At(image, 0.8f, 0.7f), _renderer->EmptyColor));
    EXPECT_TRUE(Near(At(image, 0.2f, 0.2f), _renderer->EmptyColor));
}

TEST_F(InterfaceTest, DrawsTextAsPixelsInsideItsRect) {
    World world;
    GameObject& canvas = AddCanvas(world);
    Text& label = AddElement(canvas, "Label", {0.f, 0.5f}, {1.f, 1.f}).AddComponent<Text>();
    label.SetText("Hi\nyo");
    label.FontSize = 20;
    label.SetColor(Colors::White);
    label.Alignment = TextAnchor::UpperCenter;

    const FrameImage image = Frame(world);
    // Checked before the pixel counts, because without a font they would fail without telling why.
    ASSERT_TRUE(_text->HasFont()) << "DejaVu Sans (fonts-dejavu-core) must be installed";
    EXPECT_GT(Lit(image, 0, 0, Width, Height / 2), 40) << "glyphs in the upper half";
    // Starts two rows below the rect's edge at row 48, leaving a little room for soft glyph edges.
    EXPECT_EQ(Lit(image, 0, Height / 2 + 2, Width, Height), 0) << "nothing below the rect";
    EXPECT_GT(Lit(image, 0, 0, Width, Height / 4), 10) << "the first line at the top";
    EXPECT_GT(Lit(image, 0, Height / 4, Width, Height / 2), 10) << "the second line below it";
}

// An opaque plain rectangle is cleared into place, a translucent one is blended: both stop at
// the mask's edge, to the pixel.
TEST_F(InterfaceTest, AMaskClipsWhatIsBelowItToThePixel) {
    for (const float alpha : {1.f, 0.6f}) {
        SCOPED_TRACE(alpha);
        World world;
        GameObject& canvas = AddCanvas(world);
        GameObject& viewport = AddElement(canvas, "Viewport", {0.f, 0.f}, {0.5f, 1.f});
        viewport.AddComponent<RectMask2D>();
        // Twice the viewport's 32 columns, so the content would reach column 63 if the mask did
        // not cut it at 32.
        AddElement(viewport, "Content", {0.f, 0.f}, {2.f, 1.f})
            .AddComponent<Image>()
            .SetColor(Color(0.f, 0.f, 1.f, alpha));

        const FrameImage image = Frame(world);
        // Reads an exact column, where At would round a fraction. Alpha is set to full because
        // Near does not compare it.
        const auto pixel = [&](int x, int y) {
            return Color(image.Channel(x, y, 0), image.Channel(x, y, 1), image.Channel(x, y, 2),
                         255.f) /
                   255.f;
        };
        const int edge = Width / 2;  // the viewport's last column is edge - 1
        const int row = Height / 2;
        // The bound holds for both passes: blending blue at 0.6 gives at least 0.6 whatever lies
        // beneath, and the opaque pass gives 1.
        EXPECT_GT(pixel(edge - 1, row).b, 0.55f) << "the viewport's last column is drawn";
        EXPECT_TRUE(Near(pixel(0, row), pixel(edge - 1, row)));
        for (int x = edge; x < Width; ++x) {
            EXPECT_TRUE(Near(pixel(x, row), _renderer->EmptyColor))
                << "content past the viewport is cut, column " << x;
        }
    }
}

TEST_F(InterfaceTest, AModelInsideTheInterfaceDrawsBetweenTheElementsAroundIt) {
    World world;
    // The interface camera: screen pixels, looking along +z.
    GameObject& cameraObject = world.CreateGameObject("UICamera");
    cameraObject.transform().SetPosition({Width / 2.f, Height / 2.f, -100.f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.Orthographic = true;
    // Half the view's height in world units: 48 makes 96 units cover 96 rows, one unit to a pixel.
    camera.OrthographicSize = Height / 2.f;
    camera.CullingLayer = Camera::Layer::Interface;
    camera.NearClipPlane = 1.f;
    camera.FarClipPlane = 1000.f;
    camera.BackgroundColor = Colors::Black;

    GameObject& canvas = AddCanvas(world);
    // Must match the camera's CullingLayer above, so that this camera is the one that shows the
    // canvas.
    canvas.AddComponent<RenderLayer>(Camera::Layer::Interface);
    AddElement(canvas, "Background", {0.f, 0.f}, {1.f, 1.f})
        .AddComponent<Image>()
        .SetColor(Colors::Blue);
    // Created between Background and Cover, so it is also the middle sibling. The order of these
    // three calls is what the test is about; moving one changes the expected picture.
    GameObject& model = world.CreateGameObject("Model", &canvas.transform());
    model.transform().SetLocalPosition({0.f, 0.f, -10.f});
    // The quad is 2 units wide, so it becomes 40 pixels wide and high, covering rows 28 to 67
    // around the centre.
    model.transform().SetLocalScale({20.f, 20.f, 20.f});
    model.AddComponent<MeshRenderer>(Quad(), Unlit(Colors::Red));
    AddElement(canvas, "Cover", {0.f, 0.f}, {0.3f, 1.f})
        .AddComponent<Image>()
        .SetColor(Colors::Green);

    const FrameImage image = Frame(world);
    EXPECT_TRUE(Near(At(image, 0.6f, 0.5f), Colors::Red)) << "the model over the background";
    // Column 51, row 19: above the model's top edge, so the background still shows there.
    EXPECT_TRUE(Near(At(image, 0.8f, 0.2f), Colors::Blue));
    EXPECT_TRUE(Near(At(image, 0.1f, 0.5f), Colors::Green)) << "the element after it covers it";
}
