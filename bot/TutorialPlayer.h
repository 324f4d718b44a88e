// The autoplay bot's part in the tutorial: it looks at which hint the screen controller shows
// and does what the hint asks where the bot's ordinary play might do something else — take the
// order when told to tap START, the shop lesson (open the shop, buy twice, close it) and the
// upgrade lesson (open the Blowing tab, buy a level) — and once the tutorial is over closes the
// upgrade panel the lesson left open. The production hints ask for what the bot does at each
// stage anyway, so it leaves those to the bot.
#pragma once

class AutoplayBot;
class UserInterface;

class TutorialPlayer {
public:
    explicit TutorialPlayer(AutoplayBot& bot) : _bot(bot) {}

    // Called by the bot when it is free to act; true when the tutorial took this move (a tap,
    // or waiting for the button the hint names).
    bool Act();

    // The hint the controller shows now (a TutorialModalType value), 0 for none.
    static int ShownHint(const UserInterface& ui);

private:
    AutoplayBot& _bot;
    bool _panelOpenedForLesson = false;
};
