// The settings and quit dialogs' layout.
#include "content/SettingsContent.h"

#include "content/InterfaceArt.h"
#include "content/UIBuild.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "ui/QuitDialogView.h"
#include "ui/SettingsView.h"
#include "ui/UserInterface.h"

namespace SettingsContent {

using namespace UIBuild;

namespace {

// Black at alpha 0.6 leaves 40 percent of the brightness of whatever lies behind an open dialog.
const Color Backdrop{0.f, 0.f, 0.f, 0.6f};
const Color Menu{0.11f, 0.14f, 0.22f, 0.86f};
const Color Red{0.84f, 0.34f, 0.31f, 1.f};

// A dimmed backdrop over everything that takes every touch, and a card in its middle.
GameObject& Dialog(const char* name, Transform& root, Vector2 cardSize, GameObject*& card) {
    GameObject& dialog = StretchedElement(name, root);
    Panel(dialog, Backdrop, true);
    card = &Element("Card", dialog.transform(), Centre, {0.f, 60.f}, cardSize);
    // The card is a touch target as well, so a touch between its buttons stops at the card.
    InterfaceArt::Rounded(Panel(*card, Palette::Card, true));
    // Dialogs start hidden. The callers go on filling the card through the returned pointer while
    // it is inactive.
    dialog.SetActive(false);
    return dialog;
}

void BuildSettings(UserInterface& ui, Transform& root) {
    // The view sits on the root's object, not on the dialog, so hiding the dialog does not
    // deactivate the view with it.
    SettingsView& view = root.gameObject().AddComponent<SettingsView>();
    // Without a start screen no gear button is made and OpenButton keeps its default. Anchor and
    // pivot are both the top left corner, so the button's edges lie 30 in from the left and 40
    // down.
    if (ui.StartScreen) {
        view.OpenButton =
            &PushButton(Element(SettingsView::OpenButtonName, ui.StartScreen->transform(),
                                {0.f, 1.f}, {30.f, -40.f}, {120.f, 120.f}, {0.f, 1.f}),
                        Menu, "\u2699", 76, TextFit::Wrap);
    }
    GameObject* card = nullptr;
    view.Dialog = &Dialog("SettingsDialog", root, {860.f, 920.f}, card);
    Transform& box = card->transform();
    Label(Element("Title", box, {0.5f, 1.f}, {0.f, -90.f}, {760.f, 100.f}), "Settings", 76,
          Palette::CardInk, TextFit::Wrap);
    // The index ties these captions to SettingsView::ToggleNames and view.Switches; reorder all
    // three together.
    const char* names[3] = {"Music", "Sounds", "Vibration"};
    for (int i = 0; i < 3; ++i) {
        // Rows land at y = 170, 0 and -170; toggles 120 high leave 50 free between them.
        const float y = 170.f - 170.f * static_cast<float>(i);
        Label(Element("Name", box, Centre, {-170.f, y}, {420.f, 90.f}), names[i], 58,
              Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
        GameObject& toggle =
            Element(SettingsView::ToggleNames[i], box, Centre, {220.f, y}, {300.f, 120.f});
        SettingsView::Switch& s = view.Switches[i];
        s.Toggle = &PushButton(toggle, view.OnColor);
        GameObject& tick =
            Element("Tick", toggle.transform(), {0.f, 0.5f}, {60.f, 0.f}, {64.f, 64.f});
        Image& tickImage = tick.AddComponent<Image>();
        InterfaceArt::Icon(tickImage, InterfaceArt::TickSprite);
        // The icon lies over the toggle and must not take the touches meant for it.
        tickImage.RaycastTarget = false;
        s.Tick = &tickImage;
        // Every switch is built in its on look, with OnColor and "On"; no stored setting is read
        // here.
        s.State = &Label(Element("State", toggle.transform(), Centre, {30.f, 0.f}, {180.f, 90.f}),
                         "On", 52, Colors::White, TextFit::Wrap);
    }
    view.CloseButton = &PushButton(
        Element(SettingsView::CloseButtonName, box, {0.5f, 0.f}, {0.f, 120.f}, {440.f, 140.f}),
        Palette::Green, "Done", 60, TextFit::Wrap);
    ui.Settings = &view;
}

void BuildQuit(UserInterface& ui, Transform& root) {
    QuitDialogView& view = root.gameObject().AddComponent<QuitDialogView>();
    GameObject* card = nullptr;
    view.Dialog = &Dialog("QuitDialog", root, {860.f, 560.f}, card);
    Transform& box = card->transform();
    Label(Element("Question", box, Centre, {0.f, 110.f}, {760.f, 180.f}), "Leave the workshop?", 64,
          Palette::CardInk, TextFit::Wrap);
    // Centres 380 apart and widths of 340 leave a gap of 40 between the two buttons.
    view.StayButton = &PushButton(
        Element(QuitDialogView::StayButtonName, box, Centre, {-190.f, -130.f}, {340.f, 150.f}),
        Palette::Green, "Stay", 60, TextFit::Wrap);
    view.QuitButton = &PushButton(
        Element(QuitDialogView::QuitButtonName, box, Centre, {190.f, -130.f}, {340.f, 150.f}), Red,
        "Quit", 60, TextFit::Wrap);
    ui.QuitDialog = &view;
}

}  // namespace

// Both views become components of the same root object, and the controller gets a pointer to each.
void Build(UserInterface& ui, Transform& root) {
    BuildSettings(ui, root);
    BuildQuit(ui, root);
}

}  // namespace SettingsContent
