// Clips the drawing and the pointer hits of everything below to this element's rectangle
// (scroll view viewports carry one). Nested masks intersect.
#pragma once

#include "platform/UIBehaviour.h"

class RectMask2D final : public UIBehaviour {};
