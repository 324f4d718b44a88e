// How Glasswright reports what goes wrong: the one error policy of the game and its engine.
//
// Sections: [Reporting] · [Importance] · [The border] · [Deliberate stops] · [Exceptions]
//
// [Reporting]
// Game flow never throws and never stops. A problem is reported in one line that says what is
// wrong and what happens next, and the code carries on with a usable value:
//     "Stand 9 is not in the catalogue; the default stand is shown."
// Game code (core/ and above) reports through LogSystem::Error / LogSystem::Warning
// (core/LogSystem.h), which apply the importance threshold; engine code writes PlatformLog
// (platform/Log.h) directly. Both end in the same place: stderr and the data directory's
// glasswright.log. Nothing secret and nothing of the player's save is ever put in a line.
//
// [Importance] (LogSystem::LogImportance; lines below `unimportant` are dropped)
//   veryImportant  Error: something the player may lose or a feature that stops working —
//                  a save that cannot be written, broken content, a missing scene part the
//                  game needs.
//   important      Warning: something expected is missing and a fallback is used — an unknown
//                  id, a template that does not exist yet, a null payload.
//   unimportant    Log: facts worth one line — a remote configuration applied, a new player.
//   events         the bus's per-emit trace ("Emmiting event:"), below the threshold.
//
// [The border]
// Input from outside (save file, settings file, remote document, content document, command
// line) is checked where it enters. A reader returns whether it succeeded (bool or
// std::optional) and fills `std::string* error` with a message naming the place (the file, the
// JSON path) and what was expected; it never lets an exception out (library exceptions are
// caught inside it, as in Json.h). Its caller decides what happens next and says so in its own
// line ("...; the backup is loaded"). Bad input never loses what the player had.
//
// [Deliberate stops] — only a broken invariant of the program itself stops it:
//   - GEMP::AddAllInterfaceListeners with a priority below 1 throws InvalidOperationError: a
//     handler declared wrongly is a programming error, found by the first test that runs it.
//   - World::Current() with no World aborts: nothing of the scene can work without one.
//
// [Exceptions]
// An exception that escapes a routine ends that routine (Routine.h); one that escapes a
// component's Start, Update or LateUpdate, or an event handler called from there, is caught
// by the frame loop (World.h). Both are logged as errors with where they happened, and the
// game goes on. They are a safety net, not a way to report: game code does not throw.
#pragma once

#include <string>
#include <string_view>

namespace ErrorPolicy {

// "what; next": the shape of every problem line.
inline std::string Describe(std::string_view what, std::string_view next) {
    std::string line(what);
    if (!next.empty()) {
        line += "; ";
        line += next;
    }
    return line;
}

}  // namespace ErrorPolicy
