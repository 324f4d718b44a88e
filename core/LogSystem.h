// The game's logging facade: every message has an importance and a kind, and one
// threshold decides what reaches the platform log.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/ErrorPolicy.h"
#include "platform/Log.h"

enum class Events : int;
std::string_view EventName(Events event);

class LogSystem {
public:
    enum class LogImportance {
        none = -1,
        events = 0,
        unimportant = 1,
        important = 2,
        veryImportant = 3
    };
    enum class NotificationType { Error = 0, Warning = 1, Log = 2 };

    // The threshold; `unimportant` from the start. Messages below it are dropped.
    static inline LogImportance LogImportanceParam = LogImportance::unimportant;

    // The per-emit line of the event bus ("Emmiting event:" + name), importance `events`.
    static void Log(Events event);

    template <class Message>
    static void Log(const Message& message) {
        Log(message, LogImportance::unimportant, NotificationType::Log);
    }
    template <class Message>
    static void Log(const Message& message, LogImportance importance) {
        Log(message, importance, NotificationType::Log);
    }
    template <class Message>
    static void Log(const Message& message, NotificationType kind) {
        Log(message, LogImportance::unimportant, kind);
    }
    template <class Message>
    static void Log(const Message& message, LogImportance importance, NotificationType kind) {
        if (!Passes(importance)) return;
        Write(TextOf(message), kind);
    }

    // A problem, as the error policy words it (platform/ErrorPolicy.h): what is wrong, and what
    // happens next. Errors are veryImportant; warnings important unless said otherwise.
    static void Error(std::string_view what, std::string_view next = {}) {
        Log(ErrorPolicy::Describe(what, next), LogImportance::veryImportant,
            NotificationType::Error);
    }
    static void Warning(std::string_view what, std::string_view next = {},
                        LogImportance importance = LogImportance::important) {
        Log(ErrorPolicy::Describe(what, next), importance, NotificationType::Warning);
    }

    // True when a message of this importance would be written.
    static bool Passes(LogImportance importance) {
        return LogImportanceParam != LogImportance::none &&
               static_cast<int>(importance) >= static_cast<int>(LogImportanceParam);
    }

private:
    static void Write(std::string_view text, NotificationType kind);

    template <class Message>
    static std::string TextOf(const Message& message) {
        if constexpr (std::is_convertible_v<const Message&, std::string_view>) {
            return std::string(std::string_view(message));
        } else {
            std::ostringstream out;
            out << message;
            return out.str();
        }
    }
};
