// The pickers' templates, models and layouts, and the blow screen.
#include "content/InGameListsContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/InterfaceArt.h"
#include "content/ScreensContent.h"
#include "content/UIBuild.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/Texture.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/InputManager.h"
#include "production/MaskComponent.h"
#include "production/OnHoldButton.h"
#include "production/RendererPropertySetter.h"
#include "services/VibrationComponent.h"
#include "ui/BlowingView.h"
#include "ui/OnDragDropUIAction.h"

namespace InGameListsContent {

using namespace UIBuild;

namespace {

// [Meshes] ---------------------------------------------------------------------------------

// A surface of revolution about +y from a profile of (radius, height) points, bottom to top,
// with uv (turn, height share) and outward faces.
std::shared_ptr<Mesh> Lathe(const std::string& name, const std::vector<Vector2>& profile,
                            int segments) {
    // The profile must hold at least one point and segments must be above zero, since front(),
    // back() and the division by segments are unguarded. Each profile point becomes a row of
    // segments + 1 vertices, so the sphere's 17 points at 32 segments give 17 * 33 = 561 vertices.
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    const int rings = static_cast<int>(profile.size());
    const float bottom = profile.front().y;
    // The lower limit keeps the division for v finite when the first and last points share a
    // height.
    const float height = std::max(profile.back().y - bottom, 1e-6f);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i <= segments; ++i) {  // the seam column is doubled for the uv
            const float turn = static_cast<float>(i) / static_cast<float>(segments);
            const float angle = turn * 2.f * 3.14159265f;
            const Vector2 p = profile[static_cast<size_t>(j)];
            // A point of radius 0 still yields a full row of vertices, all at one spot on the
            // axis, which is how a profile closes its ends.
            vertices.emplace_back(p.x * std::cos(angle), p.y, p.x * std::sin(angle));
            uv.emplace_back(turn, (p.y - bottom) / height);
        }
    }
    std::vector<int> triangles;
    // The row length counts the doubled seam column; using segments alone would shift every row
    // after the first.
    const int stride = segments + 1;
    for (int j = 0; j + 1 < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            // a and c are neighbours on the lower ring, b and d lie above them. With 32 segments,
            // j = 1 and i = 0 give a = 33, b = 66, c = 34, d = 67. The order a, b, c then b, d, c
            // faces outward only while the profile runs bottom to top; a reversed profile would
            // turn the surface inside out. Next to a pole one triangle of each pair has no area.
            const int a = j * stride + i, b = (j + 1) * stride + i, c = a + 1, d = b + 1;
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    }
    auto mesh = Mesh::Create(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uv));
    // There must be exactly one colour per vertex, and rings * stride matches the count pushed
    // above. The part models use white away from their pivots, so plain white marks no pivot here.
    mesh->SetColors(std::vector<Color>(static_cast<size_t>(rings * stride), Colors::White));
    mesh->SetTriangles(std::move(triangles));
    // Normals are derived from the positions and triangles, so both have to be set before this
    // call.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Builds the sphere on the first call and hands the same mesh to later callers, so changing it
// would change every pattern preview. Unlike the bottle, its origin is its centre.
std::shared_ptr<Mesh> SphereMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        std::vector<Vector2> profile;
        constexpr int Rings = 16;
        for (int k = 0; k <= Rings; ++k) {
            // phi runs from 0 at the bottom pole to pi at the top, which gives Lathe the upward
            // order it needs. For example k = 0 gives (0, -0.045), k = 8 gives (0.045, 0) and k =
            // 16 ends at height 0.045.
            const float phi = static_cast<float>(k) / Rings * 3.14159265f;
            profile.emplace_back(0.045f * std::sin(phi), -0.045f * std::cos(phi));
        }
        return Lathe("PatternSphere", profile, 32);
    }();
    return mesh;
}

// A small flask: round belly, narrow neck, lip. Its bottom centre is the origin.
std::shared_ptr<Mesh> BottleMesh() {
    // The first and last points lie on the axis, so the flask is closed at both ends. It is 0.086
    // tall and 0.031 in radius at its widest; the paint and cork profiles use the same origin and
    // have to be adjusted along with these numbers.
    static const std::shared_ptr<Mesh> mesh = Lathe("Bottle",
                                                    {{0.f, 0.f},
                                                     {0.022f, 0.f},
                                                     {0.028f, 0.005f},
                                                     {0.031f, 0.018f},
                                                     {0.031f, 0.042f},
                                                     {0.027f, 0.054f},
                                                     {0.014f, 0.064f},
                                                     {0.0095f, 0.069f},
                                                     {0.0095f, 0.081f},
                                                     {0.0115f, 0.083f},
                                                     {0.0115f, 0.086f},
                                                     {0.0f, 0.086f}},
                                                    28);
    return mesh;
}

