// The free auction's shelves, their labels, its view and its templates.
#include "content/ShelvesContent.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "content/UIBuild.h"
#include "content/WorkshopMeshes.h"
#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "meta/FreeAuctionManager.h"
#include "meta/ShelfElement.h"
#include "meta/ShelfTapInput.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "ui/FreeAuctionView.h"
#include "ui/UserInterface.h"

namespace ShelvesContent {

using namespace UIBuild;

namespace {

// [Palette] --------------------------------------------------------------------------------

const Color Board{0.50f, 0.34f, 0.2f, 1.f};
const Color Bracket{0.3f, 0.2f, 0.12f, 1.f};
const Color Tag{0.13f, 0.15f, 0.22f, 0.92f};
const Color Gold{0.98f, 0.76f, 0.18f, 1.f};
const Color Purple{0.54f, 0.40f, 0.78f, 1.f};
const Color Grey{0.62f, 0.62f, 0.66f, 1.f};
const Color Shade{0.08f, 0.10f, 0.16f, 0.55f};
const Color Ring{1.f, 1.f, 1.f, 0.25f};

constexpr const char* RoundSprite = "UI/Game/Round";  // registered with the in-game lists

// [Shelves in the room] ----------------------------------------------------------------------
// Three columns and two rows on the back wall behind the counter, in the band the main menu
// leaves in view between the order card and the counter top. World units; y is a board's top.
// A customer at the counter may hide a shelf's object, never its label.

constexpr float WallFront = 1.15f;
// Depth of a board from the wall into the room. BuildShelves centres a shelf half of this in front
// of WallFront, at z 1.15 - 0.07 = 1.08, so the back edge touches the wall and the front edge lies
// at 1.01.
constexpr float BoardDepth = 0.14f;
constexpr Vector3 BoardSize{0.28f, 0.025f, BoardDepth};
constexpr float Columns[3] = {1.56f, 2.f, 2.44f};
constexpr float Rows[2] = {0.98f, 0.72f};
// The object's pivot: scaled so that ShelfElement's scale of 4.6 makes a 0.1-unit object about
// 0.17 tall, and raised so that its drop of 0.584 puts the object's foot on the board.
constexpr float ModelPivotScale = 0.38f;
constexpr float ModelPivotRise = -ShelfElement::ModelDrop * ModelPivotScale;

// Gives one shared material per colour, made on first use and kept in a static map for the rest of
// the run. The six boards and twelve brackets therefore need two materials between them. Changing
// a returned material would recolour every prop painted in that colour.
std::shared_ptr<Material> Paint(Color color) {
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> cache;
    // For a colour not met before, operator[] inserts a null pointer, which the test below takes
    // as the sign to create the material.
    auto& material = cache[{color.r, color.g, color.b, color.a}];
    if (!material) {
        material = Material::Create("Standard", "Shelf");
        material->SetColor("_Color", color);
    }
    return material;
}

// The position is local to the parent, so a shelf's parts are laid out around the shelf's own
// origin and move with it.
GameObject& Prop(World& world, Transform* parent, const char* name, std::shared_ptr<Mesh> mesh,
                 Color color, Vector3 position) {
    GameObject& object = world.CreateGameObject(name, parent);
    object.transform().SetLocalPosition(position);
    object.AddComponent<MeshRenderer>(std::move(mesh), Paint(color));
    return object;
}

// [Labels] -----------------------------------------------------------------------------------

// Keeps a label over a point of the room: each frame the point goes through the main camera
// to the labels' canvas; behind the camera the label hides.
class FollowWorldPoint : public Component {
public:
    Vector3 Point{0.f};
    Canvas* Labels = nullptr;

protected:
    void Update() override {
        Camera* camera = Camera::Main();
        RectTransform* rect = gameObject().GetComponent<RectTransform>();
        // Without a main camera, a rect or a canvas the label stays where it was last put.
        if (!camera || !rect || !Labels) return;
        const Vector3 screen = camera->WorldToScreenPoint(Point);
        // The z of a screen point is its depth in front of the camera, and a point behind it would
        // still yield a plausible x and y. The label is pushed far off the canvas rather than
        // deactivated, so this component goes on running and brings it back once the point is in
        // front again.
        if (screen.z <= 0.f) {
            rect->SetAnchoredPosition({-100000.f, -100000.f});
            return;
        }
        // The camera answers in screen pixels while the label is placed in scaled canvas units,
        // hence the conversion through the canvas.
        rect->SetAnchoredPosition(Labels->ScreenToCanvas(Vector2(screen.x, screen.y)));
    }
};

// Shows the labels only under the main menu, where the shelves can be tapped.
class ShelfLabelsSwitch : public Component, public IHideShowShelf {
public:
    // The labels' canvas object. It must not be the object this switch sits on, so that hiding the
    // labels leaves the listener itself active for the message that shows them again.
    GameObject* Labels = nullptr;
    void I_HideShowShelf(const std::shared_ptr<HideShowShelf_Message>& data) override {
        // The comparison with ActiveSelf skips messages that would change nothing; a null message
        // is ignored.
        if (data && Labels && Labels->ActiveSelf() != data->IsShow) Labels->SetActive(data->IsShow);
    }

protected:
    // Listening lasts from Awake to OnDestroy. The bus is handed a raw `this`, so the removal has
    // to match the registration or a destroyed component would stay on its list.
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Text that lets touches through, so a word lying over a button or a shelf does not take the tap
// meant for what is under it.
Text& Words(GameObject& object, const std::string& text, int fontSize, Color color) {
    Text& label = Label(object, text, fontSize, color, TextFit::OverflowAll);
    label.RaycastTarget = false;
    return label;
}

// A plain coloured rectangle that takes no touches, the backing for marks that are only looked at.
Image& Flat(GameObject& object, Color color) {
    return Panel(object, color, false);
}

Image& Disc(GameObject& object, Color color) {
    Image& image = Flat(object, color);
    image.SpriteName = RoundSprite;
    return image;
}

// One shelf's labels under the labels' canvas, wired to its ShelfElement.
void BuildLabels(Canvas& canvas, ShelfElement& shelf, Vector3 anchor) {
    // The label is anchored to the canvas centre, and FollowWorldPoint later overwrites the zero
    // position given here. The shelf's ID goes into the name, so it has to be set before this
    // function is called.
    GameObject& root = Element("ShelfLabel_" + std::to_string(shelf.ID), canvas.transform(), Centre,
                               {0.f, 0.f}, {260.f, 120.f});
    FollowWorldPoint& follow = root.AddComponent<FollowWorldPoint>();
    follow.Point = anchor;
    follow.Labels = &canvas;
    Transform& r = root.transform();

    // For sale: a price tag.
    GameObject& notBought = StretchedElement("NotBought", r);
    // The coin hangs from the tag's left edge, its centre 44 units in, and the price box is
    // shifted 28 to the right of the middle to leave room for it.
    GameObject& tag = Element("Tag", notBought.transform(), Centre, {0.f, 0.f}, {230.f, 86.f});
    Flat(tag, Tag);
    GameObject& coin = Element("Coin", tag.transform(), {0.f, 0.5f}, {44.f, 0.f}, {54.f, 54.f});
    Disc(coin, Gold);
    Words(StretchedElement("Sign", coin.transform()), "$", 38, Palette::CardInk);
    GameObject& price = Element("ShelfPrice", tag.transform(), Centre, {28.f, 0.f}, {150.f, 70.f});
    // The text starts empty; the shelf keeps a pointer to it, while the object itself lives under
    // the labels' canvas. The same holds for the other pointers handed over here.
    shelf.ShelfPrice = &Words(price, "", 46, Palette::Card);
    // All four state parents are left active by this function, and they share one place. Which of
    // them shows is decided through the pointers given to the shelf.
    shelf.NotBoughtParent = &notBought;

    // Empty: a small mark that the shelf takes a lot, and over it the hint, until an empty
    // shelf has once been tapped.
    GameObject& empty = StretchedElement("Empty", r);
    GameObject& plus = Element("Free", empty.transform(), Centre, {0.f, 0.f}, {64.f, 64.f});
    Disc(plus, Shade);
    Words(StretchedElement("Plus", plus.transform()), "+", 52, Colors::White);
    GameObject& hint =
        Element("EmptyNotification", empty.transform(), Centre, {0.f, 0.f}, {250.f, 70.f});
    // The hint is created after the plus mark and is larger, 250 x 70 against 64 x 64, so while it
    // is active it covers the mark completely.
    Flat(hint, Palette::Green);
    Words(StretchedElement("Text", hint.transform()), "tap to sell", 40, Colors::White);
    shelf.EmptyParent = &empty;
    shelf.EmptyNotification = &hint;

    // On sale: a radial countdown and the time left.
    GameObject& busy = StretchedElement("Busy", r);
    GameObject& plate = Element("Plate", busy.transform(), Centre, {0.f, 0.f}, {250.f, 84.f});
    Flat(plate, Shade);
    GameObject& ring = Element("Ring", plate.transform(), {0.f, 0.5f}, {42.f, 0.f}, {66.f, 66.f});
    Disc(ring, Ring);
    // The fill is stretched over the pale ring with the same round sprite, so the gold sector lies
    // exactly on the disc and the uncovered part shows the ring's colour.
    GameObject& fill = StretchedElement("BusyTimeLeft", ring.transform());
    Image& progress = Disc(fill, Gold);
    progress.ImageType = Image::Type::Filled;
    progress.Method = Image::FillMethod::Radial360;
    progress.FillOrigin = 2;
    // The fill amount runs from 0 to 1; the countdown starts with no gold showing.
    progress.SetFillAmount(0.f);
    GameObject& left =
        Element("BusyTimeLeftText", plate.transform(), Centre, {34.f, 0.f}, {170.f, 70.f});
    shelf.BusyTimeLeft = &progress;
    shelf.BusyTimeLeftText = &Words(left, "", 38, Colors::White);
    shelf.BusyParent = &busy;

    // Sold: the ready mark.
    GameObject& ready = StretchedElement("ReadyToCollect", r);
    GameObject& mark = Element("Mark", ready.transform(), Centre, {0.f, 0.f}, {250.f, 84.f});
    Flat(mark, Gold);
    GameObject& badge = Element("Badge", mark.transform(), {0.f, 0.5f}, {42.f, 0.f}, {62.f, 62.f});
    Disc(badge, Palette::Green);
    Words(StretchedElement("Tick", badge.transform()), "$", 40, Colors::White);
    Words(Element("Text", mark.transform(), Centre, {30.f, 0.f}, {180.f, 70.f}), "Sold!", 42,
          Palette::CardInk);
    shelf.ReadyToCollectParent = &ready;
}

// [The view] ---------------------------------------------------------------------------------

// The refusal shake of the advertisement button's content; holds its last frame (upright).
std::shared_ptr<AnimatorController> ShakeController() {
    // Built on the first call and shared by every later caller, which is enough because the
    // controller holds only the description of the states.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto clip = AnimationClip::Create("Shake", 0.4f);
        // The empty path means the object that carries the Animator, so whatever hangs below that
        // object turns with it.
        AnimationTrack& turn = clip->AddTrack("", AnimationTrack::Property::LocalEulerAngles);
        // Degrees about z. Six keys 0.08 s apart end at 5 * 0.08 = 0.4 s, exactly the clip's
        // length. The first and last are 0, so the content starts and finishes upright; a changed
        // number of keys needs the loop and the length changed too.
        const float angles[] = {0.f, 9.f, -9.f, 6.f, -6.f, 0.f};
        for (int k = 0; k < 6; ++k)
            turn.AddKey(0.08f * static_cast<float>(k), Vector4(0.f, 0.f, angles[k], 0.f));
        auto c = std::make_shared<AnimatorController>("FreeAuctionButtonShake");
        // Idle has no clip and comes first. There are no transitions, so the shake has to be
        // started by playing the state by its name.
        c->AddState("Idle", nullptr);
        c->AddState("Shake", clip);
        return c;
    }();
    return controller;
}

// Size of one lot in canvas units; the stroke and the height of the view's row are derived from
// it. Four lots with the row's spacing take 4 * 220 + 3 * 16 = 928 of its 940 units, so a fifth
// would not fit.
constexpr Vector2 LotSize{220.f, 300.f};
const Color LotFree{0.93f, 0.89f, 0.82f, 1.f};
const Color LotAd{0.86f, 0.80f, 0.95f, 1.f};

// Fills the bare object of a new lot and hands its parts to the FreeAuctionLot, which chooses
// between the free and the advertisement look with the two colours given here.
void BuildLot(GameObject& root) {
    root.AddComponent<RectTransform>().SetSizeDelta(LotSize);
    FreeAuctionLot& lot = root.AddComponent<FreeAuctionLot>();
    GameObject& stroke =
        Element("Stroke", root.transform(), Centre, {0.f, 0.f}, LotSize + Vector2(16.f, 16.f));
    // The stroke is 16 units larger than the lot and is created before the background, which
    // covers its middle. What remains visible is a gold frame 8 units wide on each side.
    lot.Stroke = &Flat(stroke, Gold);
    stroke.SetActive(false);
    GameObject& face = StretchedElement("Background", root.transform());
    // The background takes the touches for the whole lot: the stroke, the badge and its sign let
    // them through.
    lot.Background = &Panel(face, LotFree, true);
    Button& button = root.AddComponent<Button>();
    button.TargetGraphic = lot.Background;
    lot.SelectButton = &button;
    lot.FreeBackgroundColor = LotFree;
    lot.AdBackgroundColor = LotAd;
    // The view places each model at scale 900; the pivot makes it fill the cell.
    GameObject& pivot = Element("ModelPivot", root.transform(), Centre, {0.f, 60.f}, {10.f, 10.f});
    // The scales multiply, so a model set to 900 ends up at 900 * 1.7 = 1530 canvas units per
    // model unit.
    pivot.transform().SetLocalScale(Vector3(1.7f));
    lot.ModelPivot = &pivot.transform();
    GameObject& badge =
        Element("AdBadge", root.transform(), {1.f, 1.f}, {-36.f, -30.f}, {56.f, 44.f});
    // Placed from the top right corner, the badge keeps a margin of 8 units there: 36 - 56 / 2
    // across and 30 - 44 / 2 down.
    Flat(badge, Purple);
    Words(StretchedElement("Play", badge.transform()), "\u25B6", 30, Colors::White);
    lot.AdBadge = &badge;
}

}  // namespace

void RegisterTemplates() {
    // Both builders below call this, in whichever order the scene runs them, and the flag lets the
    // first call do the work.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Templates::Register(FreeAuctionManager::TemplateName,
                        [](GameObject& root) { root.AddComponent<FreeAuctionManager>(); });
    Templates::Register(LotTemplateName, [](GameObject& root) { BuildLot(root); });
}

