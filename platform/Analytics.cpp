// The access points of the two analytics services and their neutral stand-ins.
#include "platform/Analytics.h"

namespace {

// Hands out the two analytics services through references that are always usable: each access
// point returns the installed implementation, or a do-nothing object while none is installed.
class NeutralProduct final : public ProductAnalyticsSdk {
public:
    void Initialize() override {}
    void NewDesignEvent(const std::string&) override {}
    void NewDesignEvent(const std::string&, float) override {}
    void NewProgressionEvent(ProgressionStatus, const std::string&) override {}
    void NewProgressionEvent(ProgressionStatus, const std::string&, int) override {}
    void NewResourceEvent(ResourceFlow, const std::string&, float, const std::string&,
                          const std::string&) override {}
};

class NeutralAppEvents final : public AppEventLog {
public:
    void Initialize() override {}
    void LogAppEvent(const std::string&, std::optional<float>,
                     const AnalyticsParameters*) override {}
};

NeutralProduct neutralProduct;
NeutralAppEvents neutralAppEvents;
// Borrowed pointers: nothing here deletes them, so an installer must set null again before its
// object is destroyed.
ProductAnalyticsSdk* installedProduct = nullptr;
AppEventLog* installedAppEvents = nullptr;

}  // namespace

namespace Analytics {

ProductAnalyticsSdk& Product() {
    // The choice is made anew at each call, so a reference kept by a caller does not follow a
    // later SetProduct().
    return installedProduct ? *installedProduct : neutralProduct;
}

AppEventLog& AppEvents() {
    return installedAppEvents ? *installedAppEvents : neutralAppEvents;
}

void SetProduct(ProductAnalyticsSdk* product) {
    installedProduct = product;
}

void SetAppEvents(AppEventLog* appEvents) {
    installedAppEvents = appEvents;
}

const char* StatusName(ProductAnalyticsSdk::ProgressionStatus status) {
    // Every status other than Start reads as "Complete".
    return status == ProductAnalyticsSdk::ProgressionStatus::Start ? "Start" : "Complete";
}

const char* FlowName(ProductAnalyticsSdk::ResourceFlow flow) {
    // Likewise, every flow other than Source reads as "Sink".
    return flow == ProductAnalyticsSdk::ResourceFlow::Source ? "Source" : "Sink";
}

}  // namespace Analytics
