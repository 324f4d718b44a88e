// The workshop as the glass reflects it: a small cube map painted in code (a wooden floor,
// plaster walls, a daylight window, the furnace's glow and a lamp above).
#pragma once

#include "platform/Math.h"

namespace EnvironmentMap {

// The colour seen from the middle of the workshop in direction `dir` (y up; the cameras look
// along +z at the workbench, so the window and the door are behind them).
Color WorkshopColor(Vector3 dir);

// Makes the GL cube map of `size` × `size` texels a face, with mipmaps; needs a current GL
// context. Returns the texture name.
unsigned CreateWorkshopCubeMap(int size);

}  // namespace EnvironmentMap
