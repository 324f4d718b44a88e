// The assembled glass object: a body and further parts, each a morphing mesh, standing on a
// stand, coloured and patterned per part. Built from a finished-object record; used by the
// production line (parts made one at a time: blown, rolled, cooled, coloured) and by every
// screen that shows a finished or target object (display copies at their stored sizes).
//
// Parts join through pivot colours in the vertex colours: the body carries one exact colour
// per joint, each further part the same colour on its joining vertices, and assembly moves the
// part onto the body's pivot of that colour and snaps those vertices onto it.
//
// Part numbers: 1 is the body, k >= 2 is PartsMesh[k - 2]; record part k - 1 belongs to part k.
//
// Sections: [Model builder] · [MeshUnion]
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

class ConstructableObject;
class ConstructableObjectParts;
class GameObject;
class MeshMorphing;
class MeshRenderer;

class MeshUnion : public Component {
public:
    // One further part (not the body).
    struct Parts {
        MeshMorphing* MeshMorphingScript = nullptr;
        MeshRenderer* Renderer = nullptr;
        float Weight = 0.f;          // its inflation weight
        Color NormalizedColor{0.f};  // its pivot colour (the record's PivotColor)
    };

    // [Model builder] ---------------------------------------------------------------------
    // Name of the template of a finished object's model (a holder with this component).
    static constexpr const char* TemplateName = "ConstructableObject";
    // Installs the builder behind ConstructableObject::CreateModel: a copy of the template
    // "ConstructableObject" initialised with InitObject. Called once by content/ at start-up.
    static void InstallModelBuilder();

    // [MeshUnion] -------------------------------------------------------------------------
    // Set by screens before the model's first frame.
    bool PrepareForColoringAtStart = false;  // take the reference look two frames in
    std::optional<Color> DefaultColor;       // colour forced on every part at start
    std::vector<Parts> PartsMesh;            // the further parts, in record order
    // Display copies draw the record's pattern from their first frame. The production line
    // clears it: the pattern is chosen at the pattern list, so the glass is drawn plain until
    // then (the record keeps its pattern id either way).
    bool ShowRecordPatternAtStart = true;

    // Builds the parts, their reference outlines and the stand from `cObject`, which this model
    // then shows and, in production, fills in (sizes, colours, pattern, stand). Called once,
    // right after the model's template is instantiated.
    void InitObject(std::shared_ptr<ConstructableObject> cObject);

    // Production (the stage machine and its input listeners):
    // Finishes the current part (keeps its size in the record) and makes the next one current,
    // alone at the model's origin; after the last, shows and assembles the whole object.
    void NextParts();
    bool IsLastPart() const { return _currentParts >= _maxParts; }
    void SetDefaultColors(Color hotColor, Color coldColor);
    // One blowing step (a frame of the held blow button).
    void BlowCurrentPartWeight();
    // One rolling step; true when the current part is fully rolled.
    bool RollCurrentPartWeight();
    // One cooling step; the part's new colour goes to `newColor`; true when fully cooled.
    bool UpdateColorPartColor(Color& newColor);
    // Colours part `currentPart` (negative: the current part). With `applyNow` the colour is
    // `inputColor`, else catalogue colour `colorId`; a `colorId` other than -1 is recorded.
    void SetColor(int colorId, int currentPart, bool applyNow,
                  std::optional<Color> inputColor = std::nullopt);
    // Patterns part `currentPart` (negative: the current part) and records the pattern.
    void SetPattern(int patternId, int currentPart);
    void SetPatternForAllParts(int patternId);
    // Replaces the stand by catalogue stand `standId` and records it.
    void SetStand(int standId);
    void EnableStand(bool enabled);
    // Also switches the stand's renderers.
    void ForceEnableStand(bool enabled);
    // Shows or hides the dotted reference outline of the current part.
    void ActivateCurrentRef(bool active);
    // Centre of the current part's morphed mesh bounds, in the part's local space (the part
    // sits at the model's origin while it is made).
    Vector3 GetCurrentPartCenter() const;

