// The upgrade panel's layout in the start screen's frame, and the buy buttons' shake.
#include "content/MainMenuPanelContent.h"

#include <memory>
#include <string>

#include "content/InterfaceArt.h"
#include "content/ScreensContent.h"
#include "content/UIBuild.h"
#include "core/LogSystem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "ui/AuctionView.h"
#include "ui/OrderView.h"
#include "ui/SpecialOfferView.h"
#include "ui/StartView.h"
#include "ui/UserInterface.h"

namespace MainMenuPanelContent {

using namespace UIBuild;

namespace {

const Color Paper{1.f, 1.f, 1.f, 1.f};
const Color Pale{0.78f, 0.84f, 0.96f, 1.f};
const Color StubColor{1.f, 0.78f, 0.20f, 1.f};
const Color BadgeColor{0.92f, 0.22f, 0.22f, 1.f};
const Color Gold{1.f, 0.80f, 0.18f, 1.f};
const Color AdvertColor{0.96f, 0.55f, 0.12f, 1.f};

// Names and effect text of one tab. Content has to equal the object name that the start screen's
// frame gave this tab's box, because Build looks the box up by that string; on a mismatch Build
// makes a new box instead of failing.
struct TabLook {
    const char* Content;
    const char* Stub;
    const char* Effect;
};
// Tab index = upgrade index (sales revenue, offline income, blowing speed).
constexpr TabLook Tabs[3] = {
    {"FirstTabContent", "FirstTabButtonStub", "More money for every order"},
    {"SecondTabContent", "SecondTabButtonStub", "More money while you are away"},
    {"ThirdTabContent", "ThirdTabButtonStub", "The glass inflates faster"},
};

// A red dot at the top-right corner of `owner`, hidden.
GameObject& Badge(Transform& owner, const char* name) {
    // Anchored to the owner's top-right corner, so the offset of 22 units in from both edges holds
    // for a button of any size.
    GameObject& badge = Element(name, owner, {1.f, 1.f}, {-22.f, -22.f}, {56.f, 56.f});
    Label(badge, "\u25CF", 60, BadgeColor, TextFit::OverflowSides);
    badge.SetActive(false);
    return badge;
}

// The refusal shake of an upgrade button's content; holds its last frame (upright).
std::shared_ptr<AnimatorController> ShakeController() {
    // Built on the first call and then shared by the buy and watch buttons of all three tabs, so
    // an edit to the clip changes the refusal everywhere.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto clip = AnimationClip::Create("Shake", 0.4f);
        AnimationTrack& turn = clip->AddTrack("", AnimationTrack::Property::LocalEulerAngles);
        // Degrees about z, one key every 0.08 s: k = 1 puts 9 at 0.08 s and k = 5 puts 0 at 0.40
        // s, the clip's full length. Another angle needs a longer clip or a shorter step, and a
        // higher loop count. The last angle has to stay 0, or the content would be left tilted.
        const float angles[] = {0.f, 9.f, -9.f, 6.f, -6.f, 0.f};
        for (int k = 0; k < 6; ++k)
            turn.AddKey(0.08f * static_cast<float>(k), Vector4(0.f, 0.f, angles[k], 0.f));
        auto c = std::make_shared<AnimatorController>("UpgradeButtonShake");
        c->AddState("Idle", nullptr);
        c->AddState("Shake", clip);
        return c;
    }();
    return controller;
}

// One tab's content, in the frame's 1040 x 400 content box.
void FillTabContent(StartView& view, GameObject& content, int index) {
    // Each list of the view gets one entry per call and is later read by upgrade index, so the
    // calls must come in the order 0, 1, 2 on a view whose lists are still empty.
    Transform& box = content.transform();
    // The text rows are placed from the box's top edge and both buttons from its bottom edge, so a
    // change of the box's height alters only the gap between them.
    GameObject& name = Element("Name", box, {0.5f, 1.f}, {0.f, -45.f}, {900.f, 70.f});
    view.TabsNameText.push_back(&Label(name, "", 54, Paper, TextFit::OverflowSides));
    GameObject& level = Element("Level", box, {0.5f, 1.f}, {0.f, -105.f}, {900.f, 56.f});
    view.TabsLevelText.push_back(&Label(level, "Lvl 1", 42, Gold, TextFit::OverflowSides));
    GameObject& effect = Element("Effect", box, {0.5f, 1.f}, {0.f, -155.f}, {900.f, 48.f});
    Label(effect, Tabs[index].Effect, 34, Pale, TextFit::OverflowSides, Text::FontStyle::Normal);

    // Buy: child 0 a shine, child 1 the content that shakes when the money is short.
    GameObject& buy =
        Element(StartView::LevelUpButtonName(index), box, {0.5f, 0.f}, {0.f, 95.f}, {520.f, 140.f});
    // The face takes the view's own CanBuyButton tint instead of a colour from this file, so a
    // change of that tint carries over to the button as built.
    Button& buyButton = PushButton(buy, view.CanBuyButton.Tint);
    // Created before the content to become child 0. Swapping the two, or adding a child ahead of
    // them, would move the animator away from child 1.
    GameObject& shine = CreateUIObject("Shine", &buy.transform());
    RectTransform& shineRect = RectOf(shine);
    // The anchors span the button's width and the negative size is a margin: on the 520 wide
    // button the shine is 520 - 24 = 496 wide and 10 high.
    shineRect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    shineRect.SetSizeDelta({-24.f, 10.f});
    shineRect.SetAnchoredPosition({0.f, -12.f});
    Panel(shine, Color(1.f, 1.f, 1.f, 0.25f), false);
    GameObject& shaker = StretchedElement("Content", buy.transform());
    // The animator sits on the content and not on the button, so a shake turns the coin and the
    // price while the face and its touch area stay still.
    shaker.AddComponent<Animator>().SetController(ShakeController());
    GameObject& coin = Element("Coin", shaker.transform(), Centre, {-120.f, 0.f}, {80.f, 80.f});
    InterfaceArt::Icon(coin.AddComponent<Image>(), InterfaceArt::CoinSprite);
    GameObject& price = Element("Price", shaker.transform(), Centre, {40.f, 0.f}, {300.f, 100.f});
    view.TabsPriceText.push_back(&Label(price, "0", 62, Paper, TextFit::OverflowSides));
    view.TabsLevelUpButton.push_back(&buyButton);

    // Shares the buy button's anchor, position and size, so the two would cover each other if both
    // were shown; this one starts hidden.
    GameObject& watch = Element(StartView::LevelUpButtonADName(index), box, {0.5f, 0.f},
                                {0.f, 95.f}, {520.f, 140.f});
    Button& watchButton = PushButton(watch, AdvertColor);
    // Child 0 the shaking content, as on the buy button: the caption and the price.
    GameObject& watchShaker = StretchedElement("Content", watch.transform());
    watchShaker.AddComponent<Animator>().SetController(ShakeController());
    Label(Element("Label", watchShaker.transform(), Centre, {0.f, 30.f}, {500.f, 56.f}),
          "\u25B6 Watch to upgrade", 38, Paper, TextFit::Wrap);
    InterfaceArt::Icon(
        Element("Coin", watchShaker.transform(), Centre, {-70.f, -32.f}, {50.f, 50.f})
            .AddComponent<Image>(),
        InterfaceArt::CoinSprite);
    // Left-aligned so that a longer price grows away from the coin beside it.
    view.TabsPriceTextAD.push_back(
        &Label(Element("Price", watchShaker.transform(), Centre, {40.f, -32.f}, {160.f, 56.f}), "0",
               40, Paper, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft));
    watch.SetActive(false);
    view.TabsLevelUpButtonAD.push_back(&watchButton);
}

// The stub (a bar along the bottom of the selected tab's button) and the badge of tab `index`.
void DecorateTabButton(StartView& view, Button& button, int index) {
    GameObject& stub = CreateUIObject(Tabs[index].Stub, &button.transform());
    RectTransform& stubRect = RectOf(stub);
    // Stretched along the bottom edge, 10 units short of the button at either side, so the bar
    // follows the tab button's width.
    stubRect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    stubRect.SetSizeDelta({-20.f, 12.f});
    stubRect.SetAnchoredPosition({0.f, 10.f});
    Image& image = Panel(stub, StubColor, false);
    stub.SetActive(false);
    // Pointers to the view's three separate stub fields let the index pick which one is set; the
    // order must match Tabs.
    Image** stubs[3] = {&view.FirstTabButtonStub, &view.SecondTabButtonStub,
                        &view.ThirdTabButtonStub};
    *stubs[index] = &image;
    view.TabsNotification.push_back(&Badge(button.transform(), "Notification"));
}

// With a rate of 0 the particles come only from the burst at time 0. The system does not loop, and
// a spark lives 0.7 s at the longest, so at top speed it covers at most 620 x 0.7 = 434 units.
void UpgradeEffect(GameObject& object) {
    ParticleSystem& sparks = object.AddComponent<ParticleSystem>();
    sparks.Main.Duration = 0.6f;
    sparks.Main.Looping = false;
    sparks.Main.StartLifetime = {0.4f, 0.7f};
    sparks.Main.StartSpeed = {300.f, 620.f};
    sparks.Main.StartSize = {14.f, 24.f};
    sparks.Main.StartColor = Gold;
    sparks.Emission.RateOverTime = 0.f;
    sparks.Emission.Bursts = {ParticleSystem::Burst{0.f, 24, 1, 0.01f}};
    sparks.Shape.Shape = ParticleSystem::ShapeModule::Type::Sphere;
    sparks.Shape.Radius = 20.f;
    sparks.RandomSeed = 7u;
}

}  // namespace

