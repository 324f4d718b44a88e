// Interface drawing: element rectangles become quads in the element's local space, carried
// to the screen by its LocalToScreen matrix, so rotated and scaled elements draw right.
#include "platform/sdl/InterfacePainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Texture.h"
#include "platform/Transform.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/GpuCache.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The rect shrunk to the texture's aspect ratio, centred (PreserveAspect).
Rect FitAspect(const Rect& rect, float aspect) {
    // A missing aspect or an empty rect is returned unchanged, which also avoids dividing by zero.
    if (aspect <= 0.f || rect.Width <= 0.f || rect.Height <= 0.f) return rect;
    Rect out = rect;
    // A 200 by 100 rect with aspect 1 is too wide: its width becomes 100 and X moves right by 50.
    // A rect that is too tall loses height in the same way.
    if (rect.Width / rect.Height > aspect) {
        out.Width = rect.Height * aspect;
        out.X = rect.X + (rect.Width - out.Width) * 0.5f;
    } else {
        out.Height = rect.Width / aspect;
        out.Y = rect.Y + (rect.Height - out.Height) * 0.5f;
    }
    return out;
}

// The point where a ray from the rect's centre at `angle` (radians, from +x anticlockwise)
// leaves the rect.
Vector2 EdgePoint(const Rect& rect, float angle) {
    const Vector2 c = rect.Center();
    const float hw = rect.Width * 0.5f, hh = rect.Height * 0.5f;
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Distance along the ray to the vertical edges; a ray almost parallel to them gets a huge
    // value, so the other pair decides. At angle 0 in a 200 by 100 rect, tx is 100 and ty is 1e30,
    // giving the middle of the right edge.
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// The suffix is appended to the font name to form the pattern DrawText passes to the atlas; a
// normal style adds nothing.
const char* StyleSuffix(Text::FontStyle style) {
    switch (style) {
        case Text::FontStyle::Bold:
            return ":style=Bold";
        case Text::FontStyle::Italic:
            return ":style=Oblique";
        case Text::FontStyle::BoldAndItalic:
            return ":style=Bold Oblique";
        case Text::FontStyle::Normal:
            break;
    }
    return "";
}

}  // namespace

InterfacePainter::InterfacePainter(GlRenderer& renderer) : _renderer(renderer) {}

// Gathers what the batch needs to draw an element. _pixelProjection is set in Draw, so this must
// not be used before that.
QuadBatch::State InterfacePainter::StateFor(const UIDrawItem& item, unsigned texture,
                                            QuadBatch::Mode mode) const {
    QuadBatch::State state;
    state.Texture = texture;
    state.TextureMode = mode;
    state.ViewProjection = _pixelProjection;
    state.Clipped = item.Clipped;
    if (item.Clipped) {
        // The item's clip rect is an origin with a size, while the batch gets two corners: X 10
        // with Width 30 becomes 10 and 40.
        state.ClipRect =
            Vector4(item.ClipRect.X, item.ClipRect.Y, item.ClipRect.X + item.ClipRect.Width,
                    item.ClipRect.Y + item.ClipRect.Height);
    }
    return state;
}

// Takes two opposite corners in the element's local space and adds the four corners in order
// around the quad. The batch state must already be set, as the vertices carry only position, uv
// and colour.
void InterfacePainter::Emit(const UIDrawItem& item, Vector2 p0, Vector2 p1, Vector2 uv0,
                            Vector2 uv1, Color color) {
    const auto corner = [&](float x, float y, float u, float v) {
        return QuadBatch::Vertex{Vector3(item.LocalToScreen * Vector4(x, y, 0.f, 1.f)),
                                 Vector2(u, v), color};
    };
    _renderer._quads->Add(corner(p0.x, p0.y, uv0.x, uv0.y), corner(p1.x, p0.y, uv1.x, uv0.y),
                          corner(p1.x, p1.y, uv1.x, uv1.y), corner(p0.x, p1.y, uv0.x, uv1.y));
}

