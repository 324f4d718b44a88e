// Assembly, production steps and the looks of the glass object.
#include "production/MeshUnion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/ConstructableObject.h"
#include "data/DataManager.h"
#include "data/UpgradeManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "production/MeshMorphing.h"

namespace {

using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

// Pivot colours are exact; white (any alpha) marks an ordinary vertex.
bool IsWhite(const Color& c) {
    // The test has no tolerance: a vertex painted 0.999 in one channel already counts as a pivot
    // and takes part in the joints built by PrepareMesh.
    return c.r == 1.f && c.g == 1.f && c.b == 1.f;
}

}  // namespace

// [Model builder] -------------------------------------------------------------------------

void MeshUnion::InstallModelBuilder() {
    // The callback returns null when the template cannot be instantiated. Otherwise the model
    // comes back with InitObject already run, so its parts exist before the caller gets it.
    SetConstructableModelBuilder(
        [](std::shared_ptr<const ConstructableObject> object) -> GameObject* {
            GameObject* model = Templates::Instantiate(TemplateName);
            if (!model) return nullptr;
            MeshUnion* meshUnion = model->GetComponent<MeshUnion>();
            if (!meshUnion) meshUnion = &model->AddComponent<MeshUnion>();
            // Every record is made as a mutable shared object; the production line hands over its
            // own clone, which the model fills in as the player works.
            meshUnion->InitObject(std::const_pointer_cast<ConstructableObject>(std::move(object)));
            return model;
        });
}

// [MeshUnion] -----------------------------------------------------------------------------

void MeshUnion::Awake() {
    _inflateSpeed = UpgradeManager::BlowingSpeedRatio();
    // Blowing moves the weight away from its starting value: a start of zero or more gives -1, so
    // the weight falls, and a negative start gives 1, so it rises. InitObject repeats this choice.
    _sign = _starVal >= 0.f ? -1.f : 1.f;
    _currentWeight = _starVal;
    _torseWeight = _starVal;
    _mainColorId = Shader::PropertyToID("_MainColor");
    _reflectionId = Shader::PropertyToID("_Reflection");
    _blinkColorId = Shader::PropertyToID("_BlinkColor");
    _isBlinkedId = Shader::PropertyToID("_IsBlinked");
    _patternColorId = Shader::PropertyToID("_PatternColor");
    _mainTexId = Shader::PropertyToID("_MainTex");
}

// Builds one child object for a record. The record's own prefab name wins and the catalogue entry
// for its Id is the fallback. The result is never null and has both a MeshRenderer and a
// MeshMorphing, so InitObject can use the two without checking them.
GameObject* MeshUnion::BuildPart(const ConstructableObjectParts& record) {
    std::string prefab = record.Model.PrefabName;
    if (prefab.empty()) {
        if (const ModelType* model = DataManager::BaseData().Models.Find(record.Id)) {
            prefab = model->PrefabName;
        }
    }
    GameObject* part = prefab.empty() ? nullptr : Templates::Instantiate(prefab, &transform());
    if (!part) {
        // Keep the part's place so record part k - 1 still belongs to model part k.
        LogSystem::Log("Glass model " + gameObject().Name() + ": no part template \"" + prefab +
                           "\" for model " + std::to_string(record.Id) + "; the part stays empty.",
                       Importance::veryImportant, Kind::Error);
        part = &GetWorld().CreateGameObject(prefab.empty() ? "MissingPart" : prefab, &transform());
    }
    // The renderer goes on before the morphing component, which shows its morphed mesh through the
    // renderer of the same object.
    if (!part->GetComponent<MeshRenderer>()) part->AddComponent<MeshRenderer>();
    if (!part->GetComponent<MeshMorphing>()) part->AddComponent<MeshMorphing>();
    return part;
}

