// The money label's K/M/B/T text, and the component writing it to its label.
#include <gtest/gtest.h>

#include "core/NumbersConverter.h"
#include "platform/GameObject.h"
#include "platform/UIText.h"
#include "platform/World.h"

TEST(NumbersConverter, FormatsWithAtMostThreeSymbolsBeforeTheSuffix) {
    struct Case {
        int64_t Number;
        const char* Text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-99, "-99"},
        {1000, "1K"},
        {-1000, "-1K"},
        {1500, "1.5K"},
        {1250, "1.2K"},  // a tie goes to the even digit
        {1350, "1.4K"},
        {12345, "12.3K"},
        {123456, "123.5K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {2500000000LL, "2.5B"},
        {7000000000000LL, "7T"},
        {1000000000000000LL, "1000T"},  // past the trillions the suffix stays
        {-1500000, "-1.5M"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumbersConverter::Format(c.Number), c.Text) << c.Number;
    }
}

TEST(NumbersConverter, SetNumberWritesTheTextOfItsLabel) {
    World world;
    GameObject& label = world.CreateGameObject("Money");
    Text& text = label.AddComponent<Text>();
    NumbersConverter& converter = label.AddComponent<NumbersConverter>();
    converter.SetNumber(12345);
    EXPECT_EQ(text.GetText(), "12.3K");
    converter.SetNumber(300);
    EXPECT_EQ(text.GetText(), "300");
}
