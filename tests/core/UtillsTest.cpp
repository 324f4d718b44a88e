// The time-to-text rule and the uniform pick.
#include <gtest/gtest.h>

#include "core/GameUtils.h"
#include "core/Utills.h"

// Checks time-to-text conversion against a table and the random pick with both a fixed and a
// seeded source. Seconds below a full minute are dropped: 3725 s is 1 h, 2 min and 5 s, and gives
// "1h 2m ".
TEST(Utills, CastSecondsToStringShowsNonZeroDaysHoursMinutesWithTrailingSpace) {
    struct Case {
        int64_t Seconds;
        const char* Text;
    };
    const Case cases[] = {
        {0, ""},           {59, ""},          {60, "1m "},
        {120, "2m "},      {3600, "1h "},     {3725, "1h 2m "},
        {86400, "1d "},    {90000, "1d 1h "}, {90060, "1d 1h 1m "},
        {86460, "1d 1m "}, {-5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utills::CastSecondsToString(c.Seconds), c.Text) << c.Seconds << " s";
    }
}

TEST(GameUtils, SelectRandomElementIsNullForEmptyAndInRangeOtherwise) {
    const std::vector<int> empty;
    EXPECT_EQ(GameUtils::SelectRandomElement(empty), nullptr);

    // Returns the highest index allowed: for three values the exclusive limit is 3, so index 2 is
    // picked, which holds 6.
    Random::SetIntSource([](int, int maxExclusive) { return maxExclusive - 1; });
    const std::vector<int> values{4, 5, 6};
    ASSERT_NE(GameUtils::SelectRandomElement(values), nullptr);
    EXPECT_EQ(*GameUtils::SelectRandomElement(values), 6);
    // The source is static; without this the seeded loop below would still use the lambda.
    Random::SetIntSource(nullptr);

    Random::InitState(7);
    for (int i = 0; i < 100; ++i) {
        const int* pick = GameUtils::SelectRandomElement(values);
        ASSERT_NE(pick, nullptr);
        EXPECT_TRUE(*pick >= 4 && *pick <= 6);
    }
}
