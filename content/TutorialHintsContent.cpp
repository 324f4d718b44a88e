// The tutorial's hints: their sentences, gestures and targets, and the hand drawn in code.
#include "content/TutorialHintsContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/UIBuild.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/MeshUnion.h"
#include "production/OnHoldButton.h"
#include "ui/BlowingView.h"
#include "ui/StartView.h"
#include "ui/TutorialHintView.h"
#include "ui/UserInterface.h"

namespace TutorialHintsContent {

namespace {

using namespace UIBuild;
using Gesture = TutorialHintView::Gesture;
using Finder = TutorialHintView::TargetFinder;

// Builds the tutorial overlay: one hidden hint per table entry, each with a ring, a text bubble
// and a hand. Build first registers the sprites, which are painted pixel by pixel from signed
// distances, then gives each hint a finder from TargetOf. A finder looks up its button, list or
// prop anew on each call, writes its screen rectangle and returns true, or returns false while
// there is nothing to point at. World props are projected through the main camera; interface
// objects report their rectangle directly. Finders for interface objects keep a pointer into the
// UserInterface, which must outlive the hints.
const Color kBubble{0.11f, 0.14f, 0.22f, 0.92f};
const Color kBubbleEdge{1.f, 0.84f, 0.31f, 1.f};

// [Sprites] ------------------------------------------------------------------------------------

float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along the segment, clamped to 0..1 so that the ends come out
    // round. The two ends must differ, or this divides by zero. For the finger in a 128-wide
    // picture, the point (64, 173) gives t = 1 and lies 15 from (64, 158), so the result is 0:
    // exactly on the edge.
    const float t = Mathf::Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - t * dx, py - t * dy) - r;
}

// Signed distance to a rounded box, negative inside. The box is shrunk by r on each side and the
// distance to that core reduced by r again, which rounds the corners. For the palm at (112, 64),
// qx = 45 - 23 = 22 and qy = -18, so the result is 22 - 22 = 0, on the right edge.
float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float qx = std::fabs(x - cx) - ((x1 - x0) * 0.5f - r);
    const float qy = std::fabs(y - cy) - ((y1 - y0) * 0.5f - r);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// A hand with the index finger up, fingertip at the top centre, in pixel units of a 128 x 176
// picture: a skin-coloured hand with a dark outline and a blue cuff, readable on any backdrop.
std::vector<uint8_t> DrawHand(int width, int height, bool flip) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0);
    const Color skin{1.f, 0.87f, 0.74f, 1.f};
    const Color line{0.16f, 0.11f, 0.09f, 1.f};
    const Color cuff{0.18f, 0.45f, 0.85f, 1.f};
    const float w = static_cast<float>(width);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const float x = static_cast<float>(px) + 0.5f;
            // The shapes are laid out with y growing from the cuff to the fingertip, so unflipped
            // rows start at the cuff. Flipping mirrors only y, which turns the finger down and
            // leaves the thumb on the same side.
            const float y = static_cast<float>(flip ? height - 1 - py : py) + 0.5f;
            const float finger = Capsule(x, y, 0.5f * w, 92.f, 0.5f * w, 158.f, 15.f);
            const float palm = RoundBox(x, y, 22.f, 24.f, 112.f, 104.f, 22.f);
            const float thumb = Capsule(x, y, 30.f, 70.f, 14.f, 96.f, 12.f);
            const float sleeve = RoundBox(x, y, 30.f, 0.f, 104.f, 30.f, 6.f);
            // The smallest of several signed distances is the distance to their union, so finger,
            // palm and thumb merge without outlines between them.
            const float hand = std::min({finger, palm, thumb});
            // Knuckle creases of the folded fingers.
            const float crease = std::min({std::fabs(x - 84.f), std::fabs(x - 104.f)}) +
                                 std::max(0.f, std::fabs(y - 92.f) - 10.f);
            Color c{0.f, 0.f, 0.f, 0.f};
            const float d = std::min(hand, sleeve);
            // Inside the shape the deeper part picks the colour, and the outermost 4 pixels become
            // outline. Taking the outline from the joint distance d keeps it off the seam between
            // cuff and palm. The creases need hand < 0, so they stay off the bare cuff.
            if (d < 0.f) {
                c = sleeve < hand ? cuff : skin;
                if (d > -4.f || (hand < 0.f && crease < 1.5f && x > 76.f)) c = line;
            } else if (d < 1.f) {
                // One pixel of fading outline smooths the edge: d = 0.25 gives an alpha of 0.75.
                // From d = 1 outwards the pixel stays fully transparent.
                c = line;
                c.a = 1.f - d;
            }
            const size_t i = static_cast<size_t>((py * width + px) * 4);
            pixels[i] = static_cast<uint8_t>(c.r * 255.f + 0.5f);
            pixels[i + 1] = static_cast<uint8_t>(c.g * 255.f + 0.5f);
            pixels[i + 2] = static_cast<uint8_t>(c.b * 255.f + 0.5f);
            pixels[i + 3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.f + 0.5f);
        }
    }
    return pixels;
}

