// The advertising objects of the game scene: the built-in advertisement network and the
// advertising controller, and the lines the house advertisements show.
#pragma once

#include <string>
#include <vector>

class GameObject;
class Transform;
class World;

namespace AdvertisingContent {

// Template names.
inline constexpr const char* NetworkTemplate = "HouseAdNetwork";
inline constexpr const char* ControllerTemplate = "ADManager";

// Registers the two templates. Idempotent. Called by the scene builder.
void RegisterTemplates();

// Creates the network and then the controller under `parent` in `world` (the controller
// finds the network installed when it starts). The network takes its settings from
// HouseAdNetwork::Defaults() (the app applies --ads before building the scene). Returns the
// controller's object.
GameObject& Build(World& world, Transform* parent);

// What the house advertisements promote: the game's own shapes, colours, stands and the free
// auction, from the catalogue when the data hub has started, else general lines.
std::vector<std::string> Promotions();

}  // namespace AdvertisingContent
