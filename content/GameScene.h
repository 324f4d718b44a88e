// The game's one scene: the resources and templates it loads by name, and the objects that
// exist before start-up (GameManager, the manager factory with its container, and the rest).
#pragma once

class GameObject;
class World;

namespace GameScene {

// Registers the resources made in code: pattern textures, sounds, the mixer, materials.
// Runs before the data hub starts, since the catalogue looks its textures up by name.
// Idempotent.
void RegisterResources();

// Registers every template of the game (managers, props, models, screens). Idempotent.
void RegisterTemplates();

// Builds the scene in `world` and returns its root. Start-up begins on the first frame,
// when GameManager starts.
GameObject& Build(World& world);

}  // namespace GameScene
