// The factory of the game's managers: each creation event makes a copy of the manager's
// template under the Managers container.
#pragma once

#include <string_view>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class Transform;

class FabricManger : public Component,
                     public ICreateAnalyticsManager,
                     public ICreateTimerManager,
                     public ICreateContentManager,
                     public ICreateInputManager,
                     public ICreateTutorialManager,
                     public ICreateUpgradeManager,
                     public ICreateFreeAuctionManager {
public:
    // The container every created manager is placed under (set on the scene).
    Transform* Managers = nullptr;

    void I_CreateAnalyticsManager(const EventPayload&) override { Create("AnalyticsManager"); }
    void I_CreateTimerManager(const EventPayload&) override { Create("TimerManager"); }
    void I_CreateContentManager(const EventPayload&) override { Create("ContentManager"); }
    void I_CreateInputManager(const EventPayload&) override { Create("InputManager"); }
    void I_CreateTutorialManager(const EventPayload&) override { Create("TutorialManager"); }
    void I_CreateUpgradeManager(const EventPayload&) override { Create("UpgradeManager"); }
    void I_CreateFreeAuctionManager(const EventPayload&) override { Create("FreeAuctionManager"); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Create(std::string_view templateName);
};
