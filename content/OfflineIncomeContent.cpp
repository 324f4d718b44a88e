// The income-while-away dialog's layout.
#include "content/OfflineIncomeContent.h"

#include "content/UIBuild.h"
#include "core/NumbersConverter.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "ui/OfflineIncomeView.h"
#include "ui/UserInterface.h"

namespace OfflineIncomeContent {

using namespace UIBuild;

namespace {

// Canvas units from the screen's centre. The banner covers the bottom 160 units (y < -800),
// so the lowest button's bottom edge stays well above it.
constexpr float CardY = 60.f;
// The card spans 450 below to 570 above the screen's centre, since 60 - 510 = -450 and 60 + 510 =
// 570. Everything placed below is measured from the card's own centre.
constexpr Vector2 CardSize{900.f, 1020.f};
constexpr float ButtonY = -250.f;  // from the card's centre
// The decline button is 110 high, so it spans -475 to -365 from the card's centre. That leaves 35
// units above the card's edge at -510 and 25 below the advertisement button, which ends at -340.
constexpr float DeclineY = -420.f;

const Color Gold{0.98f, 0.76f, 0.18f, 1.f};
const Color Orange{0.95f, 0.58f, 0.20f, 1.f};

}  // namespace

OfflineIncomeView& Build(UserInterface& ui) {
    World& world = World::Current();
    // Stays open until EndConstruction at the bottom, with the view's fields filled in between. A
    // return added on the way must close it too.
    world.BeginConstruction();
    Transform& root = ui.transform();

    // The backdrop takes every touch, so nothing behind the dialog reacts while it is open.
    GameObject& dialog = StretchedElement(OfflineIncomeView::DialogName, root);
    Panel(dialog, Color(0.f, 0.f, 0.f, 0.35f), true);
    // Taking the blocker's own index puts the dialog just before it, so the blocker must already
    // be built. Without a blocker the dialog keeps the place it was created in.
    if (ui.ADBlockScreen) {
        dialog.transform().SetSiblingIndex(ui.ADBlockScreen->transform().GetSiblingIndex());
    }
    OfflineIncomeView& view = dialog.AddComponent<OfflineIncomeView>();

    GameObject& card =
        Element("OfflineIncomeCard", dialog.transform(), Centre, {0.f, CardY}, CardSize);
    Panel(card, Palette::Card, true);
    Transform& c = card.transform();

    Label(Element("OfflineTitle", c, Centre, {0.f, 400.f}, {840.f, 110.f}), "Welcome back!", 80,
          Palette::CardInk, TextFit::OverflowSides);
    Label(Element("OfflineAwayText", c, Centre, {0.f, 290.f}, {840.f, 70.f}),
          "Your workshop kept working for", 44, Palette::Muted, TextFit::Wrap,
          Text::FontStyle::Normal);
    view.TimeText = &Label(Element("OfflineTimeText", c, Centre, {0.f, 205.f}, {840.f, 90.f}), "",
                           68, Palette::CardInk, TextFit::OverflowSides);

    // The coin covers x -230 to -110 and the number -90 to 230, so the pair is centred on the
    // strip with 20 units between them.
    GameObject& amount = Element("OfflineAmount", c, Centre, {0.f, 40.f}, {760.f, 170.f});
    Panel(amount, Color(0.11f, 0.14f, 0.22f, 0.9f), false);
    GameObject& coin =
        Element("OfflineCoin", amount.transform(), Centre, {-170.f, 0.f}, {120.f, 120.f});
    Panel(coin, Gold, false);
    Label(Element("OfflineCoinSign", coin.transform(), Centre, {0.f, 0.f}, {120.f, 120.f}), "$", 80,
          Palette::CardInk, TextFit::OverflowAll);
    GameObject& coins =
        Element("OfflineCoins", amount.transform(), Centre, {70.f, 0.f}, {320.f, 140.f});
    Label(coins, "0", 100, Colors::White, TextFit::OverflowSides);
    view.AdditionalCoins = &coins.AddComponent<NumbersConverter>();

    view.Collect = &PushButton(
        Element(OfflineIncomeView::CollectName, c, Centre, {0.f, ButtonY}, {620.f, 170.f}),
        Palette::Green, "Collect", 72, TextFit::OverflowAll);
    // This button shares its centre with the plain Collect button and is larger, so showing both
    // would stack one over the other. The view has to switch between them.
    view.CollectWithAD = &PushButton(
        Element(OfflineIncomeView::CollectWithADName, c, Centre, {0.f, ButtonY}, {700.f, 180.f}),
        Orange, "\u25B6  Collect \u00D72", 72, TextFit::OverflowAll);
    view.CollectWithoutAD =
        &PushButton(Element(OfflineIncomeView::CollectWithoutADName, c, Centre, {0.f, DeclineY},
                            {460.f, 110.f}),
                    Color(0.f, 0.f, 0.f, 0.30f), "No thanks", 50, TextFit::OverflowAll);
    // The dialog starts in its plain form, with Collect alone visible and the advertisement choice
    // and its refusal hidden as a pair.
    view.CollectWithAD->gameObject().SetActive(false);
    view.CollectWithoutAD->gameObject().SetActive(false);

    dialog.SetActive(false);
    ui.OfflineIncomeView = &view;
    world.EndConstruction();
    return view;
}

}  // namespace OfflineIncomeContent
