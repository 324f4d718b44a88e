// The shop's tiles, its grid templates, its layout and its small animations.
#include "content/ShopContent.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/InGameListsContent.h"
#include "content/ScreensContent.h"
#include "content/UIBuild.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "meta/ContentListInGameView.h"
#include "meta/ContentShopView.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "meta/ShopItem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/Texture.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/MaskComponent.h"
#include "production/MaskObscure.h"
#include "ui/ContentShopViewBinding.h"
#include "ui/UserInterface.h"

namespace ShopContent {

using namespace UIBuild;

namespace {

const Color White{1.f, 1.f, 1.f, 1.f};
const Color TileFace{0.97f, 0.95f, 0.90f, 1.f};
const Color TabFace{0.78f, 0.82f, 0.90f, 1.f};
const Color StubFace{1.f, 0.78f, 0.20f, 1.f};
const Color Orange{0.95f, 0.58f, 0.20f, 1.f};
const Color Badge{0.92f, 0.22f, 0.22f, 1.f};
const Color PreviewFace{0.86f, 0.90f, 0.97f, 1.f};

// Strip kept free at the bottom of the screen. The action buttons are centred 110 units above it,
// at 270, and being 140 high they cover 200 to 340.
constexpr float BannerHeight = 160.f;
// Three columns take 3 * 280 + 2 * 24 = 888 of the viewport's 960 units, and three rows take 3 *
// 205 + 2 * 22 = 659, the height BuildGrid computes. Changing the tile or the spacing moves both
// sums.
constexpr Vector2 TileSize{280.f, 205.f};
constexpr Vector2 TileSpacing{24.f, 22.f};
constexpr const char* RoundSprite = "UI/ShopItem/Round";

// The models come at the catalogue's scales (a bottle at 70, a stand at 1000); the tile's
// model pivot brings each kind to about 160 canvas units.
struct PivotLook {
    float Scale;
    Vector3 Position;
};
// The scale multiplies with the one on the model itself: a bottle ends at 70 * 28 = 1960 and a
// stand at 1000 * 1.5 = 1500. A kind without a case gets scale 1 at the origin.
PivotLook PivotFor(ElementType kind) {
    switch (kind) {
        case ElementType::Color:
            return {28.f, {0.f, -80.f, -60.f}};
        case ElementType::Pattern:
            return {1700.f, {0.f, 8.f, -60.f}};
        case ElementType::Stand:
            return {1.5f, {0.f, 40.f, 0.f}};
        case ElementType::Shape:
            return {1500.f, {0.f, -70.f, -60.f}};
    }
    return {1.f, {0.f, 0.f, 0.f}};
}

// Draws a soft-edged white disc in memory, so the round shapes need no image file. If a texture is
// already registered under the name, that one is kept.
void RegisterRound() {
    if (Texture::Exists(RoundSprite)) return;
    constexpr int Size = 96;
    // All bytes start at 255, opaque white, and the loop rewrites only the alpha. The sprite
    // therefore takes on whatever colour an Image tints it with.
    std::vector<uint8_t> pixels(static_cast<size_t>(Size * Size * 4), 255);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // Maps the pixel's centre, not its corner, to the range -1 to 1: column 0 gives about
            // -0.99 and column 95 about 0.99, so the disc is symmetrical.
            const float dx = (static_cast<float>(x) + 0.5f) / Size * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / Size * 2.f - 1.f;
            // Distance to the rim in pixels, positive inside the disc, whose radius is 48 pixels.
            const float edge = (1.f - std::sqrt(dx * dx + dy * dy)) * Size * 0.5f;
            // The clamp turns that distance into an edge one pixel wide: half a pixel inside gives
            // 0.5 * 255 + 0.5 = 128, a full pixel or more gives 255, and anything outside gives 0.
            pixels[static_cast<size_t>((y * Size + x) * 4 + 3)] =
                static_cast<uint8_t>(Mathf::Clamp01(edge) * 255.f + 0.5f);
        }
    }
    Texture::Register(RoundSprite, Texture::Create(RoundSprite, Size, Size, std::move(pixels)));
}

// A round image that takes no touches, so decorations drawn with it never block the button
// beneath.
Image& RoundImage(GameObject& object, Color color) {
    Image& image = Panel(object, color, false);
    image.SpriteName = RoundSprite;
    return image;
}

