// The game's analytics controller: the one listener of AnalyticsSend. Each record becomes an
// app event on the social network's log (when SendToFB is set) and then, by its GAType, a
// design, progression or resource event on the product-analytics service (platform/Analytics.h).
//
// A record whose GAType is not NONE but whose type has no event identifier (types 0 to 4) is
// logged and dropped: the game never sends one, and an identifier must not be made up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"

class AnalyticsManager : public Component, public IAnalyticsSend {
public:
    // The name of a type as the enumeration writes it ("AchievedLevel"); the number as text
    // for a value outside it.
    static std::string TypeName(AnalyticsType type);

    // The event identifier template of each type ("TutorialStage:{0}:Complete"), filled when
    // the manager comes to life; types 0 to 4 have none.
    const std::map<AnalyticsType, std::string>& GaActions() const { return _gaActions; }

    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& data) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SendSocial(const AnalyticsSend_Message& data);
    void SendProduct(const AnalyticsSend_Message& data);

    std::map<AnalyticsType, std::string> _gaActions;
};
