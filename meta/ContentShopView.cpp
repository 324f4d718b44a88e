// ContentShopView: listing and filling the grids, tabs and sub-tabs, the preview, the buttons
// and their handlers, the badges.
#include "meta/ContentShopView.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "meta/ElementsUtils.h"
#include "meta/RandomElementPurchase.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "meta/ShopItem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "production/MaskObscure.h"
#include "services/ADManager.h"

namespace {

using Element = ElementsUtils::Element;

// The kinds the shop deals in, and the order in which loops visit them. Init, SelectTab and
// UpdateNotificationsElements all walk this array, so a new kind needs an entry here as well as
// its grids, buttons and badge. Shape is absent and so gets no cells, tab or badge.
constexpr ElementType ShopTabs[] = {ElementType::Pattern, ElementType::Color, ElementType::Stand};
constexpr ContentShopView::TabType SubTabs[] = {ContentShopView::TabType::Soft,
                                                ContentShopView::TabType::Ad};

// These two wrappers accept null, so a layout may leave out a stub, badge or button without each
// caller having to test for it.
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetButtonActive(Button* button, bool active) {
    if (button) button->gameObject().SetActive(active);
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ownership list of a shop kind; empty for any other kind.
const std::vector<int>& OwnedOf(ElementType kind) {
    // Static because the function returns a reference; a local empty vector would be gone by the
    // time the caller read it.
    static const std::vector<int> none;
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    switch (kind) {
        case ElementType::Shape:
            return player.OwnedShapes;
        case ElementType::Color:
            return player.OwnedColors;
        case ElementType::Stand:
            return player.OwnedStand;
        case ElementType::Pattern:
            return player.OwnedPatterns;
    }
    return none;
}

// Stable by tier, kept when AD matches the sub-tab, without placeholders (negative ids).
std::vector<Element> Listing(std::vector<Element> elements, bool ad) {
    // Elements of one tier keep their catalogue order. Ids 5, 6, 7, 8 with tiers 2, 1, 2, 1 come
    // out as 6, 8, 5, 7. The cells' positions, and with them the pages, follow from this order.
    std::stable_sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
        return a->GetTierId() < b->GetTierId();
    });
    std::vector<Element> kept;
    for (Element& element : elements) {
        // The AD flag must equal the wanted sub-tab, so an element is listed under Soft or under
        // Ad and not under both.
        if (element && element->GetId() >= 0 && element->AD() == ad)
            kept.push_back(std::move(element));
    }
    return kept;
}

// Brings the three catalogues to one element type. The pattern list is made of new copies on every
// call, so pointers from two calls differ and elements have to be compared by id.
std::vector<Element> CatalogueOf(ElementType kind) {
    const BaseDataObject& data = DataManager::BaseData();
    switch (kind) {
        case ElementType::Pattern: {
            std::vector<Element> patterns;
            for (const auto& [id, pattern] : data.PatternTypes)
                patterns.push_back(std::make_shared<const PatternType>(pattern));
            return patterns;
        }
        case ElementType::Color:
            return ElementsUtils::ConvertFromTypeToBaseType(data.ColorTypesList);
        case ElementType::Stand:
            return ElementsUtils::ConvertFromTypeToBaseType(data.StandTypesList);
        case ElementType::Shape:
            break;
    }
    return {};
}

Element FindElement(ElementType kind, int id) {
    // Builds the whole catalogue list for one lookup, which is fine for a click but costly in a
    // loop. The returned shared pointer keeps the element alive after the temporary list is gone.
    for (Element& element : CatalogueOf(kind)) {
        if (element->GetId() == id) return element;
    }
    return nullptr;
}

int Money() {
    return ResourceManager::HasResourceByType(ResourceType::MONEY, false);
}

// Colours and patterns are written to different renderers: a colour to the last one, the paint in
// the bottle, and a pattern to the first one found. A stand passes through unchanged.
void SetLastRendererProperties(GameObject& model, ElementType kind, const Element& element) {
    const auto renderers = model.GetComponentsInChildren<Renderer>(true);
    if (renderers.empty() || !element) return;
    MaterialPropertyBlock block;
    if (kind == ElementType::Color) {
        const auto* color = dynamic_cast<const ColorType*>(element.get());
        if (!color) return;
        renderers.back()->GetPropertyBlock(block);
        block.SetColor("_MainColorPainted", color->Color);
        renderers.back()->SetPropertyBlock(block);
    } else if (kind == ElementType::Pattern) {
        // The catalogue's completed record carries the colour and the texture.
        const PatternType* pattern = DataManager::BaseData().PatternTypes.Find(element->GetId());
        if (!pattern) return;
        Renderer* renderer = model.GetComponentInChildren<Renderer>(true);
        renderer->GetPropertyBlock(block);
        block.SetColor("_PatternColor", pattern->Color);
        // Without a catalogue texture the block's existing entry stays as it is and only the
        // colour is replaced.
        if (pattern->PatternTexture) block.SetTexture("_MainTex", pattern->PatternTexture);
        renderer->SetPropertyBlock(block);
    }
}

}  // namespace

