// The game's one scene: the templates it instantiates by name and the objects that exist
// before start-up (GameManager, the manager factory with its container, and the rest as
// their parts land).
#pragma once

class GameObject;
class World;

namespace GameScene {

// Registers every template of the game (managers, props, models, screens). Idempotent.
void RegisterTemplates();

// Builds the scene in `world` and returns its root. Start-up begins on the first frame,
// when GameManager starts.
GameObject& Build(World& world);

}  // namespace GameScene
