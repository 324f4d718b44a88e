// A scripted pointer: a script of steps (press, move, hold, release) that plays
// one frame at a time through the same Input feed a real device uses. The autoplay bot and
// the integration tests drive the game with it exactly as a player would.
//
//   backend.Pointer().Tap({540.f, 300.f});                  // press, then release next frame
//   backend.Pointer().Press(a).MoveTo(b, 10).Release();     // a drag over 10 frames
//
// Each step takes whole frames: Press 1 (the pointer goes down at the point), MoveTo n (the
// pointer reaches the point on the n-th frame, moving in equal steps), Hold n (nothing
// changes), Release 1 (the pointer comes up where it is). Call runs a function at the moment
// it is reached and takes no frame, so a bot can enqueue its next steps once it sees the game.
// Positions are screen pixels, bottom-left origin (Input.h).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/Math.h"

class ScriptedPointer {
public:
    ScriptedPointer& Press(Vector2 at);
    ScriptedPointer& MoveTo(Vector2 to, int frames);
    ScriptedPointer& Hold(int frames);
    // The same as Hold; reads better while the pointer is up.
    ScriptedPointer& Wait(int frames) { return Hold(frames); }
    ScriptedPointer& Release();
    ScriptedPointer& Call(std::function<void()> action);
    // Press at `at`, release on the next frame.
    ScriptedPointer& Tap(Vector2 at) { return Press(at).Release(); }
    // Press at `from`, move to `to` over `frames` frames, release.
    ScriptedPointer& Drag(Vector2 from, Vector2 to, int frames) {
        return Press(from).MoveTo(to, frames).Release();
    }

    // Plays this frame's part of the script into Input. Called by HeadlessBackend::PollEvents
    // once per frame, after Input::BeginFrame(). Without steps the pointer stays as it is.
    void Step();

    bool Done() const { return _steps.empty(); }
    size_t PendingSteps() const { return _steps.size(); }
    // Drops the remaining steps; a held pointer stays down until a Release is scripted.
    void Clear() { _steps.clear(); }
    bool IsDown() const { return _down; }
    Vector2 Position() const { return _position; }

private:
    struct ScriptStep {
        enum class Kind { Press, Move, Hold, Release, Call };
        Kind What = Kind::Hold;
        Vector2 Point{0.f};
        int Frames = 1;
        std::function<void()> Action;
        int Done = 0;  // frames of this step already played
        Vector2 From{0.f};
    };

    std::deque<ScriptStep> _steps;
    bool _down = false;
    Vector2 _position{0.f};
};
