// Constructors of the payload records that do more than store their arguments.
#include "core/events/EventMessages.h"

#include <charconv>

#include "core/LogSystem.h"

// Prepares two kinds of payload: analytics values become text or a keyed map, and a tutorial
// report gets its full set of keys before one is set. The text conversion tries int, then float,
// and takes the rest as a string, so a new alternative in AnalyticsValue needs its own branch or
// std::get throws.
std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const float* real = std::get_if<float>(&value)) {
        char buffer[32];
        // Shortest text that reads back as the same float ("0.5", not "0.500000").
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), *real);
        // to_chars writes no terminating zero, so the text's end comes from result.ptr.
        return std::string(buffer, result.ptr);
    }
    return std::get<std::string>(value);
}

AnalyticsSend_Message::AnalyticsSend_Message(::AnalyticsType analyticsType, ::GAType gaType,
                                             bool sendToFB, int value, int score,
                                             const ValueList& values)
    : Type(analyticsType), GAType(gaType), SendToFB(sendToFB), Value(value), Score(score) {
    for (const auto& [key, item] : values) {
        // emplace leaves an existing entry untouched, which is what keeps the first value.
        if (!Values.emplace(key, item).second) {
            LogSystem::Log(
                "Analytics record has the key \"" + key + "\" twice; the first value is kept",
                LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        }
    }
}

TutorialStage_Message::TutorialStage_Message() {
    Prepare();
}

TutorialStage_Message::TutorialStage_Message(TutorialStage_MessageType type, int value) {
    Prepare();
    Values[type] = value;
}

// Overwrites existing values too, so the constructor that sets a key must do so after this call.
void TutorialStage_Message::Prepare() {
    for (int key = 0; key < static_cast<int>(TutorialStage_MessageType::_Lenght); ++key) {
        Values[static_cast<TutorialStage_MessageType>(key)] = 0;
    }
}