// Each corner's uv is its relative position inside uvRect, so separate triangles cut from one rect
// continue the same picture. For a rect 200 wide, a point 50 from its left edge gets u 0.25.
void InterfacePainter::EmitTriangle(const UIDrawItem& item, Vector2 a, Vector2 b, Vector2 c,
                                    const Rect& uvRect, Color color) {
    const auto corner = [&](Vector2 p) {
        const Vector2 uv((p.x - uvRect.X) / uvRect.Width, (p.y - uvRect.Y) / uvRect.Height);
        return QuadBatch::Vertex{Vector3(item.LocalToScreen * Vector4(p, 0.f, 1.f)), uv, color};
    };
    const auto cb = corner(c);
    _renderer._quads->Add(corner(a), corner(b), cb, cb);  // a quad folded into a triangle
}

// Returns null for an empty or unknown name, and callers then treat the element as plain colour.
// The lookup is repeated on each call, but insert succeeds only once per name, so the warning is
// logged once instead of every frame.
std::shared_ptr<const Texture> InterfacePainter::SpriteTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture::Exists(name)) return Texture::Find(name);
    if (_missingSprites.insert(name).second) {
        PlatformLog::Write(LogLevel::Warning,
                           "No sprite named \"" + name + "\"; drawing its colour instead");
    }
    return nullptr;
}

// Draws the elements in canvas order from _firstShown on, then the remaining items on top. A null
// camera leaves out models and leftover items, so only images and text appear.
void InterfacePainter::Draw(World& world, const Camera* camera,
                            const std::vector<DrawItem>& items) {
    ++_frame;
    const float w = static_cast<float>(std::max(1, _renderer._width));
    const float h = static_cast<float>(std::max(1, _renderer._height));
    // Screen pixels to clip space, every element on the z = 0 plane (the canvas draws in its
    // own order, not by depth).
    _pixelProjection = Matrix4x4(1.f);
    // Maps 0..w to -1..1 together with the offset in the last column: at width 1920, x 0 gives -1,
    // 960 gives 0 and 1920 gives 1.
    _pixelProjection[0][0] = 2.f / w;
    _pixelProjection[1][1] = 2.f / h;
    _pixelProjection[2][2] = 0.f;
    _pixelProjection[3] = Vector4(-1.f, -1.f, 0.f, 1.f);

    // A caller may have run Prepare already this frame to learn whether the screen is covered; its
    // element list is then used as it is. Clearing the flag afterwards makes the next Draw collect
    // a new one unless Prepare runs again.
    if (!_prepared) Prepare(world, _renderer._width, _renderer._height);
    _prepared = false;
    // Runs parallel to items. A set flag means the item belongs to a canvas model, drawn or
    // hidden, and the final loop must skip it.
    std::vector<bool> drawn(items.size(), false);
    // Models under a covering element are not drawn either, nor listed as left over.
    for (size_t i = 0; i < _firstShown; ++i) {
        const UIDrawItem& item = _elements[i];
        if (item.What != UIDrawItem::Kind::Model || !item.ModelRoot) continue;
        for (size_t j = 0; j < items.size(); ++j) {
            const Transform& t = items[j].Renderer->transform();
            if (&t == item.ModelRoot || t.IsChildOf(*item.ModelRoot)) drawn[j] = true;
        }
    }
    for (size_t index = _firstShown; index < _elements.size(); ++index) {
        const UIDrawItem& item = _elements[index];
        if (item.What == UIDrawItem::Kind::Model) {
            if (camera) DrawModel(item, *camera, items, drawn);
            continue;
        }
        if (!item.Element) continue;
        if (const auto* image = dynamic_cast<const Image*>(item.Element)) {
            DrawImage(item, *image);
        } else if (const auto* text = dynamic_cast<const Text*>(item.Element)) {
            DrawText(item, *text);
        }
    }
    // Sends out the quads still queued, so the leftover renderers come after the whole canvas.
    _renderer._quads->Flush();
    // Renderers of the interface layer that no canvas item claimed (effects over the
    // screens, models outside any element) still show, on top.
    if (camera) {
        const Matrix4x4 viewProjection = camera->ViewProjectionMatrix();
        for (size_t i = 0; i < items.size(); ++i) {
            if (drawn[i]) continue;
            switch (items[i].Kind) {
                case Renderer::Kind::Mesh:
                    // Sprites or particles from earlier items may still be queued; they must reach
                    // the screen before the mesh to keep the order of items.
                    _renderer._quads->Flush();
                    _renderer.DrawMesh(items[i], *camera);
                    break;
                case Renderer::Kind::Sprite:
                    _renderer.DrawSprite(items[i], viewProjection);
                    break;
                case Renderer::Kind::Particles:
                    _renderer.DrawParticles(items[i], *camera, viewProjection);
                    break;
            }
        }
        _renderer._quads->Flush();
    }
    // Every 120 frames, text layouts unused for more than 120 frames are dropped. At frame 240 one
    // last used at 119 goes and one last used at 120 stays.
    if (_frame % 120 == 0) {
        for (auto it = _layouts.begin(); it != _layouts.end();) {
            it = _frame - it->second.LastUsed > 120 ? _layouts.erase(it) : std::next(it);
        }
    }
}

