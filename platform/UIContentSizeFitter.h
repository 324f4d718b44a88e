// Sizes its element to what the layout group on the same object needs (a scroll view's
// content growing with its cells).
#pragma once

#include "platform/UIBehaviour.h"
#include "platform/UILayoutGroup.h"

class ContentSizeFitter final : public UIBehaviour, public ILayoutController {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    bool LayoutActive() const override { return IsActive(); }
    void LayoutSelf() override;
};
