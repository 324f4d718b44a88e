// Glyph atlas and text layout on SDL2_ttf.
#include "platform/sdl/TextAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/sdl/FontLocator.h"

namespace {

// Sizes used for rendering: exact up to 32 px, then in steps of 4 (the quads are scaled to the
// size asked for, which looks the same at these steps).
int RenderSize(float pixelSize) {
    // At least 1, so a size such as 0.3 that rounds to 0 still gives a font size that can be
    // opened.
    const int exact = std::max(1, static_cast<int>(std::lround(pixelSize)));
    if (exact <= 32) return exact;
    // Rounds to the nearest multiple of 4, halves upward, and caps at 256: 33 gives 35 / 4 * 4 =
    // 32, while 34 gives 36 / 4 * 4 = 36.
    return std::min(256, (exact + 2) / 4 * 4);
}

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes become U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    // The lead byte is consumed whatever it holds, so a caller looping over the text always moves
    // forward.
    const uint8_t lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed; the next call reads it as a lead byte. E2 41
        // therefore gives U+FFFD and then 'A', so a cut-off sequence does not swallow the
        // character after it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

TextAtlas::TextAtlas(const std::string& fontFile, int atlasSize) : _atlasSize(atlasSize) {
    // Takes index 0 even when the name is empty, so face 0 always means the default; FontFor turns
    // an empty name away.
    _faceFiles.push_back(fontFile);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _atlasSize, _atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture was allocated without data, so its contents are undefined until this uploads
    // zeros.
    Clear();
    if (fontFile.empty()) return;
    // SDL_ttf counts its users, so every atlas holds one start until it goes.
    if (TTF_Init() != 0) {
        PlatformLog::Write(LogLevel::Warning,
                           std::string("SDL_ttf cannot start: ") + TTF_GetError());
        return;
    }
    _ttfStarted = true;
    // Opening one size proves the file is a font; the others open on demand.
    _fontOpened = FontFor(0, 16) != nullptr;
}

TextAtlas::~TextAtlas() {
    // Fonts have to be closed before TTF_Quit. Entries with a null font are opens that failed and
    // were remembered.
    for (auto& [key, font] : _fonts) {
        if (font.Font) TTF_CloseFont(font.Font);
    }
    _fonts.clear();
    if (_texture) glDeleteTextures(1, &_texture);
    if (_ttfStarted) TTF_Quit();
}

// Forgets the glyphs but keeps the fonts open. It invalidates every Glyph pointer, so it must not
// run while LayOut holds some; that is why a full atlas only sets a flag and waits for BeginFrame.
void TextAtlas::Clear() {
    _glyphs.clear();
    _full = false;
    ++_generation;
    // A zeroed atlas keeps the linear filter from picking up stale neighbours.
    std::vector<uint8_t> pixels(static_cast<size_t>(_atlasSize) * _atlasSize, 0);
    _shelfX = 0;
    _shelfY = 0;
    _shelfHeight = 0;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _atlasSize, _atlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    pixels.data());
}

int TextAtlas::Face(const std::string& pattern) {
    if (pattern.empty() || !_fontOpened) return 0;
    if (auto it = _facePatterns.find(pattern); it != _facePatterns.end()) return it->second;
    const std::string file = FontLocator::Find(pattern);
    int face = 0;
    if (!file.empty()) {
        const auto known = std::find(_faceFiles.begin(), _faceFiles.end(), file);
        // When the file is new, this is the size of the list before the push_back below, which is
        // exactly the index the file is about to get. Patterns that lead to the same file share
        // one face.
        face = static_cast<int>(known - _faceFiles.begin());
        if (known == _faceFiles.end()) _faceFiles.push_back(file);
        // Opening one size tests the file. On failure the file keeps its slot, so the indices of
        // other faces stay put, but the pattern falls back to the default face.
        if (!FontFor(face, 16)) face = 0;
    }
    // Failures are stored as 0 too, so a pattern without a usable file is searched for only once.
    _facePatterns[pattern] = face;
    return face;
}

void TextAtlas::BeginFrame() {
    if (_full) Clear();
}

