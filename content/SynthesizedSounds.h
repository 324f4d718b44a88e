// The game's sound resources made in code: the fourteen effect clips under the resource
// names the audio catalogue loads, and the workshop's music loop.
#pragma once

#include <string_view>
#include <vector>

namespace SynthesizedSounds {

// Every sound is mono float samples in -1..1 at this rate.
inline constexpr int SampleRate = 22050;
// The resource name of the music loop.
inline constexpr std::string_view MusicName = "workshop_music";

// Every resource name made here, effects first, the music last.
std::vector<std::string_view> Names();
// True for sounds written to be looped (fire, lava, blowing, music): their end runs on into
// their start without a click.
bool IsLoop(std::string_view name);
// The samples of one sound; empty for a name that is not made here. Deterministic.
std::vector<float> Synthesize(std::string_view name);
// Registers every sound as an AudioClip under its name, made when first played or before by
// a background worker (a few hundred milliseconds of work start-up no longer waits for).
// Called by content/ at start-up, before the audio catalogue loads its clips.
void RegisterAll();

}  // namespace SynthesizedSounds
