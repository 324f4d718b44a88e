// The collection screen's layout and its templates.
#include "content/CollectionContent.h"

#include <string>

#include "content/UIBuild.h"
#include "meta/CollectionElementView.h"
#include "meta/CollectionView.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/MaskComponent.h"
#include "ui/UserInterface.h"

namespace CollectionContent {

using namespace UIBuild;

namespace {

// [Layout] ----------------------------------------------------------------------------------
// Canvas units from the screen's centre (the screen spans -960 .. 960). The banner covers the
// bottom 160 units (below -800); the grid and its dots end above it.

constexpr float TitleY = 740.f;
// Height of the glow's centre; the preview model's position is worked out from it too.
constexpr float PreviewY = 390.f;
constexpr float PreviewBox = 560.f;
// The preview models are placed at scale 22 under this parent: about 440 canvas units tall.
constexpr float PreviewParentScale = 200.f;
// With PreviewScale at 22 this is 0.05 x 22 x 200 = 220, half of the 440 above. Build then puts
// the model's base at 390 - 220 + 50 = 220, so a change of either scale moves the preview as well.
constexpr float PreviewModelHalfHeight = 0.05f * CollectionView::PreviewScale * PreviewParentScale;
constexpr float PreviewDepth = -300.f;
// Shared by the remake button and the "All models" text, which take turns in the same place.
constexpr float RemakeY = 24.f;
// With a height of 640 the grid runs from -710 to -70. The dots' row, 40 tall around -745, fits
// between it and the banner's edge at -800.
constexpr float GridY = -390.f;
constexpr Vector2 GridSize{1000.f, 640.f};
constexpr Vector2 CellSize{300.f, 300.f};
// Three columns take 3 x 300 + 2 x 24 = 948 of the grid's 1000, and two rows take 2 x 300 + 20 =
// 620 of its 640. Larger cells or gaps would be cut off by the grid's mask.
constexpr Vector2 CellSpacing{24.f, 20.f};
constexpr float DotsY = -745.f;

// A cell's model is placed at scale 17 under this parent (about 150 canvas units tall), its
// origin 1.5 parent units below the parent; the parent sits so the model clears the stars.
constexpr float CellModelParentScale = 90.f;
// The model's origin ends up at 70 - 1.5 x 90 = -65 from the cell's origin, so this value and the
// scale have to change together.
constexpr float CellModelParentY = 70.f;
constexpr float ModelDepth = -60.f;  // in front of the interface

const Color CellFace{0.99f, 0.97f, 0.93f, 1.f};
const Color Gold{0.98f, 0.76f, 0.18f, 1.f};
const Color StarSlot{0.16f, 0.18f, 0.26f, 0.18f};
const Color Purple{0.54f, 0.40f, 0.78f, 1.f};
const Color Orange{0.95f, 0.58f, 0.20f, 1.f};
const Color Blue{0.24f, 0.51f, 0.84f, 1.f};

constexpr const char* RoundSprite = "UI/Game/Round";
constexpr int StarCount = 3;

// [Templates] -------------------------------------------------------------------------------

void BuildCell(GameObject& root) {
    World& world = root.GetWorld();
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta(CellSize);
    CollectionElementView& cell = root.AddComponent<CollectionElementView>();
    // The button sits on the cell's root, so the whole cell can be pressed.
    cell.Button = &PushButton(root, CellFace);

    GameObject& stroke = StretchedElement("CellStroke", root.transform());
    cell.Stroke = &Panel(stroke, Color(Gold.r, Gold.g, Gold.b, 0.45f), false);
    stroke.SetActive(false);

    // A plain object and not an interface element, since it carries a model; its scale turns model
    // units into canvas units.
    GameObject& modelParent = world.CreateGameObject("ModelParent", &root.transform());
    modelParent.transform().SetLocalPosition({0.f, CellModelParentY, ModelDepth});
    modelParent.transform().SetLocalScale(Vector3(CellModelParentScale));
    cell.ModelParent = &modelParent.transform();

    GameObject& stars = Element("Stars", root.transform(), {0.5f, 0.f}, {0.f, 40.f}, {260.f, 60.f});
    for (int i = 0; i < StarCount; ++i) {
        // Gives x offsets of -70, 0 and 70. The centring by 1 fits three stars only, so a
        // different StarCount needs another offset.
        const Vector2 at{(static_cast<float>(i) - 1.f) * 70.f, 0.f};
        Label(Element("StarSlot_" + std::to_string(i), stars.transform(), Centre, at, {64.f, 64.f}),
              "\u2605", 56, StarSlot, TextFit::OverflowAll);
        GameObject& star =
            Element("Star_" + std::to_string(i), stars.transform(), Centre, at, {64.f, 64.f});
        Label(star, "\u2605", 56, Gold, TextFit::OverflowAll);
        // Only the gold stars are handed to the cell. The pale slots stay out of the list and
        // remain visible where a gold star is switched off.
        cell.Stars.push_back(&star);
    }
    // Comes after the loop because it works on the stars collected there; a new cell starts with
    // none lit.
    cell.SetStarCount(0);
}

void BuildPage(GameObject& root) {
    root.AddComponent<RectTransform>();
    GridLayoutGroup& grid = root.AddComponent<GridLayoutGroup>();
    grid.CellSize = CellSize;
    grid.Spacing = CellSpacing;
    grid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Has to agree with the width worked out for CellSize and CellSpacing: a fourth column would
    // need 1272 units.
    grid.ConstraintCount = 3;
    grid.ChildAlignment = TextAnchor::UpperCenter;
}

// Only size and shape are set here; the selected and unselected colours are given to the
// ScrollSnapRect in BuildGrid.
void BuildDot(GameObject& root) {
    root.AddComponent<RectTransform>().SetSizeDelta({28.f, 28.f});
    root.AddComponent<Image>().SpriteName = RoundSprite;
}

// [Screen] ----------------------------------------------------------------------------------

ScrollSnapRectElementChanging& BuildGrid(Transform& screen) {
    GameObject& grid = Element("CollectionGrid", screen, Centre, {0.f, GridY}, GridSize);
    // Transparent, but hit, so a swipe anywhere over the grid turns the page.
    Panel(grid, Color(1.f, 1.f, 1.f, 0.f), true);
    // Clips the pages beside the current one to the grid's rectangle.
    grid.AddComponent<RectMask2D>();
    grid.AddComponent<MaskComponent>();
    ScrollRect& scroll = grid.AddComponent<ScrollRect>();
    scroll.Horizontal = true;
    scroll.Vertical = false;
    // Left empty here; the pages are made later from PageTemplate.
    GameObject& content = CreateUIObject("CollectionGridContent", &grid.transform());
    scroll.Content = &RectOf(content);

    // A child of the screen and not of the grid, so the grid's mask does not clip the dots and
    // they do not scroll with the pages.
    GameObject& dots = Element("CollectionGridDots", screen, Centre, {0.f, DotsY}, {600.f, 40.f});
    HorizontalLayoutGroup& row = dots.AddComponent<HorizontalLayoutGroup>();
    row.Spacing = 18.f;
    row.ChildAlignment = TextAnchor::MiddleCenter;
    // With size control and expansion off, the row only places the dots, and they keep the 28 by
    // 28 from BuildDot.
    row.ChildControlWidth = false;
    row.ChildControlHeight = false;
    row.ChildForceExpandWidth = false;
    row.ChildForceExpandHeight = false;

    ScrollSnapRect& snap = grid.AddComponent<ScrollSnapRect>();
    snap.PageDotsContainer = &dots.transform();
    snap.SelectedDotColor = Purple;
    snap.UnselectedDotColor = Color(Purple.r, Purple.g, Purple.b, 0.3f);
    ScrollSnapRectElementChanging& pages = grid.AddComponent<ScrollSnapRectElementChanging>();
    // The bot's CollectionPlayer uses this number to find which cells are on the current page.
    pages.MaxElementsOnPage = CellsPerPage;
    pages.PageTemplate = PageTemplate;
    pages.DotTemplate = DotTemplate;
    return pages;
}

}  // namespace

void RegisterTemplates() {
    // The cell template stands for all three, as they are registered together; a second call does
    // nothing.
    if (Templates::Exists(CollectionView::CellTemplate)) return;
    Templates::Register(CollectionView::CellTemplate, BuildCell);
    Templates::Register(PageTemplate, BuildPage);
    Templates::Register(DotTemplate, BuildDot);
}

CollectionView& Build(UserInterface& ui) {
    RegisterTemplates();
    World& world = World::Current();
    // Everything down to EndConstruction is built as one batch, so the view's fields are filled in
    // before the construction ends.
    world.BeginConstruction();
    GameObject* screen = ui.CollectionScreen;
    // An existing screen is reused as it is; a new one starts hidden.
    if (!screen) {
        screen = &StretchedElement("CollectionScreen", ui.transform());
        screen->SetActive(false);
        ui.CollectionScreen = screen;
    }
    CollectionView& view = screen->AddComponent<CollectionView>();
    Transform& root = screen->transform();

    Label(Element("CollectionTitle", root, Centre, {0.f, TitleY}, {800.f, 110.f}), "Collection", 84,
          Palette::CardInk, TextFit::OverflowSides);
    // Anchor and pivot are both the top left corner, so the offset of 40 and -45 is the margin
    // from that corner.
    view.HomeButton = &PushButton(Element(CollectionView::HomeButtonName, root, {0.f, 1.f},
                                          {40.f, -45.f}, {260.f, 110.f}, {0.f, 1.f}),
                                  Blue, "Home", 56, TextFit::Wrap);

    GameObject& glow =
        Element("CollectionGlow", root, Centre, {0.f, PreviewY}, {PreviewBox, PreviewBox});
    Image& glowImage = Panel(glow, Color(1.f, 0.86f, 0.45f, 0.55f), false);
    glowImage.SpriteName = RoundSprite;
    // Starts hidden; the view gets the pointer below to switch it.
    glow.SetActive(false);
    view.GlowBackground = &glow;

    // The preview's origin is its object's base: the parent sits below the glow's centre.
    GameObject& preview = world.CreateGameObject("CollectionPreviewParent", &root);
    // The stands reach further down than the glass goes up: the pair is lifted a little.
    preview.transform().SetLocalPosition(
        {0.f, PreviewY - PreviewModelHalfHeight + 50.f, PreviewDepth});
    preview.transform().SetLocalScale(Vector3(PreviewParentScale));
    view.ModelPreviewParent = &preview.transform();

    view.RemakeButton = &PushButton(
        Element(CollectionView::RemakeButtonName, root, Centre, {0.f, RemakeY}, {560.f, 140.f}),
        Orange, "\u25B6  Remake", 64, TextFit::OverflowAll);
    GameObject& allModels =
        Element("CollectionAllModelsText", root, Centre, {0.f, RemakeY}, {800.f, 120.f});
    Label(allModels, "All models", 64, Palette::CardInk, TextFit::OverflowSides);
    view.AllModelsText = &allModels;
    // Starts hidden because it lies on the same spot as the "All models" text, and both visible
    // would overlap.
    view.RemakeButton->gameObject().SetActive(false);

    view.CraftedModelsParent = &BuildGrid(root);

    // Handed to the interface last, when the view's buttons, parents and grid are all set.
    ui.CollectionView = &view;
    world.EndConstruction();
    return view;
}

}  // namespace CollectionContent