// The paint inside the bottle, up to a little above the belly's middle.
std::shared_ptr<Mesh> PaintMesh() {
    // The profile stays inside the glass: 0.029 against 0.031 at the belly, and its floor 0.003
    // above the bottle's. Equal radii would put the two surfaces on top of each other.
    static const std::shared_ptr<Mesh> mesh = Lathe("BottlePaint",
                                                    {{0.f, 0.003f},
                                                     {0.021f, 0.003f},
                                                     {0.027f, 0.007f},
                                                     {0.029f, 0.018f},
                                                     {0.029f, 0.040f},
                                                     {0.f, 0.040f}},
                                                    28);
    return mesh;
}

std::shared_ptr<Mesh> CorkMesh() {
    static const std::shared_ptr<Mesh> mesh = Lathe(
        "BottleCork", {{0.f, 0.077f}, {0.0088f, 0.077f}, {0.0092f, 0.093f}, {0.f, 0.093f}}, 16);
    return mesh;
}

// [Materials] ------------------------------------------------------------------------------

// The shared glass material when the glass content is registered, else the default one.
std::shared_ptr<Material> GlassMaterial() {
    // Looked up on each call instead of kept in a static, so a call made before the glass content
    // is registered does not fix the null result for later ones.
    return Material::Exists("Glass") ? Material::Find("Glass") : nullptr;
}

// One material is created on first use and shared by all corks, so a colour set on it later would
// show on each of them.
std::shared_ptr<Material> CorkMaterial() {
    static const std::shared_ptr<Material> cork = [] {
        auto m = Material::Create("Standard", "BottleCork");
        m->SetColor("_Color", Color(0.62f, 0.45f, 0.28f, 1.f));
        return m;
    }();
    return cork;
}

// [Interface helpers] ----------------------------------------------------------------------

// A white disc with a soft edge, for round buttons.
constexpr const char* RoundSprite = "UI/Game/Round";

void RegisterRoundSprite() {
    // Makes repeated calls harmless: the pixels are computed and registered only while the name is
    // still free.
    if (Texture::Exists(RoundSprite)) return;
    constexpr int Size = 128;
    // Every channel starts at 255 and the loop below writes only alpha. The pixels outside the
    // disc therefore stay white, and the soft edge does not blend toward a dark rim.
    std::vector<uint8_t> pixels(static_cast<size_t>(Size * Size * 4), 255);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // The 0.5 samples the pixel's centre, which keeps the disc symmetric: x = 0 maps to
            // about -0.992 and x = 127 to about 0.992.
            const float dx = (static_cast<float>(x) + 0.5f) / Size * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / Size * 2.f - 1.f;
            // Distance to the rim in pixels, negative outside, so clamping it to 0..1 gives a ramp
            // one pixel wide. At x = 0, y = 64 it is about 0.498, which becomes alpha 127; near
            // the centre it is about 63 and clamps to 255; in the corners it is negative and gives
            // 0.
            const float edge = (1.f - std::sqrt(dx * dx + dy * dy)) * Size * 0.5f;  // pixels inside
            pixels[static_cast<size_t>((y * Size + x) * 4 + 3)] =
                static_cast<uint8_t>(Mathf::Clamp01(edge) * 255.f + 0.5f);
        }
    }
    Texture::Register(RoundSprite, Texture::Create(RoundSprite, Size, Size, std::move(pixels)));
}

// [Cells] ----------------------------------------------------------------------------------

constexpr Vector2 CellSize{220.f, 250.f};
// The models hang in front of the cell (negative z is nearer the interface camera) from a
// parent that turns the 0.1-unit models at scale 25 into previews of about 180 canvas units.
constexpr float ModelParentScale = 80.f;
// Stands are wider than tall; a smaller parent keeps the widest inside the cell.
constexpr float StandParentScale = 64.f;
constexpr float ModelParentDepth = -60.f;

