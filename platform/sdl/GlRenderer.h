// The desktop renderer: draws a World with OpenGL ES 3.0, one pass per camera in depth order.
// Each pass draws the camera's draw list (DrawList::Collect: render queue, sorting order, then
// depth), opaque queues first with depth writes, transparent ones blended. The interface
// camera's pass draws the canvases (images, text, sliders) back to front as the canvas lists
// them, each 3D model inside an interface at its place in that order (so the elements after
// it cover it), then any other renderer on the interface layer. Without an interface camera
// the canvases are drawn over everything.
//
// Shaders by material shader name: "Glass" the glass objects; "Outline" a dotted ring around
// the silhouette; "Unlit" flat colour; every other name a simple lit surface. Properties:
// "_MainColor", "_MainColorPainted", "_Reflection", "_BlinkColor", "_IsBlinked",
// "_PatternColor", "_MainTex", "_Color", "_AOTex", "_CustomClipRect".
// Limitations: no shadows, one fixed light; clipping is rectangular (masks, clip rects).
#pragma once

#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"

class Camera;
class GlProgram;
class GpuCache;
class InterfacePainter;
class QuadBatch;
class TextAtlas;
class World;

class GlRenderer {
public:
    struct FrameStats {
        int DrawCalls = 0;
        int Triangles = 0;
        int Uploads = 0;  // mesh and texture uploads
        int Cameras = 0;
    };

    // Needs the GL context current. `text` draws the interface's labels (may be null: no text).
    explicit GlRenderer(TextAtlas* text);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (logged); Render then only clears the screen.
    bool Valid() const { return _valid; }
    // Draws the whole World into the current framebuffer of `width` × `height` pixels.
    // Called by the backend once per frame after the World's frame.
    void Render(World& world, int width, int height);
    const FrameStats& LastFrame() const { return _stats; }

    // The colour the screen is cleared to when no camera draws.
    Color EmptyColor{0.08f, 0.08f, 0.1f, 1.f};
    // Width of the "Outline" material's dotted ring, in framebuffer pixels.
    float OutlinePixels = 4.f;

private:
    friend class InterfacePainter;

    void DrawCameraPass(World& world, const Camera& camera, int width, int height);
    void DrawMesh(const DrawItem& item, const Camera& camera);
    void DrawOutline(const DrawItem& item, const Camera& camera, unsigned vao, int indexCount);
    void DrawSprite(const DrawItem& item, const Matrix4x4& viewProjection);
    void DrawParticles(const DrawItem& item, const Camera& camera, const Matrix4x4& viewProjection);

    std::unique_ptr<GlProgram> _glass;
    std::unique_ptr<GlProgram> _surface;
    std::unique_ptr<GlProgram> _outline;
    std::unique_ptr<GlProgram> _quadProgram;
    std::unique_ptr<GpuCache> _cache;
    std::unique_ptr<QuadBatch> _quads;
    std::unique_ptr<InterfacePainter> _interface;
    TextAtlas* _text = nullptr;
    std::vector<DrawItem> _items;
    FrameStats _stats;
    float _time = 0.f;
    int _width = 0;
    int _height = 0;
    int _frame = 0;
    bool _valid = false;
};