ContentShopView::ContentShopView() {
    _tabName[ElementType::Color] = "Paints";
    _tabName[ElementType::Pattern] = "Patterns";
    _tabName[ElementType::Stand] = "Stands";
}

void ContentShopView::Awake() {
    GEMP::AddAllInterfaceListeners(this);
}

void ContentShopView::OnDestroy() {
    // The check covers an object destroyed without having been registered by Awake.
    if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
}

// --- Init ----------------------------------------------------------------------------------

void ContentShopView::Init(const AddOnClickDelegateType& addOnClickDelegate,
                           ElementClickAction onElementClick, Action onCloseAction,
                           RandomElementAction onBuyRandomElement,
                           RandomElementAction onFreeAdRandomElement) {
    // From here on the order matters: the delegates and maps must be filled before FillGrids,
    // which binds the cells through AddOnClick, and the grids must be filled before TabClicked,
    // which looks for a cell to select.
    AddOnClick = addOnClickDelegate;
    OnElementClickDelegate = std::move(onElementClick);
    _onBuyRandomElement = std::move(onBuyRandomElement);
    _onFreeAdRandomElement = std::move(onFreeAdRandomElement);
    // The shop opens on colours; TabClicked at the end of Init shows this tab.
    _currentTab = ElementType::Color;

    _gridElements.clear();
    _tabSelectedElement.clear();
    for (ElementType kind : ShopTabs) {
        for (TabType sub : SubTabs) {
            _gridElements[kind][sub] = CellMap();
            // Position 0 makes the first cell of every tab and sub-tab the initial choice, so
            // opening a tab for the first time previews its first element.
            _tabSelectedElement[kind][sub] = 0;
        }
        _currentSubTabs[kind] = TabType::Soft;
    }
    // Once a kind is in this map, Grid answers from it and no longer from the layout's fields, so
    // a field changed after Init has no effect on Grid.
    _tabGrids[ElementType::Pattern] = {{TabType::Soft, PatternsElements},
                                       {TabType::Ad, PatternsAdElements}};
    _tabGrids[ElementType::Color] = {{TabType::Soft, ColorElements},
                                     {TabType::Ad, ColorAdElements}};
    _tabGrids[ElementType::Stand] = {{TabType::Soft, StandElements},
                                     {TabType::Ad, StandAdElements}};
    _notificationObjects = {{ElementType::Pattern, PatternsNotificationObject},
                            {ElementType::Color, ColorsNotificationObject},
                            {ElementType::Stand, StandsNotificationObject}};
    _buttonsObjects = {{ElementType::Pattern, PatternsTabButton},
                       {ElementType::Color, ColorsTabButton},
                       {ElementType::Stand, StandsTabButton}};
    _subtabButtons = {{TabType::Ad, AdSubTabButton}, {TabType::Soft, SoftSubTabButton}};

    auto bind = [this](Button* button, std::function<void()> action) {
        // A button missing from the layout, or an empty binder, is skipped quietly; the rest of
        // the screen still works.
        if (button && AddOnClick) AddOnClick(*button, std::move(action));
    };
    bind(CloseContentShopButton, [onCloseAction = std::move(onCloseAction)] {
        if (onCloseAction) onCloseAction();
    });
    bind(GetRandomElementButton, [this] { BuyClicked(); });
    bind(GetFreeRandomElementButtonAD, [this] { FreeADClicked(); });
    bind(GetRandomElementButtonAD, [this] { MoneyForADClicked(); });
    for (const auto& [key, sub] : _subtabButtons) {
        // A plain copy, because a structured binding cannot portably be captured by a lambda. It
        // also gives each handler its own sub-tab value.
        const TabType tabKey = key;
        bind(sub.Button, [this, tabKey] { SubTabClicked(tabKey); });
    }
    bind(PatternsTabButton, [this] { TabClicked(ElementType::Pattern); });
    bind(ColorsTabButton, [this] { TabClicked(ElementType::Color); });
    bind(StandsTabButton, [this] { TabClicked(ElementType::Stand); });

    _getRandomElementButtonPrice = nullptr;
    if (GetRandomElementButton) {
        // The price label is found by its tag, not by name or place. Inactive children are
        // searched too, and the first match wins. Without one the pointer stays null and
        // SetTierPriceToButton does nothing.
        for (Text* text :
             GetRandomElementButton->gameObject().GetComponentsInChildren<Text>(true)) {
            if (text->gameObject().CompareTag("Price")) {
                _getRandomElementButtonPrice = text;
                break;
            }
        }
    }

    FillGrids();
    // Goes through the same path as a player's tap, so the screen controller's element delegate is
    // already called during Init when the first colour cell exists. Whatever that delegate uses
    // has to be ready by then.
    TabClicked(_currentTab);
}

