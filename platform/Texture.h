// Textures made in code from RGBA8 pixels, and the registry through which game code loads
// them by resource name.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

// Pixels are 4 bytes (R, G, B, A) each, rows from the bottom up: pixel (0, 0) is the lower-left
// corner, as GL reads an upload. Shared between materials and sprites through std::shared_ptr.
class Texture {
public:
    enum class FilterMode { Point, Bilinear };
    enum class WrapMode { Repeat, Clamp };

    // A texture of `width` × `height` from `rgba` (width × height × 4 bytes). A size below 1 or
    // a pixel buffer of the wrong length is logged and gives opaque white pixels instead.
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba);
    // A texture filled with one colour (content/ starts procedural textures this way).
    static std::shared_ptr<Texture> Create(std::string name, int width, int height, Color fill);
    // A texture of `width` × `height` whose pixels `make` gives when they are first read
    // (checked as by the constructor), once, on whichever thread asks first; the others wait
    // for it. For textures made in code that a run may never draw (a headless run draws none).
    static std::shared_ptr<Texture> Deferred(std::string name, int width, int height,
                                             std::function<std::vector<uint8_t>()> make);
    // False while a deferred texture's pixels are not made yet.
    bool IsPrepared() const { return _prepared.load(std::memory_order_acquire); }
    // Makes a deferred texture's pixels now (a worker can, ahead of the first draw).
    void Prepare() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const {
        Prepare();
        return _pixels;
    }

    // Coordinates outside the texture are clamped to its edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Replaces every pixel; a buffer of the wrong length is logged and ignored.
    void SetPixels(std::vector<uint8_t> rgba);
    // Raised by every change of the pixels; the backend re-uploads when it moves.
    uint64_t Version() const { return _version; }

    // Sampling hints for the backend.
    FilterMode Filter = FilterMode::Bilinear;
    WrapMode Wrap = WrapMode::Repeat;

    // --- textures by resource name ---
    // Registers or replaces a texture under `name`. Called by content/ at start-up.
    static void Register(std::string name, std::shared_ptr<Texture> texture);
    // The registered texture, or null with a logged warning.
    static std::shared_ptr<Texture> Find(std::string_view name);
    static bool Exists(std::string_view name);
    static void Unregister(std::string_view name);

private:
    std::string _name;
    int _width = 1;
    int _height = 1;
    mutable std::vector<uint8_t> _pixels;
    // Deferred textures: what makes the pixels, and whether it has run.
    mutable std::function<std::vector<uint8_t>()> _make;  // released once it has run
    mutable std::once_flag _made;
    mutable std::atomic<bool> _prepared{true};
    uint64_t _version = 1;
};