    // Reference look (the screen controller's target object):
    void PrepareForColoring();
    void ColorizeNextPart();
    void ColoriseParts(int partId, Color color, bool blink);
    void SetModelSortingOrder(int sortingOrder);
    // Kept for the screens that call it; the glass stays as its material draws it.
    void MakePartsNonTransparent() {}

    // Sets morph target `target` of the body and every further part (the production line
    // unrolls every part with target 1 = 0 before the first part is made).
    void SetMorphTargetForAllParts(int target, float value);

    // --- read-outs for the production line, the screens and tests ---
    const std::shared_ptr<ConstructableObject>& Data() const { return _data; }
    int CurrentParts() const { return _currentParts; }
    int MaxParts() const { return _maxParts; }
    float CurrentWeight() const { return _currentWeight; }
    // How far the current part is rolled and cooled, 0 to 1: the one further behind.
    float RollProgress() const { return std::min(_finalWeight, _currentDefauldColorWeight); }
    MeshMorphing* TorseMorphing() const { return _torseMeshMorphingScript; }
    MeshRenderer* TorseRenderer() const { return _torseRenderer; }
    GameObject* CurrentStand() const { return _currentStand; }
    const std::vector<GameObject*>& ReferencedObjects() const { return _referencedObjects; }
    // The object of part `partNumber` (1 = body), or null.
    GameObject* PartObject(int partNumber) const;
    MeshMorphing* PartMorphing(int partNumber) const;
    // Body pivot colour → world position, as of the last assembly.
    const std::vector<std::pair<Color, Vector3>>& TorsePivots() const {
        return _torseVerticesPosition;
    }
    // Redoes the assembly now (the production line after moving parts by hand; tests).
    void PrepareMesh();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    using ColorIndices = std::vector<std::pair<Color, std::vector<int>>>;

    MeshRenderer* PartRenderer(int partNumber) const;
    // The record part behind part `partNumber`, or null.
    ConstructableObjectParts* RecordPart(int partNumber) const;
    int ResolvePart(int currentPart) const { return currentPart < 0 ? _currentParts : currentPart; }
    void SetCurrentPartTarget(int target, float value);
    GameObject* BuildPart(const ConstructableObjectParts& record);
    std::optional<Vector3> FindTorsePivot(const Color& color) const;
    float StandHeight() const;
    // Routines of the model's first frames (colour and pattern from the record, reference look).
    Routine ColorAtStart(int partNumber);
    Routine PatternAtStart(int partNumber);
    Routine PrepareForColoringLater();

    float _minimalWieght = -0.5f;
    float _maximalWieght = 1.f;
    float _starVal = 1.f;
    float _inflateSpeed = 1.f;
    float _colorChangeSpeed = 1.f;
    float _rollSpeed = 0.5f;
    float _sign = -1.f;
    int _currentParts = 0;
    int _maxParts = 1;
    float _currentWeight = 1.f;
    float _torseWeight = 1.f;
    float _finalWeight = 0.f;
    float _currentDefauldColorWeight = 0.f;
    std::optional<Color> _defaultHotColor;
    std::optional<Color> _defaultColdColor;
    Vector3 _centerOfTorse{0.f};
    MeshMorphing* _torseMeshMorphingScript = nullptr;
    MeshRenderer* _torseRenderer = nullptr;
    // Few pivots per model: flat lists with exact colour comparison beat maps.
    std::vector<std::pair<Color, Vector3>> _torseVerticesPosition;
    std::vector<std::pair<int, ColorIndices>> _partsVerticesPosition;
    std::vector<GameObject*> _referencedObjects;
    std::shared_ptr<Material> _dottedOutlineMaterial;
    GameObject* _currentStand = nullptr;
    std::shared_ptr<ConstructableObject> _data;
    MaterialPropertyBlock _coloringPropBlock;
    bool _prepareMesh = false;
    bool _initialising = false;
    int _mainColorId = 0;
    int _reflectionId = 0;
    int _blinkColorId = 0;
    int _isBlinkedId = 0;
    int _patternColorId = 0;
    int _mainTexId = 0;
};
