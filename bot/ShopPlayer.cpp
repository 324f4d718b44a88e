// ShopPlayer: when to go to the shop, and the round through its tabs.
#include "bot/ShopPlayer.h"

#include <algorithm>
#include <cstdio>

#include "core/GameManager.h"
#include "meta/ContentShopView.h"
#include "meta/RandomElementPurchase.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/GameObject.h"
#include "platform/UIButton.h"
#include "platform/UIRectTransform.h"
#include "services/ADManager.h"
#include "ui/ContentShopViewBinding.h"
#include "ui/UserInterface.h"

namespace {

// Decides on the start screen whether a shop visit pays, and then works through the shop one step
// per call. Pressing the shop button makes Plan fill _plan with six steps per tab and a final
// Close; Act carries out the entry at _next, and moves on when the view shows the wanted state or
// the step cannot be done. Presses and drags go out through _hands. What a press brought is found
// later, by comparing the owned list with a copy taken before the press.
constexpr ElementType Tabs[] = {ElementType::Color, ElementType::Stand, ElementType::Pattern};
// Limits presses that landed on the buy button, not confirmed purchases; the Tab step sets the
// count back to 0.
constexpr int MaxPurchasesPerTab = 2;

bool Shown(const Button* button) {
    return button && !button->gameObject().IsDestroyed() &&
           button->gameObject().ActiveInHierarchy();
}

// Shape leaves the switch and shares the last return with any value not listed.
const char* KindName(ElementType kind) {
    switch (kind) {
        case ElementType::Color:
            return "paint";
        case ElementType::Stand:
            return "stand";
        case ElementType::Pattern:
            return "pattern";
        case ElementType::Shape:
            break;
    }
    return "shape";
}

}  // namespace

// The cast gives null both for a missing controller and for one of another class, so callers have
// a single null to test.
ContentShopView* ShopPlayer::ShopOf(const UserInterface& ui) {
    auto* binding = dynamic_cast<ContentShopViewBinding*>(ui.ContentShopView);
    return binding ? binding->View : nullptr;
}

// Uses the conditions that the Buy and Ad steps test again in Act. If they drift apart, the bot
// may open the shop and find nothing to do there.
bool ShopPlayer::WorthAVisit() {
    for (ElementType tab : Tabs) {
        if (ContentShopView::CanBuyNow(tab)) return true;
        if (ADManager::HasRewarded() && ContentShopView::PurchasableCount(tab, true) > 0)
            return true;
    }
    return false;
}

bool ShopPlayer::VisitFromStartScreen(UserInterface& ui, int level) {
    // The tutorial's shop lesson is played by the tutorial's hints.
    if (GameManager::IsTutorial || level == _visitedLevel || !ShopOf(ui) || !WorthAVisit())
        return false;
    switch (_hands.TapButton(ui.MainMenu.ShopButton, "the shop button")) {
        case Tap::Tapped:
            // The level is marked only when the press lands, so a covered or locked button can be
            // tried again on the same level.
            _visitedLevel = level;
            // Counted from 1 before the shop is played; the Ad step takes its tab from this
            // number.
            ++_visits;
            Plan();
            return true;
        case Tap::Waiting:
            return true;
        case Tap::Unavailable:
            return false;
    }
    return false;
}

// Makes 3 x 6 + 1 = 19 entries. The jumps of 6, 5 and 2 in Act rely on this order and count of
// steps, so a step added or moved here means changing them too. Dropping _pending means a result
// that has not landed by now is not counted.
void ShopPlayer::Plan() {
    _plan.clear();
    _next = 0;
    _unlockedThisVisit = false;
    _pending = false;
    for (ElementType tab : Tabs) {
        for (Step step : {Step::Tab, Step::Soft, Step::Swipe, Step::Buy, Step::Ad, Step::Unlock})
            _plan.push_back({step, tab});
    }
    // The tab is only a filler here, as Close does not read it.
    _plan.push_back({Step::Close, ElementType::Color});
}

// Returns a copy, because the live list can grow with the purchase it is to be compared with. A
// missing list counts as empty.
std::vector<int> ShopPlayer::Owned(ElementType tab) {
    const std::vector<int>* owned = RandomElementPurchase::OwnershipList(tab);
    return owned ? *owned : std::vector<int>{};
}

// Holds one press at a time: a second press replaces the first one's snapshot, and a first result
// that was not yet noticed goes uncounted.
void ShopPlayer::Expect(const std::vector<int>& before, ElementType tab, bool unlock) {
    _pending = true;
    _pendingUnlock = unlock;
    _pendingTab = tab;
    _ownedBefore = before;
}

// Prints a line for each id missing from the snapshot: with {1, 4} before and {1, 4, 7} now, only
// 7 is reported.
void ShopPlayer::Report(const std::vector<int>& before, ElementType tab, const char* how) {
    const std::vector<int>* owned = RandomElementPurchase::OwnershipList(tab);
    if (!owned) return;
    for (int id : *owned) {
        if (std::find(before.begin(), before.end(), id) != before.end()) continue;
        char line[120];
        std::snprintf(line, sizeof line, "shop: %s %s %d", how, KindName(tab), id);
        if (_hands.Print) _hands.Print(line);
    }
}