// A white ring, the mark a touch leaves.
std::vector<uint8_t> DrawRing(int size) {
    // Every channel starts at 255 and only alpha is written below, so the transparent pixels stay
    // white too and the ring keeps its colour where its edge fades.
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 255);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - half,
                                       static_cast<float>(y) + 0.5f - half);
            // Distance from the ring's band, negative within it. At size 96 the centre line has
            // radius 38.4 and the band reaches 4.8 to each side, from 33.6 to 43.2. The alpha then
            // falls from 1 to 0 over one pixel centred on each edge.
            const float d = std::fabs(r - half * 0.8f) - half * 0.1f;
            pixels[static_cast<size_t>((y * size + x) * 4 + 3)] =
                static_cast<uint8_t>(Mathf::Clamp01(0.5f - d) * 255.f + 0.5f);
        }
    }
    return pixels;
}

// [Targets] ------------------------------------------------------------------------------------

bool Shown(const GameObject* object) {
    // An object counts only when its parents are active as well, so a button on a closed screen is
    // not pointed at.
    return object && !object->IsDestroyed() && object->ActiveInHierarchy();
}

// Leaves `out` untouched when it fails, as for a null, destroyed or hidden object.
bool RectOfObject(const GameObject* object, Rect& out) {
    if (!Shown(object)) return false;
    const RectTransform* rect = RectTransform::Of(*object);
    if (!rect) return false;
    out = rect->ScreenRect();
    return true;
}

bool RectOfButton(const Button* button, Rect& out) {
    return button && RectOfObject(&button->gameObject(), out);
}

// The screen box of world bounds, through the main camera.
bool ProjectBounds(const Bounds& bounds, Rect& out) {
    // The camera is fetched on each call, so the rectangle follows camera moves.
    const Camera* camera = Camera::Main(World::Current());
    if (!camera) return false;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose the sign on each axis: corner 5 (binary 101)
        // is +x, -y, +z.
        const Vector3 p =
            bounds.Center + Vector3((corner & 1) ? bounds.Extents.x : -bounds.Extents.x,
                                    (corner & 2) ? bounds.Extents.y : -bounds.Extents.y,
                                    (corner & 4) ? bounds.Extents.z : -bounds.Extents.z);
        const Vector3 s = camera->WorldToScreenPoint(p);
        // A corner at or behind the camera plane has no usable screen position and would distort
        // the box, so a single one rejects the whole target.
        if (s.z <= 0.f) return false;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    // `out` is already written here even if the box turns out empty, so callers must go by the
    // return value.
    return out.Width > 0.f && out.Height > 0.f;
}

// The production line's manager, looked up again only when it has gone.
ContentManager* Line() {
    // The instance id is kept instead of a pointer, because a pointer could dangle once the object
    // is gone. 0 means nothing is remembered.
    static int id = 0;
    World& world = World::Current();
    if (id != 0) {
        GameObject* object = world.FindByInstanceId(id);
        if (object && !object->IsDestroyed()) {
            if (ContentManager* found = object->GetComponent<ContentManager>()) return found;
        }
        id = 0;
    }
    // Reached on the first call and whenever the remembered manager is gone. A failed search is
    // not remembered, so it is repeated on the next call, and the result may be null.
    ContentManager* found = world.FindObjectOfType<ContentManager>();
    if (found) id = found->gameObject().InstanceId();
    return found;
}

bool ColliderRect(const Collider* collider, Rect& out) {
    return collider && Shown(&collider->gameObject()) &&
           ProjectBounds(collider->WorldBounds(), out);
}

// `button` is called each time the finder runs, not when it is made, so it may return null at
// first and a different button later.
Finder Button_(std::function<const Button*()> button) {
    return [button](Rect& out) { return RectOfButton(button(), out); };
}

// The first object under `object` (itself included) with a scroll list.
const GameObject* ScrollerIn(const GameObject& object) {
    // Searches depth first, parents before children, so the outermost scroll list on a branch
    // wins.
    if (object.GetComponent<ScrollRect>()) return &object;
    for (const Transform* child : object.transform().Children()) {
        if (const GameObject* found = ScrollerIn(child->gameObject())) return found;
    }
    return nullptr;
}

