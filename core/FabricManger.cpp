// FabricManger: manager templates by name.
#include "core/FabricManger.h"

#include <string>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/Templates.h"

void FabricManger::Awake() {
    GEMP::AddAllInterfaceListeners(this);
}

void FabricManger::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

void FabricManger::Create(std::string_view templateName) {
    // A manager that this build does not have yet is simply not created.
    if (!Templates::Exists(templateName)) {
        LogSystem::Log("No manager template '" + std::string(templateName) + "': not created",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    Templates::Instantiate(templateName, Managers);
}
