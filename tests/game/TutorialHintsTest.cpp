// The tutorial's hints on the real screens: each points at its button from the side that has
// room, its sentence never covers that button, and both stay clear of the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ScreensTestScene.h"
#include "content/TutorialHintsContent.h"
#include "meta/ContentListInGameView.h"
#include "platform/UIImage.h"
#include "ui/TutorialHintView.h"

namespace {

using ScreensTest::ScreensFixture;

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10 and
// one starting at 10 give false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height &&
           b.Y < a.Y + a.Height;
}

// Works on the full screens of the shared fixture and compares screen rectangles in pixels, where
// Y is the lower edge and grows upwards. Distances given in canvas units are multiplied by Scale()
// first.
class TutorialHintsTest : public ScreensFixture {
protected:
    // Hints are found by the number of their key: key 1 is the object "TutorialHint_1". The
    // temporary string lives until Object() has returned.
    GameObject* Hint(TutorialModalType key) {
        return Object(("TutorialHint_" + std::to_string(static_cast<int>(key))).c_str());
    }
    void Show(TutorialModalType key) {
        GEMP::Emit(Events::ShowTutorialModal, std::make_shared<ShowTutorialModal_Message>(key));
    }
    // Canvas units to screen pixels.
    float Scale() {
        // The layout is rebuilt before measuring. A canvas 1920 units high on a screen of 960
        // pixels would give 0.5.
        Canvas::RebuildAll(Scene);
        const RectTransform* canvas = RectTransform::Of(*CanvasObject());
        return canvas->ScreenRect().Height / canvas->GetRect().Height;
    }
};

}  // namespace

TEST_F(TutorialHintsTest, EveryHintHasASentenceAndOnlyTheNamedOneShows) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowStartScreen);
    // The keys run from 1 to 19 without a gap; 0 is kept for "no hint" and is used further down to
    // hide them all.
    for (int key = 1; key <= 19; ++key) {
        EXPECT_FALSE(TutorialHintsContent::HintText(key).empty()) << key;
        ASSERT_NE(Hint(static_cast<TutorialModalType>(key)), nullptr) << key;
    }
    Show(TutorialModalType::AcceptClick);
    Frames(1);
    EXPECT_TRUE(Shown(Ui->Tutorial));
    for (int key = 1; key <= 19; ++key)
        EXPECT_EQ(Shown(Hint(static_cast<TutorialModalType>(key))), key == 1) << key;
    // Showing key 0 must switch off the hint that is still visible, not merely leave the others
    // hidden.
    Show(static_cast<TutorialModalType>(0));
    Frames(1);
    for (int key = 1; key <= 19; ++key)
        EXPECT_FALSE(Shown(Hint(static_cast<TutorialModalType>(key))));
}

// Measures each hint again on every frame of its animation, because a hand that is clear of the
// button at rest could still slide over it in motion.
TEST_F(TutorialHintsTest, MainMenuHintsPointAtTheirButtonWithoutCoveringIt) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowStartScreen);
    Frames(30);  // the menu has slid in
    struct Case {
        TutorialModalType Key;
        const char* Button;
    };
    const Case cases[] = {
        {TutorialModalType::AcceptClick, ScreensContent::StartButtonName},
        {TutorialModalType::OpenContentShop, ScreensContent::ShopButtonName},
        {TutorialModalType::ClickToThirdPanelButton, ScreensContent::ThirdTabButtonName},
    };
    // The banner takes the lowest 160 canvas units of the screen, so staying clear of it means
    // having a lower edge at or above this height.
    const float banner = 160.f * Scale();
    for (const Case& c : cases) {
        Show(c.Key);
        GameObject* hint = Hint(c.Key);
        ASSERT_TRUE(Shown(hint));
        auto* view = hint->GetComponent<TutorialHintView>();
        ASSERT_NE(view, nullptr);
        // Measured once per case, since the menu has finished sliding in and the button stands
        // still while the hand moves.
        const Rect button = RectTransform::Of(*Object(c.Button))->ScreenRect();
        // Through a whole cycle of the animation.
        for (int frame = 0; frame < 70; ++frame) {
            Frames(1);
            Canvas::RebuildAll(Scene);
            ASSERT_TRUE(view->HandShown()) << c.Button;
            const Rect sentence = view->Bubble->ScreenRect();
            EXPECT_FALSE(Overlap(sentence, button)) << c.Button << " frame " << frame;
            // Half a pixel of slack absorbs rounding in the layout.
            EXPECT_GE(sentence.Y, banner - 0.5f) << c.Button;
            const Rect hand = RectTransform::Of(view->Hand->gameObject())->ScreenRect();
            EXPECT_GE(hand.Y, banner - 0.5f) << c.Button << " frame " << frame;
            // The fingertip touches the button at its edge; the hand itself stays outside.
            const Rect inner{button.X, button.Y + 8.f * Scale(), button.Width,
                             button.Height - 16.f * Scale()};
            // The inner rectangle loses 8 canvas units at the bottom and 8 at the top, so the
            // fingertip may reach that far over the edge while a deeper overlap fails.
            EXPECT_FALSE(Overlap(hand, inner)) << c.Button << " frame " << frame;
            // The tip is the hand's upper edge when it points up and its lower edge when it points
            // down; it is compared with the button edge it approaches. A hand from 300 to 400 that
            // points up has its tip at 400, measured against the button's lower edge.
            const float tip = view->HandPointsUp() ? hand.Y + hand.Height : hand.Y;
            const float edge = view->HandPointsUp() ? button.Y : button.Y + button.Height;
            // The 70 canvas units leave room for the hand's movement while still requiring it to
            // stay near its button.
            EXPECT_LE(std::fabs(tip - edge), 70.f * Scale()) << c.Button << " frame " << frame;
        }
    }
}