Finder Strip(ContentListInGameView* const* list) {
    // The first cell that shows in the strip's scroll viewport, or else the viewport (the
    // list's own object fills the screen).
    return [list](Rect& out) {
        // `list` is the address of the controller's field, read on each call. The strip may
        // therefore be filled in after the finder is made, and null just means no target yet.
        if (!*list || !Shown(&(*list)->gameObject())) return false;
        const GameObject* scroller = ScrollerIn((*list)->gameObject());
        Rect view;
        if (!scroller || !RectOfObject(scroller, view)) return false;
        for (const ContentElementInGameView* cell : (*list)->Cells()) {
            Rect r;
            // The test is on the cell's centre, so a cell mostly scrolled out is passed over: with
            // a viewport ending at x = 900, a cell from 850 to 1050 has its centre at 950 and is
            // skipped.
            if (cell && RectOfObject(&cell->gameObject(), r) && view.Contains(r.Center())) {
                out = r;
                return true;
            }
        }
        out = view;
        return true;
    };
}

// Both the list and its accept button are read when the finder runs; either may be null.
Finder Accept(ContentListInGameView* const* list) {
    return [list](Rect& out) { return *list && RectOfButton((*list)->AcceptButton, out); };
}

Finder SandBox() {
    return [](Rect& out) {
        const ContentManager* line = Line();
        // Index 1 is also the slot that the pouring animation in WorkshopAnimations uses. The size
        // check must come first, since the list can be shorter.
        return line && line->SandBoxesList.size() > 1 &&
               ColliderRect(line->SandBoxesList[1].SandBoxCollider, out);
    };
}

Finder SandHeap() {
    return [](Rect& out) {
        const ContentManager* line = Line();
        return line && ColliderRect(line->SandBunchCollider, out);
    };
}

Finder Furnace() {
    return [](Rect& out) {
        const ContentManager* line = Line();
        if (!line) return false;
        // The cast gives null for a missing renderer or one of another type. Until the heated sand
        // shows, the heap's collider stands in; once it shows, a failed projection returns false
        // without trying the heap.
        const auto* sand = dynamic_cast<const MeshRenderer*>(line->SandHeatingRenderer);
        if (sand && Shown(&sand->gameObject())) return ProjectBounds(sand->WorldBounds(), out);
        return ColliderRect(line->SandBunchCollider, out);
    };
}

Finder Glass() {
    return [](Rect& out) {
        // There may be no glass in the works, and the glass may lack a collider; both end as
        // false, the latter inside ColliderRect.
        const MeshUnion* glass = ContentManager::ConstructableModel();
        return glass && ColliderRect(glass->gameObject().GetComponent<Collider>(), out);
    };
}

const Button* BlowButton(const UserInterface& ui) {
    return ui.BlowingView && ui.BlowingView->BlowButton ? ui.BlowingView->BlowButton->Button
                                                        : nullptr;
}

// [The hints] ----------------------------------------------------------------------------------

struct HintEntry {
    // Keep each key once: HintText stops at the first match, while Build makes a hint for every
    // entry.
    TutorialModalType Key;
    const char* Text;
    Gesture Motion;
    Vector2 Home;  // the bubble's place while the target is not on screen
};

