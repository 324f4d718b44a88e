// Text resources, read whole from the assets folder beside the binary.
#include "platform/Resources.h"

#include <unistd.h>

#include <mutex>

#include "platform/Storage.h"

namespace Resources {

namespace {

// Mutex guards both fields, which must change together. While Resolved is false, Directory is not
// yet usable and AssetsDirectory works it out.
struct AssetsState {
    std::mutex Mutex;
    std::string Directory;
    bool Resolved = false;
};

AssetsState& State() {
    static AssetsState state;
    return state;
}

// readlink adds no terminating zero, so the string is built from the returned length. A binary at
// /opt/game/run gives /opt/game/assets; if the link cannot be read, the result is relative to the
// working directory.
std::string BesideTheBinary() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "assets";
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/assets";
}

}  // namespace

void SetAssetsDirectory(std::string directory) {
    AssetsState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Directory = std::move(directory);
    state.Resolved = !state.Directory.empty();
}

// Returns a copy made under the lock, so a later SetAssetsDirectory cannot change it in the
// caller's hands.
std::string AssetsDirectory() {
    AssetsState& state = State();
    std::lock_guard lock(state.Mutex);
    if (!state.Resolved) {
        state.Directory = BesideTheBinary();
        state.Resolved = true;
    }
    return state.Directory;
}

std::optional<std::string> LoadText(std::string_view name, std::string* error) {
    // The explicit length 3 keeps the zero character in the set; a zero inside a name would cut
    // the path short when it reaches the system. Any ".." is refused, even within a name such as
    // "a..b".
    if (name.empty() ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        if (error) *error = "refused text resource name \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const std::string path = AssetsDirectory() + '/' + std::string(name) + ".json";
    std::string reason;
    auto text = Storage::ReadAllText(path, &reason);
    if (!text && error) *error = "text resource \"" + std::string(name) + "\": " + reason;
    return text;
}

}  // namespace Resources