TextAtlas::SizedFont* TextAtlas::FontFor(int face, int size) {
    if (face < 0 || face >= static_cast<int>(_faceFiles.size()) ||
        _faceFiles[static_cast<size_t>(face)].empty()) {
        return nullptr;
    }
    const auto key = std::make_pair(face, size);
    auto it = _fonts.find(key);
    // An entry with a null font marks an earlier failure: the file is not tried again at this size
    // and the warning is logged once.
    if (it != _fonts.end()) return it->second.Font ? &it->second : nullptr;
    SizedFont& entry = _fonts[key];
    const std::string& file = _faceFiles[static_cast<size_t>(face)];
    entry.Font = TTF_OpenFont(file.c_str(), size);
    if (!entry.Font) {
        PlatformLog::Write(LogLevel::Warning,
                           "Cannot open the font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(entry.Font, TTF_HINTING_LIGHT);
    entry.LineSkip = TTF_FontLineSkip(entry.Font);
    // The pointer stays good when more sizes are opened, because inserting into a std::map does
    // not move its elements.
    return &entry;
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph plus the padding. The
// spare pixel to the right and below keeps linear filtering from blending neighbours. Space is
// never given back singly, only by Clear.
bool TextAtlas::Place(int width, int height, int& x, int& y) {
    constexpr int kPad = 1;
    if (width + kPad > _atlasSize || height + kPad > _atlasSize) return false;
    // With a 2048 atlas and the shelf at x = 2040, a glyph 10 wide needs 2051, so it opens a new
    // shelf below the current one.
    if (_shelfX + width + kPad > _atlasSize) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + height + kPad > _atlasSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += width + kPad;
    _shelfHeight = std::max(_shelfHeight, height + kPad);
    return true;
}

const TextAtlas::Glyph* TextAtlas::GlyphFor(int face, int size, uint32_t codepoint) {
    // Built before a missing character is replaced by '?', so the replacement is cached under the
    // character asked for and the font is not queried again. Sizes stop at 256 and so fit the 16
    // bits between face and code point.
    const uint64_t key =
        (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(size) << 32) | codepoint;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;
    SizedFont* font = FontFor(face, size);
    if (!font) return nullptr;
    if (!TTF_GlyphIsProvided32(font->Font, codepoint)) codepoint = '?';

    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(font->Font, codepoint, &minX, &maxX, &minY, &maxY, &advance);
    glyph.Advance = static_cast<float>(advance);
    if (codepoint != ' ' && maxX > minX) {
        SDL_Surface* rendered =
            TTF_RenderGlyph32_Blended(font->Font, codepoint, SDL_Color{255, 255, 255, 255});
        if (rendered) {
            // A fixed pixel format puts alpha in the top eight bits, where alphaAt reads it.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (argb) {
                // Keep only the rows and columns that hold coverage; the surface is a whole line
                // tall.
                SDL_LockSurface(argb);
                const auto alphaAt = [argb](int x, int y) {
                    const auto* row = static_cast<const uint8_t*>(argb->pixels) +
                                      static_cast<size_t>(y) * argb->pitch;
                    return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
                };
                // The bounds start inside out, so a surface without coverage leaves right below
                // left and gets no atlas space.
                int left = argb->w, right = -1, top = argb->h, bottom = -1;
                for (int y = 0; y < argb->h; ++y) {
                    for (int x = 0; x < argb->w; ++x) {
                        if (alphaAt(x, y) == 0) continue;
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
                if (right >= left) {
                    glyph.Width = right - left + 1;
                    glyph.Height = bottom - top + 1;
                    if (Place(glyph.Width, glyph.Height, glyph.AtlasX, glyph.AtlasY)) {
                        std::vector<uint8_t> coverage(static_cast<size_t>(glyph.Width) *
                                                      glyph.Height);
                        for (int y = 0; y < glyph.Height; ++y) {
                            for (int x = 0; x < glyph.Width; ++x) {
                                coverage[static_cast<size_t>(y) * glyph.Width + x] =
                                    alphaAt(left + x, top + y);
                            }
                        }
                        glBindTexture(GL_TEXTURE_2D, _texture);
                        // Rows are packed without gaps. Under GL's default alignment of 4, a glyph
                        // 7 wide would be read as rows of 8 bytes and come out slanted.
                        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                        glTexSubImage2D(GL_TEXTURE_2D, 0, glyph.AtlasX, glyph.AtlasY, glyph.Width,
                                        glyph.Height, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
                        // SDL_ttf starts a lone glyph's surface at the pen, or at its left
                        // bearing when that is negative.
                        glyph.OffsetX = static_cast<float>(std::min(0, minX) + left);
                        // The surface spans the whole line, so its first covered row is already
                        // the distance from the line top, and glyphs of one font line up on a
                        // common baseline.
                        glyph.OffsetY = static_cast<float>(top);
                    } else {
                        if (!_full)
                            PlatformLog::Write(
                                LogLevel::Info,
                                "The glyph atlas is full; it is refilled next frame");
                        _full = true;
                        // Zero width marks the glyph as not placed, for the test before it is
                        // cached.
                        glyph.Width = glyph.Height = 0;
                    }
                }
                SDL_UnlockSurface(argb);
                SDL_FreeSurface(argb);
            }
        }
    }
    if (_full && glyph.Width == 0 && codepoint != ' ')
        return nullptr;  // not cached: retried after the clear
    // References into an unordered_map survive rehashing, so LayOut may hold these pointers while
    // it adds more glyphs.
    return &(_glyphs[key] = glyph);
}

TextAtlas::Layout TextAtlas::LayOut(std::string_view text, float pixelSize, float wrapWidth,
                                    int face, float lineSpacing) {
    Layout layout;
    if (!HasFont() || pixelSize <= 0.f) return layout;
    const int size = RenderSize(pixelSize);
    SizedFont* font = FontFor(face, size);
    if (!font) return layout;
    // Corrects for the rounded render size: 50 px is rendered at 52, so scale is about 0.96.
    const float scale = pixelSize / static_cast<float>(size);
    layout.LineHeight =
        static_cast<float>(font->LineSkip) * scale * (lineSpacing > 0.f ? lineSpacing : 1.f);

    // First pass: code points with their advances, so that wrapping can look back to a space.
    struct Item {
        uint32_t Codepoint;
        const Glyph* G;
        float X;  // pen position on its line, in pixels of the render size
        int Line;
    };
    std::vector<Item> items;
    items.reserve(text.size());
    int line = 0;
    float pen = 0.f;
    uint32_t previous = 0;
    size_t lineStart = 0;         // index in items of the first item on the current line
    size_t lastSpace = SIZE_MAX;  // index of the last space on the current line
    // Pen positions are in render pixels, so the limit is converted to match: 100 px at scale
    // 50/52 becomes 104. Zero means no wrapping.
    const float wrap = wrapWidth > 0.f ? wrapWidth / scale : 0.f;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        // Skipped entirely, so "\r\n" counts as one line break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            ++line;
            pen = 0.f;
            previous = 0;
            lineStart = items.size();
            lastSpace = SIZE_MAX;
            continue;
        }
        const Glyph* g = GlyphFor(face, size, cp);
        if (previous)
            pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font->Font, previous, cp));
        const float advance = g ? g->Advance : 0.f;
        // A space may run past the limit without causing a break, and a word with no space before
        // it on its line stays whole and overflows.
        if (wrap > 0.f && pen + advance > wrap && cp != ' ' && lastSpace != SIZE_MAX &&
            lastSpace >= lineStart) {
            // Move the word after the last space to a new line.
            const float shift =
                items[lastSpace].X + (items[lastSpace].G ? items[lastSpace].G->Advance : 0.f);
            ++line;
            for (size_t k = lastSpace + 1; k < items.size(); ++k) {
                // With a space at 30 that advances 5, shift is 35: a letter at 35 moves to 0 and a
                // pen at 48 to 13.
                items[k].X -= shift;
                items[k].Line = line;
            }
            items[lastSpace].Codepoint = 0;  // the breaking space is not drawn or measured
            pen -= shift;
            lineStart = lastSpace + 1;
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') lastSpace = items.size();
        items.push_back({cp, g, pen, line});
        pen += advance;
        previous = cp;
    }

    // Empty text still has one line, and a trailing newline adds an empty one.
    layout.LineWidths.assign(static_cast<size_t>(line) + 1, 0.f);
    for (const Item& item : items) {
        if (!item.Codepoint || !item.G) continue;
        float& width = layout.LineWidths[static_cast<size_t>(item.Line)];
        // Trailing spaces do not widen a line; inner ones count through the position of the glyph
        // that follows.
        if (item.Codepoint != ' ') width = std::max(width, (item.X + item.G->Advance) * scale);
        if (item.G->Width == 0) continue;
        const float lineTop = static_cast<float>(item.Line) * layout.LineHeight;
        Quad q;
        q.X0 = (item.X + item.G->OffsetX) * scale;
        // LineHeight already includes the scale, so only the glyph's offset is multiplied here.
        q.Y0 = lineTop + item.G->OffsetY * scale;
        q.X1 = q.X0 + static_cast<float>(item.G->Width) * scale;
        q.Y1 = q.Y0 + static_cast<float>(item.G->Height) * scale;
        const float inv = 1.f / static_cast<float>(_atlasSize);
        q.U0 = static_cast<float>(item.G->AtlasX) * inv;
        q.V0 = static_cast<float>(item.G->AtlasY) * inv;
        q.U1 = static_cast<float>(item.G->AtlasX + item.G->Width) * inv;
        q.V1 = static_cast<float>(item.G->AtlasY + item.G->Height) * inv;
        q.Line = item.Line;
        layout.Quads.push_back(q);
    }
    for (float w : layout.LineWidths) layout.Width = std::max(layout.Width, w);
    layout.Height = layout.LineHeight * static_cast<float>(layout.LineWidths.size());
    return layout;
}
