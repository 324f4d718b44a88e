// The desktop renderer: draws a World with OpenGL ES 3.0, one pass per camera in depth order.
// Each pass draws the camera's draw list (DrawList::Collect: render queue, sorting order, then
// depth), opaque queues first with depth writes, transparent ones blended. The interface
// camera's pass draws the canvases (images, text, sliders) back to front as the canvas lists
// them, each 3D model inside an interface at its place in that order (so the elements after
// it cover it), then any other renderer on the interface layer. Without an interface camera
// the canvases are drawn over everything.
//
// In a world pass the opaque meshes go first, nearest first (the depth test then spares the
// hidden pixels), and everything blended after them, farthest first. A glass draws in four
// steps so none of its triangles covers another in the wrong order: the depth of its far
// wall, the far wall seen from inside, the depth of its near wall, the near wall.
//
// Shaders by material shader name: "Glass" the glass objects; "Outline" round dots along the
// silhouette; "Unlit" flat colour; every other name a simple lit surface. Properties:
// "_MainColor", "_MainColorPainted", "_Reflection", "_BlinkColor", "_IsBlinked",
// "_PatternColor", "_MainTex", "_Color", "_AOTex", "_CustomClipRect", and for the glow of hot
// glass "_Heat" (0..1) or, without it, "_HotColor" and "_ColdColor": a part coloured on the
// line between the two (as it cools) glows by how near it is to the hot end.
// Limitations: no shadows, one fixed light; clipping is rectangular (masks, clip rects).
//
// At most two frames are in flight: each frame leaves a fence and the next one waits for the
// one before, so a driver that works behind the calls never queues up more.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/sdl/QuadBatch.h"

class Camera;
class GlProgram;
class GpuCache;
struct OutlineCache;
class InterfacePainter;
class TextAtlas;
class World;

class GlRenderer {
public:
    struct FrameStats {
        int DrawCalls = 0;
        int Triangles = 0;
        int Uploads = 0;  // mesh and texture uploads
        int Cameras = 0;
        int Culled = 0;  // meshes left out as wholly outside their camera's view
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
    void DrawGlass(const DrawItem& item, const Camera& camera, unsigned vao, int indexCount);
    void DrawOutline(const DrawItem& item, const Camera& camera);
    void WaitForEarlierFrames();
    void DrawSprite(const DrawItem& item, const Matrix4x4& viewProjection);
    void DrawParticles(const DrawItem& item, const Camera& camera, const Matrix4x4& viewProjection);

    // Each mesh program in every variant, indexed by its Shaders::MeshFeature bits; the depth
    // program with and without the clip rectangle (index 1: clipped).
    std::array<std::unique_ptr<GlProgram>, 8> _glassPrograms;
    std::array<std::unique_ptr<GlProgram>, 8> _surfacePrograms;
    std::array<std::unique_ptr<GlProgram>, 2> _depthPrograms;
    GlProgram* _glass = nullptr;  // the pair in use for the draw in progress
    GlProgram* _depth = nullptr;
    std::array<std::unique_ptr<GlProgram>, QuadBatch::kModes> _quadPrograms;
    std::unique_ptr<GpuCache> _cache;
    std::unique_ptr<QuadBatch> _quads;
    std::unique_ptr<InterfacePainter> _interface;
    TextAtlas* _text = nullptr;
    std::vector<DrawItem> _items;
    std::vector<DrawItem> _blended;  // this pass's blended items, farthest first
    std::unique_ptr<OutlineCache> _outlines;
    unsigned _environment = 0;  // the workshop cube map
    void* _fences[2] = {nullptr, nullptr};
    FrameStats _stats;
    float _time = 0.f;
    int _width = 0;
    int _height = 0;
    int _frame = 0;
    bool _valid = false;
};