// [Tiles] ----------------------------------------------------------------------------------

void BuildTileTemplate(GameObject& root) {
    // Makes the part common to all tiles; BuildTile adds the model, the id and the button's links.
    // The root's panel is the one graphic here that takes touches, so a tap on the frame or the
    // lock still reaches the tile's button.
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta(TileSize);
    Panel(root, TileFace, true);
    root.AddComponent<Button>();
    ShopItem& item = root.AddComponent<ShopItem>();

    GameObject& stroke = StretchedElement("Stroke", root.transform());
    Image& frame = Panel(stroke, Color(1.f, 0.74f, 0.12f, 0.55f), false);
    // The selection frame starts hidden, as does the lock below; the item holds the images through
    // which they are reached.
    stroke.SetActive(false);
    item.Stroke = &frame;

    GameObject& lock = StretchedElement("Lock", root.transform());
    Image& veil = Panel(lock, Color(0.30f, 0.33f, 0.42f, 0.92f), false);
    // The padlock is put together from plain shapes. A disc with a smaller disc in the veil's
    // colour on it makes a ring, and the body, created last, covers the ring's lower part, leaving
    // an arch.
    GameObject& shackle = Element("Shackle", lock.transform(), Centre, {0.f, 30.f}, {70.f, 70.f});
    RoundImage(shackle, Color(0.85f, 0.87f, 0.92f, 1.f));
    GameObject& hole = Element("Hole", shackle.transform(), Centre, {0.f, 0.f}, {40.f, 40.f});
    RoundImage(hole, Color(0.30f, 0.33f, 0.42f, 1.f));
    GameObject& body = Element("Body", lock.transform(), Centre, {0.f, -18.f}, {96.f, 72.f});
    Panel(body, Color(0.85f, 0.87f, 0.92f, 1.f), false);
    lock.SetActive(false);
    item.NotUnlockedImage = &veil;

    // An ordinary object, not a UI element, to hold a 3D model. BuildTile finds it by this name
    // through ModelPivot, so both places must use the same string.
    GameObject& pivot = root.GetWorld().CreateGameObject("ModelPivot", &root.transform());
    (void)pivot;
}

// Searches the direct children only and gives null when none has the name. BuildTile relies on the
// template having created the pivot.
Transform* ModelPivot(GameObject& tile) {
    for (Transform* child : tile.transform().Children()) {
        if (child->gameObject().Name() == "ModelPivot") return child;
    }
    return nullptr;
}

// Colours one model through a property block, so other models that share its material keep their
// look. Inactive renderers count too, and the last one in the list is taken as the part to paint;
// a model without renderers is left alone.
void SetLastRendererColor(GameObject& model, const char* property, Color color) {
    const auto renderers = model.GetComponentsInChildren<Renderer>(true);
    if (renderers.empty()) return;
    MaterialPropertyBlock block;
    // The present block is read first, because setting a fresh one would drop the overrides it
    // already holds.
    renderers.back()->GetPropertyBlock(block);
    block.SetColor(property, color);
    renderers.back()->SetPropertyBlock(block);
}

