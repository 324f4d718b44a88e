// Templates ("prefabs"): named builders that make a fresh copy of an object tree under a
// parent. The game's templates are registered by content/ at start-up; game code loads them
// by name, the way it would load a resource.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;

namespace Templates {

// Fills `root` (already named after the template, placed under the parent) with its
// components and children.
using Builder = std::function<void(GameObject& root)>;

// Registers or replaces a template. Called by content/ before the scene is built.
void Register(std::string name, Builder builder);
bool Exists(std::string_view name);
void Unregister(std::string_view name);
std::vector<std::string> Names();

// Builds a copy of the template under `parent` (null: a root) in the current World. The copy
// is awoken only once complete. Returns null, with a logged warning, when no template has
// that name.
GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);

}  // namespace Templates