// Turns a record into a model: each non-null record gives a working part and a hidden reference
// copy, then the stand is placed and everything is assembled. The model shares the record it is
// given, so later sizes, colours, patterns and stand ids are written straight into it. A null
// record leaves the present model untouched.
void MeshUnion::InitObject(std::shared_ptr<ConstructableObject> cObject) {
    if (!cObject) {
        LogSystem::Log("Glass model " + gameObject().Name() + " was given no finished object.",
                       Importance::veryImportant, Kind::Error);
        return;
    }
    // A second initialisation replaces everything the first one built.
    for (GameObject* ref : _referencedObjects) {
        if (ref) Destroy(*ref);
    }
    // The old objects are destroyed while the lists still point at them; clearing the lists first
    // would leave the old parts behind as children. The stand is not destroyed here, because
    // SetStand swaps it further down.
    for (const Parts& part : PartsMesh) {
        if (part.MeshMorphingScript) Destroy(part.MeshMorphingScript->gameObject());
    }
    if (_torseMeshMorphingScript) Destroy(_torseMeshMorphingScript->gameObject());
    _torseMeshMorphingScript = nullptr;
    _torseRenderer = nullptr;

    // While this is set, SetStand does not assemble the model itself. PrepareMesh runs once at the
    // end instead, after the part counters have been set.
    _initialising = true;
    _dottedOutlineMaterial = Material::Find("Outline");
    _referencedObjects.clear();
    PartsMesh.clear();
    _torseVerticesPosition.clear();
    _partsVerticesPosition.clear();
    _data = std::move(cObject);
    _finalWeight = 0.f;
    _sign = _starVal >= 0.f ? -1.f : 1.f;
    _currentWeight = _starVal;

    for (size_t i = 0; i < _data->Parts.size(); ++i) {
        const std::shared_ptr<ConstructableObjectParts>& record = _data->Parts[i];
        if (!record) continue;
        GameObject* part = BuildPart(*record);
        // The reference copy is built from the same record but gets the outline material, is
        // flattened to a fifth of its depth and is moved slightly along z. It stays hidden until
        // ActivateCurrentRef shows it.
        GameObject* ref = BuildPart(*record);
        if (auto* refRenderer = ref->GetComponent<MeshRenderer>()) {
            refRenderer->SetSharedMaterial(_dottedOutlineMaterial);
        }
        ref->SetActive(false);
        ref->transform().SetLocalScale(Vector3(1.f, 1.f, 0.2f));
        ref->transform().SetLocalPosition(Vector3(0.f, 0.f, -0.005f));
        _referencedObjects.push_back(ref);

        MeshMorphing* morph = part->GetComponent<MeshMorphing>();
        MeshRenderer* renderer = part->GetComponent<MeshRenderer>();
        // The order matters. The first call gives every target the recorded size and the second
        // then puts target 1 at full weight, so a size of 0.4 ends as 0.4 and 1. Swapped, the size
        // would overwrite target 1.
        morph->SetMorphTargetsValue(record->Size);
        morph->SetMorphTargetsValue(1.f, {1});
        // Only the first root record becomes the body. A further root record is treated as an
        // ordinary attached part.
        if (record->IsRoot && !_torseMeshMorphingScript) {
            if (i != 0) {
                LogSystem::Log("Finished object " + std::to_string(_data->Id) +
                                   ": the body is not its first part, so colours and sizes of "
                                   "the parts are recorded against the wrong parts.",
                               Importance::veryImportant, Kind::Error);
            }
            _torseMeshMorphingScript = morph;
            _torseRenderer = renderer;
            _torseWeight = record->Size;
            // Measured after the weights are set, so it is the centre of the finished shape. Only
            // the local scale is applied, not the part's position or rotation.
            _centerOfTorse = morph->GetBounds().Center * part->transform().LocalScale();
        } else {
            PartsMesh.push_back(Parts{morph, renderer, record->Size, record->PivotColor});
        }
    }
    if (!_torseMeshMorphingScript) {
        LogSystem::Log("Finished object " + std::to_string(_data->Id) + " has no body part.",
                       Importance::veryImportant, Kind::Error);
    }

    // Counts the body plus the attached parts, and is also the highest valid part number.
    _maxParts = static_cast<int>(PartsMesh.size()) + 1;
    SetStand(_data->StandId);
    _currentParts = 0;
    PrepareMesh();
    // Asks LateUpdate for a second assembly. A morph that runs after the call above rebuilds the
    // vertices and so loses the positions snapped to the joints.
    _prepareMesh = true;
    _initialising = false;
}