// Checks both outcomes of the choice of side: the third tab's button has no room below it because
// of the banner, whereas the start button can be pointed at from below.
TEST_F(TutorialHintsTest, AHintNextToTheBannerPointsDownFromAbove) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowStartScreen);
    Frames(30);
    Show(TutorialModalType::ClickToThirdPanelButton);
    Frames(2);
    const auto* view =
        Hint(TutorialModalType::ClickToThirdPanelButton)->GetComponent<TutorialHintView>();
    EXPECT_FALSE(view->HandPointsUp());
    Show(TutorialModalType::AcceptClick);
    Frames(2);
    EXPECT_TRUE(
        Hint(TutorialModalType::AcceptClick)->GetComponent<TutorialHintView>()->HandPointsUp());
}

// The expected state is checked right after each event, without running a frame, so the overlay
// must react within the event itself.
TEST_F(TutorialHintsTest, TheOverlayHidesWhileADragOrHoldIsInProgress) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowStartScreen);
    Show(TutorialModalType::SandHeating);
    // Hiding and showing inputs alternate, so each step needs a real change: HOLD hides, NONE
    // shows, DRAG_DOWN hides, CLICK shows and DRAG_LEFT hides again.
    const PlayerInputType kinds[] = {PlayerInputType::HOLD, PlayerInputType::NONE,
                                     PlayerInputType::DRAG_DOWN, PlayerInputType::CLICK,
                                     PlayerInputType::DRAG_LEFT};
    for (PlayerInputType kind : kinds) {
        auto message = std::make_shared<PlayerInput_Message>();
        message->InputType = kind;
        GEMP::Emit(Events::PlayerInput, message);
        EXPECT_EQ(Shown(Ui->Tutorial),
                  kind == PlayerInputType::NONE || kind == PlayerInputType::CLICK)
            << static_cast<int>(kind);
    }
}

// Goes through the paint, pattern and stand lists one at a time and measures the hint against the
// visible strip of cells.
TEST_F(TutorialHintsTest, StripHintsPointAtTheStripFromAboveWithoutCoveringIt) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowHud, std::make_shared<ShowHud_Message>(true));
    struct Case {
        TutorialModalType Key;
        Events Show;
        ContentListInGameView* List;
    };
    const Case cases[] = {
        {TutorialModalType::Coloring, Events::ShowOwnedPaints, Ui->PaintList},
        {TutorialModalType::Patterning, Events::ShowOwnedPatterns, Ui->PatternList},
        {TutorialModalType::Assembling, Events::ShowOwnedStands, Ui->StandList},
    };
    const float screenHeight = RectTransform::Of(*CanvasObject())->ScreenRect().Height;
    for (const Case& c : cases) {
        ASSERT_NE(c.List, nullptr);
        // Switched on directly and off again at the end of the pass, so that the strips are not on
        // screen together.
        c.List->gameObject().SetActive(true);
        Show(c.Key);
        // A few frames let the hint find its place before a single measurement is taken.
        Frames(10);
        Canvas::RebuildAll(Scene);
        const auto* view = Hint(c.Key)->GetComponent<TutorialHintView>();
        ASSERT_TRUE(view->HandShown()) << static_cast<int>(c.Key);
        EXPECT_FALSE(view->HandPointsUp()) << static_cast<int>(c.Key);
        // The strip is the list's scroll viewport, the parent of its cells' row; the hand
        // points at a cell in it.
        ASSERT_NE(c.List->Content, nullptr);
        const Rect strip =
            RectTransform::Of(c.List->Content->transform().Parent()->gameObject())->ScreenRect();
        const Rect bubble = view->Bubble->ScreenRect();
        const Rect hand = view->Hand->ScreenRect();
        EXPECT_FALSE(Overlap(bubble, strip)) << static_cast<int>(c.Key);
        // The sentence sits above the strip, so it could be pushed off the top of the screen; its
        // upper edge must stay within the screen height.
        EXPECT_LE(bubble.Y + bubble.Height, screenHeight) << static_cast<int>(c.Key);
        // Pointing down, the fingertip (the hand's bottom) is at the strip's top edge.
        EXPECT_GE(hand.Y, strip.Y + strip.Height - 10.f * Scale()) << static_cast<int>(c.Key);
        // Together with the line before, this gives the fingertip a range from 10 units below the
        // strip's top edge to 70 above it. With the edge at 400 pixels and a scale of 0.5, that is
        // 395 to 435.
        EXPECT_LE(hand.Y, strip.Y + strip.Height + 70.f * Scale()) << static_cast<int>(c.Key);
        c.List->gameObject().SetActive(false);
    }
}
