// The small builders the content files lay their screens out with: an interface object under
// a parent, its rectangle, a coloured panel, a label and a push button.
//
// Each builder sets only what it names; everything else keeps the toolkit's defaults, so a
// screen built with them is the same as one built by hand with the same values.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"

class Button;
class GameObject;
class Image;
class Transform;

namespace UIBuild {

// The middle of the parent, as an anchor, or of the element itself, as a pivot.
inline constexpr Vector2 Centre{0.5f, 0.5f};

// The colours the screens share.
namespace Palette {
inline const Color Night{0.11f, 0.14f, 0.22f, 1.f};    // dark bars and text on light faces
inline const Color Card{0.98f, 0.96f, 0.91f, 1.f};     // cream cards and panels
inline const Color CardInk{0.16f, 0.18f, 0.26f, 1.f};  // text on a card
inline const Color Muted{0.45f, 0.47f, 0.55f, 1.f};    // secondary text
inline const Color Green{0.25f, 0.66f, 0.34f, 1.f};    // buttons that go on
}  // namespace Palette

// [Rectangles] ---------------------------------------------------------------------------------

RectTransform& RectOf(GameObject& object);

// Anchors `object` to its parent's corners with no margin, so that it fills the parent.
void Stretch(GameObject& object);

// Anchors `object` at the point `anchor` of its parent and gives it `size`, with its `pivot`
// at `position` from that point.
void Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size,
           Vector2 pivot = Centre);

// A new interface object under `parent` that fills it.
GameObject& StretchedElement(const std::string& name, Transform& parent);

// A new interface object under `parent`, placed as Place places it.
GameObject& Element(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                    Vector2 size, Vector2 pivot = Centre);

// [Graphics] -----------------------------------------------------------------------------------

// A flat image of `color` on `object`. With `raycastTarget` it takes the touches that land on
// it, so nothing behind it gets them.
Image& Panel(GameObject& object, Color color, bool raycastTarget);

// What a label does with text that does not fit its box.
enum class TextFit {
    Wrap,           // breaks lines at the sides, cuts at the bottom (the toolkit's defaults)
    OverflowSides,  // runs past the sides, cuts at the bottom
    OverflowAll,    // runs past the sides and the bottom
};

// A label on `object`.
Text& Label(GameObject& object, const std::string& text, int fontSize, Color color, TextFit fit,
            Text::FontStyle style = Text::FontStyle::Bold,
            TextAnchor alignment = TextAnchor::MiddleCenter);

// A new object `name` that fills `parent`, with a bold centred label.
Text& Caption(Transform& parent, const std::string& name, const std::string& text, int fontSize,
              Color color, TextFit fit);

// [Buttons] ------------------------------------------------------------------------------------

// A button on `object` whose target graphic is a new image of `face` that takes touches: a
// rounded, shaded face, locked-looking while it cannot be used (InterfaceArt).
Button& PushButton(GameObject& object, Color face);

// The same, with a white caption named "Label" filling the button.
Button& PushButton(GameObject& object, Color face, const std::string& caption, int fontSize,
                   TextFit fit);

}  // namespace UIBuild
