// Default looks of the glass materials: clear, slightly blue glass with full reflection, and a
// pale dotted outline.
#include "content/GlassMaterials.h"

#include "platform/Material.h"

void GlassMaterials::RegisterAll() {
    auto glass = Material::Create("Glass", "Glass");
    glass->SetColor("_MainColor", Color(0.85f, 0.93f, 1.f, 0.45f));
    glass->SetFloat("_Reflection", 1.f);
    glass->SetColor("_BlinkColor", Colors::White);
    glass->SetFloat("_IsBlinked", 0.f);
    glass->SetColor("_PatternColor", Colors::White);
    glass->SetColor("_Color", Colors::White);
    Material::Register("Glass", glass);

    auto outline = Material::Create("Outline", "Outline");
    outline->SetColor("_Color", Color(1.f, 1.f, 1.f, 0.85f));
    Material::Register("Outline", outline);
}