// Works in three steps: copy the frame's parts into the view, fill the tabs and add the badges,
// then lay the cover and the effect on the screen. Parts of the frame may be null.
StartView* Build(UserInterface& ui) {
    GameObject* screen = ui.StartScreen;
    // Leaves before BeginConstruction, so that call stays paired with EndConstruction, and
    // ui.StartView is left as it was.
    if (!screen) {
        LogSystem::Log(
            "The interface has no start screen; the main menu's upgrade panel is not built",
            LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return nullptr;
    }
    World& world = screen->GetWorld();
    world.BeginConstruction();
    // A StartView already on the screen is reused, so the object does not end up with two.
    StartView* found = screen->GetComponent<StartView>();
    StartView& view = found ? *found : screen->AddComponent<StartView>();

    const UserInterface::MainMenuParts& menu = ui.MainMenu;
    view.ShopButton = menu.ShopButton;
    view.CollectionButton = menu.CollectionButton;
    view.StartButton = menu.StartButton;
    view.BottomPanel = menu.BottomPanel;
    view.FirstTabButton = menu.FirstTabButton;
    view.SecondTabButton = menu.SecondTabButton;
    view.ThirdTabButton = menu.ThirdTabButton;
    view.OrderModelPivot = menu.OrderModelPivot;
    view.OrderPrice = menu.OrderPrice;
    view.OrderNumber = menu.OrderNumber;
    // These three pointers are looked up once, here, so the order, auction and offer screens must
    // already be in `ui`. One that is absent leaves its field null.
    view.OrderView =
        ui.SpecailOrderView ? ui.SpecailOrderView->GetComponent<::OrderView>() : nullptr;
    view.AuctionView = ui.AuctionView ? ui.AuctionView->GetComponent<::AuctionView>() : nullptr;
    view.SpecialOfferView =
        ui.SpecialOfferView ? ui.SpecialOfferView->GetComponent<::SpecialOfferView>() : nullptr;

    GameObject* contents[3] = {};
    for (int i = 0; i < 3; ++i) {
        contents[i] =
            menu.BottomPanel ? ScreensContent::Find(*menu.BottomPanel, Tabs[i].Content) : nullptr;
        if (!contents[i]) {
            // Without the frame's content box the tab still gets one, on the start screen.
            contents[i] = &StretchedElement(Tabs[i].Content, screen->transform());
            // Hidden at once, since a box stretched over the whole screen would otherwise show its
            // tab on top of the menu.
            contents[i]->SetActive(false);
        }
        FillTabContent(view, *contents[i], i);
    }
    view.FirstTabContent = contents[0];
    view.SecondTabContent = contents[1];
    view.ThirdTabContent = contents[2];
    Button* tabs[3] = {menu.FirstTabButton, menu.SecondTabButton, menu.ThirdTabButton};
    for (int i = 0; i < 3; ++i) {
        if (tabs[i]) {
            DecorateTabButton(view, *tabs[i], i);
        } else {
            // The null holds the place of the missing tab button. Without it, if the first button
            // were absent, the second tab's badge would slip to index 0.
            view.TabsNotification.push_back(nullptr);
        }
    }
    if (menu.ShopButton)
        view.ShopNotification = &Badge(menu.ShopButton->transform(), "ShopNotification");
    if (menu.CollectionButton) {
        view.CollectionNotification =
            &Badge(menu.CollectionButton->transform(), "CollectionNotification");
    }

    // The cover lies over the menu and under the panel.
    GameObject& cover = StretchedElement(StartView::FullScreenButtonName, screen->transform());
    Button& coverButton = PushButton(cover, Color(0.f, 0.f, 0.f, 0.35f));
    coverButton.TransitionType = Selectable::Transition::None;
    if (menu.BottomPanel && menu.BottomPanel->transform().Parent() == &screen->transform()) {
        // Taking the panel's index pushes the panel one place up: with the panel at 3, the cover
        // becomes 3 and the panel 4, drawn after it. Indices compare only between children of one
        // parent, hence the check above.
        cover.transform().SetSiblingIndex(menu.BottomPanel->transform().GetSiblingIndex());
    }
    cover.SetActive(false);
    view.FullScreenButton = &coverButton;

    GameObject& effect =
        Element("UpgradeParticle", screen->transform(), Centre, {0.f, 0.f}, {10.f, 10.f});
    UpgradeEffect(effect);
    effect.SetActive(false);
    view.UpgradeParticle = &effect;

    // Handed over only when the fields above are set, so the controller never gets a half-filled
    // view.
    ui.StartView = &view;
    world.EndConstruction();
    return &view;
}

}  // namespace MainMenuPanelContent