// Texts: one short sentence each, saying what to do with what the hand points at.
constexpr HintEntry kHints[] = {
    {TutorialModalType::AcceptClick,
     "A customer is waiting: tap START!",
     Gesture::Tap,
     {0.f, 100.f}},
    {TutorialModalType::SandDragDown,
     "Swipe down on the sand box to pour the sand.",
     Gesture::DragDown,
     {0.f, 500.f}},
    {TutorialModalType::SandMixing,
     "Rub the sand in the bowl until it is smooth.",
     Gesture::Rub,
     {0.f, 500.f}},
    {TutorialModalType::SandDroping,
     "Swipe down to tip the sand into the furnace.",
     Gesture::DragDown,
     {0.f, 500.f}},
    {TutorialModalType::SandHeating,
     "Press and hold to melt the sand.",
     Gesture::Hold,
     {0.f, 500.f}},
    {TutorialModalType::Blowing,
     "Hold BLOW and let go when the glass fills the outline.",
     Gesture::Hold,
     {0.f, 0.f}},
    {TutorialModalType::BlowingAccept,
     "Let go when the glass fills the dotted outline.",
     Gesture::Hold,
     {0.f, 0.f}},
    {TutorialModalType::Roling,
     "Swipe across the glass to roll it smooth.",
     Gesture::DragAcross,
     {0.f, 500.f}},
    {TutorialModalType::Coloring, "Tap a paint to colour the glass.", Gesture::Tap, {0.f, 0.f}},
    {TutorialModalType::ColoringAccept, "Tap OK to keep the colour.", Gesture::Tap, {0.f, 0.f}},
    {TutorialModalType::Assembling,
     "Drag a stand up under your glass.",
     Gesture::DragUp,
     {0.f, 0.f}},
    {TutorialModalType::AssemblingAccept, "Tap OK to finish the order.", Gesture::Tap, {0.f, 0.f}},
    {TutorialModalType::OpenContentShop,
     "New stands are in the shop: open it and tap Buy.",
     Gesture::Tap,
     {0.f, 100.f}},
    {TutorialModalType::BuyShapeId, "Buy one more stand the same way.", Gesture::Tap, {0.f, 100.f}},
    {TutorialModalType::ClickGoHome,
     "Close the shop and get back to work.",
     Gesture::Tap,
     {0.f, 100.f}},
    {TutorialModalType::ClickToThirdPanelButton,
     "Upgrades make work faster: open Blowing.",
     Gesture::Tap,
     {0.f, 100.f}},
    {TutorialModalType::ClickToChangeParam,
     "Tap the price to blow faster.",
     Gesture::Tap,
     {0.f, 100.f}},
    {TutorialModalType::Patterning,
     "Tap a pattern to decorate your glass.",
     Gesture::Tap,
     {0.f, 0.f}},
    {TutorialModalType::PatterningAccept, "Tap OK to keep the pattern.", Gesture::Tap, {0.f, 0.f}},
};

// Chooses the finder for one hint. A new entry in kHints needs a case here too, or its hint gets
// the empty finder from the end of the function.
Finder TargetOf(UserInterface& ui, TutorialModalType key) {
    // The lambdas copy this pointer and read the fields through it on each call, so views created
    // or replaced after Build are still found.
    UserInterface* u = &ui;
    switch (key) {
        case TutorialModalType::AcceptClick:
            return Button_([u] { return u->MainMenu.StartButton; });
        case TutorialModalType::SandDragDown:
            return SandBox();
        case TutorialModalType::SandMixing:
        case TutorialModalType::SandDroping:
            return SandHeap();
        case TutorialModalType::SandHeating:
            return Furnace();
        case TutorialModalType::Blowing:
        case TutorialModalType::BlowingAccept:
            return Button_([u] { return BlowButton(*u); });
        case TutorialModalType::Roling:
            return Glass();
        case TutorialModalType::Coloring:
            // The address of the field is passed, not its value, so that a list assigned later is
            // seen.
            return Strip(&u->PaintList);
        case TutorialModalType::ColoringAccept:
            return Accept(&u->PaintList);
        case TutorialModalType::Assembling:
            return Strip(&u->StandList);
        case TutorialModalType::AssemblingAccept:
            return Accept(&u->StandList);
        case TutorialModalType::Patterning:
            return Strip(&u->PatternList);
        case TutorialModalType::PatterningAccept:
            return Accept(&u->PatternList);
        case TutorialModalType::OpenContentShop:
            // The shop button on the main menu; once the shop is open, its buy button.
            return Button_([u]() -> const Button* {
                // The target moves within one hint: tapping the shop button changes the current
                // interface, and from the next call the finder returns the buy button.
                if (u->CurrentInterface() == UserInterface::Interfaces::CONTENT_SHOP)
                    return u->ContentShopView ? u->ContentShopView->RandomElementButton() : nullptr;
                return u->MainMenu.ShopButton;
            });
        case TutorialModalType::BuyShapeId:
            return Button_([u]() -> const Button* {
                return u->ContentShopView ? u->ContentShopView->RandomElementButton() : nullptr;
            });
        case TutorialModalType::ClickGoHome:
            return Button_([u]() -> const Button* {
                return u->ContentShopView ? u->ContentShopView->CloseButton() : nullptr;
            });
        case TutorialModalType::ClickToThirdPanelButton:
            return Button_([u] { return u->MainMenu.ThirdTabButton; });
        case TutorialModalType::ClickToChangeParam:
            return Button_([u]() -> const Button* {
                const auto* view = dynamic_cast<const StartView*>(u->StartView);
                const std::size_t blowing = static_cast<std::size_t>(Upgrade::BlowingSpeed);
                // The upgrade's enum value doubles as the tab index, so the list must be longer
                // than it. A missing or different start view also ends here.
                if (!view || view->TabsLevelUpButton.size() <= blowing) return nullptr;
                // The advertisement variant stands in its place when one is asked for.
                const Button* buy = view->TabsLevelUpButton[blowing];
                // A null or hidden price button gives way to its advertisement twin if there is
                // one. Otherwise the hidden button is returned and RectOfButton turns it down.
                if ((!buy || !Shown(&buy->gameObject())) &&
                    view->TabsLevelUpButtonAD.size() > blowing)
                    return view->TabsLevelUpButtonAD[blowing];
                return buy;
            });
    }
    return {};
}

}  // namespace

