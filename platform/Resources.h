// Text resources shipped with the game: assets/<name>.json beside the binary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Resources {

// Where the text resources are read from. Tests point it at their own folder; the app may point
// it elsewhere for a content check. Default: the running binary's folder + "/assets", which the
// build fills from the repository's assets/. An empty directory restores the default.
void SetAssetsDirectory(std::string directory);
std::string AssetsDirectory();

// The text of assets/<name>.json: "data" is the content document, "NetworkData" the remote
// defaults. Called by the data layer at start-up. Names are the game's own; one holding '/',
// '\\' or "..", or an empty one, is refused. On failure returns nullopt and a message naming
// the resource and the file.
std::optional<std::string> LoadText(std::string_view name, std::string* error = nullptr);

}  // namespace Resources
