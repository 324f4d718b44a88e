// The sound catalogue and the two volume channels. Each effect names its sound resources;
// music and effects are set through the mixer's exposed "MusicVolume" and "FXVolume", from
// the player's settings at start-up and muted around advertisements.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/events/SharedTypes.h"
#include "platform/Audio.h"

class AudioData {
public:
    using SoundEffect = ::SoundEffect;

    AudioData() = delete;

    // A muted channel's level.
    static constexpr float MutedDecibels = -80.f;

    // Reads the authored channel levels and applies the player's settings (start-up).
    static void Initialize();
    // Mutes both channels (false) or restores them as the settings say (true).
    static void ChangeMaster(bool enabled);
    // Flip one setting and apply it; the settings file keeps the new value.
    static void EnableMusic();
    static void EnableSFX();

    // The clip `index` of `effect`, or a random one for a negative index; the silent
    // "error" clip (logged) when there is none.
    static std::shared_ptr<AudioClip> GetAudioClip(SoundEffect effect, int index);

    static AudioMixerGroup* MasterMixer() { return Group(0); }
    static AudioMixerGroup* MusicMixer() { return Group(1); }
    static AudioMixerGroup* SFXMixer() { return Group(2); }

    // The resource names of an effect's clips.
    static const std::vector<std::string_view>& ResourceNames(SoundEffect effect);
    static std::string_view EffectName(SoundEffect effect);

    // Forgets the loaded clips and mixer (tests, or new resources registered).
    static void Reset();

private:
    static void EnsureLoaded();
    static AudioMixerGroup* Group(size_t index);
    static void ApplyMusic();
    static void ApplySFX();

    static inline bool _loaded = false;
    static inline std::map<SoundEffect, std::vector<std::shared_ptr<AudioClip>>> _clips;
    static inline std::shared_ptr<AudioClip> _errorAudioClip;
    static inline std::shared_ptr<AudioMixer> _mixer;
    static inline std::vector<AudioMixerGroup*> _mixerGroup;
    static inline float _baseMusicVolume = 0.f;
    static inline float _baseSFXVolume = 0.f;
};
