// A money label: shows a number with at most three symbols before a K, M, B or T suffix
// ("999", "1.5K", "12.3K", "1M"). A component on the object of a text label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

class Text;

class NumbersConverter : public Component {
public:
    int MaxSymbolsCount = 3;

    // Shows `number` on the label (see Format).
    void SetNumber(int64_t number);

    // The text for `number`: its decimal text when that has at most `maxSymbolsCount`
    // characters (a minus sign counts); otherwise the number in thousands, millions, billions
    // or trillions, rounded to one decimal (a tie goes to the even digit), in its shortest
    // form with a point, followed by the suffix. Past the trillions the suffix stays "T".
    static std::string Format(int64_t number, int maxSymbolsCount = 3);

protected:
    void Awake() override;

private:
    Text* _numberText = nullptr;
    std::vector<std::string> _reductions;
};
