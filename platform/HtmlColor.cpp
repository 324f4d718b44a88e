// HTML colour parsing and formatting.
#include "platform/HtmlColor.h"

#include <cmath>

namespace HtmlColor {

namespace {

// Converts colour texts to float channels and back. Parsing turns every digit into a number first,
// then joins the numbers into channels and stores the colour once everything has been accepted.
// Formatting goes the other way, through a clamped and rounded byte per channel.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int ToByte(float channel) {
    // A NaN is turned into 0 before the clamp, since lround of a NaN gives an unspecified result;
    // 0.5 becomes 127.5 and rounds up to 128.
    const float clamped = Mathf::Clamp01(std::isnan(channel) ? 0.f : channel);
    return static_cast<int>(std::lround(clamped * 255.f));
}

void AppendHex(std::string& text, int byte) {
    static const char digits[] = "0123456789ABCDEF";
    text += digits[byte >> 4];
    text += digits[byte & 15];
}

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& out) {
    out = Colors::White;
    if (text.empty() || text.front() != '#') return false;
    const std::string_view digits = text.substr(1);
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) return false;
    int values[8] = {};
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = HexValue(digits[i]);
        if (values[i] < 0) return false;
    }
    const bool shortForm = count <= 4;
    const std::size_t channels = shortForm ? count : count / 2;
    float result[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t c = 0; c < channels; ++c) {
        // A short digit stands for itself doubled, and 17 is 16 + 1: F gives 15 * 17 = 255, while
        // the pair 80 gives 8 * 16 + 0 = 128.
        const int byte = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
        result[c] = static_cast<float>(byte) / 255.f;
    }
    out = Color(result[0], result[1], result[2], result[3]);
    return true;
}

std::string ToHtmlStringRGB(Color color) {
    std::string text;
    AppendHex(text, ToByte(color.r));
    AppendHex(text, ToByte(color.g));
    AppendHex(text, ToByte(color.b));
    return text;
}

std::string ToHtmlStringRGBA(Color color) {
    std::string text = ToHtmlStringRGB(color);
    AppendHex(text, ToByte(color.a));
    return text;
}

}  // namespace HtmlColor