// The element records' CreateModelForUI.
GameObject* BuildTile(const IBaseElementType& element) {
    // The tile is created without a parent; placing it in a page is left to the caller. A null
    // template result is passed on as null.
    GameObject* tile = Templates::Instantiate(ShopItem::TemplateName, nullptr);
    if (!tile) return nullptr;
    ShopItem* item = tile->GetComponent<ShopItem>();
    Transform* pivot = ModelPivot(*tile);
    const ElementType kind = element.GetElementType();
    const PivotLook look = PivotFor(kind);
    pivot->SetLocalScale(Vector3(look.Scale));
    pivot->SetLocalPosition(look.Position);

    GameObject* model = nullptr;
    const char* name = "Shape";
    // Each case may leave `model` null by breaking out early. The code after the switch then still
    // finishes the tile. The static casts below depend on GetElementType matching the record's
    // real class.
    switch (kind) {
        case ElementType::Shape: {
            const auto& shape = static_cast<const ShapeType&>(element);
            model = Templates::Instantiate(shape.PrefabName, pivot);
            if (!model) break;
            // A shape has no colour of its own here, so it is shown in the first colour marked as
            // default, with its alpha forced to 1. Without a default the model keeps the
            // template's colour.
            for (const ColorType& color : DataManager::BaseData().ColorTypesList) {
                if (!color.Default) continue;
                Color main = color.Color;
                main.a = 1.f;
                SetLastRendererColor(*model, "_MainColor", main);
                break;
            }
            break;
        }
        case ElementType::Color: {
            name = "Color";
            model = Templates::Instantiate(ContentListInGameView::PaintModelTemplate, pivot);
            if (!model) break;
            SetLastRendererColor(*model, "_MainColorPainted",
                                 static_cast<const ColorType&>(element).Color);
            // The catalogue scale of a bottle; PivotFor's factor of 28 is chosen to go with it, so
            // the two have to be changed together.
            model->transform().SetLocalScale(Vector3(70.f));
            model->transform().SetLocalPosition({0.f, 0.f, -1.f});
            break;
        }
        case ElementType::Stand: {
            name = "Stand";
            // The plinth the stand is shown on.
            GameObject& plinth =
                Element("Plinth", tile->transform(), Centre, {0.f, -52.f}, {210.f, 62.f});
            RoundImage(plinth, Color(0.70f, 0.66f, 0.60f, 1.f));
            // The lighter disc is smaller and raised by 6, so about 13 units of the darker one
            // show below it and 1 above. That reads as the thickness of the plinth.
            GameObject& top = Element("Top", plinth.transform(), Centre, {0.f, 6.f}, {196.f, 48.f});
            RoundImage(top, Color(0.86f, 0.83f, 0.78f, 1.f));
            plinth.transform().SetSiblingIndex(1);  // behind the frame and the lock
            model =
                Templates::Instantiate(static_cast<const StandType&>(element).PrefabName, pivot);
            if (!model) break;
            Transform& t = model->transform();
            t.SetLocalScale(Vector3(1000.f));
            t.SetLocalPosition({0.f, -37.f, -105.f});
            // Tilt first, then turn: rotations do not commute, so swapping these two lines would
            // show the stand from another angle.
            t.Rotate({-15.f, 0.f, 0.f});
            t.Rotate({0.f, 45.f, 0.f});
            break;
        }
        case ElementType::Pattern: {
            name = "Pattern";
            model = Templates::Instantiate(ContentListInGameView::PatternModelTemplate, pivot);
            if (!model) break;
            // The pattern is looked up again in the base data by its id rather than cast from the
            // argument. If the id is not found there, the sphere keeps the look of its template.
            const PatternType* pattern = DataManager::BaseData().PatternTypes.Find(element.GetId());
            if (Renderer* renderer = model->GetComponentInChildren<Renderer>(true);
                renderer && pattern) {
                MaterialPropertyBlock block;
                renderer->GetPropertyBlock(block);
                block.SetColor("_PatternColor", pattern->Color);
                // The texture is set only when the pattern has one; otherwise the colour alone is
                // changed.
                if (pattern->PatternTexture) block.SetTexture("_MainTex", pattern->PatternTexture);
                renderer->SetPropertyBlock(block);
            }
            break;
        }
    }
    // A missing model does not stop the tile: it is logged, Model becomes null, and the tile keeps
    // its id and button.
    if (!model) {
        LogSystem::Log("The shop tile of element " + std::to_string(element.GetId()) +
                           " has no model; it shows an empty cell.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    } else {
        model->AddComponent<MaskObscure>();
    }
    item->Model = model;
    item->Id = element.GetId();
    // The template leaves the button without a target graphic, so each new tile links it to the
    // panel on its own root.
    if (Button* button = tile->GetComponent<Button>())
        button->TargetGraphic = tile->GetComponent<Image>();
    item->ElementButton = tile->GetComponent<Button>();
    const Vector3 scale = tile->transform().LocalScale();
    // Only the depth is flattened. Everything under the tile shrinks to a tenth along z, so a
    // pivot at z -60 lies just 6 units in front of the tile, while width and height keep their
    // scale.
    tile->transform().SetLocalScale({scale.x, scale.y, 0.1f});
    // The name tells the kind and not the element, so tiles of one kind share it; the item's Id
    // tells them apart.
    tile->SetName(name);
    return tile;
}

// [Small animations] -----------------------------------------------------------------------

std::shared_ptr<AnimatorController> ShakeController() {
    // One controller serves every action button. Its state is named by
    // ContentShopView::RefusalState, so the view and this controller cannot drift apart.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto clip = AnimationClip::Create("Shake", 0.4f);
        AnimationTrack& turn = clip->AddTrack("", AnimationTrack::Property::LocalEulerAngles);
        // Keys every 0.08 s, the sixth at 0.4 s where the clip ends; zero at both ends brings the
        // caption back upright.
        const float angles[] = {0.f, 9.f, -9.f, 6.f, -6.f, 0.f};
        for (int k = 0; k < 6; ++k)
            turn.AddKey(0.08f * static_cast<float>(k), Vector4(0.f, 0.f, angles[k], 0.f));
        auto c = std::make_shared<AnimatorController>("ShopButtonShake");
        c->AddState("Idle", nullptr);
        c->AddState(ContentShopView::RefusalState, clip);
        return c;
    }();
    return controller;
}

