// A push button whose colour-tint transition tints every image under its target graphic's
// object (the target included), not the target alone. The set of images is gathered on first
// use and kept (images destroyed since drop out of it). Only the colour-tint transition is
// supported.
#pragma once

#include <utility>
#include <vector>

#include "platform/UIButton.h"

class Image;

class MultiImageButton final : public Button {
public:
    // The images the transition tints (gathered on first use).
    std::vector<Image*> TintedImages();

protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    // Each image with the instance id of its object, so a destroyed one is noticed safely.
    std::vector<std::pair<int, Image*>> _images;
    bool _gathered = false;
};