// Collects the elements and looks for the topmost one that hides everything beneath it. Returns
// true when there is one, and _firstShown is then its index; otherwise it stays 0 and all elements
// are drawn.
bool InterfacePainter::Prepare(World& world, int width, int height) {
    Canvas::CollectDrawList(world, _elements);
    _prepared = true;
    _firstShown = 0;
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    // Walks from the last element, which is drawn on top, to the first, so the first match skips
    // the most work. The decrement sits in the condition because the index is unsigned; an empty
    // list ends the loop at once.
    for (size_t i = _elements.size(); i-- > 0;) {
        if (CoversScreen(_elements[i], w, h)) {
            _firstShown = i;
            return true;
        }
    }
    return false;
}

// Scanning every pixel is costly, so the answer is kept per texture. It is reused only while the
// weak reference still names this same texture and the version is unchanged. The texture must not
// be null.
bool InterfacePainter::IsOpaque(const std::shared_ptr<const Texture>& texture) {
    OpaqueTexture& entry = _opaque[texture.get()];
    if (entry.Source.lock() == texture && entry.Version == texture->Version()) return entry.Opaque;
    entry.Source = texture;
    entry.Version = texture->Version();
    entry.Opaque = true;
    const std::vector<uint8_t>& pixels = texture->Pixels();
    // Looks at the alpha byte of each RGBA pixel and stops at the first below 255. A texture
    // without pixels counts as opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) {
            entry.Opaque = false;
            break;
        }
    }
    return entry.Opaque;
}