// "SelectedButton" 1 / 2 slides the marker under the Soft / Ad sub-tab ("Force": at once);
// 0 leaves it where it is.
std::shared_ptr<AnimatorController> SubTabController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>("ShopSubTabs");
        c->AddInt("SelectedButton", 0);
        c->AddBool("Force", false);
        // The marker's two places, in x the same as the sub-tab buttons' centres. The row is 90
        // high and measured from its middle, so y -45 is its lower edge.
        const Vector3 soft{-240.f, -45.f, 0.f}, ad{240.f, -45.f, 0.f};
        auto slide = [](const char* name, Vector3 from, Vector3 to, float length) {
            auto clip = AnimationClip::Create(name, length);
            clip->Position("Marker", {{0.f, from}, {length, to}});
            return clip;
        };
        // Idle has a clip of no length that puts the marker under the Soft sub-tab, which is where
        // the layout creates it as well.
        c->AddState("Idle", slide("Idle", soft, soft, 0.f));
        // A slide starts from the opposite side by its own first key, not from wherever the marker
        // happens to be.
        c->AddState("Soft", slide("Soft", ad, soft, 0.2f));
        c->AddState("Ad", slide("Ad", soft, ad, 0.2f));
        c->AddState("SoftAtOnce", slide("SoftAtOnce", soft, soft, 0.f));
        c->AddState("AdAtOnce", slide("AdAtOnce", ad, ad, 0.f));
        // "Force" splits each value into two cases, so for 1 or 2 exactly one of the four
        // transitions holds. For example, 2 with Force set goes to AdAtOnce, whose zero-length
        // clip places the marker without a slide. The value 0 matches none of them.
        c->AddAnyStateTransition("SoftAtOnce").WhenEquals("SelectedButton", 1).WhenTrue("Force");
        c->AddAnyStateTransition("AdAtOnce").WhenEquals("SelectedButton", 2).WhenTrue("Force");
        c->AddAnyStateTransition("Soft").WhenEquals("SelectedButton", 1).WhenFalse("Force");
        c->AddAnyStateTransition("Ad").WhenEquals("SelectedButton", 2).WhenFalse("Force");
        return c;
    }();
    return controller;
}

// Trigger "ShowShine": a flash grows behind the preview and fades.
std::shared_ptr<AnimatorController> PreviewController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto clip = AnimationClip::Create("Shine", 0.6f);
        // The flash is switched on by the first key and off by the last, so the object is hidden
        // again when the clip ends. The path "Shine" must match the child's name under the
        // preview.
        clip->Active("Shine", {{0.f, true}, {0.6f, false}});
        clip->Scale(
            "Shine",
            {{0.f, {0.2f, 0.2f, 1.f}}, {0.35f, {1.2f, 1.2f, 1.f}}, {0.6f, {1.4f, 1.4f, 1.f}}});
        auto c = std::make_shared<AnimatorController>("ShopPreview");
        c->AddTrigger("ShowShine");
        c->AddState("Idle", nullptr);
        c->AddState("Shine", clip);
        // Allowing the transition to itself lets a second trigger restart a flash that is still
        // running.
        c->AddAnyStateTransition("Shine").WhenTriggered("ShowShine").AllowTransitionToSelf();
        // An exit time of 1 is the whole clip, so the key that hides the flash is reached before
        // Idle takes over.
        c->AddTransition("Shine", "Idle").AfterExitTime(1.f);
        return c;
    }();
    return controller;
}

