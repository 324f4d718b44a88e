// ContentListInGameView: building cells, choosing one and accepting the choice.
#include "meta/ContentListInGameView.h"

#include <memory>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "meta/ContentElementInGameView.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/UIButton.h"
#include "production/ContentManager.h"
#include "production/MaskObscure.h"
#include "production/RendererPropertySetter.h"
#include "services/VibrationUtils.h"

namespace {

// Shape has no cell template and yields null. BuildCell turns such a kind away at its catalogue
// check, before it would pass that null to Templates::Instantiate.
const char* CellTemplate(ElementType kind) {
    switch (kind) {
        case ElementType::Color:
            return ContentListInGameView::PaintCellTemplate;
        case ElementType::Pattern:
            return ContentListInGameView::PatternCellTemplate;
        case ElementType::Stand:
            return ContentListInGameView::StandCellTemplate;
        case ElementType::Shape:
            break;
    }
    return nullptr;
}

// Supplies the kind's word both for object names and for log texts, so changing a word here also
// renames the cells that are looked up by CellName.
const char* CellNamePart(ElementType kind) {
    switch (kind) {
        case ElementType::Color:
            return "Paint";
        case ElementType::Pattern:
            return "Pattern";
        case ElementType::Stand:
            return "Stand";
        case ElementType::Shape:
            break;
    }
    return "Shape";
}

// Models in a cell sit in the cell's scaled model parent (see the cell templates).
void PlaceModel(GameObject& model) {
    // Applied to pattern and stand models only; a paint bottle keeps the scale and position of its
    // own template.
    model.transform().SetLocalScale(Vector3(25.f));
    model.transform().SetLocalPosition({0.f, -0.5f, 0.f});
}

}  // namespace

// Color with id 3 gives "ContentElement_" + "Paint" + "_" + "3". The id is the catalogue's, not
// the cell's position in the strip.
std::string ContentListInGameView::CellName(ElementType kind, int id) {
    return std::string("ContentElement_") + CellNamePart(kind) + "_" + std::to_string(id);
}

void ContentListInGameView::Awake() {
    CachePropertyIds();
}

// Runs from Awake and again from Init, so the cells Init's callers build have valid property ids
// whether or not Awake has run. Repeating it only looks the same names up again.
void ContentListInGameView::CachePropertyIds() {
    _mainColorId = Shader::PropertyToID("_MainColorPainted");
    _patternColorId = Shader::PropertyToID("_PatternColor");
    _patternTexId = Shader::PropertyToID("_MainTex");
}

void ContentListInGameView::OnEnable() {
    // A fresh choice is needed every time the list is shown; the position is remembered.
    for (ContentElementInGameView* cell : _content) {
        // Only the marks are cleared; _selectedElementIndex keeps its value, so
        // SelectedElementIndex can name a cell that shows no mark.
        if (cell->Selection) cell->Selection->SetActive(false);
    }
    if (AcceptButton) AcceptButton->gameObject().SetActive(false);
}

void ContentListInGameView::InitColors(const AddOnClickDelegateType& clickDelegate) {
    // Init must come before the cells: BuildCell reads the property ids that it caches, and Select
    // reads the kind that it stores.
    Init(ElementType::Color, clickDelegate);
    for (int id : DataManager::PlayerData().OwnedColors) InitOneColor(id);
}

void ContentListInGameView::InitPatterns(const AddOnClickDelegateType& clickDelegate) {
    Init(ElementType::Pattern, clickDelegate);
    for (int id : DataManager::PlayerData().OwnedPatterns) InitOnePattern(id);
}

void ContentListInGameView::InitStands(const AddOnClickDelegateType& clickDelegate) {
    Init(ElementType::Stand, clickDelegate);
    for (int id : DataManager::PlayerData().OwnedStand) InitOneStand(id);
}

void ContentListInGameView::Init(ElementType kind, const AddOnClickDelegateType& clickDelegate) {
    CachePropertyIds();
    if (_initialised && kind != _kind) {
        LogSystem::Warning(
            "An in-game list was filled again with another kind of element; it keeps its cells.");
    }
    _kind = kind;
    _clickDelegate = clickDelegate;
    // The accept button plays its own sound and vibration, so it is not given the standard
    // click behaviour on top.
    if (AcceptButton && _acceptListener == 0) {
        // A listener value of 0 stands for "not bound yet". The test keeps a second Init from
        // adding another listener, which would run Accept twice for one press.
        _acceptListener = AcceptButton->OnClick().AddListener([this] { Accept(); });
    }
    _initialised = true;
}

