// One cell of the content shop's grids: the element it shows, its 3D model, the lock shown
// while the player lacks the element, and the selection frame.
#pragma once

#include "platform/Component.h"

class Button;
class GameObject;
class Image;

class ShopItem : public Component {
public:
    // The template every cell is made from (the element records' CreateModelForUI).
    static constexpr const char* TemplateName = "UI/ShopItem/UIElementParent";

    int Id = 0;                         // the element the cell shows
    GameObject* Model = nullptr;        // the element's model
    Image* Stroke = nullptr;            // the selection frame; may be absent
    Image* NotUnlockedImage = nullptr;  // the lock
    Button* ElementButton = nullptr;    // taken from the cell itself when it comes to life
    bool IsSelected = false;

    // The model shows when unlocked, the lock picture when locked.
    void SetLocked(bool isLocked);
    bool IsLocked() const { return _locked; }
    void SetSelected(bool selected);

protected:
    void Awake() override;

private:
    bool _locked = false;
};
