// The game's scene and its manager templates.
#include "content/GameScene.h"

#include "core/FabricManger.h"
#include "core/GameManager.h"
#include "core/TimerManager.h"
#include "data/UpgradeManager.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/World.h"

namespace GameScene {

namespace {

template <class T>
void RegisterManager(const char* name) {
    Templates::Register(name, [](GameObject& root) { root.AddComponent<T>(); });
}

}  // namespace

void RegisterTemplates() {
    RegisterManager<TimerManager>("TimerManager");
    RegisterManager<UpgradeManager>("UpgradeManager");
}

GameObject& Build(World& world) {
    RegisterTemplates();
    world.BeginConstruction();
    GameObject& root = world.CreateGameObject("Scene");

    GameObject& fabric = world.CreateGameObject("FabricManger", &root.transform());
    GameObject& managers = world.CreateGameObject("Managers", &fabric.transform());
    fabric.AddComponent<FabricManger>().Managers = &managers.transform();

    world.CreateGameObject("GameManager", &root.transform()).AddComponent<GameManager>();
    world.EndConstruction();
    return root;
}

}  // namespace GameScene
