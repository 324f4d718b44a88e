// The template registry. Builders run inside a construction scope, so Awake sees the
// whole copy.
#include "platform/Templates.h"

#include <map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {
// Keeps named builder functions in one map and runs them to create object trees. Register fills
// the map; Instantiate looks a name up, creates a root object in the current World and hands it to
// the builder between BeginConstruction and EndConstruction. The std::less<> comparison lets
// string_view names be looked up without making a std::string.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> registry;
    return registry;
}
}  // namespace

namespace Templates {

void Register(std::string name, Builder builder) {
    Registry()[std::move(name)] = std::move(builder);
}

bool Exists(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

void Unregister(std::string_view name) {
    auto it = Registry().find(name);
    if (it != Registry().end()) Registry().erase(it);
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, builder] : Registry()) names.push_back(name);
    return names;
}

GameObject* Instantiate(std::string_view name, Transform* parent) {
    auto it = Registry().find(name);
    // Checked before the construction scope opens, so an unknown name leaves no scope to close.
    if (it == Registry().end()) {
        PlatformLog::Write(LogLevel::Warning,
                           "No template named '" + std::string(name) + "': nothing was created");
        return nullptr;
    }
    World& world = World::Current();
    world.BeginConstruction();
    GameObject& root = world.CreateGameObject(std::string(name), parent);
    // Copy the builder: it may register templates itself.
    const Builder builder = it->second;
    builder(root);
    world.EndConstruction();
    return &root;
}

}  // namespace Templates