void ContentShopView::FillGrids() {
    // The player's lists are passed by reference and read only to set the locks. Later purchases
    // reach the cells through UnlockElement, not by filling the grids again.
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    for (TabType sub : SubTabs) {
        const bool ad = sub == TabType::Ad;
        InitGridElements(Grid(ElementType::Pattern, sub),
                         Listing(CatalogueOf(ElementType::Pattern), ad), sub, ElementType::Pattern,
                         player.OwnedPatterns, nullptr);
    }
    for (TabType sub : SubTabs) {
        const bool ad = sub == TabType::Ad;
        InitGridElements(Grid(ElementType::Color, sub),
                         Listing(CatalogueOf(ElementType::Color), ad), sub, ElementType::Color,
                         player.OwnedColors, nullptr);
    }
    // Stands stand in a 3 x 3 grid seen a little from above: the outer columns lean inward
    // and the lower rows sit higher in their cells.
    const auto standOffsets = [](ShopItem& cell, int i) {
        if (!cell.Model) return;
        Transform& model = cell.Model->transform();
        Vector3 position = model.LocalPosition();
        // For positions 0, 1, 2 this gives 1, 2, 0: the left column moves 15 to the right, the
        // middle one stays, and the right one moves 15 to the left.
        const int column = (i + 1) % 3;
        if (column == 1) position.x += 15.f;
        if (column == 0) position.x -= 15.f;
        // The two height rules cover positions 3 to 8 only. The first row and cells from position
        // 9 on keep the height of their model, though the sideways shift still applies to them.
        if (i >= 3 && i <= 5) position.y = -21.f;
        if (i >= 6 && i <= 8) position.y = 10.f;
        model.SetLocalPosition(position);
    };
    for (TabType sub : SubTabs) {
        const bool ad = sub == TabType::Ad;
        InitGridElements(Grid(ElementType::Stand, sub),
                         Listing(CatalogueOf(ElementType::Stand), ad), sub, ElementType::Stand,
                         player.OwnedStand, standOffsets);
    }
}