void MeshUnion::Start() {
    _mainColorId = Shader::PropertyToID("_MainColor");
    _reflectionId = Shader::PropertyToID("_Reflection");
    _blinkColorId = Shader::PropertyToID("_BlinkColor");
    _isBlinkedId = Shader::PropertyToID("_IsBlinked");
    _patternColorId = Shader::PropertyToID("_PatternColor");
    _mainTexId = Shader::PropertyToID("_MainTex");
    if (_data) {
        for (size_t i = 0; i < _data->Parts.size(); ++i) {
            const int partNumber = static_cast<int>(i) + 1;
            // Each part gets its own coroutine, and its colour is started before its pattern.
            // SetColor passes on a new property block while SetPattern adds to the existing one,
            // so a colour applied last would leave the pattern out.
            StartCoroutine(ColorAtStart(partNumber));
            if (ShowRecordPatternAtStart) StartCoroutine(PatternAtStart(partNumber));
        }
    }
    if (PrepareForColoringAtStart) StartCoroutine(PrepareForColoringLater());
}

Routine MeshUnion::ColorAtStart(int partNumber) {
    co_await NextFrame{};
    const ConstructableObjectParts* record = RecordPart(partNumber);
    if (!record) co_return;
    // DefaultColor takes precedence over the hot colour. With neither set, the value stays empty
    // and SetColor shows the catalogue colour of the record's ColorId. The recorded id is the same
    // in all three cases.
    std::optional<Color> color = DefaultColor ? DefaultColor : _defaultHotColor;
    SetColor(record->ColorId, partNumber, true, color);
}

Routine MeshUnion::PatternAtStart(int partNumber) {
    co_await NextFrame{};
    const ConstructableObjectParts* record = RecordPart(partNumber);
    if (!record) co_return;
    SetPattern(record->PatternId, partNumber);
}

Routine MeshUnion::PrepareForColoringLater() {
    // Waits two frames because the colour and pattern coroutines wait one. Run any earlier, the
    // reference look would be overwritten by them.
    co_await NextFrame{};
    co_await NextFrame{};
    PrepareForColoring();
}

void MeshUnion::LateUpdate() {
    // The delayed assembly requested by InitObject runs once, in the first frame in which every
    // attached part reports that its weights have settled. NextParts cancels it if production
    // starts sooner.
    if (!_prepareMesh) return;
    for (const Parts& part : PartsMesh) {
        if (!part.MeshMorphingScript || !part.MeshMorphingScript->IsInitialized) return;
    }
    _prepareMesh = false;
    PrepareMesh();
}

// --- parts by number -----------------------------------------------------------------------

MeshMorphing* MeshUnion::PartMorphing(int partNumber) const {
    // Part numbers start at 1, which is the body; number n from 2 up is PartsMesh[n - 2], so part
    // 3 is PartsMesh[1]. Zero, which means that production has not begun, and numbers past the
    // last part give null.
    if (partNumber == 1) return _torseMeshMorphingScript;
    if (partNumber >= 2 && partNumber - 2 < static_cast<int>(PartsMesh.size())) {
        return PartsMesh[partNumber - 2].MeshMorphingScript;
    }
    return nullptr;
}

MeshRenderer* MeshUnion::PartRenderer(int partNumber) const {
    if (partNumber == 1) return _torseRenderer;
    if (partNumber >= 2 && partNumber - 2 < static_cast<int>(PartsMesh.size())) {
        return PartsMesh[partNumber - 2].Renderer;
    }
    return nullptr;
}

GameObject* MeshUnion::PartObject(int partNumber) const {
    MeshMorphing* morph = PartMorphing(partNumber);
    return morph ? &morph->gameObject() : nullptr;
}

// Record n sits at index n - 1. This lines up with PartMorphing and PartRenderer only while the
// body is the first record and no entry is null, because InitObject skips null entries.
ConstructableObjectParts* MeshUnion::RecordPart(int partNumber) const {
    if (!_data || partNumber < 1 || partNumber > static_cast<int>(_data->Parts.size())) {
        return nullptr;
    }
    return _data->Parts[partNumber - 1].get();
}

