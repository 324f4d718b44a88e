// The main canvas, the screen controller and its screens, with their animations.
#include "content/ScreensContent.h"

#include <string>
#include <utility>
#include <vector>

#include "content/FeedbackContent.h"
#include "content/InGameListsContent.h"
#include "content/InterfaceArt.h"
#include "content/SettingsContent.h"
#include "content/TutorialHintsContent.h"
#include "content/UIBuild.h"
#include "core/NumbersConverter.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"
#include "production/ImageFade.h"
#include "services/SFXEntity.h"
#include "services/VibrationComponent.h"
#include "ui/AuctionView.h"
#include "ui/OrderView.h"
#include "ui/SaveFailedNoticeView.h"
#include "ui/SpecialOfferView.h"
#include "ui/UserInterface.h"

namespace ScreensContent {

using namespace UIBuild;

namespace {

// [Palette] ------------------------------------------------------------------------------------

const Color kInkGlass{0.11f, 0.14f, 0.22f, 0.86f};
const Color kCard{0.98f, 0.96f, 0.91f, 0.96f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kOrange{0.95f, 0.58f, 0.20f, 1.f};
const Color kPurple{0.54f, 0.40f, 0.78f, 1.f};
const Color kBlue{0.24f, 0.51f, 0.84f, 1.f};
const Color kRed{0.84f, 0.34f, 0.31f, 1.f};
const Color kGold{0.98f, 0.76f, 0.18f, 1.f};
const Color kPaper{0.93f, 0.89f, 0.82f, 1.f};

// Where the order cards and the order buttons sit (canvas units).
// Below the customers' faces, above the order buttons.
constexpr float kCardY = -760.f;  // from the top of the screen
// With the centre 760 below the top, the card covers 550 to 970 below it. On the 1920-high
// reference its lower edge is 950 from the bottom, 145 above the order buttons.
constexpr Vector2 kCardSize{860.f, 420.f};
// The order buttons are 170 high and cover 635 to 805 from the bottom. The Shop and Collection row
// at 500 ends at 570, so moving either row has to respect this 65-unit gap.
constexpr float kOrderButtonY = 720.f;  // from the bottom of the screen
constexpr float kBannerHeight = BannerBand;

// [Building blocks] ----------------------------------------------------------------------------

// A card at the top half of the screen where the order of the moment is presented.
GameObject& OrderCard(const std::string& name, Transform& parent, const std::string& title) {
    GameObject& card = Element(name, parent, {0.5f, 1.f}, {0.f, kCardY}, kCardSize);
    InterfaceArt::Rounded(Panel(card, kCard, false));
    // The title object takes its name from the card, for example "OrderCard" gives
    // "OrderCardTitle", so the titles of the different cards remain distinct in lookups by name.
    Label(Element(name + "Title", card.transform(), Centre, {0.f, 160.f}, {800.f, 70.f}), title, 46,
          Palette::CardInk, TextFit::Wrap);
    return card;
}

// The model spot on the left of an order card.
Transform& ModelSpot(const std::string& name, GameObject& card) {
    // The spot covers x -380 to -80 of the card. The text columns of the order cards begin at -50
    // (170 - 220), so the model and the text stay 30 units apart.
    return Element(name, card.transform(), Centre, {-230.f, 40.f}, {300.f, 260.f}).transform();
}

// [Animations] ---------------------------------------------------------------------------------

std::shared_ptr<AnimationClip> Pop(const std::string& name,
                                   std::initializer_list<const char*> paths) {
    // Each listed object grows from 0.6, overshoots to 1.06 at 0.2 s and settles at exactly 1 at
    // 0.3 s, the clip's end, so nothing is left slightly enlarged. The paths start at the object
    // that carries the animator.
    auto clip = AnimationClip::Create(name, 0.3f);
    for (const char* path : paths) {
        clip->Scale(
            path, {{0.f, {0.6f, 0.6f, 1.f}}, {0.2f, {1.06f, 1.06f, 1.f}}, {0.3f, {1.f, 1.f, 1.f}}});
    }
    return clip;
}

// A clip that moves nothing, for screens without an entrance. Their states still have to exist,
// because the "State" value needs somewhere to lead.
std::shared_ptr<AnimationClip> Empty(const std::string& name) {
    return AnimationClip::Create(name, 0.25f);
}

}  // namespace

// [Controller animators] -------------------------------------------------------------------------

std::shared_ptr<AnimatorController> ControllerAnimator() {
    // The lambda runs on the first call only; later calls return the same shared controller.
    static std::shared_ptr<AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>("UserInterface");
        // The starting value matches the default state "Load" set below, so no transition away
        // from it is asked for until the game changes "State".
        c->AddInt("State", static_cast<int>(UserInterface::Interfaces::LOAD));
        c->AddBool("ShowAdditionalButtons", false);

        constexpr const char* kReference = "HudScreen/ReferencePanel";
        constexpr const char* kBlowButton = "HudScreen/BlowingView/BlowButton";

        // One state per screen state, with the value of "State" that leads to it.
        struct Screen {
            const char* Name;
            UserInterface::Interfaces Value;
            std::shared_ptr<AnimationClip> Clip;
        };
        // The top bar unrolls downward from zero height, which works because BuildHud puts its
        // pivot on the top edge. The single keys at scale 1 undo what other clips leave behind:
        // HideAll ends with the reference at 0 and HudBlowOut ends with the button at 0.
        auto hud = AnimationClip::Create("Hud", 0.3f);
        hud->Scale("HudScreen/TopBar", {{0.f, {1.f, 0.f, 1.f}}, {0.3f, {1.f, 1.f, 1.f}}});
        hud->Scale(kReference, {{0.f, {1.f, 1.f, 1.f}}});
        hud->Scale(kBlowButton, {{0.f, {1.f, 1.f, 1.f}}});
        // The patterning stage sets -1: the reference slides away, then may be destroyed.
        auto hideAll = AnimationClip::Create("HideAll", 0.35f);
        hideAll->Scale(kReference, {{0.f, {1.f, 1.f, 1.f}}, {0.35f, {0.f, 0.f, 1.f}}});
        // Sent at the clip's last moment, when the reference has already shrunk to nothing, so
        // removing it cannot be seen. The value 1 tells this event apart from the 2 that
        // HudBlowOut sends to the same receiver.
        hideAll->AddEvent(0.35f, 1);

        // Both loops below read this table, so a new row becomes a state and is also reachable
        // from the other states. The paths in the clips must match the object names the Build
        // functions give, or the clip has nothing to move.
        const std::vector<Screen> screens = {
            {"HideAll", UserInterface::Interfaces::HIDE_ALL, hideAll},
            {"Load", UserInterface::Interfaces::LOAD, Empty("Load")},
            {"Start", UserInterface::Interfaces::START,
             Pop("Start", {"StartScreen/ShopButton", "StartScreen/CollectionButton",
                           "StartScreen/RegularOrderView/StartButton"})},
            {"Hud", UserInterface::Interfaces::HUD, hud},
            {"Complete", UserInterface::Interfaces::COMPLETE, Empty("Complete")},
            {"Fail", UserInterface::Interfaces::FAIL, Pop("Fail", {"FailScreen/FailCard"})},
            {"Shop", UserInterface::Interfaces::CONTENT_SHOP, Empty("Shop")},
            {"Collection", UserInterface::Interfaces::COLLECTION, Empty("Collection")},
            {"FreeAuction", UserInterface::Interfaces::FREE_AUCTION, Empty("FreeAuction")},
        };
        for (const Screen& screen : screens) c->AddState(screen.Name, screen.Clip);
        c->SetDefaultState("Load");

        // The blow panel inside the HUD: it pops in with "ShowAdditionalButtons" and, when that
        // goes off, shrinks and reports 2 so the controller hides it.
        // Each of them keeps the rest of the HUD in place, whenever the HUD's own pop-in was cut
        // short by the blow panel.
        auto holdHud = [&](AnimationClip& clip) {
            clip.Scale("HudScreen/TopBar", {{0.f, {1.f, 1.f, 1.f}}});
            clip.Scale(kReference, {{0.f, {1.f, 1.f, 1.f}}});
        };
        auto blowIn = AnimationClip::Create("HudBlowIn", 0.25f);
        blowIn->Scale(kBlowButton, {{0.f, {0.f, 0.f, 1.f}}, {0.25f, {1.f, 1.f, 1.f}}});
        holdHud(*blowIn);
        auto blow = AnimationClip::Create("HudBlow", 0.25f);
        blow->Scale(kBlowButton, {{0.f, {1.f, 1.f, 1.f}}});
        holdHud(*blow);
        auto blowOut = AnimationClip::Create("HudBlowOut", 0.25f);
        blowOut->Scale(kBlowButton, {{0.f, {1.f, 1.f, 1.f}}, {0.25f, {0.f, 0.f, 1.f}}});
        blowOut->AddEvent(0.25f, 2);
        holdHud(*blowOut);
        // The HUD rests here after the blow panel has closed. Going back to "Hud" instead would
        // play its entrance again, with the top bar starting from zero height.
        auto idle = AnimationClip::Create("HudIdle", 0.25f);
        holdHud(*idle);
        c->AddState("HudBlowIn", blowIn);
        c->AddState("HudBlow", blow);
        c->AddState("HudBlowOut", blowOut);
        c->AddState("HudIdle", idle);
        const std::vector<const char*> hudFamily = {"Hud", "HudBlowIn", "HudBlow", "HudBlowOut",
                                                    "HudIdle"};

        // Every state leads to every screen state when "State" asks for it. The blow states
        // belong to the HUD, so "State" = HUD does not pull them back to the HUD's entry.
        std::vector<const char*> all;
        // Collects the nine screen states and the four blow states, 13 in all. "Hud" belongs to
        // both lists and is skipped the second time, so its transitions are not added twice.
        for (const Screen& screen : screens) all.push_back(screen.Name);
        for (const char* name : hudFamily) {
            if (std::string_view(name) != "Hud") all.push_back(name);
        }
        auto inHud = [&](std::string_view name) {
            for (const char* h : hudFamily) {
                if (name == h) return true;
            }
            return false;
        };
        for (const char* from : all) {
            for (const Screen& to : screens) {
                // A condition on "State" remains true for as long as the value stays, so a
                // transition from a state to itself could keep restarting its clip. The comparison
                // is made on the text of the names, not on their pointers.
                if (std::string_view(from) == to.Name) continue;
                if (to.Value == UserInterface::Interfaces::HUD && inHud(from)) continue;
                // Of the 13 x 9 = 117 pairs, 9 lead to themselves and 4 lead from a blow state
                // back to "Hud", which leaves 104 transitions.
                c->AddTransition(from, to.Name).WhenEquals("State", static_cast<int>(to.Value));
            }
        }
        // The blow panel's cycle is Hud or HudIdle, HudBlowIn, HudBlow, HudBlowOut, HudIdle. The
        // flag starts the opening and the closing, while exit times carry the two short clips on
        // to their resting states.
        c->AddTransition("Hud", "HudBlowIn").WhenTrue("ShowAdditionalButtons");
        c->AddTransition("HudIdle", "HudBlowIn").WhenTrue("ShowAdditionalButtons");
        // Lets the panel open again while it is still shrinking. If HudBlowOut is left before 0.25
        // s, its event 2 is not reached, so the panel is not reported as closed while it is coming
        // back.
        c->AddTransition("HudBlowOut", "HudBlowIn").WhenTrue("ShowAdditionalButtons");
        c->AddTransition("HudBlowIn", "HudBlowOut").WhenFalse("ShowAdditionalButtons");
        c->AddTransition("HudBlowIn", "HudBlow").AfterExitTime(1.f);
        c->AddTransition("HudBlow", "HudBlowOut").WhenFalse("ShowAdditionalButtons");
        c->AddTransition("HudBlowOut", "HudIdle").AfterExitTime(1.f);
        return c;
    }();
    return controller;
}

// Slides the start screen's bottom sheet between its closed and open heights. One flag drives four
// states: Opening and Closing move the sheet, while Open and Closed hold it at the end positions.
// If the flag flips during a slide, the two moving states lead directly to each other without
// passing through a resting one.
std::shared_ptr<AnimatorController> MainMenuAnimator() {
    static std::shared_ptr<AnimatorController> controller = [] {
        constexpr const char* kSheet = "BottomPanel/Sheet";
        // Must equal the height at which BuildBottomPanel places the sheet. The sheet is 560 high,
        // so lowering it by 420 leaves its top 140 units, the tab row, in view.
        constexpr float kClosedY = -420.f;
        auto c = std::make_shared<AnimatorController>("MainMenu");
        c->AddBool("IsBottomPanelOpened", false);

        auto closed = AnimationClip::Create("Closed", 0.05f);
        closed->Position(kSheet, {{0.f, {0.f, kClosedY, 0.f}}});
        auto opening = AnimationClip::Create("Opening", 0.3f);
        opening->Position(kSheet, {{0.f, {0.f, kClosedY, 0.f}}, {0.3f, {0.f, 0.f, 0.f}}});
        opening->AddEvent(0.f, 1);  // the panel covers the order: its buttons wait
        auto open = AnimationClip::Create("Open", 0.05f);
        open->Position(kSheet, {{0.f, {0.f, 0.f, 0.f}}});
        auto closing = AnimationClip::Create("Closing", 0.3f);
        closing->Position(kSheet, {{0.f, {0.f, 0.f, 0.f}}, {0.3f, {0.f, kClosedY, 0.f}}});
        closing->AddEvent(0.3f, 0);  // the order can be taken again

        c->AddState("Closed", closed);
        c->AddState("Opening", opening);
        c->AddState("Open", open);
        c->AddState("Closing", closing);
        c->AddTransition("Closed", "Opening").WhenTrue("IsBottomPanelOpened");
        c->AddTransition("Opening", "Closing").WhenFalse("IsBottomPanelOpened");
        c->AddTransition("Opening", "Open").AfterExitTime(1.f);
        c->AddTransition("Open", "Closing").WhenFalse("IsBottomPanelOpened");
        // Opening sends its 1 again on entry, and a Closing cut short has not yet sent its 0. The
        // order's buttons therefore keep waiting until the sheet has really come down.
        c->AddTransition("Closing", "Opening").WhenTrue("IsBottomPanelOpened");
        c->AddTransition("Closing", "Closed").AfterExitTime(1.f);
        return c;
    }();
    return controller;
}

// [Screens] ------------------------------------------------------------------------------------

namespace {

// Builds the title, the caption and the progress bar on an opaque-looking night panel that takes
// touches. Unlike the other screens it is not hidden at the end, which fits the animator's default
// state "Load": it is what the player sees first.
void BuildLoadingScreen(UserInterface& ui, Transform& root) {
    GameObject& screen = StretchedElement("LoadingScreen", root);
    Panel(screen, Palette::Night, true);
    Label(Element("GameTitle", screen.transform(), Centre, {0.f, 260.f}, {1000.f, 170.f}),
          "Glasswright", 130, kWhite, TextFit::Wrap);
    Label(Element("GameSubtitle", screen.transform(), Centre, {0.f, 130.f}, {1000.f, 70.f}),
          "a glass workshop", 50, Color(0.75f, 0.82f, 0.95f, 1.f), TextFit::Wrap,
          Text::FontStyle::Normal);
    Label(Element("LoadingText", screen.transform(), Centre, {0.f, -370.f}, {800.f, 60.f}),
          "Loading...", 44, kWhite, TextFit::Wrap, Text::FontStyle::Normal);

    GameObject& bar =
        Element("LoadingProgress", screen.transform(), Centre, {0.f, -450.f}, {720.f, 56.f});
    Panel(bar, Color(1.f, 1.f, 1.f, 0.18f), false);
    // The fill sits in an area of its own, as wide as the bar, and the slider is given the fill as
    // the rect that shows its value. The area therefore sets the length of a full bar.
    GameObject& area = StretchedElement("FillArea", bar.transform());
    GameObject& fill = StretchedElement("Fill", area.transform());
    Panel(fill, kGold, false);
    Slider& slider = bar.AddComponent<Slider>();
    slider.FillRect = &RectOf(fill);
    // The bar only reports progress. Interaction is off so that a touch cannot drag it, and
    // without a transition the disabled state brings no change of look. The game moves it through
    // ui.LoadingProgress.
    slider.TransitionType = Selectable::Transition::None;
    slider.SetInteractable(false);
    slider.SetValue(0.f);

    ui.LoadingScreen = &screen;
    ui.LoadingProgress = &slider;
}

// The ordinary order: model, number, reward and start button. Its parts are plugged directly into
// ui.MainMenu instead of a view component. It is left active while the special order, the auction
// and the special offer start hidden, so it is the start screen's initial view.
void BuildRegularOrder(UserInterface& ui, Transform& menu) {
    GameObject& view = StretchedElement("RegularOrderView", menu);
    GameObject& card = OrderCard("OrderCard", view.transform(), "Today's order");
    ui.MainMenu.OrderModelPivot = &ModelSpot("OrderModelPivot", card);
    ui.MainMenu.OrderNumber = &Label(
        Element("OrderNumber", card.transform(), Centre, {170.f, 60.f}, {440.f, 70.f}), "Order 1",
        52, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    Label(Element("OrderPriceCaption", card.transform(), Centre, {170.f, -20.f}, {440.f, 50.f}),
          "Reward", 36, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal,
          TextAnchor::MiddleLeft);
    ui.MainMenu.OrderPrice =
        &Label(Element("OrderPrice", card.transform(), Centre, {170.f, -90.f}, {440.f, 90.f}), "0",
               68, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    // Anchored to the bottom edge while the card hangs from the top edge, so on a taller canvas
    // the space between the two grows and neither leaves its end of the screen.
    ui.MainMenu.StartButton = &PushButton(Element(StartButtonName, view.transform(), {0.5f, 0.f},
                                                  {0.f, kOrderButtonY}, {620.f, 170.f}),
                                          Palette::Green, "START", 76, TextFit::Wrap);
    ui.RegularOrderView = &view;
}

// The special order reuses the regular order's card position and text columns, but its parts go to
// an OrderView on its own object. It must replace the regular view and not be shown with it, since
// the two would cover each other.
void BuildSpecialOrder(UserInterface& ui, Transform& menu) {
    GameObject& object = StretchedElement("SpecailOrderView", menu);
    OrderView& view = object.AddComponent<OrderView>();
    GameObject& card = OrderCard("SpecialOrderCard", object.transform(), "A better order!");
    view.ModelPivot = &ModelSpot("ModelPivot", card);
    view.OrderNumberText =
        &Label(Element("OrderNumberText", card.transform(), Centre, {170.f, 60.f}, {440.f, 70.f}),
               "Order 1", 52, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold,
               TextAnchor::MiddleLeft);
    Label(Element("SpecialPriceCaption", card.transform(), Centre, {170.f, -20.f}, {440.f, 50.f}),
          "Special price", 36, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal,
          TextAnchor::MiddleLeft);
    view.PriceText =
        &Label(Element("PriceText", card.transform(), Centre, {170.f, -90.f}, {440.f, 90.f}), "0",
               68, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    // Accept covers x -440 to 140 and the refusal 180 to 480, measured from the middle of the
    // screen, which leaves 40 units between them. Widening either button uses up this gap.
    view.AcceptButton = &PushButton(Element(SpecialOrderAcceptButtonName, object.transform(),
                                            {0.5f, 0.f}, {-150.f, kOrderButtonY}, {580.f, 170.f}),
                                    kGold, "Watch ad & accept", 50, TextFit::Wrap);
    view.CancelButton = &PushButton(Element(SpecialOrderCancelButtonName, object.transform(),
                                            {0.5f, 0.f}, {330.f, kOrderButtonY}, {300.f, 170.f}),
                                    kRed, "No thanks", 44, TextFit::Wrap);
    object.SetActive(false);
    ui.SpecailOrderView = &object;
}

// Builds one view with two faces, the customer's offer and the auction's bid. Each face has its
// own card and its own pair of buttons, laid out in the same places, so the card and both buttons
// have to be switched together. The regular face is the one left visible here.
void BuildAuction(UserInterface& ui, Transform& menu) {
    GameObject& object = StretchedElement("AuctionView", menu);
    AuctionView& view = object.AddComponent<AuctionView>();
    // The visible parts hang under this child and not directly under the object with the
    // AuctionView. Hiding ViewParent therefore clears the picture while the component's own object
    // stays active.
    GameObject& parent = StretchedElement("ViewParent", object.transform());
    view.ViewParent = &parent;

    GameObject& regular = OrderCard("RegularCloud", parent.transform(), "The customer's offer");
    view.ModelParentRegular = &ModelSpot("ModelParentRegular", regular);
    view.OrderNumberRegular = &Label(
        Element("OrderNumberRegular", regular.transform(), Centre, {170.f, 60.f}, {440.f, 70.f}),
        "Order 1", 52, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold,
        TextAnchor::MiddleLeft);
    Label(
        Element("RegularPriceCaption", regular.transform(), Centre, {170.f, -20.f}, {440.f, 50.f}),
        "Price", 36, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal,
        TextAnchor::MiddleLeft);
    view.PriceRegular = &Label(
        Element("PriceRegular", regular.transform(), Centre, {170.f, -90.f}, {440.f, 90.f}), "0",
        68, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    view.RegularCloud = &regular;

    GameObject& auction = OrderCard("AuctionCloud", parent.transform(), "Auction: a better bid!");
    view.ModelParentAuction = &ModelSpot("ModelParentAuction", auction);
    view.OrderNumberAuction = &Label(
        Element("OrderNumberAuction", auction.transform(), Centre, {170.f, 60.f}, {440.f, 70.f}),
        "Order 1", 52, Palette::CardInk, TextFit::Wrap, Text::FontStyle::Bold,
        TextAnchor::MiddleLeft);
    Label(Element("AuctionWasCaption", auction.transform(), Centre, {170.f, -20.f}, {440.f, 50.f}),
          "was", 36, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal,
          TextAnchor::MiddleLeft);
    // Shares a line with the word "was". That caption starts at x -50 and this number at 90 (240 -
    // 150), so the word has 140 units before the old price begins.
    view.PriceAuctionPrevious = &Label(
        Element("PriceAuctionPrevious", auction.transform(), Centre, {240.f, -20.f}, {300.f, 50.f}),
        "0", 40, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal, TextAnchor::MiddleLeft);
    view.PriceAuctionNew = &Label(
        Element("PriceAuctionNew", auction.transform(), Centre, {170.f, -90.f}, {440.f, 90.f}), "0",
        68, Palette::Green, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    auction.SetActive(false);
    view.AuctionCloud = &auction;

    // The accepting button covers x -450 to 50 and the switching button 80 to 500. The auction
    // pair below repeats both rectangles exactly, so the buttons do not shift when the faces
    // change.
    view.AcceptRegularButton =
        &PushButton(Element(AuctionAcceptRegularButtonName, parent.transform(), {0.5f, 0.f},
                            {-200.f, kOrderButtonY}, {500.f, 170.f}),
                    Palette::Green, "Make it", 60, TextFit::Wrap);
    view.CheckBetterOffer =
        &PushButton(Element(AuctionCheckBetterOfferButtonName, parent.transform(), {0.5f, 0.f},
                            {290.f, kOrderButtonY}, {420.f, 170.f}),
                    kBlue, "Better offer?", 46, TextFit::Wrap);
    view.AcceptAuctionButton =
        &PushButton(Element(AuctionAcceptAuctionButtonName, parent.transform(), {0.5f, 0.f},
                            {-200.f, kOrderButtonY}, {500.f, 170.f}),
                    kGold, "Watch ad & accept", 42, TextFit::Wrap);
    view.CheckOffer = &PushButton(Element(AuctionCheckOfferButtonName, parent.transform(),
                                          {0.5f, 0.f}, {290.f, kOrderButtonY}, {420.f, 170.f}),
                                  kBlue, "Back", 52, TextFit::Wrap);
    // Hides the auction's buttons to match its hidden card. Left active, they would lie over the
    // regular pair, since they are created later in the same places.
    view.AcceptAuctionButton->gameObject().SetActive(false);
    view.CheckOffer->gameObject().SetActive(false);
    object.SetActive(false);
    ui.AuctionView = &object;
}

// The advertisement offer is the one order view without a model, so its text and price are centred
// on the card. Its buttons use the special order's positions, and like that view it starts hidden.
void BuildSpecialOffer(UserInterface& ui, Transform& menu) {
    GameObject& object = StretchedElement("SpecialOfferView", menu);
    SpecialOfferView& view = object.AddComponent<SpecialOfferView>();
    GameObject& card = OrderCard("SpecialOfferCard", object.transform(), "A special offer");
    Label(Element("SpecialOfferText", card.transform(), Centre, {0.f, 50.f}, {800.f, 110.f}),
          "Watch a short advertisement\nand the customer pays", 40, Palette::CardInk, TextFit::Wrap,
          Text::FontStyle::Normal);
    view.PriceText =
        &Label(Element("PriceText", card.transform(), Centre, {0.f, -90.f}, {600.f, 110.f}), "0",
               84, Palette::Green, TextFit::Wrap);
    view.AcceptButton = &PushButton(Element(SpecialOfferAcceptButtonName, object.transform(),
                                            {0.5f, 0.f}, {-150.f, kOrderButtonY}, {580.f, 170.f}),
                                    kGold, "Watch ad", 56, TextFit::Wrap);
    view.CancelButton = &PushButton(Element(SpecialOfferCancelButtonName, object.transform(),
                                            {0.5f, 0.f}, {330.f, kOrderButtonY}, {300.f, 170.f}),
                                    kRed, "No thanks", 44, TextFit::Wrap);
    object.SetActive(false);
    ui.SpecialOfferView = &object;
}

// Builds the panel with the three upgrade tabs. Taking the banner as 160 high, the container
// covers 160 to 720 from the bottom. The closed sheet reaches up to 300 and shows its tab buttons
// at 175 to 285; the open sheet fills the container and covers the Shop and Collection row and the
// lower part of the order buttons.
void BuildBottomPanel(UserInterface& ui, Transform& menu) {
    // A fixed-height container over the banner's place; its sheet slides up when opened (the
    // main menu's animator moves "BottomPanel/Sheet"), leaving only the tab row while closed.
    GameObject& panel = CreateUIObject("BottomPanel", &menu);
    // The anchors span the full width of the screen, so the zero in the size means no inset at the
    // sides, while 560 is a real height.
    RectTransform& rect = RectOf(panel);
    rect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rect.SetSizeDelta({0.f, 560.f});
    // Pivot at the centre, so the sheet's local position is its anchored position.
    rect.SetAnchoredPosition({0.f, kBannerHeight + 280.f});

    // The sheet starts at the closed height, the same -420 as in MainMenuAnimator, so it does not
    // flash open before the animator first places it.
    GameObject& sheet =
        Element("Sheet", panel.transform(), Centre, {0.f, -420.f}, {ReferenceWidth, 560.f});
    // Opaque: the menu's buttons behind it must not show through its text.
    Panel(sheet, Palette::Night, true);
    // The row covers 5 to 135 units below the sheet's top edge, which just fits in the 140 units
    // that stay visible when the sheet is closed. A taller row would be cut off there.
    GameObject& tabs =
        Element("TabButtons", sheet.transform(), {0.5f, 1.f}, {0.f, -70.f}, {1040.f, 130.f});
    // Three buttons of 330 at -345, 0 and 345 leave 15 units between them and reach x -510 to 510,
    // inside the row's 520 on each side.
    ui.MainMenu.FirstTabButton = &PushButton(
        Element(FirstTabButtonName, tabs.transform(), Centre, {-345.f, 0.f}, {330.f, 110.f}), kBlue,
        "Revenue", 42, TextFit::Wrap);
    ui.MainMenu.SecondTabButton = &PushButton(
        Element(SecondTabButtonName, tabs.transform(), Centre, {0.f, 0.f}, {330.f, 110.f}), kBlue,
        "Offline", 42, TextFit::Wrap);
    ui.MainMenu.ThirdTabButton = &PushButton(
        Element(ThirdTabButtonName, tabs.transform(), Centre, {345.f, 0.f}, {330.f, 110.f}), kBlue,
        "Blowing", 42, TextFit::Wrap);
    // The contents cover 130 down to -270 from the sheet's centre. The tab row ends at 145 and the
    // sheet at -280, so there are 15 units above and 10 below.
    GameObject& contents =
        Element("TabContents", sheet.transform(), Centre, {0.f, -70.f}, {1040.f, 400.f});
    // The three pages are created empty and hidden, and no tab is selected here. Because they are
    // not stored in the controller, their names are what identifies them.
    for (const char* name : {"FirstTabContent", "SecondTabContent", "ThirdTabContent"}) {
        StretchedElement(name, contents.transform()).SetActive(false);
    }
    ui.MainMenu.BottomPanel = &panel;
}

// Assembles the start screen from back to front. The four order views come first, then the Shop
// and Collection buttons, and the bottom panel last, so that its opened sheet is drawn over the
// buttons.
void BuildStartScreen(UserInterface& ui, Transform& root) {
    GameObject& screen = StretchedElement("StartScreen", root);
    BuildRegularOrder(ui, screen.transform());
    BuildSpecialOrder(ui, screen.transform());
    BuildAuction(ui, screen.transform());
    BuildSpecialOffer(ui, screen.transform());
    ui.MainMenu.ShopButton = &PushButton(
        Element(ShopButtonName, screen.transform(), {0.5f, 0.f}, {-270.f, 500.f}, {440.f, 140.f}),
        kOrange, "Shop", 56, TextFit::Wrap);
    ui.MainMenu.CollectionButton = &PushButton(Element(CollectionButtonName, screen.transform(),
                                                       {0.5f, 0.f}, {270.f, 500.f}, {440.f, 140.f}),
                                               kPurple, "Collection", 56, TextFit::Wrap);
    BuildBottomPanel(ui, screen.transform());

    // This animator has to sit on the start screen itself, because its clips address
    // "BottomPanel/Sheet" from here. The controller's animator also reaches into this screen, but
    // it scales the buttons and leaves the sheet alone. The AnimationEvent beside it is for the 1
    // and 0 that the sheet's clips send.
    screen.AddComponent<Animator>().SetController(MainMenuAnimator());
    screen.AddComponent<AnimationEvent>(AnimationEvents::StartPanelUpgrade);
    screen.SetActive(false);
    ui.StartScreen = &screen;
}

// Builds what is shown while the glass is being made: the top bar, the reference model's place,
// the lists with the blow panel, and the feedback elements. `vibration` is handed on to the list
// views, so the component must already exist when this is called.
void BuildHud(UserInterface& ui, Transform& root, VibrationComponent& vibration) {
    GameObject& hud = StretchedElement("HudScreen", root);

    GameObject& bar = CreateUIObject("TopBar", &hud.transform());
    RectTransform& barRect = RectOf(bar);
    // The bar stretches across the top edge. Its pivot is on that edge as well, so when the "Hud"
    // clip scales its height from 0 to 1 the bar grows downward instead of out of its middle.
    barRect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    barRect.SetPivot({0.5f, 1.f});
    barRect.SetSizeDelta({0.f, 200.f});
    barRect.SetAnchoredPosition({0.f, 0.f});
    Panel(bar, kInkGlass, false);
    GameObject& number = Element("HudOrderNumber", bar.transform(), {0.f, 0.5f}, {40.f, 0.f},
                                 {380.f, 90.f}, {0.f, 0.5f});
    ui.OrderNumber = &Label(number, "Order 1", 56, kWhite, TextFit::Wrap, Text::FontStyle::Bold,
                            TextAnchor::MiddleLeft);
    // The two part labels meet at x 60: this one ends there and is right-aligned, and the total
    // begins there and is left-aligned. Together they read "Part 1/1" without a gap, however many
    // digits either side has.
    GameObject& current = Element("PartNumberCurrent", bar.transform(), Centre, {60.f, 0.f},
                                  {240.f, 80.f}, {1.f, 0.5f});
    ui.PartNumberCurrent = &Label(current, "Part 1/", 50, kWhite, TextFit::Wrap,
                                  Text::FontStyle::Normal, TextAnchor::MiddleRight);
    GameObject& total = Element("PartNumberTotal", bar.transform(), Centre, {60.f, 0.f},
                                {120.f, 80.f}, {0.f, 0.5f});
    ui.PartNumberTotal = &Label(total, "1", 50, kWhite, TextFit::Wrap, Text::FontStyle::Normal,
                                TextAnchor::MiddleLeft);

    // The customer's order as a small reference model. Its anchor starts above the screen and
    // comes down to 250 below the top once the glass is being blown.
    // At the top left, clear of the glass, which grows and turns at the middle of the screen.
    GameObject& panel = Element("ReferencePanel", hud.transform(), {0.f, 1.f}, {10.f, 0.f},
                                {420.f, 800.f}, {0.f, 1.f});
    // The anchor starts with its top 500 above the panel's top and is 300 high, so even its lower
    // edge is 200 above the screen. It is separate from the panel because the animator scales the
    // panel, while the anchor is what gets moved down.
    GameObject& anchor = Element("ReferenceProductionObjectParent", panel.transform(), {0.5f, 1.f},
                                 {0.f, 500.f}, {320.f, 300.f}, {0.5f, 1.f});
    GameObject& card = StretchedElement("ReferenceCard", anchor.transform());
    InterfaceArt::Rounded(Panel(card, Color(0.98f, 0.96f, 0.91f, 0.85f), false));
    Label(Element("ReferenceTitle", card.transform(), {0.5f, 1.f}, {0.f, -30.f}, {300.f, 50.f}),
          "Target", 34, Palette::CardInk, TextFit::Wrap);
    ui.ReferenceProductionObjectParent = &RectOf(anchor);

    // One call builds the three lists and the blow panel, and the controller gets a pointer to
    // each. The animator's path "HudScreen/BlowingView/BlowButton" relies on them being created
    // directly under the HUD.
    const InGameListsContent::Views views =
        InGameListsContent::BuildViews(hud.transform(), &vibration);
    ui.PaintList = views.PaintList;
    ui.PatternList = views.PatternList;
    ui.StandList = views.StandList;
    ui.BlowingView = views.Blowing;

    FeedbackContent::BuildHud(hud.transform());
    hud.SetActive(false);
    ui.HudScreen = &hud;
}

// A dimming backdrop that takes touches, with the message card on top. The "Fail" clip pops
// "FailScreen/FailCard" and not the screen, so the dimming covers the whole picture at once while
// the card alone grows.
void BuildFailScreen(UserInterface& ui, Transform& root) {
    GameObject& screen = StretchedElement("FailScreen", root);
    Panel(screen, Color(0.f, 0.f, 0.f, 0.55f), true);
    GameObject& card = Element("FailCard", screen.transform(), Centre, {0.f, 80.f}, {820.f, 620.f});
    InterfaceArt::Rounded(Panel(card, kCard, false));
    Label(Element("FailTitle", card.transform(), Centre, {0.f, 200.f}, {760.f, 100.f}),
          "Order failed", 72, kRed, TextFit::Wrap);
    Label(Element("FailText", card.transform(), Centre, {0.f, 40.f}, {720.f, 160.f}),
          "The glass cracked.\nLet's try again!", 46, Palette::CardInk, TextFit::Wrap,
          Text::FontStyle::Normal);
    ui.FailRestartButton = &PushButton(
        Element(FailRestartButtonName, card.transform(), Centre, {0.f, -190.f}, {520.f, 160.f}),
        Palette::Green, "Try again", 60, TextFit::Wrap);
    screen.SetActive(false);
    ui.FailScreen = &screen;
}

// The counter hangs on the controller's root and not inside a screen, so switching screens does
// not hide it. Anchor and pivot are both the top right corner, which keeps it 30 from the side and
// 45 from the top at any canvas size. BuildScreens finds it again by the name given here.
void BuildMoneyCounter(UserInterface& ui, Transform& root) {
    GameObject& counter =
        Element("MoneyCounter", root, {1.f, 1.f}, {-30.f, -45.f}, {340.f, 110.f}, {1.f, 1.f});
    InterfaceArt::Rounded(Panel(counter, kInkGlass, false));
    GameObject& coin = Element("CoinIcon", counter.transform(), {0.f, 0.5f}, {20.f, 0.f},
                               {80.f, 80.f}, {0.f, 0.5f});
    InterfaceArt::Icon(coin.AddComponent<Image>(), InterfaceArt::CoinSprite);
    // The coin covers x 20 to 100 of the counter and the number 116 to 326 of its 340, so the
    // digits have 210 units before they run out of room.
    GameObject& coins = Element("Coins", counter.transform(), {0.f, 0.5f}, {116.f, 0.f},
                                {210.f, 90.f}, {0.f, 0.5f});
    Label(coins, "0", 62, kWhite, TextFit::Wrap, Text::FontStyle::Bold, TextAnchor::MiddleLeft);
    ui.CoinsComponent = &coins.AddComponent<NumbersConverter>();
}

// The strip is as wide as the screen and stands on its bottom edge. Since it is added after the
// start screen, it is drawn over the part of the closed sheet that hangs below the tab row, and
// its full opacity keeps that part from showing through.
void BuildBanner(UserInterface& ui, Transform& root) {
    GameObject& banner = CreateUIObject("Banner", &root);
    RectTransform& rect = RectOf(banner);
    rect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rect.SetPivot({0.5f, 0.f});
    rect.SetSizeDelta({0.f, kBannerHeight});
    rect.SetAnchoredPosition({0.f, 0.f});
    Panel(banner, Color(0.07f, 0.08f, 0.11f, 1.f), false);
    ui.Banner = &banner;
}

// The blocker starts hidden and is the last child BuildScreens adds to the root, so it covers the
// screens, the counter and the dialogs built there. Anything added later has to move itself below
// it, as the income dialog does by taking its sibling index.
void BuildADBlockScreen(UserInterface& ui, Transform& root) {
    GameObject& screen = StretchedElement("ADBlockScreen", root);
    Panel(screen, Color(0.f, 0.f, 0.f, 0.6f), true);  // takes every touch while an ad runs
    Label(Element("ADBlockText", screen.transform(), Centre, {0.f, 0.f}, {900.f, 100.f}),
          "Advertisement...", 56, kWhite, TextFit::Wrap, Text::FontStyle::Normal);
    screen.SetActive(false);
    ui.ADBlockScreen = &screen;
}

void BuildMoneyParticle(UserInterface& ui, Transform& root) {
    GameObject& object = root.gameObject().GetWorld().CreateGameObject("MoneyParticle", &root);
    // The interface camera looks along +z from in front of the canvas, so a negative z brings the
    // coins nearer to it than the flat screens.
    object.transform().SetLocalPosition({0.f, 0.f, -100.f});
    ParticleSystem& particles = object.AddComponent<ParticleSystem>();
    particles.Main.Duration = 1.f;
    particles.Main.Looping = false;
    // Nothing is emitted until the game asks for it through ui.MoneyParticle, and without looping
    // each request gives a single shower.
    particles.Main.PlayOnAwake = false;
    particles.Main.StartLifetime = {0.5f, 0.9f};
    particles.Main.StartSpeed = {500.f, 1100.f};  // canvas units per second
    particles.Main.StartSize = {28.f, 44.f};
    particles.Main.StartColor = kGold;
    // With a rate of zero the coins come from the burst alone: 25 at time 0, not a stream spread
    // over the one-second duration.
    particles.Emission.RateOverTime = 0.f;
    particles.Emission.Bursts = {ParticleSystem::Burst{0.f, 25, 1, 0.01f}};
    particles.Shape.Shape = ParticleSystem::ShapeModule::Type::Sphere;
    particles.Shape.Radius = 20.f;
    ui.MoneyParticle = &particles;
}

// Keeps the interface camera on the canvas's world space, screen pixels: an orthographic view
// of x in [0, width] and y in [0, height], looking along +z from in front of the canvas, so
// the 3D models placed in screens are drawn where their rect transforms put them.
class InterfaceCameraFit : public Component {
protected:
    // Fitting once on Awake makes the view right before the first LateUpdate. The fit is then
    // repeated each frame, so a resized or rotated window is followed without any notification.
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit() {
        Camera* camera = gameObject().GetComponent<Camera>();
        if (!camera) return;
        const float width = static_cast<float>(Camera::ScreenWidth());
        const float height = static_cast<float>(Camera::ScreenHeight());
        // An orthographic size is half the visible height. On a 1080 x 1920 screen the size is 960
        // and the camera stands at (540, 960), so it sees y from 0 to 1920 and, with the screen's
        // aspect, x from 0 to 1080.
        camera->OrthographicSize = height * 0.5f;
        transform().SetPosition({width * 0.5f, height * 0.5f, -kDistance});
    }
    // Works together with the clip planes set in BuildInterfaceCamera. From z -2000, a near plane
    // of 1 and a far plane of 4000 show z from -1999 to 2000, so models have equal room before and
    // behind the canvas. Change the three values together.
    static constexpr float kDistance = 2000.f;
};

// Creates the camera that draws the interface layer over the finished scene.
void BuildInterfaceCamera(Transform* parent) {
    GameObject& object = World::Current().CreateGameObject("InterfaceCamera", parent);
    Camera& camera = object.AddComponent<Camera>();
    camera.Orthographic = true;
    camera.CullingLayer = Camera::Layer::Interface;
    // Clearing only the depth keeps the scene's picture as the background, while the scene's depth
    // values can no longer hide the models that stand in the screens.
    camera.Clear = Camera::ClearMode::DepthOnly;
    camera.Depth = 100.f;  // after every scene camera
    camera.NearClipPlane = 1.f;
    camera.FarClipPlane = 4000.f;
    object.AddComponent<InterfaceCameraFit>();
}

// Searches depth first, starting with the object itself, and returns the first match or null. It
// does not look at whether an object is active, so hidden screens are searched too. Names are not
// unique everywhere: "PriceText" exists in both the special order and the special offer, and a
// search from the root finds the special order's, which was built earlier.
GameObject* FindIn(GameObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (Transform* child : object.transform().Children()) {
        if (GameObject* found = FindIn(child->gameObject(), name)) return found;
    }
    return nullptr;
}

}  // namespace

// Registers the interface art and the list templates. BuildScreens calls this before it creates
// anything, because the cards and the coin icon are dressed through InterfaceArt while they are
// being built.
void RegisterTemplates() {
    InterfaceArt::RegisterAll();
    InGameListsContent::RegisterTemplates();
}

namespace {

// A strip across the top that says the game could not be saved, on a canvas of its own above
// every screen (under the advertisements). It takes no touches, so play goes on under it.
constexpr int SaveFailedNoticeSortOrder = 950;

// The view component sits on the holder, which stays active, and only the "Notice" child is
// hidden. The view can thus show the strip later through its Notice pointer.
void BuildSaveFailedNotice(Transform* parent) {
    GameObject& holder = CreateUIObject("SaveFailedNotice", parent);
    Canvas& canvas = holder.AddComponent<Canvas>();
    canvas.ReferenceResolution = {ReferenceWidth, ReferenceHeight};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = SaveFailedNoticeSortOrder;
    holder.AddComponent<RenderLayer>(Camera::Layer::Interface);
    SaveFailedNoticeView& view = holder.AddComponent<SaveFailedNoticeView>();
    // Hung from the top edge with its centre 150 below it, the strip covers 65 to 235 units from
    // the top and leaves 40 at each side of the 1080 reference.
    GameObject& notice = Element("Notice", holder.transform(), Vector2(0.5f, 1.f),
                                 Vector2(0.f, -150.f), Vector2(1000.f, 170.f));
    Panel(notice, Color(0.55f, 0.08f, 0.06f, 0.94f), false);
    GameObject& text =
        Element("Text", notice.transform(), Centre, Vector2(0.f, 0.f), Vector2(940.f, 150.f));
    Label(text, SaveFailedNoticeView::NoticeText, 36, Color(1.f, 1.f, 1.f, 1.f), TextFit::Wrap);
    notice.SetActive(false);
    view.Notice = &notice;
}

}  // namespace

// Builds the whole interface under `parent` and returns its controller. The canvas and camera come
// first, then the controller with its components, then the screens in drawing order, where a later
// child covers an earlier one. Each Build function stores what it made in the controller's fields,
// and some later steps depend on those fields, so the order of the calls matters for more than the
// picture.
UserInterface& BuildScreens(Transform* parent) {
    RegisterTemplates();
    World& world = World::Current();
    // Held open until EndConstruction at the end, while the objects are created and the
    // controller's fields are filled. There is no return in between, and one added later would
    // have to close it.
    world.BeginConstruction();

    GameObject& canvasObject = CreateUIObject(MainCanvasName, parent);
    canvasObject.SetTag(MainCanvasTag);
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.ReferenceResolution = {ReferenceWidth, ReferenceHeight};
    canvas.MatchWidthOrHeight = 0.5f;
    // Every screen is laid out for the portrait reference; a window of another shape adds room
    // around it instead of cutting into it.
    canvas.MatchMode = Canvas::ScreenMatchMode::Expand;
    canvasObject.AddComponent<RenderLayer>(Camera::Layer::Interface);
    BuildInterfaceCamera(parent);

    GameObject& root = StretchedElement(UserInterfaceName, canvasObject.transform());
    UserInterface& ui = root.AddComponent<UserInterface>();
    // The clips address objects as "StartScreen/...", "HudScreen/..." and "FailScreen/...",
    // counted from this object. Those screens must therefore remain direct children of the root
    // and keep their names.
    root.AddComponent<Animator>().SetController(ControllerAnimator());
    root.AddComponent<AnimationEvent>(AnimationEvents::UserInterfaceAnimation);
    root.AddComponent<SFXEntity>();
    // Created before the screens because BuildHud passes it on to the lists.
    VibrationComponent& vibration = root.AddComponent<VibrationComponent>();
    ui.VibrationComponent = &vibration;
    Transform& t = root.transform();

    // The two backgrounds are the root's first children, so every screen is drawn over them. The
    // paper one takes touches but starts hidden.
    GameObject& background = StretchedElement("Background", t);
    Panel(background, kPaper, true);
    background.SetActive(false);
    ui.Background = &background;
    GameObject& colorBackground = StretchedElement("ColorBackground", t);
    // Starts with alpha 0, so it is active yet invisible until the fade raises it, and it takes no
    // touches, so it cannot block the game behind it.
    Panel(colorBackground, Color(0.08f, 0.10f, 0.16f, 0.f), false);
    ImageFade& fade = colorBackground.AddComponent<ImageFade>();
    fade.FadeSpeed = 3.f;
    ui.ColorBackground = &fade;

    BuildStartScreen(ui, t);
    BuildHud(ui, t, vibration);
    // Created empty and hidden; here it only reserves the screen's place in the drawing order and
    // gives the controller something to switch.
    GameObject& complete = StretchedElement("CompleteScreen", t);
    complete.SetActive(false);
    ui.CompleteScreen = &complete;
    BuildFailScreen(ui, t);
    // Each pair joins an object name with the address of the controller field that receives it, so
    // the three screens share one body. They too are left empty and hidden, above the fail screen
    // and below the money counter.
    for (auto [name, field] : {std::pair{"ContentShopScreen", &ui.ContentShopScreen},
                               std::pair{"CollectionScreen", &ui.CollectionScreen},
                               std::pair{"FreeAuctionScreen", &ui.FreeAuctionScreen}}) {
        GameObject& screen = StretchedElement(name, t);
        screen.SetActive(false);
        *field = &screen;
    }
    // From here on the parts lie above the screens. The counter and the banner therefore stay
    // visible over whichever screen is open, until the loading screen, added after them, covers
    // them as well.
    BuildMoneyCounter(ui, t);
    BuildBanner(ui, t);
    TutorialHintsContent::Build(ui, t);
    SettingsContent::Build(ui, t);
    BuildLoadingScreen(ui, t);
    // Has to come before the money flight below, which is given ui.MoneyParticle; earlier than
    // this the field would not yet point to the new particles.
    BuildMoneyParticle(ui, t);
    // The coins fly over everything but the advertisement's blocker.
    if (GameObject* counter = Find(root, "MoneyCounter"))
        FeedbackContent::BuildMoneyFlight(*counter, t, ui.MoneyParticle);
    BuildADBlockScreen(ui, t);
    // Attached to `parent` and not to the controller's root, because it has a canvas of its own
    // and must not depend on which screen is shown.
    BuildSaveFailedNotice(parent);

    world.EndConstruction();
    return ui;
}

// Gives other code the same search the builders use, with `root` itself included. Callers must be
// ready for null when the name does not exist, as BuildScreens is with "MoneyCounter".
GameObject* Find(GameObject& root, std::string_view name) {
    return FindIn(root, name);
}

}  // namespace ScreensContent
