// CollectionElementView: the selection frame and the star marks of one collection cell.
#include "meta/CollectionElementView.h"

#include "platform/GameObject.h"
#include "platform/UIImage.h"

void CollectionElementView::SetSelected(bool isSelected) {
    _selected = isSelected;
    if (Stroke) Stroke->gameObject().SetActive(isSelected);
}

void CollectionElementView::SetStarCount(int count) {
    _starCount = count;
    for (int i = 0; i < static_cast<int>(Stars.size()); ++i) {
        if (Stars[static_cast<size_t>(i)]) Stars[static_cast<size_t>(i)]->SetActive(i < count);
    }
}