// Works in two passes: first it builds a tile for every element that can be shown, then it hands
// them to the grid together and finishes the cells. The second pass must come after AddElements,
// since it resets the rotation, scale and position the tiles have once they sit in the grid.
void ContentShopView::InitGridElements(ScrollSnapRectElementChanging* scrollSnap,
                                       const Elements& elements, TabType subType,
                                       ElementType shopTab, const std::vector<int>& owned,
                                       const std::function<void(ShopItem&, int)>& additionalFunc) {
    std::vector<GameObject*> objects;
    std::vector<ShopItem*> cells;
    for (const auto& element : elements) {
        // Hidden elements get no cell, so a lookup by their id in Cells finds nothing.
        if (element->HideInStore()) continue;
        const auto* shopType = dynamic_cast<const IShopType*>(element.get());
        // Null when the element is not a shop type. A tile without a ShopItem counts as failed too
        // and is destroyed, so that it does not stay behind in the scene.
        GameObject* tile = shopType ? shopType->CreateModelForUI() : nullptr;
        ShopItem* cell = tile ? tile->GetComponent<ShopItem>() : nullptr;
        if (!cell) {
            if (tile) Destroy(*tile);
            LogSystem::Log("The shop could not build a tile for element " +
                               std::to_string(element->GetId()) + "; it is left out.",
                           LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
            continue;
        }
        objects.push_back(tile);
        cells.push_back(cell);
    }
    if (scrollSnap) {
        // The grid is initialised before it receives its elements. Without a grid the cells are
        // still finished and entered in the map, so lookups by id go on working.
        scrollSnap->Init();
        scrollSnap->AddElements(objects);
    } else {
        LogSystem::Log("A shop grid is not in the scene; its cells are not shown.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
    }
    for (GameObject* object : objects) object->transform().SetLocalEulerAngles(Vector3(0.f));

    CellMap& map = _gridElements[shopTab][subType];
    for (size_t i = 0; i < cells.size(); ++i) {
        ShopItem& cell = *cells[i];
        // The index counts the cells actually built, so hidden or failed elements leave no gap in
        // the 3 x 3 layout. The stand offsets move the cell's model and not the cell itself, so
        // the position reset further down does not undo them.
        if (additionalFunc) additionalFunc(cell, static_cast<int>(i));
        if (cell.ElementButton && AddOnClick) {
            // The handler keeps a plain pointer to the cell, so the cell must live as long as its
            // button can be pressed.
            ShopItem* target = &cell;
            AddOnClick(*cell.ElementButton, [this, target, shopTab] {
                if (OnElementClickDelegate) OnElementClickDelegate(*target, shopTab);
            });
        }
        cell.transform().SetLocalScale(Vector3(1.f));
        cell.transform().SetLocalPosition(Vector3(0.f));
        // Keyed by element id. The map's iteration order is what SelectElementInGrid, CellAt and
        // GetElementPage count as positions.
        map.Set(cell.Id, &cell);
        cell.SetLocked(!Contains(owned, cell.Id));
    }
}

// --- tabs ----------------------------------------------------------------------------------

void ContentShopView::TabClicked(ElementType tab) {
    SelectTab(tab);
    if (ShopItem* cell = CellAt(tab, SubTabOf(tab), SelectedPosition(tab, SubTabOf(tab)))) {
        if (OnElementClickDelegate) OnElementClickDelegate(*cell, tab);
    }
    UpdateCurrentSubTab(false);
}

void ContentShopView::SubTabClicked(TabType key) {
    // The sub-tab is stored first because SelectTab, called last, reads it to decide which grid
    // and which buttons to show.
    SelectSubTab(key, false);
    if (ShopItem* cell = CellAt(_currentTab, key, SelectedPosition(_currentTab, key))) {
        if (OnElementClickDelegate) OnElementClickDelegate(*cell, _currentTab);
    }
    SelectTab(_currentTab);
}

// Redraws everything that depends on the tab from its stored sub-tab, the player's money and the
// purchasable elements. It changes neither the selected cell nor the preview, so it can be called
// again as a plain refresh, as UpdateCurrentTab does.
void ContentShopView::SelectTab(ElementType tab) {
    _currentTab = tab;
    for (ElementType kind : ShopTabs) {
        const bool selected = kind == tab;
        for (TabType sub : SubTabs) {
            if (ScrollSnapRectElementChanging* grid = Grid(kind, sub)) {
                // The grid's parent is switched, so whatever shares that holder appears and
                // disappears with the grid. A grid without a parent is switched itself.
                Transform* parent = grid->transform().Parent();
                GameObject& holder = parent ? parent->gameObject() : grid->gameObject();
                // True for at most one pair of kind and sub-tab, so a single grid holder is on at
                // a time. For the other kinds the first half fails whatever sub-tab they remember.
                holder.SetActive(selected && sub == SubTabOf(kind));
            }
        }
    }
    SetActive(PatternsTabButtonStub, tab == ElementType::Pattern);
    SetActive(ColorsTabButtonStub, tab == ElementType::Color);
    SetActive(StandsTabButtonStub, tab == ElementType::Stand);

    const std::shared_ptr<TierType> tier = ElementsUtils::CalcCurrentTierForSoft(tab);
    // Both setters are called whatever the sub-tab. Each one first hides its own buttons, and only
    // the one whose sub-tab is open goes on to show anything.
    SetBuyButtonActive(PurchasableCount(tab, false) > 0);
    SetFreeADButtonActive(PurchasableCount(tab, true) > 0);
    SetBuyButtonColor(HasMoneyFor(tier));
    // With no tier to buy from, the price reads 0 and HasMoneyFor has already answered false.
    SetTierPriceToButton(tier ? tier->Cost.Count : 0);

    // The open tab's button is hidden while its stub, set above, stands in its place; the other
    // tabs show their buttons and no stub.
    for (const auto& [kind, button] : _buttonsObjects) SetButtonActive(button, kind != tab);
    if (CurrentTabName) CurrentTabName->SetText(TabName(tab));
    if (GetRandomElementButton && GetRandomElementButton->transform().ChildCount() > 0) {
        GetRandomElementButton->transform().GetChild(0)->SetLocalRotation(
            Quaternion(1.f, 0.f, 0.f, 0.f));
    }
}

void ContentShopView::SelectSubTab(TabType tabType, bool force) {
    // Each kind remembers its own sub-tab, so coming back to a tab reopens the one last used
    // there.
    _currentSubTabs[_currentTab] = tabType;
    if (SubTabButtonAnimator) {
        // The animator gets the enum value plus one, whereas UpdateInterface writes 0 to the same
        // parameter. The two must be kept in step with the animator's transitions.
        SubTabButtonAnimator->SetInteger("SelectedButton", static_cast<int>(tabType) + 1);
        SubTabButtonAnimator->SetBool("Force", force);
    }
}

void ContentShopView::UpdateCurrentTab(bool forceSubTab) {
    SelectTab(_currentTab);
    UpdateCurrentSubTab(forceSubTab);
}

void ContentShopView::UpdateCurrentSubTab(bool force) {
    SelectSubTab(CurrentSubTab(), force);
}

void ContentShopView::UpdateInterface() {
    // Changes the animator only; the stored sub-tab stays, and the next SelectSubTab sets the
    // parameter again.
    if (SubTabButtonAnimator) SubTabButtonAnimator->SetInteger("SelectedButton", 0);
}

// --- cells ---------------------------------------------------------------------------------

void ContentShopView::UnlockElement(int elementId) {
    // Looks only in the open tab and sub-tab. An element sold elsewhere is not found, and the call
    // then does nothing.
    if (ShopItem* const* cell = CurrentTabElemetns().Find(elementId)) (*cell)->SetLocked(false);
}

void ContentShopView::SelectElementInGrid(int elementId) {
    ShopItem* const* cell = CurrentTabElemetns().Find(elementId);
    // An id that is not in the open grid is passed on as null, which clears the selection instead
    // of keeping the old one.
    SelectElementInGrid(cell ? *cell : nullptr);
}

// Clears every cell of the open grid and marks the given one, so at most one is marked there. It
// stores the position and not the id: the second cell in the map's order is stored as 1. Null, or
// a cell from another grid, stores -1, for which CellAt returns null, so a later TabClicked calls
// no delegate.
void ContentShopView::SelectElementInGrid(ShopItem* shopItem) {
    const CellMap& cells = CurrentTabElemetns();
    int position = -1;
    int index = 0;
    for (const auto& [id, cell] : cells) {
        cell->SetSelected(false);
        if (cell == shopItem) position = index;
        ++index;
    }
    if (shopItem) shopItem->SetSelected(true);
    _tabSelectedElement[_currentTab][CurrentSubTab()] = position;
}

void ContentShopView::InstantiateTopElement(int elementId) {
    ShopItem* const* cell = CurrentTabElemetns().Find(elementId);
    // Unlike the selection, an unknown id changes nothing here and the old preview stays.
    if (cell) InstantiateTopElement(*cell);
}

void ContentShopView::InstantiateTopElement(ShopItem* shopItem) {
    if (!TopObjectPivot || !shopItem) return;
    // 1. The previous preview goes.
    for (MaskObscure* old :
         TopObjectPivot->gameObject().GetComponentsInChildren<MaskObscure>(true)) {
        if (!old->gameObject().IsDestroyed()) Destroy(old->gameObject());
    }
    // 2. A copy of the cell's model, built the way the cell's was.
    const Element element = FindElement(_currentTab, shopItem->Id);
    // A whole new tile is made just to take its model, so the cell in the grid keeps its own model
    // and its state is not copied.
    const auto* shopType = dynamic_cast<const IShopType*>(element.get());
    GameObject* tile = shopType ? shopType->CreateModelForUI() : nullptr;
    ShopItem* fresh = tile ? tile->GetComponent<ShopItem>() : nullptr;
    GameObject* copy = fresh ? fresh->Model : nullptr;
    // By now the old preview is gone, so a failure leaves the pivot empty and the owned or price
    // display as it was.
    if (!copy) {
        if (tile) Destroy(*tile);
        return;
    }
    // The model must leave the tile before the tile is destroyed, or it would be destroyed along
    // with it as a child.
    copy->transform().SetParent(TopObjectPivot, false);
    copy->SetActive(true);
    Destroy(*tile);

    // 3-4. Owned or not; the price only for money elements.
    const bool owned = CheckCurrentShopItemBuyed(*shopItem);
    SetActive(BuyedState, owned);
    SetActive(UnbuyedState, !owned);
    if (ElementPrice && ElementPrice->transform().Parent())
        ElementPrice->transform().Parent()->gameObject().SetActive(CurrentSubTab() ==
                                                                   TabType::Soft);

    // 5. The colour and the pattern.
    SetLastRendererProperties(*copy, _currentTab, element);

    // 6-7. Size, place and turn.
    Transform& t = copy->transform();
    float scale = 1.f;
    // Starts from the model's own position; each of the three shop kinds replaces it entirely, so
    // the offsets used in the grid play no part in the preview.
    Vector3 position = t.LocalPosition();
    switch (_currentTab) {
        case ElementType::Color:
            scale = TopColorScale;
            position = {0.f, 0.f, -80.f};
            break;
        case ElementType::Stand:
            scale = TopStandScale;
            position = {0.f, -100.f, -120.f};
            break;
        case ElementType::Pattern:
            scale = TopPatternScale;
            position = {0.f, -146.f, -80.f};
            break;
        case ElementType::Shape:
            break;
    }
    // Multiplies the scale the model already has: a model at 2 with a top scale of 3 ends at 6.
    // This happens once for each fresh copy, so repeated previews do not grow.
    t.SetLocalScale(t.LocalScale() * scale);
    t.SetLocalPosition(position);
    // Facing the viewer: the interface camera looks along +z, as at the cells.
    t.SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    if (_currentTab == ElementType::Stand) {
        // The tilt comes first and the 45 degree turn is multiplied on its left, so the turn is
        // about the parent's vertical axis. The other order would turn the stand about its own
        // tilted axis.
        t.Rotate({-15.f, 0.f, 0.f});
        t.SetLocalRotation(EulerToQuaternion({0.f, 45.f, 0.f}) * t.LocalRotation());
    }
    if (_currentTab == ElementType::Stand || _currentTab == ElementType::Pattern)
        copy->AddComponent<ShopPreviewSpinner>().Speed = 50.f;
}

int ContentShopView::GetElementPage(int elementId, ElementType tab) const {
    const CellMap& cells = Cells(tab, CurrentSubTab());
    int position = -1;
    int index = 0;
    for (const auto& [id, cell] : cells) {
        if (id == elementId) {
            position = index;
            break;
        }
        ++index;
    }
    const ScrollSnapRectElementChanging* grid = Grid(tab, TabType::Soft);
    const int perPage = grid ? grid->MaxElementsOnPage : 0;
    // Integer division turns a position into a page counted from 0: with 9 cells a page, position
    // 8 is on page 0 and position 10 on page 1. A missing grid, or one with no page size, answers
    // 0 and avoids dividing by zero.
    return perPage == 0 ? 0 : position / perPage;
}

bool ContentShopView::CheckCurrentShopItemBuyed(const ShopItem& shopItem) const {
    // Asks the player's saved ownership and not the lock shown on the cell, so the preview is
    // right even before UnlockElement has run.
    return Contains(OwnedOf(_currentTab), shopItem.Id);
}

// --- buttons and badges --------------------------------------------------------------------

void ContentShopView::SetBuyButtonActive(bool enabled) {
    // Both buttons go off first, so the money purchase and the money advertisement cannot be seen
    // together. On the Ad sub-tab the method stops after that and leaves the "no elements" text to
    // SetFreeADButtonActive.
    SetButtonActive(GetRandomElementButton, false);
    SetButtonActive(GetRandomElementButtonAD, false);
    if (CurrentSubTab() != TabType::Soft) return;
    SetActive(NoAwailableElementsText, !enabled);
    // All four conditions must hold: too little money for the current tier, a rewarded
    // advertisement available, no tutorial running, and the remote switch on. If one fails the
    // ordinary buy button is shown, even when the player cannot pay.
    const bool moneyForAdvertisement =
        !HasMoneyFor(ElementsUtils::CalcCurrentTierForSoft(_currentTab)) &&
        ADManager::HasRewarded() && !GameManager::IsTutorial &&
        DataManager::NetworkData().IsParamActive(NewtorkDataParam::ContentShopGetFixedReward);
    if (!moneyForAdvertisement) {
        SetButtonActive(GetRandomElementButton, enabled);
    } else {
        SetButtonActive(GetRandomElementButtonAD, enabled);
        if (GetRandomElementButtonADPlusText) {
            GetRandomElementButtonADPlusText->SetText(
                "+" + std::to_string(DataManager::BaseData().AD_FixedMoneyCount));
        }
    }
}

void ContentShopView::SetFreeADButtonActive(bool enabled) {
    SetButtonActive(GetFreeRandomElementButtonAD, false);
    // Mirror of the check in SetBuyButtonActive. Since the two methods share the "no elements"
    // text, only the one for the open sub-tab may set it.
    if (CurrentSubTab() != TabType::Ad) return;
    SetButtonActive(GetFreeRandomElementButtonAD, enabled);
    SetActive(NoAwailableElementsText, !enabled);
}

void ContentShopView::ShowButtonPicture(Button* button, const ButtonPicture& picture) {
    if (!button) return;
    // The button's target graphic is preferred; if it is not an image, the image on the button's
    // own object is used. With neither, the picture stays unchanged.
    Image* image = dynamic_cast<Image*>(button->TargetGraphic);
    if (!image) image = button->gameObject().GetComponent<Image>();
    if (!image) return;
    image->SpriteName = picture.Sprite;
    image->SetColor(picture.Tint);
}

void ContentShopView::SetBuyButtonColor(bool enoughMoney) {
    // Changes the look only. The button can still be pressed with too little money, and BuyClicked
    // then answers with the refusal.
    ShowButtonPicture(GetRandomElementButton, enoughMoney ? CanBuy : NotEnoughMoney);
}

void ContentShopView::SetFreeAdButtonColor(bool adAwailable) {
    ShowButtonPicture(GetFreeRandomElementButtonAD, adAwailable ? CanBuy : NotEnoughMoney);
}

void ContentShopView::SetTierPriceToButton(int price) {
    if (!_getRandomElementButtonPrice) return;
    _getRandomElementButtonPrice->SetText(std::to_string(price));
    if (ElementPrice) ElementPrice->SetText(std::to_string(price));
}

void ContentShopView::UpdateNotificationsElements() {
    for (ElementType kind : ShopTabs) {
        // INT_MAX means that no price has been found. Elements without a tier leave it untouched,
        // so a kind made up only of those shows no badge.
        int cheapest = INT_MAX;
        bool any = false;
        for (const Element& element :
             ElementsUtils::GetElements(kind, ElementsUtils::ElementStatus::NotOwned)) {
            // Only elements sold for money and visible in the shop count. With prices 300 and 500
            // and 350 in hand the badge shows, as the cheaper one is within reach; with 250 it
            // does not.
            if (element->AD() || element->HideInStore()) continue;
            any = true;
            if (const std::shared_ptr<TierType> tier = element->GetTier())
                cheapest = std::min(cheapest, tier->Cost.Count);
        }
        SetActive(NotificationObject(kind),
                  any && cheapest != INT_MAX && Money() >= cheapest && !GameManager::IsTutorial);
    }
}

void ContentShopView::EnableElements(const std::vector<GameObject*>& objects, bool enabled) {
    for (GameObject* object : objects) SetActive(object, enabled);
}

int ContentShopView::PurchasableCount(ElementType kind, bool ad) {
    // Counted afresh on each call, so the answer follows a purchase at once and callers need not
    // refresh anything first.
    return static_cast<int>(RandomElementPurchase::Pool(kind, ad).size());
}

bool ContentShopView::CanBuyNow(ElementType kind) {
    return PurchasableCount(kind, false) > 0 &&
           HasMoneyFor(ElementsUtils::CalcCurrentTierForSoft(kind));
}

bool ContentShopView::HasMoneyFor(const std::shared_ptr<TierType>& tier) {
    // A null tier counts as not affordable, so callers may pass the result of
    // CalcCurrentTierForSoft without testing it.
    return tier && ResourceManager::HasResourceByType(tier->Cost, false);
}

bool ContentShopView::AdvertisementReady() {
    return ADManager::HasRewarded();
}

void ContentShopView::PlayRefusal(Button* button) {
    // Counted before the null check, so a refusal is recorded even when there is no button to
    // shake.
    ++_refusals;
    if (!button) return;
    if (Animator* shake = button->gameObject().GetComponentInChildren<Animator>())
        shake->Play(RefusalState, 0.f);
}

// A press that could buy nothing is refused like one without the money: no shine, nothing
// taken (the current tier may be set by an element the shop does not show).
void ContentShopView::BuyClicked() {
    // Tested at the moment of the press and not taken from the button's look, since the money or
    // the pool may have changed since the last refresh.
    if (!CanBuyNow(_currentTab)) {
        PlayRefusal(GetRandomElementButton);
        return;
    }
    SetBuyButtonColor(true);
    // Passes the page in view along with the kind. The purchase itself is left to the delegate.
    if (_onBuyRandomElement)
        _onBuyRandomElement(_currentTab, ShownPage(_currentTab, TabType::Soft));
    if (TopElementAnimator) TopElementAnimator->SetTrigger("ShowShine");
}

// Each advertisement button answers to one remote switch, for showing and for clicking:
// the free unlock to ADContentShop, the money to ContentShopGetFixedReward.
void ContentShopView::FreeADClicked() {
    // Requires all three: a loaded advertisement, the switch and at least one element left to
    // unlock. The last one keeps the player from watching an advertisement that has nothing to
    // give.
    if (!AdvertisementReady() ||
        !DataManager::NetworkData().IsParamActive(NewtorkDataParam::ADContentShop) ||
        PurchasableCount(_currentTab, true) == 0) {
        PlayRefusal(GetFreeRandomElementButtonAD);
        return;
    }
    // Pairs the reward event with the cancel event. Nothing is unlocked here; that happens in
    // I_ADFreeRandomElement when its event arrives.
    GEMPMessage pair(Events::ADFreeRandomElement, Events::ADCancelWatch, nullptr, nullptr);
    GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
}

void ContentShopView::MoneyForADClicked() {
    // No count of elements is needed, unlike for the free unlock, because the reward is money.
    // I_GetMoneyForWatchingAD pays it out.
    if (!AdvertisementReady() ||
        !DataManager::NetworkData().IsParamActive(NewtorkDataParam::ContentShopGetFixedReward)) {
        PlayRefusal(GetRandomElementButtonAD);
        return;
    }
    GEMPMessage pair(Events::GetMoneyForWatchingAD, Events::ADCancelWatch, nullptr, nullptr);
    GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
}

// --- handlers ------------------------------------------------------------------------------

void ContentShopView::I_GetMoneyForWatchingAD(const EventPayload&) {
    // The same catalogue value that SetBuyButtonActive prints after the plus sign, so the amount
    // paid matches the one offered.
    const int amount = DataManager::BaseData().AD_FixedMoneyCount;
    ResourceManager::AddResourceByType(ResourceType::MONEY, amount, false);
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(AnalyticsType::SourceADContentShop,
                                                       GAType::RESOURCE, false, amount, 0));
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(
                   AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                   AnalyticsSend_Message::ValueList{{"Point", std::string("Content shop")}}));
    // Must follow the payment, since both lines read the new balance. With a price of 500, 400 in
    // hand and a reward of 150, the player now has 550 and the advertisement button gives way to
    // the buy button.
    SetBuyButtonActive(PurchasableCount(_currentTab, false) > 0);
    SetBuyButtonColor(HasMoneyFor(ElementsUtils::CalcCurrentTierForSoft(_currentTab)));
}