void ContentListInGameView::InitOneColor(int colorId) {
    AddCell(ElementType::Color, colorId);
}
void ContentListInGameView::InitOnePattern(int patternId) {
    AddCell(ElementType::Pattern, patternId);
}
void ContentListInGameView::InitOneStand(int standId) {
    AddCell(ElementType::Stand, standId);
}

ContentElementInGameView* ContentListInGameView::CellFor(int id) const {
    // A linear search by element id. AddCell relies on it to keep ids unique in the list, so the
    // first match is the only one.
    for (ContentElementInGameView* cell : _content) {
        if (cell->ElementId == id) return cell;
    }
    return nullptr;
}

void ContentListInGameView::AddCell(ElementType kind, int id) {
    if (!Content) {
        LogSystem::Warning("An in-game list has no content object; element " + std::to_string(id) +
                           " is not shown.");
        return;
    }
    if (CellFor(id)) return;  // already shown (a repeated purchase notice)
    ContentElementInGameView* cell = BuildCell(kind, id, Content->transform());
    if (!cell) return;

    // Taken before the push_back below, so it equals the position the new cell will get: with
    // three cells present the new one gets index 3. The callbacks capture this number, which stays
    // right because cells are only appended; removing or reordering entries of _content would make
    // them select the wrong cell.
    const int index = static_cast<int>(_content.size());
    if (kind == ElementType::Stand) {
        // Stands are chosen by a drop alone; their button gets no listener here, so a tap does not
        // reach Select.
        cell->OnDrop = [this, index] { Select(index); };
        // The copy comes from BuildCell directly and not from AddCell: it is not entered in
        // _content and has no OnDrop or MakeCopy of its own, so dragging it about leaves the
        // list's indices untouched.
        cell->MakeCopy = [this, kind, id](Transform& parent) {
            return BuildCell(kind, id, parent);
        };
    } else if (cell->Button) {
        cell->Button->OnClick().AddListener([this, index] { Select(index); });
    }
    _content.push_back(cell);
}

// Looks the element up first and instantiates afterwards, so an unknown id leaves no half-built
// object behind. It does not touch _content, which lets AddCell and the drag copy share it. If
// only the model fails to instantiate, the cell is still returned, without a model.
ContentElementInGameView* ContentListInGameView::BuildCell(ElementType kind, int id,
                                                           Transform& parent) const {
    const BaseDataObject& catalogue = DataManager::BaseData();
    const ColorType* color = nullptr;
    const PatternType* pattern = nullptr;
    const StandType* stand = nullptr;
    switch (kind) {
        case ElementType::Color:
            color = catalogue.ColorTypes.Find(id);
            break;
        case ElementType::Pattern:
            pattern = catalogue.PatternTypes.Find(id);
            break;
        case ElementType::Stand:
            // Stand entries are held through a pointer object, unlike colours and patterns, hence
            // the extra get().
            if (const auto* shared = catalogue.StandTypes.Find(id)) stand = shared->get();
            break;
        case ElementType::Shape:
            break;
    }
    // At most one of the three pointers is set, and the model branches below rely on exactly one
    // being set: the last branch uses `stand` without testing it again. Shape ends here too, as it
    // has no lookup.
    if (!color && !pattern && !stand) {
        LogSystem::Warning(std::string("The catalogue has no ") + CellNamePart(kind) + " " +
                           std::to_string(id) + "; the in-game list leaves it out.");
        return nullptr;
    }

    GameObject* object = Templates::Instantiate(CellTemplate(kind), &parent);
    if (!object) return nullptr;
    object->SetName(CellName(kind, id));
    auto* cell = object->GetComponent<ContentElementInGameView>();
    if (!cell) {
        LogSystem::Warning(std::string("The template ") + CellTemplate(kind) +
                           " has no ContentElementInGameView.");
        Destroy(*object);
        return nullptr;
    }
    cell->Kind = kind;
    cell->ElementId = id;
    // A template without a ModelParent gets its model directly under the cell's root.
    Transform* modelParent = cell->ModelParent ? cell->ModelParent : &object->transform();

    GameObject* model = nullptr;
    if (color) {
        model = Templates::Instantiate(PaintModelTemplate, modelParent);
        if (model) {
            // The paint inside the bottle is its last renderer.
            const auto renderers = model->GetComponentsInChildren<Renderer>(true);
            if (!renderers.empty()) {
                MaterialPropertyBlock block;
                // The current block is read before the colour is set, so the renderer's other
                // property overrides survive the write. Using a block also leaves the shared
                // material alone, and each bottle can have its own colour.
                renderers.back()->GetPropertyBlock(block);
                block.SetColor(_mainColorId, color->Color);
                renderers.back()->SetPropertyBlock(block);
            }
        }
    } else if (pattern) {
        model = Templates::Instantiate(PatternModelTemplate, modelParent);
        if (model) {
            PlaceModel(*model);
            if (auto* setter = model->GetComponentInChildren<RendererPropertySetter>(true)) {
                // The pattern's colour and texture go through the setter component, not straight
                // to a renderer as for paint.
                setter->Colors[_patternColorId] = pattern->Color;
                setter->Textures[_patternTexId] = pattern->PatternTexture;
                setter->SetRunOnce(false);
            }
        }
    } else {
        model = Templates::Instantiate(stand->PrefabName, modelParent);
        if (model) PlaceModel(*model);
    }
    // Added only when the prefab does not bring its own, so a model does not end up with two.
    if (model && !model->GetComponent<MaskObscure>()) model->AddComponent<MaskObscure>();
    return cell;
}

