// The two analytics services as the game sees them: a product-analytics service (design,
// progression and resource events) and a social network's app-event log.
//
// Threads: every operation is called on the main loop, by the analytics manager only. An
// implementation does no file or network work in the call: it hands the record on and returns.
//
// Without an installed implementation, Analytics::Product() and Analytics::AppEvents() are
// neutral ones that drop every call silently (analytics off is an ordinary state).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

// One value of an app event's parameter map: a number or a text.
using AnalyticsParameter = std::variant<int, float, std::string>;
using AnalyticsParameters = std::map<std::string, AnalyticsParameter>;

class ProductAnalyticsSdk {
public:
    enum class ProgressionStatus { Start, Complete };
    enum class ResourceFlow { Source, Sink };

    virtual ~ProductAnalyticsSdk() = default;

    // Starts the service. The analytics manager, once, when it comes to life.
    virtual void Initialize() = 0;
    // A design event ("MainMenu:Upgrade:Visit"). The analytics manager, per DESIGN record.
    virtual void NewDesignEvent(const std::string& eventId) = 0;
    // A design event with a value (the new upgrade level, an element id). Per DESIGN_VALUE
    // record.
    virtual void NewDesignEvent(const std::string& eventId, float value) = 0;
    // An order started ("OderID_3"). Per PROGRESSION record of an order's start.
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    // An order completed, with its score. Per PROGRESSION record of an order's completion.
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression,
                                     int score) = 0;
    // Money earned (source) or spent (sink): currency, amount, item type and item id. Per
    // RESOURCE record.
    virtual void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
};

class AppEventLog {
public:
    virtual ~AppEventLog() = default;

    // Starts the log, with no callbacks. The analytics manager, once, when it comes to life.
    virtual void Initialize() = 0;
    // One app event: its name, an optional value to sum, and its parameters (null: none).
    // The analytics manager, per record sent to the social network.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AnalyticsParameters* parameters) = 0;
};

namespace Analytics {

// The services in use: the installed ones, else the neutral ones.
ProductAnalyticsSdk& Product();
AppEventLog& AppEvents();
// Installs an implementation (null: back to the neutral one). The analytics delivery
// installs itself when it starts and removes itself when it stops; tests install recorders.
void SetProduct(ProductAnalyticsSdk* product);
void SetAppEvents(AppEventLog* appEvents);

// Readable names, as the journal and the collector write them.
const char* StatusName(ProductAnalyticsSdk::ProgressionStatus status);  // "Start", "Complete"
const char* FlowName(ProductAnalyticsSdk::ResourceFlow flow);           // "Source", "Sink"

}  // namespace Analytics
