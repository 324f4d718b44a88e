// The advertising objects of the scene and the house advertisements' lines.
#include "content/AdvertisingContent.h"

#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "services/ADManager.h"

namespace AdvertisingContent {

// Sets up the scene's advertising objects from two templates and composes the lines the house
// advertisements show. Build registers the templates and creates the network before the
// controller. Promotions names the last entry of each catalogue list that has one and adds the
// auction line in every case.
std::vector<std::string> Promotions() {
    std::vector<std::string> lines;
    if (DataManager::IsStarted()) {
        const BaseDataObject& data = DataManager::BaseData();
        if (!data.ShapeTypesList.empty()) {
            lines.push_back("Unlock the " + data.ShapeTypesList.back().TypeName +
                            " with your stars");
        }
        if (!data.ColorTypesList.empty()) {
            lines.push_back("Blow your next vase in " + data.ColorTypesList.back().PublicName);
        }
        if (!data.StandTypesList.empty() && data.StandTypesList.back()) {
            lines.push_back("Show your glass on a " + data.StandTypesList.back()->PublicName);
        }
    }
    lines.push_back("Put your best glass on the free auction");
    // A single line means the catalogue gave nothing, so a general one goes in front and the
    // result has at least two.
    if (lines.size() == 1) lines.insert(lines.begin(), "New shapes are waiting in the shop");
    return lines;
}

void RegisterTemplates() {
    Templates::Register(NetworkTemplate, [](GameObject& root) {
        // The lines are composed when the network object is created, not at registration, so they
        // reflect the catalogue at that time.
        root.AddComponent<HouseAdNetwork>().Promotions = Promotions();
    });
    Templates::Register(ControllerTemplate,
                        [](GameObject& root) { root.AddComponent<ADManager>(); });
}

GameObject& Build(World& world, Transform* parent) {
    RegisterTemplates();
    world.BeginConstruction();
    Templates::Instantiate(NetworkTemplate, parent);
    GameObject* controller = Templates::Instantiate(ControllerTemplate, parent);
    world.EndConstruction();
    return *controller;
}

}  // namespace AdvertisingContent