// Whatever lies under an element accepted here is not drawn, so each doubtful case must answer
// false. A wrong false costs only time, while a wrong true would leave holes in the picture.
bool InterfacePainter::CoversScreen(const UIDrawItem& item, float width, float height) {
    if (item.What != UIDrawItem::Kind::Graphic || !item.Element) return false;
    const auto* image = dynamic_cast<const Image*>(item.Element);
    if (!image || item.FinalColor.a < 1.f) return false;
    // A partly filled image leaves some of its rect unpainted.
    if (image->ImageType == Image::Type::Filled && image->FillAmount() < 1.f) return false;
    const auto texture = SpriteTexture(image->SpriteName);
    // Preserving the aspect may shrink the image within its rect, and a translucent texture lets
    // the elements below show. Without a texture the rect is a plain colour, whose alpha was
    // checked above.
    if (texture && (image->PreserveAspect || !IsOpaque(texture))) return false;
    // Only an element drawn straight (no rotation) can be told to cover the screen.
    const Matrix4x4& m = item.LocalToScreen;
    if (std::fabs(m[0][1]) > 1e-4f || std::fabs(m[1][0]) > 1e-4f) return false;
    const Rect& r = item.LocalRect;
    // Two opposite corners are enough once rotation is ruled out. Taking their minimum and
    // absolute difference also handles a mirrored element, whose corners come out swapped.
    const Vector4 a = m * Vector4(r.X, r.Y, 0.f, 1.f);
    const Vector4 b = m * Vector4(r.X + r.Width, r.Y + r.Height, 0.f, 1.f);
    Rect screen{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (item.Clipped) {
        // Only the part inside the clip rect is painted. If the two don't overlap the size turns
        // negative and the test below fails.
        const float x0 = std::max(screen.X, item.ClipRect.X);
        const float y0 = std::max(screen.Y, item.ClipRect.Y);
        const float x1 = std::min(screen.X + screen.Width, item.ClipRect.X + item.ClipRect.Width);
        const float y1 = std::min(screen.Y + screen.Height, item.ClipRect.Y + item.ClipRect.Height);
        screen = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return screen.X <= 0.f && screen.Y <= 0.f && screen.X + screen.Width >= width &&
           screen.Y + screen.Height >= height;
}

// Chooses the batch state from the texture, fits the rect, tries the cheap solid fill and
// otherwise emits quads by image type. The state is set before any geometry because Emit and
// EmitTriangle rely on it.
void InterfacePainter::DrawImage(const UIDrawItem& item, const Image& image) {
    const Color color = item.FinalColor;
    // A fully transparent image changes no pixel, so it is left out before its sprite is looked
    // up.
    if (color.a <= 0.f) return;
    const auto texture = SpriteTexture(image.SpriteName);
    if (!texture) {
        // A plain rectangle: its colour alone, without a texture to read.
        _renderer._quads->SetState(
            StateFor(item, _renderer._cache->WhiteTexture(), QuadBatch::Mode::Solid));
    } else {
        _renderer._quads->SetState(
            StateFor(item, _renderer._cache->Texture(texture), QuadBatch::Mode::Rgba));
    }
    const Vector2 white(0.5f);
    // Without a texture all corners read the centre of the white texel.
    const auto uv = [&](float u, float v) { return texture ? Vector2(u, v) : white; };

    Rect rect = item.LocalRect;
    // Zero stands for no texture; FitAspect is called only when there is one.
    const float aspect =
        texture ? static_cast<float>(texture->Width()) / static_cast<float>(texture->Height())
                : 0.f;
    if (image.PreserveAspect && texture && image.ImageType != Image::Type::Sliced)
        rect = FitAspect(rect, aspect);
    const Vector2 p0(rect.X, rect.Y), p1(rect.X + rect.Width, rect.Y + rect.Height);

    // A solid opaque rectangle is a clear of its pixels: no blending, no shading (a full-screen
    // panel drawn as a quad costs the software rasteriser 15 ms on one thread).
    if (!texture && color.a >= 1.f && image.ImageType != Image::Type::Filled &&
        FillSolid(item, rect, color))
        return;

    switch (image.ImageType) {
        case Image::Type::Simple:
            Emit(item, p0, p1, uv(0.f, 0.f), uv(1.f, 1.f), color);
            return;
        case Image::Type::Sliced: {
            if (!texture) {
                Emit(item, p0, p1, white, white, color);
                return;
            }
            // A third of the texture on each side keeps its corners; the borders are in canvas
            // units (one per texel), shrunk when the rect is too small for them.
            const float bx =
                std::min(static_cast<float>(texture->Width()) / 3.f, rect.Width * 0.5f);
            // A texture 96 wide has borders of 32, so a rect 200 wide is cut at 0, 32, 168 and
            // 200. In a rect 40 wide the border shrinks to 20, and both inner cuts meet at 20.
            const float by =
                std::min(static_cast<float>(texture->Height()) / 3.f, rect.Height * 0.5f);
            const float xs[4] = {p0.x, p0.x + bx, p1.x - bx, p1.x};
            const float ys[4] = {p0.y, p0.y + by, p1.y - by, p1.y};
            // The texture is cut at its thirds whatever the size of the rect, so only the middle
            // pieces stretch to fill the space, while the corners keep their size until the rect
            // gets too small.
            const float us[4] = {0.f, 1.f / 3.f, 2.f / 3.f, 1.f};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // Skips pieces without area, such as the middle column when the borders have
                    // shrunk to half the rect.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    Emit(item, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], us[j]},
                         {us[i + 1], us[j + 1]}, color);
                }
            }
            return;
        }
        case Image::Type::Filled: {
            const float amount = image.FillAmount();
            if (amount <= 0.f) return;
            if (image.Method == Image::FillMethod::Radial360) {
                DrawRadial(item, image, rect, color);
                return;
            }
            // Position and uv are cut by the same share, so the picture is revealed and not
            // squeezed. With amount 0.25 on a rect 200 wide and origin 1, the quad runs from 150
            // to 200 and u from 0.75 to 1.
            Vector2 a = p0, b = p1, ua(0.f), ub(1.f);
            if (image.Method == Image::FillMethod::Horizontal) {
                if (image.FillOrigin == 1) {
                    a.x = p1.x - rect.Width * amount;
                    ua.x = 1.f - amount;
                } else {
                    b.x = p0.x + rect.Width * amount;
                    ub.x = amount;
                }
            } else {
                // Any method other than Radial360 and Horizontal fills vertically: origin 1 starts
                // at the top, other values at the bottom, as local y points up.
                if (image.FillOrigin == 1) {
                    a.y = p1.y - rect.Height * amount;
                    ua.y = 1.f - amount;
                } else {
                    b.y = p0.y + rect.Height * amount;
                    ub.y = amount;
                }
            }
            Emit(item, a, b, uv(ua.x, ua.y), uv(ub.x, ub.y), color);
            return;
        }
    }
}

