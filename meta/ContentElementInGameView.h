// One cell of an in-game element list: the element's model, its push button, the selection
// mark, and the action drag and drop runs when the cell is dropped on the object.
#pragma once

#include <functional>

#include "core/events/SharedTypes.h"
#include "platform/Component.h"

class Button;
class GameObject;
class Transform;

class ContentElementInGameView : public Component {
public:
    // Where the element's model is attached.
    Transform* ModelParent = nullptr;
    ::Button* Button = nullptr;
    // The selection mark, shown while this cell is the chosen one.
    GameObject* Selection = nullptr;
    // Run by OnDragDropUIAction when the cell is dropped on the object (stand cells select).
    std::function<void()> OnDrop;

    // Set by the list when it builds the cell.
    ElementType Kind = ElementType::Color;
    int ElementId = -1;
    // Builds a look-alike of this cell (template and model) under a parent; drag and drop
    // drags it in the cell's place. Null when the cell cannot be copied.
    std::function<ContentElementInGameView*(Transform& parent)> MakeCopy;
};
