// The root of an interface: a canvas in units of a portrait reference resolution, scaled to
// the window, and the per-frame pass that lays out and places its elements.
//
// Spaces:
//   canvas units  the canvas's local space: origin at the screen's centre, +y up, one unit is
//                 one pixel of the reference resolution (scaled by ScaleFactor()).
//   world         the canvas's transform sits at the screen centre with a uniform scale of
//                 ScaleFactor(), so the world space of everything under it is screen pixels
//                 (bottom-left origin, +y up; Input.h). An interface camera is therefore the
//                 orthographic projection of x in [0, width], y in [0, height], looking along
//                 +z; models placed at negative local z are nearer the viewer.
//
// Each frame the event system (before it reads the pointer) and each root canvas's LateUpdate
// run the canvas pass: top-down over the active elements, layout controllers lay out their
// children when something changed, and every rect transform writes its place into the
// Transform. CollectDrawList gives the renderer everything it draws, back to front.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class GameObject;
class Graphic;
class RectTransform;
class Transform;
class World;

// One thing to draw in an interface, in draw order (CollectDrawList).
struct UIDrawItem {
    enum class Kind {
        Graphic,  // an Image or Text
        Model     // a plain 3D object inside the interface: draw its renderers here, with the
                  // interface camera, before the items that follow
    };
    Kind What = Kind::Graphic;
    const Graphic* Element = nullptr;      // Kind::Graphic
    const Transform* ModelRoot = nullptr;  // Kind::Model
    Matrix4x4 LocalToScreen{1.f};          // element (or model root) local space -> screen pixels
    Rect LocalRect;                        // the element's rect in its local space
    Color FinalColor{1.f};                 // colour x transition tint x input-blocking group alpha
    bool RaycastTarget = false;            // the pointer can hit it (its flag, and no group
                                           // above lets touches through)
    bool Clipped = false;                  // true when a RectMask2D above clips the item
    Rect ClipRect;                         // screen pixels; valid when Clipped
    int SortOrder = 0;                     // of the root canvas
};

class Canvas final : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,   // ScaleFactor() = ConstantScaleFactor
        ScaleWithScreenSize  // scaled so the reference resolution fits the screen (see Match)
    };

    // How ScaleWithScreenSize fits the reference resolution to a screen of another shape.
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // by MatchWidthOrHeight
        Expand  // the whole reference rect stays on screen; the canvas grows on the long side
    };

    ScaleMode UIScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 ReferenceResolution{1080.f, 1920.f};
    // 0: match the width, 1: match the height, between: a mix (on a logarithmic scale).
    float MatchWidthOrHeight = 0.f;
    float ConstantScaleFactor = 1.f;
    // Root canvases draw in ascending order (higher on top); equal orders by creation.
    int SortOrder = 0;

    // Screen pixels per canvas unit, from the current screen size (Input::ScreenSize()).
    float ScaleFactor() const;
    // The canvas's size in canvas units (screen size / ScaleFactor()).
    Vector2 Size() const;
    // No canvas above this one. Nested canvases are laid out as part of their root.
    bool IsRootCanvas() const;
    // Screen pixels <-> canvas units (for a root canvas).
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Runs the canvas pass on this canvas (see above). Called by the toolkit each frame; call
    // it after building or changing an interface to read positions before the next frame.
    void Rebuild();
    // The pass on every root canvas of `world`.
    static void RebuildAll(World& world);
    // The active root canvases of `world` in draw order (back to front).
    static std::vector<Canvas*> RootCanvases(World& world);
    // Everything the renderer draws for the interfaces of `world`, back to front. Called by the
    // renderer at the end of the frame (after the LateUpdate pass).
    static std::vector<UIDrawItem> CollectDrawList(World& world);
    // The same into `items` (cleared first), so a caller can keep the buffer between frames.
    static void CollectDrawList(World& world, std::vector<UIDrawItem>& items);
    // The topmost element whose graphic the pointer can hit at `screen` (see UIEventSystem.h
    // for the rules); with `all`, every such element, topmost first. Used by the event system.
    static GameObject* Raycast(World& world, Vector2 screen,
                               std::vector<GameObject*>* all = nullptr);
    // The root canvas an object is under (null when none); the renderer uses it to draw 3D
    // objects inside interfaces with the interface camera.
    static Canvas* CanvasOf(const Transform& transform);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void PlaceOnScreen();
};
