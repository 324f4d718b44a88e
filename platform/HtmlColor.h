// HTML colour texts ("#RRGGBB", "#RRGGBBAA") to colours and back, as the content document
// writes its glass, pivot and guide colours.
#pragma once

#include <string>
#include <string_view>

#include "platform/Math.h"

namespace HtmlColor {

// Parses '#' followed by 3, 4, 6 or 8 hexadecimal digits (either case): RGB, RGBA, RRGGBB or
// RRGGBBAA, each channel becoming 0..1 (byte / 255); alpha is 1 when absent. Anything else
// (no '#', other lengths, spaces, colour names) fails: returns false and sets `out` to opaque
// white, a visible neutral colour, so the caller can log the text and carry on. Called by the
// data layer while it completes the content catalogue.
bool TryParseHtmlString(std::string_view text, Color& out);

// "RRGGBB" in upper case, without '#' (prefix one to parse it back); channels are clamped to
// 0..1 and rounded to the nearest byte.
std::string ToHtmlStringRGB(Color color);

// "RRGGBBAA", as ToHtmlStringRGB with alpha.
std::string ToHtmlStringRGBA(Color color);

}  // namespace HtmlColor
