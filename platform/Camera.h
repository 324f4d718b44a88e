// Cameras: perspective or orthographic projection, the view of a GameObject, and the
// conversions between screen pixels and the world.
//
// Screen coordinates are pixels with the origin at the lower-left corner of the screen, x to
// the right and y up (the input layer flips the device's top-left coordinates). The screen
// size is set by the backend; every camera covers the whole screen.
// Clip space is GL's: x, y and z in -1..1. The camera looks along its own +z (left-handed).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class World;

class Camera : public Component {
public:
    // What a camera draws: the scene, or the interface canvas (renderers under a RenderLayer
    // root marked Interface, see Renderer.h).
    enum class Layer { World, Interface };
    enum class ClearMode { SolidColor, DepthOnly, Nothing };

    // --- settings (plain data, set by the scene builder) ---
    bool Orthographic = false;
    float FieldOfView = 60.f;      // vertical, degrees (perspective)
    float OrthographicSize = 5.f;  // half the view's height in world units (orthographic)
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.f;
    // Cameras draw in increasing depth; the interface camera comes last.
    float Depth = 0.f;
    Layer CullingLayer = Layer::World;
    ClearMode Clear = ClearMode::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    // Width over height; 0 follows the screen.
    float AspectOverride = 0.f;

    bool IsInterface() const { return CullingLayer == Layer::Interface; }
    float Aspect() const;

    // World to camera space: the camera at the origin looking along +z, +y up.
    Matrix4x4 ViewMatrix() const;
    // Camera space to GL clip space.
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // A ray from the near plane through a screen point (pixels, lower-left origin), direction
    // normalised. The input layer calls it for every press; stages ray-cast with it.
    Ray ScreenPointToRay(Vector2 screen) const;
    // The same with a 3-component screen position (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2(screen)); }
    // Screen pixels (x, y) of a world point, and z = its depth along the camera's forward in
    // world units (negative behind the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at screen (x, y) and depth z along the camera's forward.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport coordinates: 0..1 across the screen, z as in WorldToScreenPoint.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // The active, enabled camera whose object is tagged "MainCamera" in the current World
    // (the first created when there are several); null when there is none.
    static Camera* Main();
    static Camera* Main(const World& world);
    // Active, enabled cameras of a World in drawing order (Depth, then creation). The backend
    // draws one pass per camera.
    static std::vector<Camera*> AllCameras(const World& world);

    // The screen size in pixels. Set by the backend at start and on every resize; the default
    // is the portrait window of 540 × 960.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

protected:
    void Awake() final;
    void OnDestroy() final;
};