// [Layout] ---------------------------------------------------------------------------------

GameObject& TabBadge(Transform& owner) {
    // The centre lies 20 units in from the owner's top right corner and the radius is 25, so the
    // dot sticks out by 5 on both sides. It starts hidden.
    GameObject& badge = Element("Notification", owner, {1.f, 1.f}, {-20.f, -20.f}, {50.f, 50.f});
    RoundImage(badge, Badge);
    badge.SetActive(false);
    return badge;
}

// A wide button with a shaking content (child 0) holding its caption.
Button& ActionButton(Transform& parent, const char* name, Color face, const std::string& caption,
                     Text** second = nullptr, const char* secondTag = nullptr) {
    // Every action button gets the same rectangle, so the caller has to see to it that no two are
    // active together.
    GameObject& object =
        Element(name, parent, {0.5f, 0.f}, {0.f, BannerHeight + 110.f}, {620.f, 140.f});
    // The button is made without a caption of its own, which leaves Content as its first child and
    // keeps the words inside the part that shakes.
    Button& button = PushButton(object, face);
    GameObject& content = StretchedElement("Content", object.transform());
    content.AddComponent<Animator>().SetController(ShakeController());
    GameObject& label = Element("Label", content.transform(), {0.5f, 0.5f},
                                {0.f, second ? 22.f : 0.f}, {600.f, 70.f});
    Label(label, caption, 50, White, TextFit::OverflowSides);
    // Asking for a second line also lifts the caption by 22 units, so the two lines share the
    // button's height. The new text starts empty and is returned through the pointer; the tag is
    // set only when one is given.
    if (second) {
        GameObject& price =
            Element("Price", content.transform(), {0.5f, 0.5f}, {0.f, -36.f}, {600.f, 56.f});
        if (secondTag) price.SetTag(secondTag);
        *second = &Label(price, "", 42, White, TextFit::OverflowSides);
    }
    return button;
}

// Builds one paged grid: a holder with a clipped viewport that swipes sideways, and a row of page
// dots below it. The pages are not made here; the grid component gets the names of their
// templates. The returned reference is to the component on the viewport, not the holder.
ScrollSnapRectElementChanging& BuildGrid(Transform& screen, ElementType kind, bool ad) {
    // The grid's rows run from below the sub-tabs to above the dots.
    const float top = 870.f;
    // Three rows: 3 * 205 + 2 * 22 = 659. The holder is 60 units taller, and the dots use that
    // strip at its bottom, from 7 to 37 above the lower edge.
    const float height = 3.f * TileSize.y + 2.f * TileSpacing.y;
    GameObject& holder = Element(GridName(kind, ad), screen, {0.5f, 1.f},
                                 {0.f, -top - height * 0.5f - 10.f}, {1000.f, height + 60.f});
    GameObject& viewport = Element("Viewport", holder.transform(), {0.5f, 1.f},
                                   {0.f, -height * 0.5f}, {960.f, height});
    Panel(viewport, Color(1.f, 1.f, 1.f, 0.f), true);  // takes the swipes between the tiles
    viewport.AddComponent<RectMask2D>();
    viewport.AddComponent<MaskComponent>();
    ScrollRect& scroll = viewport.AddComponent<ScrollRect>();
    // Swipes turn pages sideways only; a page shows its rows in full and has nothing to scroll
    // vertically.
    scroll.Vertical = false;
    GameObject& content = CreateUIObject("Content", &viewport.transform());
    scroll.Content = RectTransform::Of(content);
    GameObject& dots = Element("Dots", holder.transform(), {0.5f, 0.f}, {0.f, 22.f}, {600.f, 30.f});
    HorizontalLayoutGroup& row = dots.AddComponent<HorizontalLayoutGroup>();
    // The row leaves the dots at the size their template gives them and only spaces them around
    // the middle.
    row.ChildControlWidth = false;
    row.ChildControlHeight = false;
    row.ChildForceExpandWidth = false;
    row.Spacing = 18.f;
    row.ChildAlignment = TextAnchor::MiddleCenter;
    ScrollSnapRect& snap = viewport.AddComponent<ScrollSnapRect>();
    snap.PageDotsContainer = &dots.transform();
    snap.SelectedDotColor = Palette::Night;
    // The same dark colour at a quarter of the opacity, so the dots differ in strength and not in
    // hue.
    snap.UnselectedDotColor = Color(Palette::Night.r, Palette::Night.g, Palette::Night.b, 0.25f);
    ScrollSnapRectElementChanging& grid = viewport.AddComponent<ScrollSnapRectElementChanging>();
    // The viewport has room for three rows and the page template sets three columns, so a page
    // must not be given more than nine tiles.
    grid.MaxElementsOnPage = CellsPerPage;
    grid.PageTemplate = PageTemplate;
    grid.DotTemplate = DotTemplate;
    // All six grids occupy the same place and start hidden.
    holder.SetActive(false);
    return grid;
}

}  // namespace

