// Lets the player drag an element of an in-game picker out of its list and drop it on the
// object: a release over the drop window runs the element's drop action (the stand list
// chooses the stand). Inside a scrolling list a mostly horizontal drag scrolls the list
// instead. The element either follows the finger itself or stays while a copy follows.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UIPointerEventData.h"

class CanvasGroup;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class ScrollRect;
class World;

class OnDragDropUIAction : public Component,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    // Scene objects the component looks up by name.
    static constexpr const char* DropAreaName = "DropArea";
    static constexpr const char* UserInterfaceName = "UserInterface";
    static constexpr const char* MainCanvasName = "MainCanvas";

    // Set by the designer: the element sits in a scrolling list (horizontal drags go to it);
    // a copy is dragged instead of the element; drags are handled at all.
    bool OnlyVerticalDrag = false;
    bool Clone = false;
    bool DragEnabled = true;

    // The drop window in screen pixels: the drop area's size centred on the screen. A release
    // strictly inside it drops. Empty (zero size) when the scene has no "DropArea". The bot
    // and tests ask it where to release.
    static Rect DropWindow(World& world);

    // Pointer callbacks of the event system.
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    // The copy being dragged (null when none).
    GameObject* DraggedCopy() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Finds the named scene objects and works the drop window out again (the screen may have
    // been resized since the last drag).
    static void UpdateDropWindow(World& world);
    void MakeCopy();
    void DestroyCopy();

    Vector3 _lastPosition{0.f};
    CanvasGroup* _canvas = nullptr;
    ScrollRect* _scrollRect = nullptr;
    bool _dragItem = false;
    Image* _image = nullptr;
    HorizontalLayoutGroup* _horizontalLayout = nullptr;
    std::function<void()> _dropAction;
    int _cloneId = 0;  // instance id of the copy, so a copy destroyed elsewhere reads as none

    // Shared by every element; the objects are remembered by instance id, so a scene torn
    // down since reads as "not found" and is looked up again.
    static inline int _dropArea = 0;
    static inline int _userInterface = 0;
    static inline int _mainCanvasTransform = 0;
    static inline float _dropXMin = 0.f;
    static inline float _dropXMax = 0.f;
    static inline float _dropYMin = 0.f;
    static inline float _dropYMax = 0.f;
};
