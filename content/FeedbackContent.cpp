// The feedback's layout.
#include "content/FeedbackContent.h"

#include <string>

#include "content/InterfaceArt.h"
#include "content/ScreensContent.h"
#include "content/UIBuild.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "ui/BlowRatingView.h"
#include "ui/HeatGaugeView.h"
#include "ui/MoneyCounterView.h"
#include "ui/RollingProgressView.h"

namespace FeedbackContent {

using namespace UIBuild;

namespace {

// Builds the feedback widgets as interface objects and wires them to the views that drive them; no
// widget is moved or updated here after it is built. BuildHud puts three views on the heads-up
// display object and hands them the labels, images and panels they work on. BuildMoneyFlight does
// the same for the money counter and adds a pool of coins on a separate layer. Panels and coins
// are left inactive, so when they appear is up to other code.
const Color Ink{0.11f, 0.14f, 0.22f, 0.86f};
const Color Track{1.f, 1.f, 1.f, 0.18f};
constexpr int FlyingCoins = 8;

void BuildBlowRating(Transform& hud) {
    // Over the glass, below the target card's row.
    GameObject& panel = Element("BlowRating", hud, {0.5f, 1.f}, {0.f, -640.f}, {620.f, 150.f});
    // The view sits on the display object and not on the panel it is given, because the panel is
    // switched off below and would take a view of its own down with it. The gauge and the ring are
    // built the same way.
    BlowRatingView& view = hud.gameObject().AddComponent<BlowRatingView>();
    view.Label = &Label(panel, "", 96, Colors::White, TextFit::Wrap);
    view.Panel = &panel;
    panel.SetActive(false);
}

void BuildHeatGauge(Transform& hud) {
    // Along the right edge, above the banner's band.
    GameObject& panel =
        Element("HeatGauge", hud, {1.f, 0.f}, {-40.f, ScreensContent::BannerBand + 60.f},
                {150.f, 760.f}, {1.f, 0.f});
    InterfaceArt::Rounded(Panel(panel, Ink, false));
    // Pivoted at its bottom edge, the track spans 110 to 710 of the panel's 760 units, which
    // leaves room under it for the caption.
    GameObject& track =
        Element("Track", panel.transform(), {0.5f, 0.f}, {0.f, 110.f}, {56.f, 600.f}, {0.5f, 0.f});
    InterfaceArt::Rounded(Panel(track, Track, false));
    GameObject& fill = StretchedElement("Fill", track.transform());
    Image& fillImage = Panel(fill, Colors::White, false);
    // A filled image is cropped to its fill amount, so the level can rise without resizing
    // anything.
    fillImage.ImageType = Image::Type::Filled;
    fillImage.Method = Image::FillMethod::Vertical;
    fillImage.SetFillAmount(0.f);
    GameObject& caption =
        Element("Caption", panel.transform(), {0.5f, 0.f}, {0.f, 55.f}, {140.f, 90.f});
    HeatGaugeView& view = hud.gameObject().AddComponent<HeatGaugeView>();
    view.Label = &Label(caption, "Hold to heat", 30, Colors::White, TextFit::Wrap);
    view.Panel = &panel;
    view.Fill = &fillImage;
    panel.SetActive(false);
}

void BuildRollingRing(Transform& hud) {
    // In the lower middle, where the finger rolls the glass, clear of the banner's band.
    GameObject& panel = Element("RollingProgress", hud, {0.5f, 0.f},
                                {0.f, ScreensContent::BannerBand + 190.f}, {240.f, 240.f});
    GameObject& back = StretchedElement("Track", panel.transform());
    Image& track = back.AddComponent<Image>();
    track.SpriteName = InterfaceArt::RingSprite;
    track.SetColor(Color(0.f, 0.f, 0.f, 0.35f));
    // Left out of raycasts so that the swipe reaches what lies under the ring.
    track.RaycastTarget = false;
    GameObject& ring = StretchedElement("Ring", panel.transform());
    Image& ringImage = ring.AddComponent<Image>();
    ringImage.SpriteName = InterfaceArt::RingSprite;
    ringImage.ImageType = Image::Type::Filled;
    ringImage.Method = Image::FillMethod::Radial360;
    ringImage.FillOrigin = 2;  // from the top
    ringImage.SetColor(Color(1.f, 0.8f, 0.25f, 1.f));
    ringImage.RaycastTarget = false;
    ringImage.SetFillAmount(0.f);
    GameObject& caption = StretchedElement("Percent", panel.transform());
    RollingProgressView& view = hud.gameObject().AddComponent<RollingProgressView>();
    view.Label = &Label(caption, "0%", 48, Colors::White, TextFit::Wrap);
    GameObject& hint = Element("Hint", panel.transform(), {0.5f, 1.f}, {0.f, 50.f}, {600.f, 60.f});
    Label(hint, "Swipe across the glass to roll it", 36, Colors::White, TextFit::Wrap,
          Text::FontStyle::Normal);
    view.Panel = &panel;
    view.Ring = &ringImage;
    panel.SetActive(false);
}

}  // namespace

void BuildHud(Transform& hud) {
    BuildBlowRating(hud);
    BuildHeatGauge(hud);
    BuildRollingRing(hud);
}

void BuildMoneyFlight(GameObject& counter, Transform& layer, ParticleSystem* burst) {
    MoneyCounterView& view = counter.AddComponent<MoneyCounterView>();
    view.Burst = burst;
    // A label or icon that isn't found leaves its field on the view unset, and the build goes on.
    if (GameObject* label = ScreensContent::Find(counter, "Coins"))
        view.Amount = label->GetComponent<Text>();
    if (GameObject* icon = ScreensContent::Find(counter, "CoinIcon"))
        view.Target = icon->GetComponent<RectTransform>();
    view.FlightLayer = layer.gameObject().GetComponent<RectTransform>();
    // The coins hang on the layer, not on the counter, so their flight is laid out in full-screen
    // space. They are made up front and stay inactive until switched on.
    for (int i = 0; i < FlyingCoins; ++i) {
        GameObject& coin =
            Element("FlyingCoin_" + std::to_string(i), layer, Centre, {0.f, 0.f}, {70.f, 70.f});
        Image& image = coin.AddComponent<Image>();
        InterfaceArt::Icon(image, InterfaceArt::CoinSprite);
        image.RaycastTarget = false;
        coin.SetActive(false);
        view.Coins.push_back(coin.GetComponent<RectTransform>());
    }
}

}  // namespace FeedbackContent