void MeshUnion::SetCurrentPartTarget(int target, float value) {
    MeshMorphing* morph = PartMorphing(_currentParts);
    if (!morph) {
        LogSystem::Warning("Glass model " + gameObject().Name() + ": no current part (" +
                           std::to_string(_currentParts) + ") to shape.");
        return;
    }
    morph->SetMorphTargetsValue(value, {target});
}

void MeshUnion::SetMorphTargetForAllParts(int target, float value) {
    if (_torseMeshMorphingScript) _torseMeshMorphingScript->SetMorphTargetsValue(value, {target});
    for (const Parts& part : PartsMesh) {
        if (part.MeshMorphingScript) part.MeshMorphingScript->SetMorphTargetsValue(value, {target});
    }
}

// --- assembly --------------------------------------------------------------------------------

std::optional<Vector3> MeshUnion::FindTorsePivot(const Color& color) const {
    // PrepareMesh stores each colour once, so at most one entry can match. An empty result means
    // the body has no joint of that colour.
    for (const auto& [pivotColor, position] : _torseVerticesPosition) {
        if (pivotColor == color) return position;
    }
    return std::nullopt;
}

// Uses the height of the stand's mesh bounds without any scale of the stand object. Without a
// stand, a renderer or a mesh the height is 0 and the body rests at the model's origin.
float MeshUnion::StandHeight() const {
    if (!_currentStand) return 0.f;
    const auto* renderer = _currentStand->GetComponentInChildren<MeshRenderer>(true);
    if (!renderer || !renderer->GetMesh()) return 0.f;
    return renderer->GetMesh()->GetBounds().Size().y;
}

