// ContentSizeFitter: follows the preferred size of the object's layout group.
#include "platform/UIContentSizeFitter.h"

#include "platform/GameObject.h"

// Both fits work from one preferred size, read before either axis is written.
void ContentSizeFitter::LayoutSelf() {
    LayoutGroup* group = gameObject().GetComponent<LayoutGroup>();
    // Without an active layout group the element keeps its size.
    if (!group || !group->IsActive()) return;
    if (HorizontalFit == FitMode::Unconstrained && VerticalFit == FitMode::Unconstrained) return;
    const Vector2 preferred = group->PreferredSize();
    RectTransform& rect = rectTransform();
    const Vector2 size = rect.Size();
    // An axis that already has the preferred size is skipped, so a settled element is not written
    // again.
    if (HorizontalFit == FitMode::PreferredSize && size.x != preferred.x) {
        rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    }
    if (VerticalFit == FitMode::PreferredSize && size.y != preferred.y) {
        rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
}