void ContentShopView::I_ADRewardedAvailabilityEvent(const EventPayload&) {
    // The buy button is refreshed as well, because a rewarded advertisement coming or going
    // decides between the purchase and the money offer.
    SetBuyButtonActive(PurchasableCount(_currentTab, false) > 0);
    SetBuyButtonColor(HasMoneyFor(ElementsUtils::CalcCurrentTierForSoft(_currentTab)));
    // Only the picture of the free button follows availability; whether it is shown depends on the
    // number of elements left.
    SetFreeAdButtonColor(AdvertisementReady() &&
                         DataManager::NetworkData().IsParamActive(NewtorkDataParam::ADContentShop));
}

void ContentShopView::I_ADFreeRandomElement(const EventPayload&) {
    // Uses the page of the Ad grid, whereas the money purchase passes that of the Soft grid.
    if (_onFreeAdRandomElement)
        _onFreeAdRandomElement(_currentTab, ShownPage(_currentTab, TabType::Ad));
    if (TopElementAnimator) TopElementAnimator->SetTrigger("ShowShine");
}

void ContentShopView::I_BuyRandomShopElement(const EventPayload&) {
    // Buys through RandomElementPurchase directly, without going through the delegate that
    // BuyClicked calls.
    RandomElementPurchase::BuyRandomElement(*this, _currentTab,
                                            ShownPage(_currentTab, TabType::Soft), false);
}