// Assembles the whole object: the body is set on the stand, its coloured vertices become
// world-space joints, each part is moved to its joint, and the part's coloured vertices are then
// snapped onto the body. The stages depend on this order, since joints read before the body moves,
// or converted to local space before the part moves, would be in the wrong place.
void MeshUnion::PrepareMesh() {
    _torseVerticesPosition.clear();
    _partsVerticesPosition.clear();
    if (_torseMeshMorphingScript) {
        Transform& torse = _torseMeshMorphingScript->transform();
        Vector3 position = torse.LocalPosition();
        // Only the height changes; x and z keep whatever the body already had.
        position.y = StandHeight();
        torse.SetLocalPosition(position);

        const std::vector<Color>& colors = _torseMeshMorphingScript->GetUpdatedVerticiesColors();
        const std::vector<Vector3> vertices = _torseMeshMorphingScript->GetUpdatedVerticies();
        // The colours come from the base mesh and the positions from the morphed mesh, so the
        // shorter length bounds the loop. A mesh without colours gives no joints.
        const size_t count = std::min(colors.size(), vertices.size());
        const auto pivotVertices = std::count_if(colors.begin(), colors.begin() + count,
                                                 [](const Color& c) { return !IsWhite(c); });
        LogSystem::Log("Tourse colors count: " + std::to_string(pivotVertices));
        std::vector<Color> reported;
        for (size_t i = 0; i < count; ++i) {
            if (IsWhite(colors[i])) continue;
            const Vector3 world = torse.TransformPoint(vertices[i]);
            // The first vertex of a colour defines the joint. Further vertices of that colour are
            // fine at exactly the same position, but one elsewhere means two joints share a
            // colour, which is logged once per colour while the first position stays in use.
            if (const std::optional<Vector3> known = FindTorsePivot(colors[i])) {
                const bool alreadyReported =
                    std::find(reported.begin(), reported.end(), colors[i]) != reported.end();
                if (*known != world && !alreadyReported) {
                    reported.push_back(colors[i]);
                    LogSystem::Log("Same pivot color in tourse " + torse.gameObject().Name() +
                                       " FIX THIS MODEL!!!",
                                   Importance::veryImportant, Kind::Error);
                }
                continue;
            }
            _torseVerticesPosition.emplace_back(colors[i], world);
        }
    }

    // Groups each part's coloured vertex indices by colour. A part without a morphing script still
    // gets an empty entry.
    for (size_t k = 0; k < PartsMesh.size(); ++k) {
        ColorIndices byColor;
        if (MeshMorphing* morph = PartsMesh[k].MeshMorphingScript) {
            const std::vector<Color>& colors = morph->GetUpdatedVerticiesColors();
            for (size_t i = 0; i < colors.size(); ++i) {
                if (IsWhite(colors[i])) continue;
                auto it = std::find_if(byColor.begin(), byColor.end(),
                                       [&](const auto& entry) { return entry.first == colors[i]; });
                if (it == byColor.end()) {
                    byColor.emplace_back(colors[i], std::vector<int>{});
                    it = byColor.end() - 1;
                }
                it->second.push_back(static_cast<int>(i));
            }
        }
        _partsVerticesPosition.emplace_back(static_cast<int>(k), std::move(byColor));
    }

    for (const Parts& part : PartsMesh) {
        if (!part.MeshMorphingScript) continue;
        // Puts the part's origin on the joint named by its recorded pivot colour. Without a
        // matching joint the part stays where it is.
        if (const std::optional<Vector3> pivot = FindTorsePivot(part.NormalizedColor)) {
            part.MeshMorphingScript->transform().SetPosition(*pivot);
        }
    }

    for (const auto& [k, byColor] : _partsVerticesPosition) {
        MeshMorphing* morph = PartsMesh[k].MeshMorphingScript;
        if (!morph) continue;
        const Transform& partTransform = morph->transform();
        std::vector<Vector3> vertices = morph->GetUpdatedVerticies();
        // Each joint of the part: where its vertices were and how far they move.
        struct Joint {
            Vector3 From;
            Vector3 Offset;
        };
        std::vector<Joint> joints;
        std::vector<bool> snapped(vertices.size(), false);
        for (const auto& [color, indices] : byColor) {
            const std::optional<Vector3> pivot = FindTorsePivot(color);
            if (!pivot || indices.empty()) continue;
            // The joints are in world space but mesh vertices are local, so the pivot is converted
            // with the transform the part was given just above.
            const Vector3 local = partTransform.InverseTransformPoint(*pivot);
            const int first = indices.front();
            if (first >= static_cast<int>(vertices.size())) continue;
            // The offset has to be taken before the loop below, which overwrites this first
            // vertex. The loop moves all vertices of the colour to one single point, even if they
            // were apart before.
            joints.push_back(Joint{vertices[first], local - vertices[first]});
            for (int index : indices) {
                if (index >= static_cast<int>(vertices.size())) continue;
                vertices[index] = local;
                snapped[index] = true;
            }
        }
        if (joints.empty()) continue;
        // A part held at two or more joints (a handle) bends to reach them: every other vertex
        // moves by the joints' offsets weighted by inverse squared distance, so the tube
        // follows its snapped ends instead of stretching a spike out to them.
        if (joints.size() >= 2) {
            for (size_t i = 0; i < vertices.size(); ++i) {
                if (snapped[i]) continue;
                Vector3 offset(0.f);
                float total = 0.f;
                for (const Joint& joint : joints) {
                    const Vector3 d = vertices[i] - joint.From;
                    // A vertex at distance 1 from one joint and 2 from another gets weights 1 and
                    // 0.25. If the first joint moves by 0.1 and the second not at all, the vertex
                    // moves by 0.1 / 1.25 = 0.08. The tiny added term avoids a division by zero
                    // for a vertex lying exactly on a joint, which then follows that joint almost
                    // entirely.
                    const float w = 1.f / (glm::dot(d, d) + 1e-12f);
                    offset += joint.Offset * w;
                    total += w;
                }
                vertices[i] += offset / total;
            }
        }
        morph->SetUpdatedVerticies(vertices);
    }

    // Assembly always shows the stand again. NextParts relies on this, as it hides the stand at
    // its start and brings it back only through PrepareMesh.
    if (_currentStand) _currentStand->SetActive(true);
}

// --- production steps ----------------------------------------------------------------------

