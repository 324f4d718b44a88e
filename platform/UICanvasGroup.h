// An input-blocking group: fades, disables or lets the pointer through a whole subtree.
// Nested groups combine: alphas multiply, and a subtree is interactable (receives hits) only
// when every group above says so, up to a group that ignores its parents.
#pragma once

#include "platform/UIBehaviour.h"

class CanvasGroup final : public UIBehaviour {
public:
    // Multiplies the alpha of every graphic below (0..1).
    float Alpha = 1.f;
    // Selectables below respond to the pointer (buttons, sliders) only while true.
    bool Interactable = true;
    // Graphics below are hit by the pointer only while true; false lets touches pass through
    // to whatever lies beneath.
    bool BlocksRaycasts = true;
    // The groups above this one do not affect it or its subtree.
    bool IgnoreParentGroups = false;

    // Whether the groups on and above `transform` let its selectables be used. Called by
    // Selectable each frame.
    static bool AllowsInteraction(const Transform& transform);
    // Whether the groups on and above `transform` let the pointer hit its graphics.
    static bool AllowsRaycasts(const Transform& transform);
    // The product of the alphas of the groups on and above `transform`.
    static float CombinedAlpha(const Transform& transform);
};