// --- read-outs -----------------------------------------------------------------------------

ContentShopView::TabType ContentShopView::SubTabOf(ElementType tab) const {
    // Uses find instead of the index operator, which would insert an entry and is not allowed in a
    // const method. Before Init the answer is Soft.
    auto it = _currentSubTabs.find(tab);
    return it != _currentSubTabs.end() ? it->second : TabType::Soft;
}

ContentShopView::TabType ContentShopView::CurrentSubTab() const {
    return SubTabOf(_currentTab);
}

const OrderedMap<int, ShopItem*>& ContentShopView::Cells(ElementType tab, TabType subTab) const {
    // A lasting empty map to refer to, so callers can loop over or search the result without
    // testing it, even before Init or for Shape.
    static const CellMap none;
    auto kind = _gridElements.find(tab);
    if (kind == _gridElements.end()) return none;
    auto sub = kind->second.find(subTab);
    return sub != kind->second.end() ? sub->second : none;
}

const OrderedMap<int, ShopItem*>& ContentShopView::CurrentTabElemetns() const {
    return Cells(_currentTab, CurrentSubTab());
}

ScrollSnapRectElementChanging* ContentShopView::Grid(ElementType tab, TabType subTab) const {
    auto kind = _tabGrids.find(tab);
    if (kind == _tabGrids.end()) {
        // Before Init the layout's fields are the grids.
        switch (tab) {
            case ElementType::Pattern:
                return subTab == TabType::Soft ? PatternsElements : PatternsAdElements;
            case ElementType::Color:
                return subTab == TabType::Soft ? ColorElements : ColorAdElements;
            case ElementType::Stand:
                return subTab == TabType::Soft ? StandElements : StandAdElements;
            case ElementType::Shape:
                return nullptr;
        }
        return nullptr;
    }
    auto sub = kind->second.find(subTab);
    return sub != kind->second.end() ? sub->second : nullptr;
}

