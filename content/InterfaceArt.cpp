// The interface's sprites, drawn as signed distances with a one-texel soft edge, and the look
// of locked buttons.
#include "content/InterfaceArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Texture.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace InterfaceArt {

namespace {

constexpr float kPi = 3.14159265f;

// [Drawing] ----------------------------------------------------------------------------------

// A picture of `size` x `size` texels; `shade(x, y)` gives each texel's colour (x, y in 0..1
// from the bottom-left), its alpha the coverage.
void Register(const char* name, int size, const std::function<Color(float, float)>& shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Color c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.f + 0.5f);
            p[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.f + 0.5f);
            p[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.f + 0.5f);
            p[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.f + 0.5f);
        }
    }
    auto texture = Texture::Create(name, size, size, std::move(pixels));
    texture->Wrap = Texture::WrapMode::Clamp;
    Texture::Register(name, std::move(texture));
}

// Coverage of a shape from its signed distance (negative inside) in texels.
float Cover(float distance) {
    return Mathf::Clamp01(0.5f - distance);
}

// Signed distance to a rounded rectangle centred at the origin with half-size (hx, hy).
float RoundedBox(float x, float y, float hx, float hy, float radius) {
    const float qx = std::fabs(x) - hx + radius;
    const float qy = std::fabs(y) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// Signed distance to a segment from a to b, thickened by `radius`.
float Segment(Vector2 p, Vector2 a, Vector2 b, float radius) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - radius;
}

// Signed distance to a regular five-pointed star of outer radius r (inner 0.45 r), point up.
float StarShape(Vector2 p, float r) {
    const float inner = r * 0.45f;
    const float angle = std::atan2(p.x, p.y);  // 0 at the top, clockwise
    const float sector = 2.f * kPi / 10.f;
    float a = std::fmod(angle + 20.f * kPi, 2.f * sector);
    if (a > sector) a = 2.f * sector - a;  // mirror into one half-point
    const Vector2 tip(0.f, r), valley(inner * std::sin(sector), inner * std::cos(sector));
    const float len = glm::length(p);
    const Vector2 q(len * std::sin(a), len * std::cos(a));
    // Which side of the edge from the tip to the valley.
    const Vector2 edge = valley - tip;
    const Vector2 normal = glm::normalize(Vector2(edge.y, -edge.x));
    return glm::dot(q - tip, -normal);
}