// Gives the object name of a grid, the link between the layout and whoever looks a grid up by
// name. Shape, and any kind without a case, ends at the last return, so the result is never null;
// Build makes no grid for shapes.
const char* GridName(ElementType kind, bool ad) {
    switch (kind) {
        case ElementType::Color:
            return ad ? "ColorsAdGrid" : "ColorsSoftGrid";
        case ElementType::Pattern:
            return ad ? "PatternsAdGrid" : "PatternsSoftGrid";
        case ElementType::Stand:
            return ad ? "StandsAdGrid" : "StandsSoftGrid";
        case ElementType::Shape:
            break;
    }
    return ad ? "ShapesAdGrid" : "ShapesSoftGrid";
}

// Has to run before any tile, page or dot is instantiated, which is why Build calls it ahead of
// the layout.
void RegisterTemplates() {
    RegisterRound();
    InGameListsContent::RegisterTemplates();  // the bottle and the pattern sphere
    Templates::Register(ShopItem::TemplateName, BuildTileTemplate);
    Templates::Register(PageTemplate, [](GameObject& root) {
        root.AddComponent<RectTransform>();
        GridLayoutGroup& grid = root.AddComponent<GridLayoutGroup>();
        grid.CellSize = TileSize;
        grid.Spacing = TileSpacing;
        grid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // The column count is fixed, so tiles wrap after the third, and a page with few tiles
        // fills from the top.
        grid.ConstraintCount = 3;
        grid.ChildAlignment = TextAnchor::UpperCenter;
    });
    Templates::Register(DotTemplate, [](GameObject& root) {
        root.AddComponent<RectTransform>().SetSizeDelta({26.f, 26.f});
        RoundImage(root, Palette::Night);
    });
    // Installs the function that makes tiles for the element records, so code that asks a record
    // for its tile needs no link to this layout.
    SetShopTileBuilder(BuildTile);
}