// Fills the root of a cell template and gives its view pointers to the button, selection panel and
// model parent inside that same cell. The model parent is left empty, because the models are
// templates of their own.
void BuildCell(GameObject& root, ElementType kind) {
    World& world = root.GetWorld();
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta(CellSize);
    Button& button = PushButton(root, Color(0.96f, 0.94f, 0.90f, 0.92f));
    ContentElementInGameView& view = root.AddComponent<ContentElementInGameView>();
    view.Kind = kind;
    view.Button = &button;

    // The panel is made not to take hits, so it does not get between a touch and the cell's
    // button. It starts inactive, so a new cell looks unselected.
    GameObject& selection = StretchedElement("Selection", root.transform());
    Panel(selection, Color(1.f, 0.78f, 0.18f, 0.6f), false);
    selection.SetActive(false);
    view.Selection = &selection;

    GameObject& modelParent = world.CreateGameObject("ModelParent", &root.transform());
    // This multiplies with the model's own scale: 80 * 25 = 2000 canvas units per mesh unit, which
    // makes the 0.086 tall bottle 172 units high in a 250 unit cell.
    modelParent.transform().SetLocalScale(
        Vector3(kind == ElementType::Stand ? StandParentScale : ModelParentScale));
    switch (kind) {
        case ElementType::Color:  // the bottle carries its own place (UI/Game/Bottle)
            modelParent.transform().SetLocalPosition({0.f, 0.f, ModelParentDepth});
            break;
        case ElementType::Pattern:  // the sphere's centre sits 0.5 below the parent
            // The 0.5 is measured in the parent's scale, so it amounts to 40 canvas units; raising
            // the parent by 45 leaves the sphere's centre 5 above the cell's middle.
            modelParent.transform().SetLocalPosition({0.f, 45.f, ModelParentDepth});
            break;
        case ElementType::Stand:  // stands are flat: tip them toward the viewer
            modelParent.transform().SetLocalPosition({0.f, 30.f, ModelParentDepth});
            modelParent.transform().SetLocalEulerAngles({-28.f, 30.f, 0.f});
            break;
        // RegisterTemplates builds no cell of this kind; the parent would simply keep its default
        // place.
        case ElementType::Shape:
            break;
    }
    view.ModelParent = &modelParent.transform();

    // Only stands can be dragged out of the strip; BuildList makes the matching drop area for the
    // stand list alone. The strip scrolls horizontally, so a vertical drag uses the direction that
    // scrolling leaves free.
    if (kind == ElementType::Stand) {
        OnDragDropUIAction& drag = root.AddComponent<OnDragDropUIAction>();
        drag.OnlyVerticalDrag = true;
        drag.Clone = true;
    }
}

// [Strips] ---------------------------------------------------------------------------------

const char* ListName(ElementType kind) {
    // The result becomes the name of the list's root object, so each kind needs its own. Shape
    // leaves the switch for the fallback below, which also gives any unexpected value a valid
    // string.
    switch (kind) {
        case ElementType::Color:
            return PaintListName;
        case ElementType::Pattern:
            return PatternListName;
        case ElementType::Stand:
            return StandListName;
        case ElementType::Shape:
            break;
    }
    return "ShapeList";
}

std::string AcceptName(ElementType kind) {
    switch (kind) {
        case ElementType::Color:
            return "PaintAcceptButton";
        case ElementType::Pattern:
            return "PatternAcceptButton";
        case ElementType::Stand:
            return "StandAcceptButton";
        case ElementType::Shape:
            break;
    }
    return "ShapeAcceptButton";
}

}  // namespace

