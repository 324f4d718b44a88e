// TutorialPlayer: the lessons away from the production line, played through the pointer.
#include "bot/TutorialPlayer.h"

#include <cstddef>

#include "bot/AutoplayBot.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "ui/StartView.h"
#include "ui/UserInterface.h"

// Turns the tutorial hint on show into one press of the button it points at. ShownHint gives the
// key of the first hint whose object is alive and active, and Act matches that key with the
// current screen; a mismatch returns false and leaves the move to the bot. A matching hint takes
// the move even when the press has not landed, so it is tried again on the next call. The one
// thing remembered between calls is that the lesson opened the upgrade panel.
int TutorialPlayer::ShownHint(const UserInterface& ui) {
    for (const UserInterface::TutorialHint& hint : ui.TutorialHints) {
        if (hint.Object && !hint.Object->IsDestroyed() && hint.Object->ActiveSelf())
            return hint.Key;
    }
    return 0;
}

bool TutorialPlayer::Act() {
    using Screen = UserInterface::Interfaces;
    UserInterface* ui = _bot.Interface();
    if (!ui) return false;
    const Screen screen = ui->CurrentInterface();
    UserInterface::IContentShopView* shop = ui->ContentShopView;
    auto* menu = dynamic_cast<StartView*>(ui->StartView);
    const auto tap = [this](Button* button, const char* what) {
        _bot._waitingFor = what;
        return _bot.TapButton(button, what);
    };

    // Outside the tutorial the hints are not looked at, and 0 leads to the default branch and the
    // clean-up below.
    switch (static_cast<TutorialModalType>(GameManager::IsTutorial ? ShownHint(*ui) : 0)) {
        case TutorialModalType::AcceptClick:
            // "Tap START": the order, not a look round the collection or the shop first.
            if (screen != Screen::START) return false;
            tap(ui->MainMenu.StartButton, "the START button the hint points at");
            return true;
        case TutorialModalType::OpenContentShop:
            // "Open the shop and tap Buy": one hint for both steps.
            if (screen == Screen::START) {
                tap(ui->MainMenu.ShopButton, "the shop button the hint points at");
                return true;
            }
            // Away from the start screen this hint asks for the same press as BuyShapeId, so both
            // share the check for the shop screen.
            [[fallthrough]];
        case TutorialModalType::BuyShapeId:
            if (screen != Screen::CONTENT_SHOP || !shop) return false;
            tap(shop->RandomElementButton(), "the shop's buy button the hint points at");
            return true;
        case TutorialModalType::ClickGoHome:
            if (screen != Screen::CONTENT_SHOP || !shop) return false;
            tap(shop->CloseButton(), "the shop's close button the hint points at");
            return true;
        case TutorialModalType::ClickToThirdPanelButton:
            if (screen != Screen::START) return false;
            // Only a press that landed sets the flag, so a panel opened in another way is not
            // closed below.
            if (tap(ui->MainMenu.ThirdTabButton, "the Blowing tab the hint points at") ==
                AutoplayBot::Tap::Tapped)
                _panelOpenedForLesson = true;
            return true;
        case TutorialModalType::ClickToChangeParam: {
            if (screen != Screen::START || !menu) return false;
            // The enum value serves as the index into both button lists, hence the size check
            // before each access.
            const std::size_t blowing = static_cast<std::size_t>(Upgrade::BlowingSpeed);
            Button* buy = blowing < menu->TabsLevelUpButton.size()
                              ? menu->TabsLevelUpButton[blowing]
                              : nullptr;
            // Falls back to the advertisement button of the same upgrade when the ordinary one
            // cannot be used.
            if (!_bot.Usable(buy) && blowing < menu->TabsLevelUpButtonAD.size())
                buy = menu->TabsLevelUpButtonAD[blowing];
            tap(buy, "the Blowing level-up button the hint points at");
            return true;
        }
        default:
            break;
    }
    // The lesson leaves the panel open over the menu; a player closes it to take the next order.
    if (_panelOpenedForLesson && !GameManager::IsTutorial && screen == Screen::START) {
        // Presses on each call while the panel is open. The flag is cleared only once the panel is
        // found closed, or the menu is missing, and the bot then gets its turns back.
        if (menu && menu->IsOpened) {
            tap(menu->FullScreenButton, "the upgrade panel's close area");
            return true;
        }
        _panelOpenedForLesson = false;
    }
    return false;
}