ContentShopView* Build(UserInterface& ui) {
    if (!ui.ContentShopScreen) {
        LogSystem::Log("The screens have no ContentShopScreen; the shop is not built.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        return nullptr;
    }
    RegisterTemplates();
    Transform& screen = ui.ContentShopScreen->transform();
    // The view's object becomes a sibling of the shop screen and not its child, so hiding the
    // screen does not deactivate the view and its binding.
    Transform* root = screen.Parent();

    GameObject& viewObject = CreateUIObject("ContentShopView", root);
    ContentShopView& view = viewObject.AddComponent<ContentShopView>();
    ContentShopViewBinding& binding = viewObject.AddComponent<ContentShopViewBinding>();
    binding.View = &view;
    // One binding object serves two of the controller's slots, the shop view and the random
    // purchase.
    ui.ContentShopView = &binding;
    ui.RandomPurchase = &binding;

    // The top: the close button (the money counter holds the right corner) and the title.
    view.CloseContentShopButton = &PushButton(
        Element("CloseContentShopButton", screen, {0.f, 1.f}, {90.f, -90.f}, {130.f, 120.f}),
        Color(0.85f, 0.30f, 0.30f, 1.f), "X", 64, TextFit::OverflowSides);
    GameObject& title = Element("ShopTitle", screen, {0.5f, 1.f}, {0.f, -90.f}, {460.f, 100.f});
    view.CurrentTabName = &Label(title, "Paints", 72, Palette::Night, TextFit::OverflowSides);

    // The preview.
    GameObject& preview =
        Element("Preview", screen, {0.5f, 1.f}, {0.f, -160.f - 245.f}, {960.f, 490.f});
    Panel(preview, PreviewFace, false);
    // Created first after the panel, the flash lies behind what follows in the preview. Its name
    // is the path that PreviewController's clip animates.
    GameObject& shine = Element("Shine", preview.transform(), Centre, {0.f, 20.f}, {420.f, 420.f});
    RoundImage(shine, Color(1.f, 0.96f, 0.70f, 0.65f));
    shine.SetActive(false);
    view.TopElementAnimator = &preview.AddComponent<Animator>();
    view.TopElementAnimator->SetController(PreviewController());
    GameObject& pivot = preview.GetWorld().CreateGameObject("TopObjectPivot", &preview.transform());
    // At half scale, so that the preview's places (a bottle standing on the pivot, a sphere
    // and a stand below it) all fall inside the panel.
    pivot.transform().SetLocalPosition({0.f, -60.f, 0.f});
    pivot.transform().SetLocalScale(Vector3(0.5f));
    view.TopObjectPivot = &pivot.transform();
    // These are scales below the halved pivot, so the models appear at half of them: 33 for a
    // bottle, 2000 for a pattern sphere and 4 for a stand.
    view.TopColorScale = 66.f;
    view.TopPatternScale = 4000.f;
    view.TopStandScale = 8.f;
    // The "Owned" and "Locked" plates share one rectangle and both are active after this function,
    // so the view has to show one and hide the other.
    GameObject& owned =
        Element("BuyedState", preview.transform(), {0.f, 0.f}, {130.f, 50.f}, {200.f, 64.f});
    Panel(owned, Palette::Green, false);
    Caption(owned.transform(), "Label", "Owned", 40, White, TextFit::OverflowSides);
    view.BuyedState = &owned;
    GameObject& notOwned =
        Element("UnbuyedState", preview.transform(), {0.f, 0.f}, {130.f, 50.f}, {200.f, 64.f});
    Panel(notOwned, Palette::Muted, false);
    Caption(notOwned.transform(), "Label", "Locked", 40, White, TextFit::OverflowSides);
    view.UnbuyedState = &notOwned;
    GameObject& priceTag =
        Element("PriceTag", preview.transform(), {1.f, 0.f}, {-130.f, 50.f}, {200.f, 64.f});
    Panel(priceTag, Color(1.f, 0.80f, 0.18f, 1.f), false);
    view.ElementPrice = &Label(StretchedElement("ElementPrice", priceTag.transform()), "", 42,
                               Palette::Night, TextFit::OverflowSides);

    // The three tabs; a selected tab shows its stub instead of its button.
    struct TabSpec {
        ElementType Kind;
        const char* Button;
        const char* Stub;
        const char* Caption;
        float X;
    };
    // The tabs are 310 wide and 330 apart, which leaves 20 units between them. The title above
    // starts as "Paints", the caption of the first.
    const TabSpec tabs[] = {
        {ElementType::Color, "ColorsTabButton", "ColorsTabButtonStub", "Paints", -330.f},
        {ElementType::Pattern, "PatternsTabButton", "PatternsTabButtonStub", "Patterns", 0.f},
        {ElementType::Stand, "StandsTabButton", "StandsTabButtonStub", "Stands", 330.f},
    };
    for (const TabSpec& tab : tabs) {
        // The stub has the same rectangle and caption as its button, so swapping the two on
        // selection changes the colour without moving anything.
        GameObject& stub = Element(tab.Stub, screen, {0.5f, 1.f}, {tab.X, -705.f}, {310.f, 110.f});
        Panel(stub, StubFace, false);
        Caption(stub.transform(), "Label", tab.Caption, 48, Palette::Night, TextFit::OverflowSides);
        stub.SetActive(false);
        GameObject& object =
            Element(tab.Button, screen, {0.5f, 1.f}, {tab.X, -705.f}, {310.f, 110.f});
        Button& button = PushButton(object, TabFace, tab.Caption, 48, TextFit::OverflowSides);
        GameObject& badge = TabBadge(object.transform());
        // Hands each tab's three objects to the matching fields of the view. A new tab needs a
        // case here as well as a row in the table; Shape has none and is listed only to complete
        // the switch.
        switch (tab.Kind) {
            case ElementType::Color:
                view.ColorsTabButton = &button;
                view.ColorsTabButtonStub = &stub;
                view.ColorsNotificationObject = &badge;
                break;
            case ElementType::Pattern:
                view.PatternsTabButton = &button;
                view.PatternsTabButtonStub = &stub;
                view.PatternsNotificationObject = &badge;
                break;
            case ElementType::Stand:
                view.StandsTabButton = &button;
                view.StandsTabButtonStub = &stub;
                view.StandsNotificationObject = &badge;
                break;
            case ElementType::Shape:
                break;
        }
    }

    // The sub-tabs with the sliding marker under the chosen one.
    GameObject& subTabs = Element("SubTabs", screen, {0.5f, 1.f}, {0.f, -815.f}, {960.f, 90.f});
    // The Animator has to sit on the parent of "Marker", because the clips address the marker by
    // that path.
    view.SubTabButtonAnimator = &subTabs.AddComponent<Animator>();
    view.SubTabButtonAnimator->SetController(SubTabController());
    // With its pivot on its lower edge and anchored to the bottom of the row, the marker starts
    // exactly at the Soft position of SubTabController.
    GameObject& marker = Element("Marker", subTabs.transform(), {0.5f, 0.f}, {-240.f, 0.f},
                                 {440.f, 14.f}, {0.5f, 0.f});
    Panel(marker, StubFace, false);
    view.SoftSubTabButton.Button = &PushButton(
        Element("SoftSubTabButton", subTabs.transform(), Centre, {-240.f, 6.f}, {440.f, 78.f}),
        Color(0.93f, 0.93f, 0.96f, 1.f));
    Caption(view.SoftSubTabButton.Button->transform(), "Label", "For coins", 42, Palette::Night,
            TextFit::OverflowSides);
    view.AdSubTabButton.Button = &PushButton(
        Element("AdSubTabButton", subTabs.transform(), Centre, {240.f, 6.f}, {440.f, 78.f}),
        Color(0.93f, 0.93f, 0.96f, 1.f));
    Caption(view.AdSubTabButton.Button->transform(), "Label", "For an ad", 42, Palette::Night,
            TextFit::OverflowSides);

    // The six grids.
    view.ColorElements = &BuildGrid(screen, ElementType::Color, false);
    view.ColorAdElements = &BuildGrid(screen, ElementType::Color, true);
    view.PatternsElements = &BuildGrid(screen, ElementType::Pattern, false);
    view.PatternsAdElements = &BuildGrid(screen, ElementType::Pattern, true);
    view.StandElements = &BuildGrid(screen, ElementType::Stand, false);
    view.StandAdElements = &BuildGrid(screen, ElementType::Stand, true);

    // The buttons over the banner, one at a time in the same place.
    Text* price = nullptr;
    // The price text goes into a local that is not used again, so the view is not given it here;
    // the "Price" tag is what marks the object.
    view.GetRandomElementButton = &ActionButton(screen, "GetRandomElementButton", Palette::Green,
                                                "Buy random", &price, "Price");
    // Here the second line is kept in the view directly, so it needs no tag.
    view.GetRandomElementButtonAD =
        &ActionButton(screen, "GetRandomElementButtonAD", Orange, "Watch an ad",
                      &view.GetRandomElementButtonADPlusText);
    view.GetFreeRandomElementButtonAD =
        &ActionButton(screen, "GetFreeRandomElementButtonAD", Orange, "Unlock for an ad");
    view.CanBuy = {"", Palette::Green};
    // The grey look for a price the player cannot pay, the counterpart of the green one above.
    view.NotEnoughMoney = {"", Color(0.62f, 0.62f, 0.64f, 1.f)};
    GameObject& nothing = Element("NoAwailableElementsText", screen, {0.5f, 0.f},
                                  {0.f, BannerHeight + 110.f}, {900.f, 120.f});
    Label(nothing, "Nothing left to get here", 48, Palette::Muted, TextFit::OverflowSides);
    // The notice stands where the action buttons do and starts hidden, to be shown in their place.
    nothing.SetActive(false);
    view.NoAwailableElementsText = &nothing;
    return &view;
}

}  // namespace ShopContent