// Registers cells and models separately: a cell brings the scaled parent, and a model is hung
// beneath it. The round sprite goes in here too, because BuildBlowingView refers to it by name
// only.
void RegisterTemplates() {
    RegisterRoundSprite();
    Templates::Register(ContentListInGameView::PaintCellTemplate,
                        [](GameObject& root) { BuildCell(root, ElementType::Color); });
    Templates::Register(ContentListInGameView::PatternCellTemplate,
                        [](GameObject& root) { BuildCell(root, ElementType::Pattern); });
    Templates::Register(ContentListInGameView::StandCellTemplate,
                        [](GameObject& root) { BuildCell(root, ElementType::Stand); });

    Templates::Register(ContentListInGameView::PaintModelTemplate, [](GameObject& root) {
        // Its own size and place: the list leaves a paint model as it is.
        root.transform().SetLocalScale(Vector3(25.f));
        // In canvas units this is -1.1 * 80 = -88. The bottle is 0.086 * 25 = 2.15 parent units
        // tall and its origin is at its bottom, so it reaches from -1.1 to 1.05 and sits nearly
        // centred in the cell.
        root.transform().SetLocalPosition({0.f, -1.1f, 0.f});
        MeshRenderer& glass = root.AddComponent<MeshRenderer>(BottleMesh(), GlassMaterial());
        glass.SetSortingOrder(1);  // over the paint inside it
        GameObject& cork = root.GetWorld().CreateGameObject("Cork", &root.transform());
        cork.AddComponent<MeshRenderer>(CorkMesh(), CorkMaterial());
        // The paint is the last renderer: the list colours it with "_MainColorPainted".
        GameObject& paint = root.GetWorld().CreateGameObject("Paint", &root.transform());
        // Keep this renderer last: one added after it would receive the chosen colour instead of
        // the paint. No offset is needed, as the mesh heights are already measured from the
        // bottle's bottom.
        paint.AddComponent<MeshRenderer>(PaintMesh(), GlassMaterial()).SetSortingOrder(0);
    });

    Templates::Register(ContentListInGameView::PatternModelTemplate, [](GameObject& root) {
        // No scale or position is set here, unlike for the paint model, so both are left to the
        // code that hangs the sphere in a cell.
        root.AddComponent<MeshRenderer>(SphereMesh(), GlassMaterial());
        // A mid-tone body so that the (mostly white) pattern reads on it.
        RendererPropertySetter& setter = root.AddComponent<RendererPropertySetter>();
        // The tint is set through this object's own setter and not on the "Glass" material, which
        // the bottle and its paint use as well.
        setter.Colors[Shader::PropertyToID("_MainColorPainted")] =
            Color(0.30f, 0.50f, 0.72f, 0.92f);
    });

    Templates::Register(InputManager::TemplateName, [](GameObject& root) {
        InputManager& input = root.AddComponent<InputManager>();
        input.InputTreshold = InputTreshold;
        input.HoldTime = HoldTime;
    });
}

// Builds root, strip, viewport and content as a nested chain, with the accept button directly
// under the root so that the viewport's mask does not cut it off. The content starts without
// cells. The returned reference points into the hierarchy under parent.
ContentListInGameView& BuildList(Transform& parent, ElementType kind) {
    GameObject& root = StretchedElement(ListName(kind), parent);
    ContentListInGameView& list = root.AddComponent<ContentListInGameView>();

    // The strip along the bottom of the screen.
    GameObject& strip = CreateUIObject("Strip", &root.transform());
    RectTransform& stripRect = RectOf(strip);
    // Anchored to both bottom corners, so the width follows the parent and the size delta's 0
    // means no extra width; 300 is the actual height.
    stripRect.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    stripRect.SetPivot({0.5f, 0.f});
    stripRect.SetSizeDelta({0.f, 300.f});
    // Clear of the band the advertisement banner keeps at the bottom.
    stripRect.SetAnchoredPosition({0.f, ScreensContent::BannerBand + 20.f});
    Panel(strip, Color(0.10f, 0.12f, 0.16f, 0.72f), true);

    GameObject& viewport = CreateUIObject(ViewportName, &strip.transform());
    RectTransform& viewRect = RectOf(viewport);
    viewRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // The inset of 20 on each side leaves 300 - 40 = 260 units of height, just enough for the 250
    // unit cells. A taller cell would be clipped.
    viewRect.SetOffsetMin({20.f, 20.f});
    viewRect.SetOffsetMax({-20.f, -20.f});
    // Transparent, but hit, so a drag anywhere in the strip scrolls it.
    Panel(viewport, Color(1.f, 1.f, 1.f, 0.f), true);
    viewport.AddComponent<RectMask2D>();
    viewport.AddComponent<MaskComponent>();
    ScrollRect& scroll = viewport.AddComponent<ScrollRect>();
    scroll.Horizontal = true;
    scroll.Vertical = false;
    scroll.Movement = ScrollRect::MovementType::Elastic;

    GameObject& content = CreateUIObject("Content", &viewport.transform());
    RectTransform& contentRect = RectOf(content);
    // Pinned to the viewport's left edge with the pivot on that edge, so the row grows to the
    // right as cells are added and the first cell stays in place.
    contentRect.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    contentRect.SetPivot({0.f, 0.5f});
    contentRect.SetSizeDelta({0.f, 0.f});
    contentRect.SetAnchoredPosition({0.f, 0.f});
    HorizontalLayoutGroup& row = content.AddComponent<HorizontalLayoutGroup>();
    row.Spacing = 24.f;
    row.Padding.Left = 10;
    row.Padding.Right = 10;
    row.ChildAlignment = TextAnchor::MiddleLeft;
    // With control and forced expansion off, cells keep the size BuildCell gave them. Five cells
    // then need 10 + 5 * 220 + 4 * 24 + 10 = 1216 units.
    row.ChildControlWidth = false;
    row.ChildControlHeight = false;
    row.ChildForceExpandWidth = false;
    row.ChildForceExpandHeight = false;
    // The fitter takes the row's preferred width, replacing the 0 set above; without it the
    // content would have no width to scroll.
    content.AddComponent<ContentSizeFitter>().HorizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    scroll.Content = &contentRect;
    scroll.Viewport = &viewRect;
    list.Content = &content;

    // The strip ends at BannerBand + 20 + 300, so an offset of BannerBand + 340 leaves a gap of 20
    // above it. Change the strip's height and this offset together.
    GameObject& accept =
        Element(AcceptName(kind), root.transform(), {1.f, 0.f},
                {-40.f, ScreensContent::BannerBand + 340.f}, {300.f, 130.f}, {1.f, 0.f});
    list.AcceptButton =
        &PushButton(accept, Color(0.20f, 0.66f, 0.32f, 1.f), "OK", 56, TextFit::Wrap);
    // Hidden separately from the root, so showing the list does not bring up the button with it.
    accept.SetActive(false);

    if (kind == ElementType::Stand) {
        // Centred on the screen over the object, clear of the strip; it draws nothing.
        Element(OnDragDropUIAction::DropAreaName, root.transform(), Centre, {0.f, 0.f},
                {760.f, 860.f});
    }

    // The list is returned inactive, and the caller has to activate its object to show it.
    root.SetActive(false);
    return list;
}