// Plays the feedback, moves the mark, announces the element and only then offers the accept
// button. The event carries the element's catalogue id and not the index: choosing the cell at
// index 1 that shows colour 7 sends 7.
void ContentListInGameView::Select(int index) {
    if (index < 0 || index >= static_cast<int>(_content.size())) return;
    ContentElementInGameView* cell = _content[static_cast<size_t>(index)];

    // Patterns share the stands' sound; only colours have their own.
    PlaySound(_kind == ElementType::Color ? SoundEffect::SELECT_COLOR : SoundEffect::SELECT_STAND,
              0.9f);
    if (_kind != ElementType::Stand) VibrationUtils::VibratePop();

    // The old mark goes off before the new one comes on. When the same cell is chosen again both
    // are one object, and the reverse order would leave it unmarked. Before the first choice the
    // index is 0, so this merely hides a mark on the first cell.
    if (_selectedElementIndex >= 0 && _selectedElementIndex < static_cast<int>(_content.size())) {
        if (GameObject* mark = _content[static_cast<size_t>(_selectedElementIndex)]->Selection)
            mark->SetActive(false);
    }
    if (cell->Selection) cell->Selection->SetActive(true);
    _selectedElementIndex = index;

    switch (_kind) {
        case ElementType::Color:
            GEMP::Emit(Events::SelectColor, std::make_shared<SelectColor_Message>(cell->ElementId));
            break;
        case ElementType::Pattern:
            GEMP::Emit(Events::SelectPattern,
                       std::make_shared<SelectPattern_Message>(cell->ElementId));
            break;
        case ElementType::Stand:
            GEMP::Emit(Events::SelectStand, std::make_shared<SelectStand_Message>(cell->ElementId));
            break;
        case ElementType::Shape:
            break;
    }
    if (AcceptButton) AcceptButton->gameObject().SetActive(true);
}

// Sends an event without an id: the element was already announced by Select, and this only says
// that the latest choice stands.
void ContentListInGameView::Accept() {
    PlaySound(SoundEffect::OK_CLICK, 0.45f);
    VibrationUtils::VibratePop();
    // The list hides itself before the event goes out, so handlers run with the strip already
    // inactive. Showing it again goes through OnEnable, which clears the mark and the accept
    // button.
    gameObject().SetActive(false);
    switch (_kind) {
        case ElementType::Color:
            GEMP::Emit(Events::SaveSelectedColor);
            break;
        case ElementType::Pattern:
            GEMP::Emit(Events::SaveSelectedPattern);
            break;
        case ElementType::Stand:
            GEMP::Emit(Events::SaveSelectedStand);
            break;
        case ElementType::Shape:
            break;
    }
}

void ContentListInGameView::PlaySound(SoundEffect effect, float volume) const {
    GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(
                                      ContentManager::InstanceId, effect,
                                      SoundEventType::PlayWithCustomVolume, -1, volume, 1));
}