// Returns true when the rectangle has been dealt with, even if no pixel was left to fill. False
// means it is rotated and the caller must draw it as a quad, since a scissor box can't be turned.
bool InterfacePainter::FillSolid(const UIDrawItem& item, const Rect& rect, Color color) {
    const Matrix4x4& m = item.LocalToScreen;
    if (std::fabs(m[0][1]) > 1e-4f || std::fabs(m[1][0]) > 1e-4f) return false;
    const Vector4 a = m * Vector4(rect.X, rect.Y, 0.f, 1.f);
    const Vector4 b = m * Vector4(rect.X + rect.Width, rect.Y + rect.Height, 0.f, 1.f);
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (item.Clipped) {
        // The clear doesn't go through the batch's clip rect, so the clipping is worked out here.
        x0 = std::max(x0, item.ClipRect.X);
        y0 = std::max(y0, item.ClipRect.Y);
        x1 = std::min(x1, item.ClipRect.X + item.ClipRect.Width);
        y1 = std::min(y1, item.ClipRect.Y + item.ClipRect.Height);
    }
    // The pixels whose centres the quad would cover.
    const int px0 = static_cast<int>(std::lround(x0)), px1 = static_cast<int>(std::lround(x1));
    // A pixel's centre lies at its index plus one half, so rounding picks the covered ones. An
    // edge pair of 10.4 and 20.6 becomes 10 and 21, which fills pixels 10 to 20.
    const int py0 = static_cast<int>(std::lround(y0)), py1 = static_cast<int>(std::lround(y1));
    // The clear takes effect at once, so quads queued by earlier elements must go out first or
    // they would land on top of it.
    _renderer._quads->Flush();
    // Nothing left after clipping or rounding; returning here also keeps a negative size from
    // glScissor, which rejects it.
    if (px1 <= px0 || py1 <= py0) return true;
    glEnable(GL_SCISSOR_TEST);
    glScissor(px0, py0, px1 - px0, py1 - py0);
    // glClear obeys the colour mask and the scissor box, so all channels are opened and the box
    // limits the clear to this rectangle.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor test would cut whatever is drawn next to this rectangle.
    glDisable(GL_SCISSOR_TEST);
    ++_renderer._stats.DrawCalls;
    return true;
}

// Draws the filled share as a fan of triangles around the rect's centre. The outer ends lie on the
// rect's edge, so at amount 1 the fan covers the whole rectangle, not an ellipse in it.
void InterfacePainter::DrawRadial(const UIDrawItem& item, const Image& image, const Rect& rect,
                                  Color color) {
    const float amount = image.FillAmount();
    // Origins: 0 bottom, 1 right, 2 top, 3 left; angles anticlockwise from +x.
    const float starts[4] = {-kPi / 2.f, 0.f, kPi / 2.f, kPi};
    // An origin outside 0..3 is taken as the nearest valid one, which keeps the index inside the
    // table.
    const float start = starts[std::clamp(image.FillOrigin, 0, 3)];
    const float sweep = amount * 2.f * kPi * (image.FillClockwise ? -1.f : 1.f);
    // Break the sweep at the rect's corners so each piece is a triangle against one edge.
    const float corner = std::atan2(rect.Height, rect.Width);
    std::vector<float> breaks{start, start + sweep};
    // Directions from the centre to the four corners, starting at the upper right and going
    // anticlockwise. A triangle spanning a corner would cut it off, hence a break at each one
    // passed.
    const float cornerAngles[4] = {corner, kPi - corner, kPi + corner, 2.f * kPi - corner};
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    for (float c : cornerAngles) {
        // The sweep can start below zero or run past a full turn, so each corner is also tried
        // some turns away. In a square with start -90 and sweep 90 degrees, the corner at 315 is
        // found as -45, which gives two triangles.
        for (float k = -2.f; k <= 2.f; k += 1.f) {
            const float a = c + k * 2.f * kPi;
            if (a > lo && a < hi) breaks.push_back(a);
        }
    }
    // Corners were appended after the two ends, and a clockwise sweep has its start as the larger
    // end, so sorting is needed before neighbours form triangles.
    std::sort(breaks.begin(), breaks.end());
    const Vector2 centre = rect.Center();
    // Textured or not (a plain fill draws its colour alone), each piece maps the rect's uvs.
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        EmitTriangle(item, centre, EdgePoint(rect, breaks[i]), EdgePoint(rect, breaks[i + 1]), rect,
                     color);
    }
}

