// NumbersConverter: the K/M/B/T money text.
#include "core/NumbersConverter.h"

#include <cfenv>
#include <cmath>

#include "core/LogSystem.h"
#include "platform/GameObject.h"
#include "platform/UIText.h"

namespace {
// Turns a whole number into short money text and puts it on the label found in Awake. SetNumber
// needs that label and only logs a warning without it, while Format is pure text work that can be
// called without a component.
const char* const kReductions[] = {"K", "M", "B", "T"};
constexpr int kReductionCount = 4;
}  // namespace

void NumbersConverter::Awake() {
    _numberText = gameObject().GetComponent<Text>();
    _reductions.assign(std::begin(kReductions), std::end(kReductions));
}

void NumbersConverter::SetNumber(int64_t number) {
    if (!_numberText) {
        LogSystem::Log("NumbersConverter on '" + gameObject().Name() + "' has no text label",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    _numberText->SetText(Format(number, MaxSymbolsCount));
}

std::string NumbersConverter::Format(int64_t number, int maxSymbolsCount) {
    const std::string digits = std::to_string(number);
    const int n = static_cast<int>(digits.size());
    if (n <= maxSymbolsCount) return digits;

    // With the default limit n is at least 4 here, so p is at least 1 and p - 1 is a valid suffix
    // index: 12345 has n = 5, p = 1, 123 tenths, and gives "12.3K".
    int p = (n - 1) / 3;
    if (p > kReductionCount) p = kReductionCount;  // "T" carries any larger value
    const double scaled = static_cast<double>(number) / std::pow(1000.0, p) * 10.0;
    // Round half to even on the tenths.
    const int previous = std::fegetround();
    // nearbyint follows the current rounding mode, so it is set for this call and then put back:
    // 1250 gives 12.5 tenths, which becomes 12 and prints "1.2K".
    std::fesetround(FE_TONEAREST);
    const double tenths = std::nearbyint(scaled);
    std::fesetround(previous);

    const auto whole = static_cast<int64_t>(tenths / 10.0);
    const auto fraction = static_cast<int64_t>(std::llabs(static_cast<long long>(tenths)) % 10);
    std::string text;
    // A whole part of 0 loses the sign: -500 gives -5 tenths, and the minus added here makes it
    // "-0.5K".
    if (tenths < 0 && whole == 0) text = "-";
    text += std::to_string(whole);
    if (fraction != 0) text += "." + std::to_string(fraction);
    return text + kReductions[p - 1];
}