void RegisterSprites() {
    // The button face: white, lighter at the top, a darker lip along the bottom.
    Register(ButtonSprite, 72, [](float u, float v) {
        const float px = (u - 0.5f) * 72.f, py = (v - 0.5f) * 72.f;
        const float body = RoundedBox(px, py, 35.f, 35.f, 22.f);
        const float a = Cover(body);
        if (a <= 0.f) return Color(1.f, 1.f, 1.f, 0.f);
        float light = 0.86f + 0.14f * v;                                   // top lighter
        if (v < 0.16f) light *= 0.72f;                                     // the lip
        if (v > 0.78f && v < 0.86f) light = std::min(1.f, light + 0.08f);  // a soft shine
        return Color(light, light, light, a);
    });
    // The card: flat white, rounded.
    Register(CardSprite, 72, [](float u, float v) {
        const float px = (u - 0.5f) * 72.f, py = (v - 0.5f) * 72.f;
        return Color(1.f, 1.f, 1.f, Cover(RoundedBox(px, py, 35.f, 35.f, 24.f)));
    });
    // The coin: a gold disc, a darker rim and an inner ring, a highlight at the top left.
    Register(CoinSprite, 96, [](float u, float v) {
        const Vector2 p((u - 0.5f) * 96.f, (v - 0.5f) * 96.f);
        const float r = glm::length(p);
        const float a = Cover(r - 46.f);
        if (a <= 0.f) return Color(1.f, 1.f, 1.f, 0.f);
        Color gold(1.f, 0.80f, 0.20f, a);
        if (r > 40.f) gold = Color(0.86f, 0.58f, 0.08f, a);                    // the rim
        if (std::fabs(r - 31.f) < 2.5f) gold = Color(0.93f, 0.66f, 0.12f, a);  // the ring
        const float shine = std::max(0.f, 1.f - glm::length(p - Vector2(-14.f, 16.f)) / 16.f);
        gold.r = std::min(1.f, gold.r + 0.25f * shine);
        gold.g = std::min(1.f, gold.g + 0.25f * shine);
        gold.b = std::min(1.f, gold.b + 0.35f * shine);
        return gold;
    });
    // The star: white with a lighter upper half, tinted by its image.
    Register(StarSprite, 128, [](float u, float v) {
        const Vector2 p((u - 0.5f) * 128.f, (v - 0.46f) * 128.f);
        const float a = Cover(StarShape(p, 62.f));
        const float light = v > 0.5f ? 1.f : 0.86f;
        return Color(light, light, light, a);
    });
    // The lock: a dark shackle over a gold body with a keyhole.
    Register(LockSprite, 64, [](float u, float v) {
        const Vector2 p((u - 0.5f) * 64.f, (v - 0.5f) * 64.f);
        const float body = RoundedBox(p.x, p.y + 10.f, 22.f, 17.f, 5.f);
        const float ring =
            std::fabs(glm::length(Vector2(p.x, std::max(p.y - 8.f, 0.f))) - 13.f) - 4.f;
        const float shackle = p.y > 6.f ? ring : std::max(ring, -(p.y - 6.f));
        const float keyhole = std::min(glm::length(p - Vector2(0.f, -8.f)) - 4.5f,
                                       RoundedBox(p.x, p.y + 16.f, 2.f, 6.f, 1.f));
        if (body <= 0.5f) {
            const float a = Cover(body);
            const bool hole = keyhole < 0.f;
            return hole ? Color(0.25f, 0.2f, 0.1f, a) : Color(1.f, 0.78f, 0.2f, a);
        }
        return Color(0.32f, 0.34f, 0.40f, Cover(shackle));
    });
    // The tick: a thick white check mark.
    Register(TickSprite, 64, [](float u, float v) {
        const Vector2 p(u * 64.f, v * 64.f);
        const float d = std::min(Segment(p, {12.f, 34.f}, {26.f, 18.f}, 5.5f),
                                 Segment(p, {26.f, 18.f}, {53.f, 48.f}, 5.5f));
        return Color(1.f, 1.f, 1.f, Cover(d));
    });
    // The ring: white, for progress drawn as a radial fill.
    Register(RingSprite, 128, [](float u, float v) {
        const Vector2 p((u - 0.5f) * 128.f, (v - 0.5f) * 128.f);
        return Color(1.f, 1.f, 1.f, Cover(std::fabs(glm::length(p) - 54.f) - 8.f));
    });
}

}  // namespace

void RegisterAll() {
    if (Texture::Exists(ButtonSprite)) return;
    RegisterSprites();
}

void Icon(Image& image, const char* sprite) {
    image.SpriteName = sprite;
    image.ImageType = Image::Type::Simple;
    image.PreserveAspect = true;
    image.SetColor(Colors::White);
}

void Rounded(Image& image, const char* sprite) {
    image.SpriteName = sprite;
    image.ImageType = Image::Type::Sliced;
}

// [Locked buttons] -----------------------------------------------------------------------------

void LockedButtonLook::Awake() {
    _button = gameObject().GetComponent<Button>();
    GameObject& lock = CreateUIObject(LockName, &transform());
    RectTransform& rect = *lock.GetComponent<RectTransform>();
    rect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({64.f, 64.f});
    rect.SetAnchoredPosition({-26.f, -26.f});
    Image& image = lock.AddComponent<Image>();
    Icon(image, LockSprite);
    image.RaycastTarget = false;
    lock.SetActive(false);
    _lock = &lock;
}

void LockedButtonLook::LateUpdate() {
    const float dt = GetWorld().DeltaTime();
    const bool usable = !_button || _button->IsInteractable();
    _unusable = usable ? 0.f : _unusable + dt;
    _locked = ShowsLock && !usable && _unusable >= LockDelay;
    if (_lock && _lock->ActiveSelf() != _locked) _lock->SetActive(_locked);
    if (_shake > 0.f) {
        _shake = std::max(0.f, _shake - dt);
        const float t = 1.f - _shake / ShakeSeconds;
        // A few swings that die away, back to upright at the end.
        const float angle = 8.f * std::sin(t * 4.f * 2.f * kPi) * (1.f - t);
        transform().SetLocalEulerAngles(Vector3(0.f, 0.f, _shake > 0.f ? angle : 0.f));
    }
}

void LockedButtonLook::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!ShowsLock || !_button || _button->IsInteractable()) return;
    _shake = ShakeSeconds;
}

}  // namespace InterfaceArt
