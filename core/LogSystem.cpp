// LogSystem's writer: maps the kind of a message onto the platform log's levels.
#include "core/LogSystem.h"

#include <string>

// Builds the event bus's per-emit line and hands finished text to the platform log. The threshold
// is checked before the name is looked up, so at the default `unimportant` event lines are dropped
// before any text is built.
void LogSystem::Log(Events event) {
    if (!Passes(LogImportance::events)) return;
    std::string text = "Emmiting event:";
    text += EventName(event);
    Write(text, NotificationType::Log);
}

void LogSystem::Write(std::string_view text, NotificationType kind) {
    switch (kind) {
        case NotificationType::Error:
            PlatformLog::Write(LogLevel::Error, text);
            return;
        case NotificationType::Warning:
            PlatformLog::Write(LogLevel::Warning, text);
            return;
        case NotificationType::Log:
            PlatformLog::Write(LogLevel::Info, text);
            return;
    }
}