GameObject& BuildShelves(World& world, Transform* room) {
    RegisterTemplates();
    // The construction bracket stays open until the last label is wired. Fields such as a shelf's
    // ID are filled in after AddComponent, so they are set before the bracket closes.
    world.BeginConstruction();
    GameObject& shelves = world.CreateGameObject(ShelvesName, room);
    shelves.AddComponent<ShelfTapInput>();

    // Created without a parent, the canvas is a root of its own and does not move or hide with the
    // room.
    GameObject& labelsObject = CreateUIObject("ShelfLabels");
    Canvas& canvas = labelsObject.AddComponent<Canvas>();
    canvas.ReferenceResolution = {1080.f, 1920.f};
    // Halfway between fitting the width and fitting the height, so a screen of another shape
    // changes the labels' size moderately either way.
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = -1;  // under the screens
    labelsObject.AddComponent<RenderLayer>(Camera::Layer::Interface);
    // The switch sits on the shelves' root and not on the canvas it turns off, so it can still
    // turn it on again.
    shelves.AddComponent<ShelfLabelsSwitch>().Labels = &labelsObject;

    // Ids run along the upper row first: id 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, that is x
    // 2.0 and y 0.72. ShelfCount must not exceed columns times rows, or the tables are read past
    // their ends.
    for (int id = 0; id < ShelfCount; ++id) {
        const Vector3 top(Columns[id % 3], Rows[id / 3], WallFront - BoardDepth * 0.5f);
        GameObject& object =
            world.CreateGameObject("Shelf_" + std::to_string(id), &shelves.transform());
        object.transform().SetLocalPosition(top);
        Transform* t = &object.transform();
        // The box is lowered by half its thickness, which puts the board's top at the shelf's
        // origin, the height that Rows gives.
        Prop(world, t, "Board",
             WorkshopMeshes::Box(BoardSize, Vector3(0.f, -BoardSize.y * 0.5f, 0.f)), Board,
             Vector3(0.f));
        for (float x : {-0.1f, 0.1f}) {
            // The bracket's box spans y -0.095 to -0.025, where it meets the board's underside,
            // and z -0.03 to 0.07, where its back reaches the wall.
            Prop(world, t, "Bracket",
                 WorkshopMeshes::Box(Vector3(0.02f, 0.07f, 0.1f), Vector3(0.f, -0.06f, 0.02f)),
                 Bracket, Vector3(x, 0.f, 0.f));
        }
        GameObject& pivot = world.CreateGameObject("ModelPivot", t);
        pivot.transform().SetLocalPosition(Vector3(0.f, ModelPivotRise, 0.f));
        pivot.transform().SetLocalScale(Vector3(ModelPivotScale));

        // What a tap hits: the board and the space above it, up to the next row.
        BoxCollider& collider = object.AddComponent<BoxCollider>();
        // With its centre at 0.09 the box runs from 0.05 below the board's top to 0.23 above it.
        // At 0.30 wide, it leaves 0.14 free between columns that stand 0.44 apart.
        collider.Size = Vector3(BoardSize.x + 0.02f, 0.28f, BoardDepth + 0.02f);
        collider.Center = Vector3(0.f, 0.09f, 0.f);

        ShelfElement& shelf = object.AddComponent<ShelfElement>();
        shelf.ID = id;
        shelf.ModelParent = &pivot.transform();
        // Labels hang at the board's front edge, 0.01 below its top and so on the board's 0.025
        // thick face. The ID is already set, as BuildLabels needs it.
        BuildLabels(canvas, shelf, top + Vector3(0.f, -0.01f, -BoardDepth * 0.5f));
    }
    world.EndConstruction();
    return shelves;
}

