// CanvasGroup: combining the groups above an element.
#include "platform/UICanvasGroup.h"

#include "platform/GameObject.h"

namespace {

// Calls `fn(group)` for each active group from `transform` up, stopping after a group that
// ignores its parents or when `fn` returns false.
template <class Fn>
void ForEachGroupUp(const Transform& transform, Fn&& fn) {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        const RectTransform* rect = RectTransform::Of(t->gameObject());
        if (!rect) continue;
        const CanvasGroup* group = rect->GetParts().Group;
        if (!group || group->IsDestroyed() || !group->IsActive()) continue;
        if (!fn(*group)) return;
        if (group->IgnoreParentGroups) return;
    }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const Transform& transform) {
    bool allowed = true;
    ForEachGroupUp(transform, [&](const CanvasGroup& g) { return allowed = g.Interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Transform& transform) {
    bool allowed = true;
    ForEachGroupUp(transform, [&](const CanvasGroup& g) { return allowed = g.BlocksRaycasts; });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const Transform& transform) {
    float alpha = 1.f;
    ForEachGroupUp(transform, [&](const CanvasGroup& g) {
        alpha *= g.Alpha;
        return true;
    });
    return alpha;
}
