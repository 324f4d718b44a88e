// HTML colour texts: the accepted forms, the refused ones (white and false), and formatting.
#include "platform/HtmlColor.h"

#include <gtest/gtest.h>

namespace {

// Parses colour texts into float channels, formats colours back to hex, and checks that the two
// agree. Channels run from 0 to 1 and stand for byte / 255. The last test joins both directions,
// so a rounding change on either side shows up there.
TEST(HtmlColor, ParsesHexFormsInEitherCase) {
    struct Case {
        const char* Text;
        int R, G, B, A;
    };
    // Short forms double each digit, so "#1234" reads as 11 22 33 44 in hex. Without alpha digits
    // the colour is opaque.
    const Case cases[] = {
        {"#FF0000", 255, 0, 0, 255},  {"#ff000080", 255, 0, 0, 128},
        {"#0a0B0c", 10, 11, 12, 255}, {"#FFFFFF00", 255, 255, 255, 0},
        {"#FFF", 255, 255, 255, 255}, {"#1234", 0x11, 0x22, 0x33, 0x44},
        {"#00000000", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Color color;
        ASSERT_TRUE(HtmlColor::TryParseHtmlString(c.Text, color)) << c.Text;
        EXPECT_FLOAT_EQ(color.r, c.R / 255.f) << c.Text;
        EXPECT_FLOAT_EQ(color.g, c.G / 255.f) << c.Text;
        EXPECT_FLOAT_EQ(color.b, c.B / 255.f) << c.Text;
        EXPECT_FLOAT_EQ(color.a, c.A / 255.f) << c.Text;
    }
}

TEST(HtmlColor, RefusedTextsGiveFalseAndOpaqueWhite) {
    const char* cases[] = {"",         "#",   "FF0000",      "#FF000", "#GG0000", " #FF0000",
                           "#FF0000 ", "red", "#FF0000FF00", "#12345", "#-10000", "##FF0000"};
    for (const char* text : cases) {
        // Starts black, so a white result proves that the refusal wrote to it.
        Color color = Colors::Black;
        EXPECT_FALSE(HtmlColor::TryParseHtmlString(text, color)) << text;
        EXPECT_EQ(color, Colors::White) << text;
    }
}

TEST(HtmlColor, FormatsUpperCaseBytesWithoutHash) {
    EXPECT_EQ(HtmlColor::ToHtmlStringRGB(Color(1.f, 0.5f, 0.f, 1.f)), "FF8000");
    EXPECT_EQ(HtmlColor::ToHtmlStringRGBA(Color(0.f, 0.f, 0.f, 0.f)), "00000000");
    // Out-of-range channels are clamped: 2 gives FF and -1 gives 00. 0.2 * 255 is 51, or 33, and
    // 127.5 rounds up to 128, or 80.
    EXPECT_EQ(HtmlColor::ToHtmlStringRGBA(Color(2.f, -1.f, 0.2f, 0.5f)), "FF003380");
}

TEST(HtmlColor, EveryByteSurvivesFormatAndParse) {
    for (int byte = 0; byte < 256; ++byte) {
        const Color color(byte / 255.f, (255 - byte) / 255.f, byte / 255.f, byte / 255.f);
        const std::string text = HtmlColor::ToHtmlStringRGBA(color);
        Color back;
        ASSERT_TRUE(HtmlColor::TryParseHtmlString("#" + text, back));
        EXPECT_EQ(HtmlColor::ToHtmlStringRGBA(back), text);
        EXPECT_FLOAT_EQ(back.r, color.r);
    }
}

}  // namespace
