// The headless scripted pointer: plays its steps into Input one frame at a time.
#include "platform/ScriptedPointer.h"

#include <algorithm>
#include <utility>

#include "platform/Input.h"

// Queues pointer actions and replays them into Input. The chainable methods only append a step to
// _steps; nothing reaches Input until Step() plays the front entry, which it pops once its frames
// are used up. _position and _down carry over between steps, so a move starts where the last one
// ended and a release lifts at that spot.
ScriptedPointer& ScriptedPointer::Press(Vector2 at) {
    ScriptStep step;
    step.What = ScriptStep::Kind::Press;
    step.Point = at;
    _steps.push_back(std::move(step));
    return *this;
}

ScriptedPointer& ScriptedPointer::MoveTo(Vector2 to, int frames) {
    ScriptStep step;
    step.What = ScriptStep::Kind::Move;
    step.Point = to;
    // At least one frame, since Step() divides by Frames.
    step.Frames = std::max(1, frames);
    _steps.push_back(std::move(step));
    return *this;
}

ScriptedPointer& ScriptedPointer::Hold(int frames) {
    // An empty hold must not be queued: Step() would still spend one frame on it before popping
    // it.
    if (frames <= 0) return *this;
    ScriptStep step;
    step.What = ScriptStep::Kind::Hold;
    step.Frames = frames;
    _steps.push_back(std::move(step));
    return *this;
}

ScriptedPointer& ScriptedPointer::Release() {
    ScriptStep step;
    step.What = ScriptStep::Kind::Release;
    _steps.push_back(std::move(step));
    return *this;
}

ScriptedPointer& ScriptedPointer::Call(std::function<void()> action) {
    ScriptStep step;
    step.What = ScriptStep::Kind::Call;
    step.Action = std::move(action);
    step.Frames = 0;
    _steps.push_back(std::move(step));
    return *this;
}

void ScriptedPointer::Step() {
    // Calls take no frame: run every one that is due before this frame's pointer step.
    while (!_steps.empty() && _steps.front().What == ScriptStep::Kind::Call) {
        // Taken out and popped before it runs, so the action is free to append to the queue or
        // clear it.
        std::function<void()> action = std::move(_steps.front().Action);
        _steps.pop_front();
        if (action) action();  // may append steps
    }
    if (_steps.empty()) return;

    ScriptStep& step = _steps.front();
    switch (step.What) {
        case ScriptStep::Kind::Press:
            _down = true;
            _position = step.Point;
            Input::FeedPointer(true, _position.x, _position.y);
            break;
        case ScriptStep::Kind::Move: {
            // The start is known only when the move begins to play. From x = 0 to 100 in 4 frames,
            // t gives 25, 50 and 75, and the last frame takes Point itself, free of rounding.
            if (step.Done == 0) step.From = _position;
            const float t = static_cast<float>(step.Done + 1) / static_cast<float>(step.Frames);
            _position = step.Done + 1 >= step.Frames ? step.Point
                                                     : step.From + (step.Point - step.From) * t;
            Input::FeedPointer(_down, _position.x, _position.y);
            break;
        }
        case ScriptStep::Kind::Hold:
            break;
        case ScriptStep::Kind::Release:
            _down = false;
            Input::FeedPointer(false, _position.x, _position.y);
            break;
        case ScriptStep::Kind::Call:
            break;  // handled above
    }
    if (++step.Done >= step.Frames) _steps.pop_front();
}
