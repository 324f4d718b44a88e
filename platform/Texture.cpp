// Texture pixel storage and the texture registry.
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/Log.h"

namespace {

// Holds RGBA8 pixels and shares textures by name. Create and Deferred both end in the constructor,
// which settles on a buffer of exactly width × height × 4 bytes; the pixel accessors index it on
// that promise. A deferred texture starts with white placeholder pixels, and the accessors call
// Prepare before they touch the buffer, so the real pixels are made first. Later edits raise
// _version. The registry holds shared pointers, and its hash takes a string_view so that lookups
// need no std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, std::shared_ptr<Texture>, NameHash, std::equal_to<>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>, NameHash, std::equal_to<>>
        registry;
    return registry;
}

// Rounds to the nearest byte: 0.5 gives 127.5 and so 128. The clamp comes first, so 1.7 gives 255
// instead of wrapping in the cast.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.f));
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : _name(std::move(name)) {
    if (width < 1 || height < 1) {
        PlatformLog::Write(LogLevel::Warning,
                           "Texture '" + _name + "': size " + std::to_string(width) + "x" +
                               std::to_string(height) + " is empty; made a 1x1 white texture");
        width = 1;
        height = 1;
        // Emptied so that the length check below fills the single pixel with white without a
        // second warning.
        rgba.clear();
    }
    _width = width;
    _height = height;
    // Widened before multiplying, so a large texture does not overflow int.
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    if (rgba.size() != expected) {
        if (!rgba.empty() || expected != 4u) {
            PlatformLog::Write(LogLevel::Warning,
                               "Texture '" + _name + "': " + std::to_string(rgba.size()) +
                                   " bytes of pixels for " + std::to_string(expected) +
                                   " expected; filled with white");
        }
        rgba.assign(expected, 255);
    }
    _pixels = std::move(rgba);
}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         std::vector<uint8_t> rgba) {
    return std::make_shared<Texture>(std::move(name), width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color fill) {
    // A bad size counts as 0, as a negative int would turn into a huge size_t. The constructor
    // then gets an empty buffer and makes its 1x1 white texture, not one in `fill`.
    const size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    std::vector<uint8_t> rgba(count * 4u);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < count; ++i)
        std::copy(px, px + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return Create(std::move(name), width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Deferred(std::string name, int width, int height,
                                           std::function<std::vector<uint8_t>()> make) {
    const size_t bytes = width > 0 && height > 0
                             ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4u
                             : 0u;
    // White pixels of the full size satisfy the constructor and give Prepare the byte count to
    // compare with.
    auto texture = Create(std::move(name), width, height, std::vector<uint8_t>(bytes, 255));
    // Without `make` the texture stays prepared and white. No other thread has the texture yet, so
    // both fields can be set without further ordering.
    if (make) {
        texture->_make = std::move(make);
        texture->_prepared = false;
    }
    return texture;
}

void Texture::Prepare() const {
    // The quick way out once the pixels exist. This acquire load pairs with the release store
    // below, so a thread that sees true also sees the finished pixels.
    if (_prepared.load(std::memory_order_acquire)) return;
    std::call_once(_made, [this] {
        // Emptying _make frees what the function captured once it has run. The function must not
        // read this texture's pixels, as that would enter the same call_once again.
        std::vector<uint8_t> rgba = std::exchange(_make, nullptr)();
        // On a mismatch the white placeholder stays. _version is not raised either way, since
        // Pixels() prepares before it hands anything out.
        if (rgba.size() != _pixels.size()) {
            PlatformLog::Write(LogLevel::Warning,
                               "Texture '" + _name + "': " + std::to_string(rgba.size()) +
                                   " bytes of pixels for " + std::to_string(_pixels.size()) +
                                   " expected; filled with white");
        } else {
            _pixels = std::move(rgba);
        }
        _prepared.store(true, std::memory_order_release);
    });
}

Color Texture::GetPixel(int x, int y) const {
    Prepare();
    // Clamping keeps the index in range. At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                 4u];
    return Color(p[0], p[1], p[2], p[3]) / 255.f;
}

void Texture::SetPixel(int x, int y, Color color) {
    // Dropped here, where GetPixel clamps: clamping a write would paint the edge.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Must precede the write, or a later Prepare would replace the edit with the made pixels.
    Prepare();
    uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                 4u];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    ++_version;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    // Runs even though the pixels are about to be replaced, so that a pending `make` cannot
    // overwrite them later.
    Prepare();
    if (rgba.size() != _pixels.size()) {
        PlatformLog::Write(LogLevel::Warning, "Texture '" + _name + "': SetPixels with " +
                                                  std::to_string(rgba.size()) + " bytes for " +
                                                  std::to_string(_pixels.size()) + "; ignored");
        return;
    }
    _pixels = std::move(rgba);
    ++_version;
}

void Texture::Register(std::string name, std::shared_ptr<Texture> texture) {
    if (!texture) {
        PlatformLog::Write(LogLevel::Warning,
                           "Texture::Register: no texture given for '" + name + "'; ignored");
        return;
    }
    Registry().insert_or_assign(std::move(name), std::move(texture));
}

std::shared_ptr<Texture> Texture::Find(std::string_view name) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) return it->second;
    PlatformLog::Write(LogLevel::Warning,
                       "Texture::Find: no texture named '" + std::string(name) + "'");
    return nullptr;
}

bool Texture::Exists(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

void Texture::Unregister(std::string_view name) {
    auto& registry = Registry();
    // Drops only the registry's reference; whoever still holds the shared pointer keeps the
    // texture alive.
    if (auto it = registry.find(name); it != registry.end()) registry.erase(it);
}
