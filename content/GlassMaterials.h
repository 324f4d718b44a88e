// The shared materials of the glass objects: "Glass" (every part; per-part colour, pattern and
// blink come from property blocks) and "Outline" (the dotted reference outline of a part).
#pragma once

namespace GlassMaterials {

// Registers "Glass" and "Outline" by name with their default properties. Safe to call again.
// Called by content/ at start-up, before the first glass model is made.
void RegisterAll();

}  // namespace GlassMaterials
