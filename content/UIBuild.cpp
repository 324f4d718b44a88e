// The content files' builders for interface objects.
#include "content/UIBuild.h"

#include "content/InterfaceArt.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace UIBuild {

// Creates and lays out interface objects for the content files, from bare rectangles up to
// finished push buttons. The element builders create an object and pass it to Stretch or Place;
// Panel and Label add a graphic to an object that already exists, and PushButton combines these.
// RectOf dereferences the component without a check, so an object given to it must have a
// RectTransform.
RectTransform& RectOf(GameObject& object) {
    return *object.GetComponent<RectTransform>();
}

void Stretch(GameObject& object) {
    RectTransform& rect = RectOf(object);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // The size delta is added to the span between the anchors, so zero means exactly the parent's
    // size, also after the parent is resized.
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
}

void Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    RectTransform& rect = RectOf(object);
    // With both anchors on one point their span is zero, so the size delta below is the element's
    // actual size.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
}

GameObject& StretchedElement(const std::string& name, Transform& parent) {
    GameObject& object = CreateUIObject(name, &parent);
    Stretch(object);
    return object;
}

GameObject& Element(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                    Vector2 size, Vector2 pivot) {
    GameObject& object = CreateUIObject(name, &parent);
    Place(object, anchor, position, size, pivot);
    return object;
}

Image& Panel(GameObject& object, Color color, bool raycastTarget) {
    Image& image = object.AddComponent<Image>();
    image.SetColor(color);
    image.RaycastTarget = raycastTarget;
    return image;
}

Text& Label(GameObject& object, const std::string& text, int fontSize, Color color, TextFit fit,
            Text::FontStyle style, TextAnchor alignment) {
    Text& label = object.AddComponent<Text>();
    label.SetText(text);
    label.FontSize = fontSize;
    label.Style = style;
    label.Alignment = alignment;
    // The two axes are set separately: OverflowSides overflows horizontally but still truncates
    // vertically.
    label.HorizontalOverflow =
        fit == TextFit::Wrap ? Text::HorizontalWrap::Wrap : Text::HorizontalWrap::Overflow;
    label.VerticalOverflow =
        fit == TextFit::OverflowAll ? Text::VerticalWrap::Overflow : Text::VerticalWrap::Truncate;
    label.SetColor(color);
    return label;
}

Text& Caption(Transform& parent, const std::string& name, const std::string& text, int fontSize,
              Color color, TextFit fit) {
    return Label(StretchedElement(name, parent), text, fontSize, color, fit);
}

Button& PushButton(GameObject& object, Color face) {
    // The sprites are registered before Rounded refers to one of them.
    InterfaceArt::RegisterAll();
    Image& image = Panel(object, face, true);
    InterfaceArt::Rounded(image, InterfaceArt::ButtonSprite);
    Button& button = object.AddComponent<Button>();
    button.TargetGraphic = &image;
    object.AddComponent<InterfaceArt::LockedButtonLook>();
    return button;
}

Button& PushButton(GameObject& object, Color face, const std::string& caption, int fontSize,
                   TextFit fit) {
    Button& button = PushButton(object, face);
    // The caption is a child object, so the button's own image stays its target graphic.
    Caption(object.transform(), "Label", caption, fontSize, Colors::White, fit);
    return button;
}

}  // namespace UIBuild
