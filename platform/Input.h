// The primary pointer (the first touch, or the left mouse button) and the screen size, as game
// code reads them, and the feed through which a backend reports its devices.
//
// Coordinates: screen pixels, origin at the bottom-left corner of the window, +y up (the same
// space as a canvas's world space, see UICanvas.h). Backends whose devices report top-left
// origins (SDL) convert with y = height - y before feeding.
//
// Frame contract (backends):
//   1. At the start of PollEvents, call Input::BeginFrame(): it clears the went-down/came-up
//      flags of the previous frame.
//   2. Feed every device event of this frame, in order (FeedPointer, or FeedTouch/FeedMouse*,
//      which apply the first-touch-wins rule below). A press and a release within one frame
//      both count: GetPointerDown() and GetPointerUp() are then true in the same frame.
//   3. The World's frame runs and reads the state.
//
// First touch wins: the pointer follows the first finger that touched the screen until it
// lifts; other fingers are ignored meanwhile. The mouse is ignored while a finger is down.
// The SDL backend should drop the mouse events SDL synthesises from touches
// (event.button.which == SDL_TOUCH_MOUSEID) and feed the touch events instead.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace Input {

// --- what game code reads (read during the frame) ---
// True in the frame the pointer went down.
bool GetPointerDown();
// True in the frame the pointer came up.
bool GetPointerUp();
// True while the pointer is down.
bool GetPointer();
// The pointer's position in screen pixels (bottom-left origin). While up: where it was last.
Vector2 PointerPosition();
// True in the frame the player asked to go back (Escape on a keyboard, the back button of a
// phone).
bool GetBackDown();
// True when the pointer can hover without being pressed (a mouse); false for a touch screen,
// whose pointer exists only while a finger is down.
bool PointerHovers();

// The window's drawable size in pixels. 1080 x 1920 until a backend says otherwise.
int ScreenWidth();
int ScreenHeight();
Vector2 ScreenSize();

// --- the feed (backends and test drivers) ---
// Clears the per-frame flags. Called by the backend at the start of every frame, before it
// feeds that frame's events.
void BeginFrame();
// The primary pointer's state after one device event: down or up, at (x, y) screen pixels.
// Called by backends once per event (or once per frame with the latest state).
void FeedPointer(bool down, float x, float y);
// Called by the backend when the window's drawable size changes (and once at start).
// Sizes below 1 are raised to 1.
void SetScreenSize(int width, int height);

// The back key or button was pressed (once per press; the backend drops key repeats).
void FeedBack();

// Touch events with the first-touch-wins rule; `finger` is the device's finger id.
enum class TouchPhase { Began, Moved, Ended, Canceled };
void FeedTouch(int64_t finger, TouchPhase phase, float x, float y);
// Mouse events (left button only); ignored while a finger is down.
void FeedMouseButton(bool leftDown, float x, float y);
void FeedMouseMotion(float x, float y);

// Back to the start-up state: pointer up at (0, 0), flags clear, screen 1080 x 1920. Tests
// call it before building their scene.
void Reset();

}  // namespace Input