// Returns the cached layout of a text, made on first use. Draw removes old entries at its end, so
// the reference is meant for use within the current element.
const TextAtlas::Layout& InterfacePainter::LayOut(const Text& text, int face, float pixelSize,
                                                  float wrap) {
    TextAtlas& atlas = *_renderer._text;
    std::string key = text.GetText();
    // A control character separates the text from the numbers, so text ending in digits can't run
    // into the face number.
    key += '\x1f';
    // The size is keyed in eighths of a pixel and the wrap width in whole pixels, so tiny scale
    // changes share a layout: 16 and 16.05 both give 128. The atlas generation is included so that
    // layouts from before it changed are not reused.
    key += std::to_string(face) + ':' + std::to_string(std::lround(pixelSize * 8.f)) + ':' +
           std::to_string(std::lround(wrap)) + ':' + std::to_string(text.LineSpacing) + ':' +
           std::to_string(atlas.Generation());
    auto it = _layouts.find(key);
    if (it == _layouts.end()) {
        it = _layouts
                 .emplace(std::move(key), CachedLayout{atlas.LayOut(text.GetText(), pixelSize, wrap,
                                                                    face, text.LineSpacing),
                                                       0})
                 .first;
    }
    // Marks the entry as used this frame, which Draw's cleanup compares with its frame counter.
    it->second.LastUsed = _frame;
    return it->second.Layout;
}

