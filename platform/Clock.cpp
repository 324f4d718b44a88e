// The UTC clock: the system clock unless a test installed its own.
#include "platform/Clock.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex g_mutex;
Clock::Source g_source;
}  // namespace

namespace Clock {

int64_t UtcNowSeconds() {
    {
        std::lock_guard lock(g_mutex);
        if (g_source) return g_source();
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SetSource(Source source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

bool HasSource() {
    std::lock_guard lock(g_mutex);
    return static_cast<bool>(g_source);
}

}  // namespace Clock
