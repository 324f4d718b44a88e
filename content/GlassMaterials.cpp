// Default looks of the glass materials: clear, slightly blue glass with full reflection, and a
// pale dotted outline. The hot and cold colours are the shipped catalogue's: a part coloured
// between them (cooling after the furnace) glows by its heat.
#include "content/GlassMaterials.h"

#include "platform/HtmlColor.h"
#include "platform/Material.h"

namespace {

Color Parsed(const char* html) {
    Color color = Colors::White;
    HtmlColor::TryParseHtmlString(html, color);
    return color;
}

// As "HTMLModelHotColor" and "HTMLModelColdColor" of the shipped content document.
const Color kHotColor = Parsed("#FF7A1A");
const Color kColdColor = Parsed("#E3F2F7");

}  // namespace

void GlassMaterials::RegisterAll() {
    auto glass = Material::Create("Glass", "Glass");
    glass->SetColor("_MainColor", Color(0.85f, 0.93f, 1.f, 0.45f));
    glass->SetFloat("_Reflection", 1.f);
    glass->SetColor("_BlinkColor", Colors::White);
    glass->SetFloat("_IsBlinked", 0.f);
    glass->SetColor("_PatternColor", Colors::White);
    glass->SetColor("_Color", Colors::White);
    glass->SetColor("_HotColor", kHotColor);
    glass->SetColor("_ColdColor", kColdColor);
    Material::Register("Glass", glass);

    auto outline = Material::Create("Outline", "Outline");
    outline->SetColor("_Color", Color(1.f, 1.f, 1.f, 0.85f));
    Material::Register("Outline", outline);
}