// Lays the text out in screen pixels, aligns its lines in the box and converts each glyph back to
// local units for Emit. Sizes multiplied by scale are pixels; rect itself stays in local units.
void InterfacePainter::DrawText(const UIDrawItem& item, const Text& text) {
    TextAtlas* atlas = _renderer._text;
    if (!atlas || !atlas->HasFont() || text.GetText().empty() || item.FinalColor.a <= 0.f) return;
    const Rect rect = item.LocalRect;
    // Screen pixels per local unit: glyphs are rendered at the size they appear.
    const float scale = glm::length(Vector3(item.LocalToScreen[0]));
    // An element scaled to almost nothing is invisible, and 1 / scale below would grow without
    // bound.
    if (scale <= 1e-6f) return;
    std::string pattern = text.Font.empty() ? std::string("DejaVu Sans") : text.Font;
    const int face = atlas->Face(pattern + StyleSuffix(text.Style));
    // Zero stands for no wrapping, and the best-fit test below relies on that too.
    const float wrap =
        text.HorizontalOverflow == Text::HorizontalWrap::Wrap ? rect.Width * scale : 0.f;
    const float boxHeight = rect.Height * scale;

    int size = text.FontSize;
    if (text.BestFit) {
        // The largest size between MinSize and MaxSize whose lines fit the rect.
        int lo = std::max(1, text.MinSize), hi = std::max(lo, text.MaxSize);
        // Starts from the smallest size, so that one is used when no trial fits.
        size = lo;
        while (lo <= hi) {
            // Binary search, which assumes larger sizes need more room. From 10 to 40 it tries 25;
            // if that fits it goes on with 26 to 40, otherwise with 10 to 24.
            const int mid = (lo + hi) / 2;
            const TextAtlas::Layout& trial =
                LayOut(text, face, static_cast<float>(mid) * scale, wrap);
            // Half a pixel of tolerance absorbs rounding. The width is tested only without
            // wrapping, since wrapped lines are laid out to the box width.
            const bool fits = trial.Height <= boxHeight + 0.5f &&
                              (wrap > 0.f || trial.Width <= rect.Width * scale + 0.5f);
            if (fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // After a best-fit search this usually finds the chosen trial in the cache.
    const TextAtlas::Layout& layout = LayOut(text, face, static_cast<float>(size) * scale, wrap);
    if (layout.Quads.empty()) return;

    int lines = static_cast<int>(layout.LineWidths.size());
    // In a box 50 pixels high with lines of 20, floor(50.5 / 20) keeps 2 lines. Only whole lines
    // are kept, none is cut in half.
    if (text.VerticalOverflow == Text::VerticalWrap::Truncate && layout.LineHeight > 0.f) {
        // Lines that do not fit are dropped; the first always shows.
        lines = std::clamp(static_cast<int>(std::floor((boxHeight + 0.5f) / layout.LineHeight)), 1,
                           lines);
    }
    const float blockHeight = layout.LineHeight * static_cast<float>(lines);
    // Relies on the enum listing the anchors row by row from the upper left: value 5 gives column
    // 2 and row 1, middle right.
    const int anchor = static_cast<int>(text.Alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    // Uses the height of the kept lines only. When overflow is allowed this can be negative: a
    // block of 60 centred in a box of 40 starts at -10 and sticks out evenly on both sides.
    const float top = row == 0   ? 0.f
                      : row == 1 ? (boxHeight - blockHeight) * 0.5f
                                 : boxHeight - blockHeight;

    // Set after the layout calls, so that the texture handle is read from the atlas once they are
    // done.
    _renderer._quads->SetState(StateFor(item, atlas->Texture(), QuadBatch::Mode::Alpha));
    const float inv = 1.f / scale;
    for (const TextAtlas::Quad& q : layout.Quads) {
        if (q.Line >= lines) continue;
        // Each line is aligned by its own width, so centred or right-aligned lines of different
        // lengths each find their own left edge.
        const float lineWidth = layout.LineWidths[static_cast<size_t>(q.Line)];
        const float boxWidth = rect.Width * scale;
        const float left = column == 0   ? 0.f
                           : column == 1 ? (boxWidth - lineWidth) * 0.5f
                                         : boxWidth - lineWidth;
        // Layout pixels (y down from the block's top) to the element's local units (y up).
        const Vector2 p0(rect.X + (left + q.X0) * inv, rect.Y + rect.Height - (top + q.Y1) * inv);
        const Vector2 p1(rect.X + (left + q.X1) * inv, rect.Y + rect.Height - (top + q.Y0) * inv);
        // V runs from V1 to V0 because p0 is the glyph's lower corner here, while the layout
        // counts Y downwards.
        Emit(item, p0, p1, {q.U0, q.V1}, {q.U1, q.V0}, item.FinalColor);
    }
}

// Draws the meshes of one model at its place among the elements and marks them in drawn, so
// neither another element nor the final loop in Draw repeats them.
void InterfacePainter::DrawModel(const UIDrawItem& item, const Camera& camera,
                                 const std::vector<DrawItem>& items, std::vector<bool>& drawn) {
    if (!item.ModelRoot) return;
    // Elements listed before the model must be on screen before it, or they would cover it.
    _renderer._quads->Flush();
    if (item.Clipped) {
        glEnable(GL_SCISSOR_TEST);
        // glScissor takes whole pixels counted from the lower left, the same origin as the screen
        // space of the clip rect.
        glScissor(static_cast<GLint>(std::floor(item.ClipRect.X)),
                  static_cast<GLint>(std::floor(item.ClipRect.Y)),
                  static_cast<GLsizei>(std::ceil(item.ClipRect.Width)),
                  static_cast<GLsizei>(std::ceil(item.ClipRect.Height)));
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // Sprites and particles under the model root are not marked here, so the final loop in
        // Draw shows them on top of the canvas.
        if (drawn[i] || items[i].Kind != Renderer::Kind::Mesh) continue;
        const Transform& t = items[i].Renderer->transform();
        // The model consists of the root's own mesh and those of its descendants.
        if (&t != item.ModelRoot && !t.IsChildOf(*item.ModelRoot)) continue;
        _renderer.DrawMesh(items[i], camera);
        drawn[i] = true;
    }
    // Turned off even when the item wasn't clipped, so the elements after the model start without
    // a scissor box.
    glDisable(GL_SCISSOR_TEST);
}