void ShopPlayer::Act(UserInterface& ui, std::string& waitingFor) {
    ContentShopView* shop = ShopOf(ui);
    if (!shop) return;
    // A shop opened without a plan (by the tutorial's pointer, say) is simply closed.
    if (_plan.empty() || _next >= _plan.size()) {
        waitingFor = "the shop's close button";
        _plan.clear();
        _plan.push_back({Step::Close, ElementType::Color});
        _next = 0;
    }
    // After a press on buy or on the free unlock (and its advertisement): what came of it.
    // The advertisement's reward may land a frame after the shop is back: it is looked for
    // until it comes or the next press.
    if (_pending) {
        const std::vector<int>* owned = RandomElementPurchase::OwnershipList(_pendingTab);
        // Growth of the list is the sign of success. Until it grows, _pending stays set and the
        // check repeats on the next call.
        if (owned && owned->size() > _ownedBefore.size()) {
            _pending = false;
            // The conditional picks the counter itself, so the increment lands on _unlocks or
            // _purchases.
            ++(_pendingUnlock ? _unlocks : _purchases);
            Report(_ownedBefore, _pendingTab,
                   _pendingUnlock ? "unlocked after an advertisement" : "bought");
        }
    }

    // A copy, since Close clears _plan while the step is being handled.
    const Planned step = _plan[_next];
    const auto advance = [this] { ++_next; };
    switch (step.What) {
        case Step::Tab: {
            waitingFor = "a tab of the shop";
            _boughtOnTab = 0;
            // A press alone does not move the plan on; a later call does, once the view reports
            // the tab as current.
            if (shop->CurrentTab() == step.Tab) return advance();
            if (_hands.TapButton(shop->TabButton(step.Tab), "a tab of the shop") ==
                Tap::Unavailable)
                _next += 6;  // a tab the player cannot open now: on to the next one
            return;
        }
        case Step::Soft:
            if (shop->CurrentTab() != step.Tab) {
                // The tab is no longer the planned one, so its remaining steps are dropped: Soft
                // at 1 plus 5 is 6, the next Tab step.
                _next += 5;
                return;
            }
            if (shop->CurrentSubTab() == ContentShopView::TabType::Soft) return advance();
            waitingFor = "the coins sub-tab";
            if (_hands.TapButton(shop->SoftSubTabButton.Button, "the coins sub-tab") ==
                Tap::Unavailable)
                advance();
            return;
        case Step::Swipe: {
            // Moves on before anything else, so a tab gets at most one swipe whichever way the
            // step returns.
            advance();
            ScrollSnapRectElementChanging* grid =
                shop->Grid(step.Tab, ContentShopView::TabType::Soft);
            if (!grid || grid->Pages().size() < 2) return;
            const RectTransform* rect = RectTransform::Of(grid->gameObject());
            if (!rect) return;
            const Rect screen = rect->ScreenRect();
            const Vector2 centre{screen.X + screen.Width * 0.5f, screen.Y + screen.Height * 0.5f};
            const float reach = screen.Width * 0.35f;
            // Over to the next page, or back from the last one.
            const bool forward = grid->CurrentPage() + 1 < static_cast<int>(grid->Pages().size());
            // Dragging left brings the next page. On a grid 1000 wide the pointer goes from 350
            // right of the centre to 350 left of it, or the reverse on the last page.
            const Vector2 from = centre + Vector2(forward ? reach : -reach, 0.f);
            const Vector2 to = centre + Vector2(forward ? -reach : reach, 0.f);
            _hands.Drag(from, to, 12);
            ++_swipes;
            return;
        }
        case Step::Buy: {
            waitingFor = "the buy button";
            if (_boughtOnTab >= MaxPurchasesPerTab || !Shown(shop->GetRandomElementButton) ||
                !ContentShopView::CanBuyNow(step.Tab))
                return advance();
            // Taken before the press, as the new element may already be in the list when TapButton
            // returns.
            const std::vector<int> before = Owned(step.Tab);
            const Tap tap = _hands.TapButton(shop->GetRandomElementButton, "the buy button");
            if (tap == Tap::Unavailable) return advance();
            // The plan stays on Buy after a press, so the next call can buy again until the limit,
            // the money or the button ends it.
            if (tap == Tap::Tapped) {
                ++_boughtOnTab;
                Expect(before, step.Tab, false);
            }
            return;
        }
        case Step::Ad:
            // One advertisement a visit, on a different tab each visit (stands first).
            if (_unlockedThisVisit || step.Tab != Tabs[_visits % 3] || !ADManager::HasRewarded() ||
                ContentShopView::PurchasableCount(step.Tab, true) == 0) {
                // Skips Unlock as well: Ad at 4 plus 2 is 6, the next Tab step, or Close after the
                // last tab. The first visit has _visits at 1 and so uses Tabs[1], the stands.
                _next += 2;
                return;
            }
            waitingFor = "the advertisement sub-tab";
            if (shop->CurrentSubTab() == ContentShopView::TabType::Ad) return advance();
            if (_hands.TapButton(shop->AdSubTabButton.Button, "the advertisement sub-tab") ==
                Tap::Unavailable)
                _next += 2;
            return;
        case Step::Unlock: {
            waitingFor = "the free unlock button";
            if (!Shown(shop->GetFreeRandomElementButtonAD)) return advance();
            const std::vector<int> before = Owned(step.Tab);
            const Tap tap =
                _hands.TapButton(shop->GetFreeRandomElementButtonAD, "the free unlock button");
            // Only a wait holds the plan here; a landed press and an unavailable button both move
            // on.
            if (tap == Tap::Waiting) return;
            if (tap == Tap::Tapped) {
                _unlockedThisVisit = true;
                Expect(before, step.Tab, true);
            }
            return advance();
        }
        case Step::Close:
            waitingFor = "the shop's close button";
            if (_hands.TapButton(shop->CloseContentShopButton, "the shop's close button") ==
                Tap::Tapped) {
                // An emptied plan makes a further call build a plan of Close alone, so a shop
                // still on screen is pressed shut again.
                _plan.clear();
                _next = 0;
            }
            return;
    }
}
