// One cell of the collection grid: the finished object's small model, the button that selects
// it, the selection frame and its star rating.
#pragma once

#include <vector>

#include "platform/Component.h"

class Button;
class GameObject;
class Image;
class Transform;

class CollectionElementView : public Component {
public:
    // --- the cell's objects (set by its template) ---
    Transform* ModelParent = nullptr;  // where the cell's model is attached
    ::Button* Button = nullptr;        // selects the cell
    Image* Stroke = nullptr;           // the selection frame
    std::vector<GameObject*> Stars;    // the star marks, in order

    // The frame shows exactly while the cell is selected.
    void SetSelected(bool isSelected);
    // Star i (from 0) shows exactly when i < count.
    void SetStarCount(int count);
    bool IsSelected() const { return _selected; }
    int StarCount() const { return _starCount; }

private:
    bool _selected = false;
    int _starCount = 0;
};