int ContentShopView::SelectedPosition(ElementType tab, TabType subTab) const {
    auto kind = _tabSelectedElement.find(tab);
    if (kind == _tabSelectedElement.end()) return 0;
    auto sub = kind->second.find(subTab);
    // Unknown pairs answer 0, the first cell, while a cleared selection is stored as -1 and comes
    // back as that.
    return sub != kind->second.end() ? sub->second : 0;
}

ShopItem* ContentShopView::CellAt(ElementType tab, TabType subTab, int position) const {
    const CellMap& cells = Cells(tab, subTab);
    // Rejects -1 and positions past the end, so an empty grid gives null even for the default
    // position 0.
    if (position < 0 || position >= static_cast<int>(cells.Size())) return nullptr;
    int index = 0;
    for (const auto& [id, cell] : cells) {
        // Compares first and counts afterwards, so the first cell is position 0. The map is walked
        // from its start because its lookups go by id and not by position.
        if (index++ == position) return cell;
    }
    return nullptr;
}

ShopItem* ContentShopView::SelectedCell() const {
    return CellAt(_currentTab, CurrentSubTab(), SelectedPosition(_currentTab, CurrentSubTab()));
}

int ContentShopView::ShownPage(ElementType tab, TabType subTab) const {
    const ScrollSnapRectElementChanging* grid = Grid(tab, subTab);
    // Page 0 stands in for a grid that is missing from the layout.
    return grid ? grid->CurrentPage() : 0;
}