void MeshUnion::NextParts() {
    // Drops an assembly still waiting in LateUpdate. It would move the separate parts onto the
    // body and show the stand in the middle of production.
    _prepareMesh = false;
    EnableStand(false);
    if (_currentParts >= 1) {
        // The blown weight of the part being left is recorded here and not while blowing, so the
        // last part's size reaches the record only with the call that shows the finished object.
        if (ConstructableObjectParts* record = RecordPart(_currentParts)) {
            record->Size = _currentWeight;
        }
    }
    _currentDefauldColorWeight = 0.f;
    _finalWeight = 0.f;
    _currentWeight = _starVal;

    GameObject* torse = PartObject(1);
    // With three parts, calls one to three each show one part alone at the origin, and the fourth
    // shows them all assembled. _currentParts is then 4, above _maxParts, which is how SetStand
    // recognises a finished object.
    if (_currentParts < _maxParts) {
        if (_currentParts == 0) {
            if (torse) {
                torse->SetActive(true);
                torse->transform().SetLocalPosition(Vector3(0.f));
            }
            for (const Parts& part : PartsMesh) {
                if (part.MeshMorphingScript) part.MeshMorphingScript->gameObject().SetActive(false);
            }
            if (_torseMeshMorphingScript) {
                _torseMeshMorphingScript->SetMorphTargetsValue(_currentWeight, {0});
            }
        } else {
            if (torse) torse->SetActive(false);
            if (GameObject* previous = PartObject(_currentParts)) previous->SetActive(false);
            if (MeshMorphing* next = PartMorphing(_currentParts + 1)) {
                next->gameObject().SetActive(true);
                next->SetMorphTargetsValue(_currentWeight, {0});
                next->transform().SetLocalPosition(Vector3(0.f));
            }
        }
    } else {
        if (torse) {
            torse->SetActive(true);
            torse->transform().SetLocalPosition(Vector3(0.f));
        }
        for (const Parts& part : PartsMesh) {
            if (part.MeshMorphingScript) part.MeshMorphingScript->gameObject().SetActive(true);
        }
        PrepareMesh();
    }
    ++_currentParts;
}

void MeshUnion::SetDefaultColors(Color hotColor, Color coldColor) {
    _defaultHotColor = hotColor;
    _defaultColdColor = coldColor;
}

void MeshUnion::BlowCurrentPartWeight() {
    // With a frame of 0.02 s, a speed of 1 and a sign of -1, the step is -0.01. The clamp below
    // holds the weight at its limit however long blowing goes on.
    const float step = GetWorld().DeltaTime() * _inflateSpeed * _sign * 0.5f;
    _currentWeight = Mathf::Clamp(_currentWeight + step, _minimalWieght, _maximalWieght);
    SetCurrentPartTarget(0, _currentWeight);
    if (_currentParts == 1) {
        _torseWeight = _currentWeight;
    } else if (_currentParts >= 2 && _currentParts - 2 < static_cast<int>(PartsMesh.size())) {
        PartsMesh[_currentParts - 2].Weight = _currentWeight;
    }
    if (GameManager::IsTutorial) {
        // The tutorial receives the weight in tenths, truncated toward zero: 0.47 is sent as 4 and
        // -0.47 as -4.
        GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(
                                              TutorialStage_MessageType::BlowingWeight,
                                              static_cast<int>(std::trunc(_currentWeight * 10.f))));
    }
}

bool MeshUnion::RollCurrentPartWeight() {
    // The clamp lands exactly on 1, so the return value turns true in the frame the roll completes
    // and stays true until NextParts resets the progress.
    _finalWeight =
        Mathf::Clamp01(_finalWeight + GetWorld().DeltaTime() * _inflateSpeed * _rollSpeed);
    SetCurrentPartTarget(1, _finalWeight);
    return _finalWeight >= 1.f;
}

bool MeshUnion::UpdateColorPartColor(Color& newColor) {
    _currentDefauldColorWeight =
        Mathf::Clamp01(_currentDefauldColorWeight + GetWorld().DeltaTime() * _colorChangeSpeed);
    if (!_defaultHotColor || !_defaultColdColor) {
        // The line always sets them first; carry on with the catalogue's glass colours.
        LogSystem::Warning("Glass model " + gameObject().Name() +
                           " cools without hot and cold colours; using the catalogue's.");
        const BaseDataObject& data = DataManager::BaseData();
        if (!_defaultHotColor) _defaultHotColor = data.ModelHotColor;
        if (!_defaultColdColor) _defaultColdColor = data.ModelColdColor;
    }
    // Cooling runs from hot at progress 0 to cold at 1; at 0.25 the result is three quarters hot
    // and one quarter cold. The colour id of -1 in the next call changes the look only and leaves
    // the record alone.
    newColor = glm::mix(*_defaultHotColor, *_defaultColdColor, _currentDefauldColorWeight);
    SetColor(-1, -1, true, newColor);
    return _currentDefauldColorWeight >= 1.f;
}

