// Finds font files through fontconfig, so the game needs no font of its own on a desktop.
#pragma once

#include <string>

namespace FontLocator {

// The file of the best match for a fontconfig pattern such as "DejaVu Sans" or
// "DejaVu Sans:style=Bold". Empty (logged) when fontconfig knows no font file at all.
std::string Find(const std::string& pattern);

}  // namespace FontLocator
