// The pattern textures made in code: white RGBA images whose alpha is the pattern, under the
// texture names the content document's patterns refer to.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace PatternTextures {

// Side of every pattern texture, in pixels.
inline constexpr int Size = 256;

// Every pattern name made here.
std::vector<std::string_view> Names();
// RGBA8 pixels (size × size, bottom row first, as textures are addressed) of a pattern;
// empty for a name that is not made here. Tiles seamlessly along u.
std::vector<uint8_t> Draw(std::string_view name, int size = Size);
// Registers every pattern as a Texture under its name (repeating, bilinear), drawn when its
// pixels are first read. Called by content/ at start-up, before the catalogue loads its
// pattern textures.
void RegisterAll();
// Starts a worker that draws every registered pattern texture, so the first showing of the
// patterns finds them made. For runs that draw; the worker is joined when the program ends.
void PrepareInBackground();

}  // namespace PatternTextures
