// A text label: a string drawn in the rect with a font size in canvas pixels, alignment,
// explicit line breaks ("\n"), wrapping and optional best fit. The desktop renderer draws it
// with SDL_ttf; headless keeps the state for tests and the bot to read.
#pragma once

#include <string>

#include "platform/UIGraphic.h"
#include "platform/UIRectTransform.h"

class Text final : public Graphic {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    Text() { RaycastTarget = false; }  // labels let touches through to what they label

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // Empty: the default font (DejaVu Sans, found through fontconfig).
    std::string Font;
    // Height of a line in canvas pixels.
    int FontSize = 40;
    FontStyle Style = FontStyle::Normal;
    float LineSpacing = 1.f;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    HorizontalWrap HorizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap VerticalOverflow = VerticalWrap::Truncate;
    // Shrinks (or grows) the font between MinSize and MaxSize so the text fits the rect.
    bool BestFit = false;
    int MinSize = 10;
    int MaxSize = 40;

    // Lines given by explicit breaks (wrapping may add more when drawn).
    int ExplicitLineCount() const;

private:
    std::string _text;
};