// The returned view points at a string literal in the table, so it stays valid for the whole run.
std::string_view HintText(int key) {
    for (const HintEntry& entry : kHints) {
        if (static_cast<int>(entry.Key) == key) return entry.Text;
    }
    return {};
}

void RegisterSprites() {
    // The first sprite stands for all three, so they must be registered together.
    if (Texture::Exists(HandUpSprite)) return;
    // DrawHand's fixed coordinates fit this hand size; change the two together.
    constexpr int W = 128, H = 176, R = 96;
    Texture::Register(HandUpSprite, Texture::Create(HandUpSprite, W, H, DrawHand(W, H, false)));
    Texture::Register(HandDownSprite, Texture::Create(HandDownSprite, W, H, DrawHand(W, H, true)));
    Texture::Register(RingSprite, Texture::Create(RingSprite, R, R, DrawRing(R)));
}

void Build(UserInterface& ui, Transform& root) {
    // The images below refer to the sprites by name, so the sprites are registered first.
    RegisterSprites();
    GameObject& overlay = StretchedElement("Tutorial", root);
    CanvasGroup& group = overlay.AddComponent<CanvasGroup>();
    group.BlocksRaycasts = false;  // the player plays through it
    group.Interactable = false;

    for (const HintEntry& entry : kHints) {
        const int key = static_cast<int>(entry.Key);
        GameObject& hint =
            StretchedElement("TutorialHint_" + std::to_string(key), overlay.transform());
        TutorialHintView& view = hint.AddComponent<TutorialHintView>();
        view.Motion = entry.Motion;
        // Only the finder is stored here; no target needs to exist yet.
        view.Target = TargetOf(ui, entry.Key);
        view.HandUpSprite = HandUpSprite;
        view.HandDownSprite = HandDownSprite;

        GameObject& ring =
            Element("HintRing", hint.transform(), Centre, {0.f, 0.f}, {150.f, 150.f});
        // The ring starts with alpha 0, so it stays invisible until its image is given another
        // colour.
        Image& ringImage = Panel(ring, Color(1.f, 0.95f, 0.6f, 0.f), false);
        ringImage.SpriteName = RingSprite;
        view.Ring = &RectOf(ring);
        view.RingImage = &ringImage;

        GameObject& bubble =
            Element("HintBubble", hint.transform(), Centre, entry.Home, {900.f, 150.f});
        Panel(bubble, kBubbleEdge, false);
        // The inner panel is 10 units smaller each way than the bubble, which leaves a 5-unit
        // border in the edge colour.
        GameObject& inner =
            Element("HintInner", bubble.transform(), Centre, {0.f, 0.f}, {890.f, 140.f});
        Panel(inner, kBubble, false);
        Label(Element("HintText", inner.transform(), Centre, {0.f, 0.f}, {850.f, 130.f}),
              entry.Text, 44, Color(1.f, 1.f, 1.f, 1.f), TextFit::Wrap);
        view.Bubble = &RectOf(bubble);

        // The pivot is the top centre, where the upright hand has its fingertip, so placing the
        // hand at a point puts the finger on it.
        GameObject& hand =
            Element("HintHand", hint.transform(), Centre, {0.f, 0.f}, {128.f, 176.f}, {0.5f, 1.f});
        Image& handImage = Panel(hand, Color(1.f, 1.f, 1.f, 1.f), false);
        handImage.SpriteName = HandUpSprite;
        view.Hand = &RectOf(hand);
        view.HandImage = &handImage;

        // Each hint is off by itself as well as through the overlay, so showing one takes both
        // switches.
        hint.SetActive(false);
        // Entries are appended without clearing the list, so Build is meant to run once per
        // controller.
        ui.TutorialHints.push_back({key, &hint});
    }
    overlay.SetActive(false);
    ui.Tutorial = &overlay;
}

}  // namespace TutorialHintsContent