FreeAuctionView* BuildFreeAuctionView(UserInterface& ui) {
    // This check comes before BeginConstruction, so leaving here does not leave a construction
    // open.
    if (!ui.FreeAuctionScreen) {
        LogSystem::Log("No free-auction container on the screens; the view is not built.",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return nullptr;
    }
    RegisterTemplates();
    World::Current().BeginConstruction();
    GameObject& screen = *ui.FreeAuctionScreen;
    Transform& s = screen.transform();
    FreeAuctionView& view = screen.AddComponent<FreeAuctionView>();

    // Tapping beside the card closes the view.
    GameObject& exit = StretchedElement("FreeAuctionFullscreenExit", s);
    // The exit button is the first child and fills the screen. The card is created after it, lies
    // on top and keeps its own touches, so only taps outside the card get here.
    view.FullscreenExitButton = &PushButton(exit, Shade);

    GameObject& card = Element("FreeAuctionCard", s, Centre, {0.f, 120.f}, {980.f, 1200.f});
    Panel(card, Palette::Card, true);  // touches on the card stay on it
    Transform& c = card.transform();
    Label(Element("Title", c, {0.5f, 1.f}, {0.f, -80.f}, {900.f, 90.f}), "Free auction", 64,
          Palette::CardInk, TextFit::OverflowSides);
    Label(Element("Subtitle", c, {0.5f, 1.f}, {0.f, -160.f}, {900.f, 60.f}),
          "Pick an object, craft it, and it sells on your shelf.", 36, Palette::Muted,
          TextFit::Wrap, Text::FontStyle::Normal);

    GameObject& grid =
        Element("FreeAuctionModelsGrid", c, {0.5f, 1.f}, {0.f, -400.f}, {940.f, LotSize.y + 20.f});
    HorizontalLayoutGroup& row = grid.AddComponent<HorizontalLayoutGroup>();
    row.Spacing = 16.f;
    row.ChildAlignment = TextAnchor::MiddleCenter;
    // With control and expansion switched off, the row only positions the lots, and they keep the
    // size BuildLot gave them. Fewer lots stay together in the middle.
    row.ChildControlWidth = false;
    row.ChildControlHeight = false;
    row.ChildForceExpandWidth = false;
    row.ChildForceExpandHeight = false;
    view.ModelsGrid = &grid.transform();
    // The lots are not built here: the view gets the row and the name of the template to make them
    // from, which RegisterTemplates has registered by now.
    view.LotTemplate = LotTemplateName;

    GameObject& empty = Element("FreeAuctionEmpty", c, {0.5f, 1.f}, {0.f, -400.f}, {860.f, 240.f});
    Label(empty, "Every object you can make is on a shelf already.\nCome back when a sale ends.",
          44, Palette::Muted, TextFit::Wrap, Text::FontStyle::Normal);
    // This text takes the place of the row of lots, centred at the same point, and starts hidden.
    empty.SetActive(false);
    view.EmptyState = &empty;

    Label(Element("RewardCaption", c, Centre, {-220.f, -130.f}, {400.f, 50.f}), "Reward", 36,
          Palette::Muted, TextFit::OverflowSides, Text::FontStyle::Normal);
    view.Reward = &Label(Element("FreeAuctionReward", c, Centre, {-220.f, -200.f}, {400.f, 90.f}),
                         "", 72, Palette::CardInk, TextFit::OverflowSides);
    Label(Element("TimeCaption", c, Centre, {220.f, -130.f}, {400.f, 50.f}), "Sells in", 36,
          Palette::Muted, TextFit::OverflowSides, Text::FontStyle::Normal);
    view.Time = &Label(Element("FreeAuctionTime", c, Centre, {220.f, -200.f}, {400.f, 90.f}), "",
                       64, Palette::CardInk, TextFit::OverflowSides);

    GameObject& create = Element(CreateButtonName, c, Centre, {0.f, -340.f}, {560.f, 130.f});
    view.CreateButton = &PushButton(create, Palette::Green, "Create", 56, TextFit::OverflowSides);
    // The advertisement button has the same rectangle as the plain one, so at most one of them may
    // be active. It starts hidden.
    GameObject& adCreate = Element(ADCreateButtonName, c, Centre, {0.f, -340.f}, {560.f, 130.f});
    view.ADCreateButton = &PushButton(adCreate, Purple);
    // The view gets the button's image with two colours, purple for active and grey for inactive,
    // to recolour it.
    view.ADButtonImage = adCreate.GetComponent<Image>();
    view.ActiveImage = Purple;
    view.InActiveImage = Grey;
    GameObject& adFace = StretchedElement("Face", adCreate.transform());
    // The Animator sits on an inner face and not on the button, so a refusal shakes the caption
    // and the play mark while the button's rectangle stays still.
    adFace.AddComponent<Animator>().SetController(ShakeController());
    Label(Element("Label", adFace.transform(), Centre, {30.f, 0.f}, {460.f, 110.f}),
          "Watch & create", 50, Colors::White, TextFit::OverflowSides);
    GameObject& play = Element("Play", adFace.transform(), {0.f, 0.5f}, {62.f, 0.f}, {64.f, 64.f});
    Label(play, "\u25B6", 50, Colors::White, TextFit::OverflowAll);
    adCreate.SetActive(false);

    GameObject& noThanks = Element(NoThanksButtonName, c, Centre, {0.f, -500.f}, {420.f, 100.f});
    view.NoThanksButton =
        &PushButton(noThanks, Palette::Muted, "No, thanks", 44, TextFit::OverflowSides);

    // The controller gets the view only after its buttons, texts and templates are in place.
    ui.FreeAuctionView = &view;
    World::Current().EndConstruction();
    return &view;
}

}  // namespace ShelvesContent
