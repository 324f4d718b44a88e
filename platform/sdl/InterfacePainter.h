// Draws the interface canvases: images (simple, nine-sliced, filled), text labels and the 3D
// models placed inside screens, in the canvas's back-to-front order (Canvas::CollectDrawList).
// Plain rectangles and text share the glyph atlas, so a run of them is one draw call.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/UICanvas.h"
#include "platform/sdl/QuadBatch.h"
#include "platform/sdl/TextAtlas.h"

class Camera;
class GlRenderer;
class Image;
class Text;
class Texture;
class World;

class InterfacePainter {
public:
    explicit InterfacePainter(GlRenderer& renderer);

    // Draws every canvas of `world`. `camera` is the interface camera whose pass this is and
    // `items` its draw list (the renderers inside the interface); without a camera only the
    // flat elements are drawn. Called by the renderer once per frame.
    void Draw(World& world, const Camera* camera, const std::vector<DrawItem>& items);

    // Collects this frame's canvas items (before any camera pass) and finds the last opaque
    // element that covers the whole screen: nothing under it is drawn. True when there is one,
    // so the passes before the interface's may be left out too.
    bool Prepare(World& world, int width, int height);
    // Canvas items left out this frame because an opaque full-screen element covers them.
    int Covered() const { return static_cast<int>(_firstShown); }

private:
    struct CachedLayout {
        TextAtlas::Layout Layout;
        int LastUsed = 0;
    };

    QuadBatch::State StateFor(const UIDrawItem& item, unsigned texture, QuadBatch::Mode mode) const;
    void Emit(const UIDrawItem& item, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1,
              Color color);
    void EmitTriangle(const UIDrawItem& item, Vector2 a, Vector2 b, Vector2 c, const Rect& uvRect,
                      Color color);
    void DrawImage(const UIDrawItem& item, const Image& image);
    void DrawRadial(const UIDrawItem& item, const Image& image, const Rect& rect, Color color);
    void DrawText(const UIDrawItem& item, const Text& text);
    void DrawModel(const UIDrawItem& item, const Camera& camera, const std::vector<DrawItem>& items,
                   std::vector<bool>& drawn);
    std::shared_ptr<const Texture> SpriteTexture(const std::string& name);
    bool CoversScreen(const UIDrawItem& item, float width, float height);
    // Draws a solid opaque rectangle as a scissored clear; false when it is rotated.
    bool FillSolid(const UIDrawItem& item, const Rect& rect, Color color);
    bool IsOpaque(const std::shared_ptr<const Texture>& texture);
    const TextAtlas::Layout& LayOut(const Text& text, int face, float pixelSize, float wrap);

    GlRenderer& _renderer;
    Matrix4x4 _pixelProjection{1.f};
    std::vector<UIDrawItem> _elements;  // this frame's canvas items, reused
    size_t _firstShown = 0;             // the first item not covered by a later one
    bool _prepared = false;
    struct OpaqueTexture {
        uint64_t Version = 0;
        bool Opaque = false;
        std::weak_ptr<const Texture> Source;
    };
    std::unordered_map<const Texture*, OpaqueTexture> _opaque;
    std::unordered_set<std::string> _missingSprites;
    std::unordered_map<std::string, CachedLayout> _layouts;
    int _frame = 0;
};
