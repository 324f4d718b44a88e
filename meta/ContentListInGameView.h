// A strip of the player's owned elements of one kind (colours, patterns or stands) shown over
// the scene during production. Choosing a cell tells the production line which element to try
// on the object (a tap for colours and patterns, a drop on the object for stands); the accept
// button confirms it. The screen controller keeps three instances, fills each once at start-up
// and appends a cell whenever the shop adds an element.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/events/SharedTypes.h"
#include "platform/Component.h"

class Button;
class ContentElementInGameView;
class GameObject;
class Transform;

class ContentListInGameView : public Component {
public:
    using ElementType = ::ElementType;
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    // Templates loaded from the game's resources.
    static constexpr const char* PaintCellTemplate = "UI/Game/ContentElement_Paint";
    static constexpr const char* StandCellTemplate = "UI/Game/ContentElement_Stand";
    static constexpr const char* PatternCellTemplate = "UI/Game/ContentElement_Pattern";
    static constexpr const char* PaintModelTemplate = "UI/Game/Bottle";
    static constexpr const char* PatternModelTemplate = "Patterns/PatternSphere";

    // Parent of the cells (the strip's scrolling content).
    GameObject* Content = nullptr;
    // Confirms the choice; hidden until a cell is chosen.
    Button* AcceptButton = nullptr;

    // Fill this instance with the owned elements of its kind, in the order of the ownership
    // list, and bind the accept button. Called once by the screen controller before the
    // first frame.
    void InitColors(const AddOnClickDelegateType& clickDelegate);
    void InitPatterns(const AddOnClickDelegateType& clickDelegate);
    void InitStands(const AddOnClickDelegateType& clickDelegate);
    // Append one cell (the screen controller, when the shop adds an element). An id already
    // in the list, or one the catalogue lacks, adds nothing.
    void InitOneColor(int colorId);
    void InitOnePattern(int patternId);
    void InitOneStand(int standId);

    // --- read-outs (the screen controller, the bot, tests) ---
    ElementType Kind() const { return _kind; }
    const std::vector<ContentElementInGameView*>& Cells() const { return _content; }
    // The cell showing element `id`, or null.
    ContentElementInGameView* CellFor(int id) const;
    int SelectedElementIndex() const { return _selectedElementIndex; }
    // The object name of the cell of element `id` ("ContentElement_Paint_3").
    static std::string CellName(ElementType kind, int id);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Init(ElementType kind, const AddOnClickDelegateType& clickDelegate);
    void AddCell(ElementType kind, int id);
    // Builds a cell of `kind` for element `id` under `parent`: the cell template with the
    // element's model attached. Null when the template or the element is missing.
    ContentElementInGameView* BuildCell(ElementType kind, int id, Transform& parent) const;
    void CachePropertyIds();
    void Select(int index);
    void Accept();
    void PlaySound(SoundEffect effect, float volume) const;

    std::vector<ContentElementInGameView*> _content;
    int _selectedElementIndex = 0;
    ElementType _kind = ElementType::Color;
    bool _initialised = false;
    int _acceptListener = 0;
    int _mainColorId = 0;
    int _patternColorId = 0;
    int _patternTexId = 0;
    AddOnClickDelegateType _clickDelegate;
};
