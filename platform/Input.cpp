// The primary pointer's state, fed by the backend and read by the frame.
#include "platform/Input.h"

#include <algorithm>

namespace {

// Keeps one pointer state for the whole program, which the Feed functions change and the getters
// read. Touch and mouse presses pass through their own rules and then reach FeedPointer, which
// compares the new button state with the old one to raise the went-down and came-up flags. Those
// flags stay up until BeginFrame clears them. Nothing is locked, so feeding and reading belong on
// one thread.
struct PointerState {
    bool Down = false;
    bool WentDown = false;
    bool CameUp = false;
    bool Back = false;
    bool Hovers = false;
    Vector2 Position{0.f, 0.f};
    bool TouchActive = false;
    int64_t Finger = 0;
    int Width = 1080;
    int Height = 1920;
};

PointerState& State() {
    static PointerState state;
    return state;
}

}  // namespace

namespace Input {

bool GetPointerDown() {
    return State().WentDown;
}
bool GetPointerUp() {
    return State().CameUp;
}
bool GetPointer() {
    return State().Down;
}
Vector2 PointerPosition() {
    return State().Position;
}
bool PointerHovers() {
    return State().Hovers;
}

int ScreenWidth() {
    return State().Width;
}
int ScreenHeight() {
    return State().Height;
}
Vector2 ScreenSize() {
    return {static_cast<float>(State().Width), static_cast<float>(State().Height)};
}

void BeginFrame() {
    State().WentDown = false;
    State().CameUp = false;
    State().Back = false;
}

bool GetBackDown() {
    return State().Back;
}

void FeedBack() {
    State().Back = true;
}

void FeedPointer(bool down, float x, float y) {
    PointerState& s = State();
    // Only a change raises a flag, so repeated reports of the same state add nothing. Down and
    // then up before the next BeginFrame leaves both flags set and Down false.
    if (down && !s.Down) s.WentDown = true;
    if (!down && s.Down) s.CameUp = true;
    s.Down = down;
    s.Position = {x, y};
}

void SetScreenSize(int width, int height) {
    State().Width = std::max(1, width);
    State().Height = std::max(1, height);
}

void FeedTouch(int64_t finger, TouchPhase phase, float x, float y) {
    PointerState& s = State();
    switch (phase) {
        case TouchPhase::Began:
            if (s.TouchActive || s.Down) return;  // a second finger, or the mouse holds it
            s.TouchActive = true;
            s.Finger = finger;
            s.Hovers = false;
            FeedPointer(true, x, y);
            return;
        case TouchPhase::Moved:
            if (s.TouchActive && finger == s.Finger) FeedPointer(true, x, y);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A finger whose Began was ignored has no match here, so lifting it cannot release the
            // pointer.
            if (!s.TouchActive || finger != s.Finger) return;
            s.TouchActive = false;
            FeedPointer(false, x, y);
            return;
    }
}

void FeedMouseButton(bool leftDown, float x, float y) {
    PointerState& s = State();
    if (s.TouchActive) return;
    s.Hovers = true;
    FeedPointer(leftDown, x, y);
}

void FeedMouseMotion(float x, float y) {
    PointerState& s = State();
    if (s.TouchActive) return;
    s.Hovers = true;
    // Down is left alone, so moving with the button held stays a drag.
    s.Position = {x, y};
}

void Reset() {
    State() = PointerState{};
}

}  // namespace Input