// Builds the blow screen and returns it inactive. The vibration component may be null.
BlowingView& BuildBlowingView(Transform& parent, VibrationComponent* vibration) {
    GameObject& root = StretchedElement(BlowingViewName, parent);
    BlowingView& view = root.AddComponent<BlowingView>();
    // Without one from the caller, the screen gets its own on its root, so the hold button below
    // is always given a component.
    if (!vibration) vibration = &root.AddComponent<VibrationComponent>();

    GameObject& blow = Element(BlowingView::BlowButtonName, root.transform(), {0.5f, 0.f},
                               {0.f, 200.f}, {360.f, 360.f}, {0.5f, 0.f});
    Button& blowButton = PushButton(blow, Color(0.93f, 0.45f, 0.16f, 1.f));
    // These lines use the Image and LockedButtonLook without a null check, so they depend on
    // PushButton having added both. The simple image type together with the preserved aspect keeps
    // the disc round instead of stretching it.
    blow.GetComponent<Image>()->SpriteName = RoundSprite;
    blow.GetComponent<Image>()->ImageType = Image::Type::Simple;
    blow.GetComponent<InterfaceArt::LockedButtonLook>()->ShowsLock = false;
    blow.GetComponent<Image>()->PreserveAspect = true;
    Caption(blow.transform(), "Label", "BLOW", 72, Colors::White, TextFit::Wrap);
    // Blowing works by holding, so the view is given this component, which wraps the ordinary
    // button, while OkButton below points to a plain button.
    OnHoldButton& hold = blow.AddComponent<OnHoldButton>();
    hold.Button = &blowButton;
    hold.VibrationComponent = vibration;
    view.BlowButton = &hold;

    GameObject& ok = Element(BlowingView::OkButtonName, root.transform(), {1.f, 0.f},
                             {-40.f, 260.f}, {240.f, 120.f}, {1.f, 0.f});
    view.OkButton = &PushButton(ok, Color(0.20f, 0.66f, 0.32f, 1.f), "OK", 52, TextFit::Wrap);
    ok.SetActive(false);  // shown by the screen's own animation, if at all

    root.SetActive(false);
    return view;
}

// Creates the four screens under one parent, all inactive, so none shows until it is activated.
// Views holds plain pointers into that hierarchy, which are valid only as long as those objects
// exist. No shape list is built here.
Views BuildViews(Transform& parent, VibrationComponent* vibration) {
    Views views;
    views.PaintList = &BuildList(parent, ElementType::Color);
    views.PatternList = &BuildList(parent, ElementType::Pattern);
    views.StandList = &BuildList(parent, ElementType::Stand);
    views.Blowing = &BuildBlowingView(parent, vibration);
    return views;
}

}  // namespace InGameListsContent