// --- colours, patterns, stand --------------------------------------------------------------

void MeshUnion::SetColor(int colorId, int currentPart, bool applyNow,
                         std::optional<Color> inputColor) {
    const int part = ResolvePart(currentPart);
    // Showing and recording are separate. A given inputColor wins over the catalogue for display,
    // so a part can glow hot while its final colorId is recorded; with applyNow false only the
    // record changes.
    const ColorType* catalogue = DataManager::BaseData().ColorTypes.Find(colorId);
    if (applyNow) {
        std::optional<Color> color = inputColor;
        if (!color && catalogue) color = catalogue->Color;
        MeshRenderer* renderer = PartRenderer(part);
        if (!color) {
            LogSystem::Warning("Glass model " + gameObject().Name() + ": no colour " +
                               std::to_string(colorId) + " in the catalogue; part " +
                               std::to_string(part) + " keeps its colour.");
        } else if (!renderer) {
            LogSystem::Warning("Glass model " + gameObject().Name() + ": no part " +
                               std::to_string(part) + " to colour.");
        } else {
            MaterialPropertyBlock block;
            block.SetColor(_mainColorId, *color);
            renderer->SetPropertyBlock(block);
        }
    }
    if (colorId == -1) return;
    ConstructableObjectParts* record = RecordPart(part);
    if (!record) return;
    if (!catalogue) {
        // Recording it would leave a finished object whose colour no screen can show or price.
        LogSystem::Warning("Glass model " + gameObject().Name() + ": colour " +
                           std::to_string(colorId) +
                           " is not in the catalogue and is not recorded.");
        return;
    }
    // The id and the copied catalogue entry are written together so that they cannot disagree.
    record->ColorId = colorId;
    record->ColorType = *catalogue;
}

void MeshUnion::SetPattern(int patternId, int currentPart) {
    const int part = ResolvePart(currentPart);
    const PatternType* pattern = DataManager::BaseData().PatternTypes.Find(patternId);
    if (!pattern) {
        LogSystem::Warning("Glass model " + gameObject().Name() + ": no pattern " +
                           std::to_string(patternId) + " in the catalogue; part " +
                           std::to_string(part) + " keeps its pattern.");
        return;
    }
    if (MeshRenderer* renderer = PartRenderer(part)) {
        MaterialPropertyBlock block;
        // Starts from the renderer's current block so that the main colour set by SetColor
        // survives the added pattern.
        renderer->GetPropertyBlock(block);
        block.SetColor(_patternColorId, pattern->Color);
        block.SetTexture(_mainTexId, pattern->PatternTexture);
        renderer->SetPropertyBlock(block);
    }
    if (ConstructableObjectParts* record = RecordPart(part)) record->PatternId = patternId;
}

void MeshUnion::SetPatternForAllParts(int patternId) {
    if (!_data) return;
    for (size_t i = 0; i < _data->Parts.size(); ++i) SetPattern(patternId, static_cast<int>(i) + 1);
}

void MeshUnion::SetStand(int standId) {
    const std::shared_ptr<StandType>* stand = DataManager::BaseData().StandTypes.Find(standId);
    if (!stand || !*stand) {
        LogSystem::Warning("Glass model " + gameObject().Name() + ": no stand " +
                           std::to_string(standId) + " in the catalogue; the stand is kept.");
        return;
    }
    // The new stand is created before the old one is destroyed, so a missing template leaves both
    // the present stand and the recorded StandId as they were.
    GameObject* fresh = Templates::Instantiate((*stand)->PrefabName, &transform());
    if (!fresh) {
        LogSystem::Warning("Glass model " + gameObject().Name() + ": no stand template \"" +
                           (*stand)->PrefabName + "\"; the stand is kept.");
        return;
    }
    if (_currentStand) Destroy(*_currentStand);
    _currentStand = fresh;
    if (_data) _data->StandId = standId;
    // A stand of another height moves the body; the whole object on show is assembled again so
    // the body stands on the new stand and the parts stay on their joints.
    if (!_initialising && (_currentParts == 0 || _currentParts > _maxParts)) PrepareMesh();
}