Button* ContentShopView::TabButton(ElementType tab) const {
    switch (tab) {
        case ElementType::Pattern:
            return PatternsTabButton;
        case ElementType::Color:
            return ColorsTabButton;
        case ElementType::Stand:
            return StandsTabButton;
        case ElementType::Shape:
            break;
    }
    return nullptr;
}

GameObject* ContentShopView::NotificationObject(ElementType tab) const {
    switch (tab) {
        case ElementType::Pattern:
            return PatternsNotificationObject;
        case ElementType::Color:
            return ColorsNotificationObject;
        case ElementType::Stand:
            return StandsNotificationObject;
        case ElementType::Shape:
            break;
    }
    return nullptr;
}

GameObject* ContentShopView::TopElement() const {
    if (!TopObjectPivot) return nullptr;
    for (MaskObscure* model :
         TopObjectPivot->gameObject().GetComponentsInChildren<MaskObscure>(true)) {
        // Passes over models already marked destroyed, so after a change of preview the caller
        // gets the current one and not the one being replaced.
        if (!model->gameObject().IsDestroyed()) return &model->gameObject();
    }
    return nullptr;
}

const std::string& ContentShopView::TabName(ElementType tab) const {
    // Kinds without a name, such as Shape, share this empty string, which outlives the call as the
    // returned reference requires.
    static const std::string none;
    auto it = _tabName.find(tab);
    return it != _tabName.end() ? it->second : none;
}

void ShopPreviewSpinner::Update() {
    // Scaled by the frame time, so the speed is in degrees per second whatever the frame rate: 50
    // with a frame of 0.02 seconds gives 1 degree.
    const float step = Speed * GetWorld().DeltaTime();
    // The step is multiplied on the left, so the model turns about its parent's vertical axis. A
    // tilted stand therefore keeps the same angle to the vertical while it spins.
    transform().SetLocalRotation(EulerToQuaternion({0.f, step, 0.f}) * transform().LocalRotation());
}
