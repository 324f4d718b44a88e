// Glyphs rendered by SDL2_ttf into one GL texture (an alpha atlas), and the layout of text
// into positioned glyph quads: UTF-8, line breaks ("\n"), optional word wrap, kerning.
// Sizes are in pixels of the framebuffer; they are rounded to a few steps so that a text
// being scaled by a tween does not fill the atlas with every size in between.
// Fonts are fontconfig patterns ("DejaVu Sans", "DejaVu Sans:style=Bold"), each opened once
// as a face.
// Limitations: when the atlas is full it is cleared at the start of the next frame and
// refilled (text missing glyphs for that one frame).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

class TextAtlas {
public:
    // A glyph quad of a laid-out text: pixels relative to the top-left of the text block
    // (y grows downward) and its place in the atlas (0..1).
    struct Quad {
        float X0, Y0, X1, Y1;
        float U0, V0, U1, V1;
        int Line;  // index of the line it sits on
    };
    struct Layout {
        std::vector<Quad> Quads;
        std::vector<float> LineWidths;  // in pixels, one per line
        float LineHeight = 0.f;         // distance between baselines
        float Width = 0.f;              // widest line
        float Height = 0.f;             // lines × line height
    };

    // The default face is the font file given (found with FontLocator); an atlas without it
    // lays out nothing.
    explicit TextAtlas(const std::string& fontFile, int atlasSize = 2048);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    bool HasFont() const { return _fontOpened; }
    // The face for a fontconfig pattern (found and opened on first use); 0, the default face,
    // for an empty pattern or one that matches no file.
    int Face(const std::string& pattern);
    // Lays out `text` at `pixelSize` in `face`; lines longer than `wrapWidth` (> 0) break at
    // spaces; baselines are `lineSpacing` line heights apart. Glyphs missing from the atlas
    // are rendered and uploaded now (a GL context must be current).
    Layout LayOut(std::string_view text, float pixelSize, float wrapWidth = 0.f, int face = 0,
                  float lineSpacing = 1.f);
    // Raised whenever the atlas is cleared: layouts made before then are stale.
    int Generation() const { return _generation; }
    // The GL texture name of the atlas (GL_R8: coverage in the red channel).
    unsigned Texture() const { return _texture; }
    // Called by the renderer at the start of a frame: clears a full atlas.
    void BeginFrame();
    size_t GlyphCount() const { return _glyphs.size(); }

private:
    struct Glyph {
        float OffsetX = 0.f, OffsetY = 0.f;  // of the bitmap from the pen, y down from line top
        int Width = 0, Height = 0;
        int AtlasX = 0, AtlasY = 0;
        float Advance = 0.f;
    };
    struct SizedFont {
        _TTF_Font* Font = nullptr;
        int LineSkip = 0;
    };

    SizedFont* FontFor(int face, int size);
    const Glyph* GlyphFor(int face, int size, uint32_t codepoint);
    bool Place(int width, int height, int& x, int& y);
    void Clear();

    std::vector<std::string> _faceFiles;                 // by face
    std::unordered_map<std::string, int> _facePatterns;  // pattern -> face
    bool _fontOpened = false;
    int _generation = 0;
    bool _ttfStarted = false;
    int _atlasSize;
    unsigned _texture = 0;
    std::map<std::pair<int, int>, SizedFont> _fonts;  // by face and size
    std::unordered_map<uint64_t, Glyph> _glyphs;      // key: face << 48 | size << 32 | codepoint
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _full = false;
};