void MeshUnion::EnableStand(bool enabled) {
    if (_currentStand) _currentStand->SetActive(enabled);
}

void MeshUnion::ForceEnableStand(bool enabled) {
    if (!_currentStand) return;
    _currentStand->SetActive(enabled);
    // Switches the renderers as well as the object, so the stand also reappears if its renderers
    // had been disabled one by one.
    for (Renderer* renderer : _currentStand->GetComponentsInChildren<Renderer>(true)) {
        renderer->SetEnabled(enabled);
    }
}

void MeshUnion::ActivateCurrentRef(bool active) {
    // Reference copies are stored from index 0 while parts count from 1. Before the first part,
    // and once the object is finished, the index is out of range and nothing happens.
    const int index = _currentParts - 1;
    if (index < 0 || index >= static_cast<int>(_referencedObjects.size())) return;
    if (GameObject* ref = _referencedObjects[index]) ref->SetActive(active);
}

Vector3 MeshUnion::GetCurrentPartCenter() const {
    MeshMorphing* morph = PartMorphing(_currentParts);
    // Before production and after the last part there is no current part, so the body is used
    // instead. The centre is in the mesh's own space, not in world space.
    if (!morph) morph = _torseMeshMorphingScript;
    return morph ? morph->GetBounds().Center : Vector3(0.f);
}

// --- reference look ------------------------------------------------------------------------

void MeshUnion::PrepareForColoring() {
    const BaseDataObject& data = DataManager::BaseData();
    // The block is kept as a member because ColoriseParts reuses it. The reflection and blink
    // colour set here then stay in force when it changes only the main colour and the blink flag.
    _coloringPropBlock = MaterialPropertyBlock();
    for (int part = 1; part <= _maxParts; ++part) {
        MeshRenderer* renderer = PartRenderer(part);
        if (!renderer) continue;
        _coloringPropBlock.SetColor(_mainColorId, data.ReferencePassiveColor);
        _coloringPropBlock.SetFloat(_reflectionId, 0.f);
        _coloringPropBlock.SetColor(_blinkColorId, data.ReferenceActivePassiveColor);
        renderer->SetPropertyBlock(_coloringPropBlock);
    }
    EnableStand(false);
}

void MeshUnion::ColorizeNextPart() {
    const BaseDataObject& data = DataManager::BaseData();
    // Moves the highlight on by one part, using the same counter as NextParts. From 0, the first
    // call only makes part 1 blink; the second gives part 1 its recorded colour and makes part 2
    // blink. One call after the last part was highlighted, that part gets its colour and nothing
    // blinks.
    const ConstructableObjectParts* record = RecordPart(_currentParts == 0 ? 1 : _currentParts);
    Color real = Colors::White;
    if (record) {
        if (const ColorType* color = data.ColorTypes.Find(record->ColorId)) real = color->Color;
    }
    real.a = 1.f;
    ColoriseParts(_currentParts, real, false);
    ++_currentParts;
    ColoriseParts(_currentParts, data.ReferenceActiveColor, true);
}

void MeshUnion::ColoriseParts(int partId, Color color, bool blink) {
    // ColorizeNextPart depends on this check, since it passes 0 on its first call and a number
    // above _maxParts on its last.
    if (partId < 1 || partId > _maxParts) return;
    MeshRenderer* renderer = PartRenderer(partId);
    if (!renderer) return;
    _coloringPropBlock.SetColor(_mainColorId, color);
    _coloringPropBlock.SetFloat(_isBlinkedId, blink ? 1.f : 0.f);
    renderer->SetPropertyBlock(_coloringPropBlock);
}

void MeshUnion::SetModelSortingOrder(int sortingOrder) {
    // Covers the body and the attached parts only; the stand and the reference copies keep their
    // own sorting order.
    if (_torseRenderer) _torseRenderer->SetSortingOrder(sortingOrder);
    for (const Parts& part : PartsMesh) {
        if (part.Renderer) part.Renderer->SetSortingOrder(sortingOrder);
    }
}
