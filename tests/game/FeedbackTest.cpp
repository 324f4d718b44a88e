// What answers the player: the blow rating's words, the money counter counting up with coins
// flying to it, and a locked button that shakes instead of doing nothing.
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestScene.h"
#include "content/InterfaceArt.h"
#include "core/NumbersConverter.h"
#include "ui/BlowRatingView.h"
#include "ui/MoneyCounterView.h"

namespace {

using ScreensTest::ScreensFixture;

// Checks the feedback a player sees, starting with a table of blow sizes and their rating words,
// then the money counter and the locked shop button in a running scene. The scene tests change the
// state first, through ResourceManager, the Ui object or the button, and then advance a chosen
// number of frames. Those frame counts place each check before, during or after an animation, so
// changing an animation's length can mean changing them too.
TEST(BlowRating, NamesHowFarTheSizeEndedFromTheIdeal) {
    // The sign of Weight gives the direction: positive values ended smaller than the ideal,
    // negative ones bigger.
    struct Case {
        float Weight;
        const char* Rating;
    };
    // The rows sit on either side of the limits without fixing them: 0.06 is still perfect and
    // 0.15 merely good, while 0.4 is too small and -0.3 too big.
    for (const Case c : {Case{0.f, "Perfect!"}, Case{0.06f, "Perfect!"}, Case{-0.06f, "Perfect!"},
                         Case{0.15f, "Good"}, Case{-0.18f, "Good"}, Case{0.4f, "Too small"},
                         Case{1.f, "Too small"}, Case{-0.3f, "Too big"}}) {
        EXPECT_EQ(BlowRatingView::Rating(c.Weight), c.Rating) << c.Weight;
    }
}

class FeedbackTest : public ScreensFixture {};

TEST_F(FeedbackTest, MoneyComingInCountsUpWhileCoinsFlyAndSpendingShowsAtOnce) {
    MoneyCounterView* counter = Scene.FindObjectOfType<MoneyCounterView>(true);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->Amount, nullptr);
    ASSERT_FALSE(counter->Coins.empty());
    const int64_t start = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
    EXPECT_EQ(counter->Shown(), start);

    ResourceManager::AddResourceByType(ResourceType::MONEY, 100, false);
    // Few enough frames to stop in the middle of the count, where the shown value must lie
    // strictly between the old and the new balance.
    Frames(6);
    EXPECT_TRUE(counter->Counting());
    EXPECT_GT(counter->Shown(), start);
    EXPECT_LT(counter->Shown(), start + 100);
    EXPECT_EQ(counter->Amount->GetText(), NumbersConverter::Format(counter->Shown()));
    int flying = 0;
    // Counts the active coin objects; at least one must be in flight, with no exact number
    // required.
    for (RectTransform* coin : counter->Coins) flying += coin->gameObject().ActiveSelf() ? 1 : 0;
    EXPECT_GT(flying, 0);

    // Long enough for the count to finish and for the coins to be hidden again.
    Frames(40);
    EXPECT_FALSE(counter->Counting());
    EXPECT_EQ(counter->Shown(), start + 100);
    EXPECT_EQ(counter->Amount->GetText(), NumbersConverter::Format(start + 100));
    for (RectTransform* coin : counter->Coins) EXPECT_FALSE(coin->gameObject().ActiveSelf());

    // A loss is not animated: one frame later the counter has gone from start + 100 to start + 50.
    ResourceManager::SpendResourceByType(ResourceType::MONEY, 50, false, false);
    Frames(1);
    EXPECT_EQ(counter->Shown(), start + 50);
    EXPECT_EQ(counter->Amount->GetText(), NumbersConverter::Format(start + 50));
}

TEST_F(FeedbackTest, TheCoinsTakeOffWithTheCollectButtonsBurstBeforeTheMoneyArrives) {
    MoneyCounterView* counter = Scene.FindObjectOfType<MoneyCounterView>(true);
    ASSERT_NE(counter, nullptr);
    // The counter must watch the same particle object that the Ui plays; that shared object links
    // the burst to the coins.
    ASSERT_EQ(counter->Burst, Ui->MoneyParticle);
    Ui->PlayMoneyParticle(1);
    Frames(3);
    EXPECT_TRUE(counter->CoinsFlying());
    // No money has been added here, so the coins fly while the number stands still.
    EXPECT_FALSE(counter->Counting());
}

TEST_F(FeedbackTest, ALockedButtonShowsItsLockAndShakesWhenTapped) {
    GEMP::Emit(Events::ShowStartScreen);
    Frames(2);
    GameObject* shop = Object(ScreensContent::ShopButtonName);
    ASSERT_NE(shop, nullptr);
    auto* look = shop->GetComponent<InterfaceArt::LockedButtonLook>();
    ASSERT_NE(look, nullptr);
    Button* button = shop->GetComponent<Button>();
    // Starts from a button that has been enabled for a while, so that the lock seen later comes
    // from the change below.
    button->SetInteractable(true);
    Frames(15);
    EXPECT_FALSE(look->Locked());
    EXPECT_FALSE(Shown(ScreensContent::Find(*shop, InterfaceArt::LockedButtonLook::LockName)));

    button->SetInteractable(false);
    // The lock appears with a delay: after 3 disabled frames it is still absent, after 18 in total
    // it is there.
    Frames(3);
    EXPECT_FALSE(look->Locked()) << "a button busy for a moment shows no lock";
    Frames(15);
    EXPECT_TRUE(look->Locked());
    EXPECT_TRUE(Shown(ScreensContent::Find(*shop, InterfaceArt::LockedButtonLook::LockName)));
    Tap(ScreensContent::ShopButtonName);
    EXPECT_TRUE(look->Shaking());
    EXPECT_NE(shop->transform().LocalEulerAngles().z, 0.f);
    // Once the shake has run out the rotation must be back at zero, or the button would stay
    // tilted.
    Frames(20);
    EXPECT_FALSE(look->Shaking());
    EXPECT_FLOAT_EQ(shop->transform().LocalEulerAngles().z, 0.f);
}

}  // namespace
