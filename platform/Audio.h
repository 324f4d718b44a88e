// The audio model: clips made from samples and registered by name, a mixer of groups with
// exposed volumes in decibels, and the AudioSource component. Playback is state kept on the
// game clock (a non-looping sound ends once its clip's duration has passed in game time),
// so headless runs and tests can ask what is playing; a device backend follows that state
// through AudioSystem (the voice list and a listener) and only renders it.
//
// Sections: [Clips], [Mixer], [Sources], [Backend hook].
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

// --- [Clips] -------------------------------------------------------------------------------

// Sampled sound: interleaved float frames in -1..1. Immutable once playing starts (the device
// thread may read the samples).
class AudioClip {
public:
    // A clip of `frames` frames of silence. Null, with a warning, for a channel count outside
    // 1..8, a rate outside 1..384000 Hz or a negative length.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels,
                                             int frequency);
    // A clip from interleaved samples; non-finite samples become 0 and values are clamped to
    // -1..1; a trailing partial frame is padded with silence (with a warning).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved);
    static std::shared_ptr<AudioClip> FromSamples16(std::string name, int channels, int frequency,
                                                    const std::vector<int16_t>& interleaved);
    // A clip whose samples `make` gives when they are first needed (its length or its data is
    // read, or Prepare is called), once, on whichever thread asks first; cleaned as in
    // FromSamples. For sounds made in code: start-up need not wait for them.
    static std::shared_ptr<AudioClip> Deferred(std::string name, int channels, int frequency,
                                               std::function<std::vector<float>()> make);
    // Makes the samples of a deferred clip now (a worker may do it ahead of use).
    void Prepare() const;
    // False for a deferred clip whose samples are not made yet.
    bool IsPrepared() const;

    const std::string& Name() const { return _name; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    // Frames (samples per channel).
    int Samples() const {
        Prepare();
        return static_cast<int>(_data.size() / static_cast<size_t>(_channels));
    }
    // Seconds.
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(_frequency); }
    const std::vector<float>& Data() const {
        Prepare();
        return _data;
    }
    // Overwrites frames from `offsetFrames` on (cleaned as in FromSamples); false, with a
    // warning, when the data does not fit. For content/, before the clip is played.
    bool SetData(const std::vector<float>& interleaved, int offsetFrames = 0);
    // The samples as signed 16-bit, for devices that want them.
    std::vector<int16_t> ToInt16() const;

    // Used by the factories above, which check the format; call them instead.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

private:
    std::string _name;
    int _channels;
    int _frequency;
    mutable std::vector<float> _data;
    // Deferred clips: what makes the samples, and whether it has run.
    std::function<std::vector<float>()> _make;
    mutable std::once_flag _made;
    mutable std::atomic<bool> _prepared{true};
};

// The game's sound resources by name (content/ registers its synthesized clips at start-up).
namespace AudioClips {
// Registers or replaces the clip under its name; a null or unnamed clip is refused.
void Register(std::shared_ptr<AudioClip> clip);
// The clip of that name; null with a warning when there is none.
std::shared_ptr<AudioClip> Load(std::string_view name);
bool Exists(std::string_view name);
void Unregister(std::string_view name);
void Clear();
std::vector<std::string> Names();
}  // namespace AudioClips

// --- [Mixer] -------------------------------------------------------------------------------

class AudioMixer;

// A group of the mixer: sources routed to it are scaled by its volume and its parents'.
class AudioMixerGroup {
public:
    const std::string& Name() const { return _name; }
    // "Master", "Master/Music", ...
    const std::string& Path() const { return _path; }
    AudioMixer& Mixer() const { return _mixer; }
    AudioMixerGroup* Parent() const { return _parent; }
    float VolumeDecibels() const { return _decibels; }
    // The linear gain of this group and its parents, what the backend multiplies a voice by.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent);

    AudioMixer& _mixer;
    std::string _name;
    std::string _path;
    AudioMixerGroup* _parent;
    float _decibels = 0.f;
    float _authoredDecibels = 0.f;
};

// A mixer resource: a tree of groups under "Master" and the group volumes exposed as named
// parameters in decibels (SilenceDecibels is silence, 0 dB passes the sound unchanged).
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float SilenceDecibels = -80.f;
    static constexpr float MaxDecibels = 20.f;

    // Creates the mixer with its "Master" group.
    explicit AudioMixer(std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    // The game's layout: "Master" with "Music" and "SFX" under it, exposing "MasterVolume",
    // "MusicVolume" and "FXVolume", all at 0 dB.
    static std::shared_ptr<AudioMixer> CreateStandard(std::string name);

    const std::string& Name() const { return _name; }
    AudioMixerGroup& Master() { return *_groups.front(); }

    // --- authoring (content/) ---
    // Adds a group under `parent` (null: under Master). A second group of the same path is
    // refused and the existing one returned.
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    // Exposes `group`'s volume as `parameter`, at `decibels` as authored.
    void ExposeVolume(std::string parameter, AudioMixerGroup& group, float decibels = 0.f);

    // --- use (game code) ---
    // The groups whose path starts with `subPath` ("Master" gives every group), in the
    // order they were added (Master first).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    // The group with that exact path or, failing that, that name; null when none.
    AudioMixerGroup* FindGroup(std::string_view pathOrName) const;
    // Sets an exposed parameter, clamped to SilenceDecibels..MaxDecibels. False (with a
    // warning) for an unknown name or a non-finite value, which change nothing.
    bool SetFloat(std::string_view parameter, float decibels);
    // False when the parameter is not exposed (`decibels` is then left alone).
    bool GetFloat(std::string_view parameter, float& decibels) const;
    // Returns an exposed parameter to its authored value.
    bool ClearFloat(std::string_view parameter);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // 0 dB -> 1, -6 dB -> about 0.5, SilenceDecibels and below -> 0.
    static float DecibelsToGain(float decibels);
    // The inverse; 0 and below give SilenceDecibels.
    static float GainToDecibels(float gain);

private:
    struct Exposed {
        std::string Name;
        AudioMixerGroup* Group;
    };
    const Exposed* FindExposed(std::string_view parameter) const;

    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<Exposed> _exposed;
};

// Mixer resources by name (the game loads "AudioMixer").
namespace AudioMixers {
void Register(std::shared_ptr<AudioMixer> mixer);
// Null with a warning when there is none.
std::shared_ptr<AudioMixer> Load(std::string_view name);
void Clear();
}  // namespace AudioMixers

// --- [Sources] -----------------------------------------------------------------------------

// A sound player on an object: one main clip (Play/Pause/Stop) plus any number of one-shots
// that overlap it. Disabling the source or deactivating its object stops everything; the
// application being paused holds every voice until it resumes.
class AudioSource : public Component {
public:
    enum class RolloffMode { Logarithmic, Linear, Custom };

    // One sound this source plays.
    struct Voice {
        uint64_t PlayId = 0;  // unique per Play / PlayOneShot
        std::shared_ptr<AudioClip> Clip;
        float VolumeScale = 1.f;  // of a one-shot; 1 for the main clip
        bool OneShot = false;
        double Position = 0.0;   // seconds into the clip
        int64_t StartFrame = 0;  // advances from the frame after this one
    };

    AudioSource();
    ~AudioSource() override;

    // Settings, read whenever a voice's gain is asked for (so changes apply to playing sounds).
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1.f;  // 0..1
    float Pitch = 1.f;   // playback rate; 0 holds
    bool Loop = false;   // the main clip repeats until stopped
    bool Mute = false;
    bool PlayOnAwake = false;  // plays the main clip whenever the source becomes enabled
    float SpatialBlend = 0.f;  // 0: 2D, 1: fully 3D
    RolloffMode Rolloff = RolloffMode::Logarithmic;
    float MinDistance = 1.f;
    float MaxDistance = 500.f;

    AudioMixerGroup* OutputAudioMixerGroup() const { return _output; }
    // Routes the source; the group's mixer is kept alive while the source uses it.
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // Starts the main clip from the beginning (or from SetTime), replacing what it played.
    // Refused (with a warning) without a clip or while the source is disabled or inactive.
    void Play();
    // Holds the main clip and every one-shot; UnPause resumes them.
    void Pause();
    void UnPause();
    // Stops the main clip and every one-shot.
    void Stop();
    // The main clip is playing and not paused (one-shots do not count: they overlap
    // whatever the source plays).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    // Paused by itself or held because the application is paused.
    bool IsHeld() const { return _paused || _applicationPaused; }
    // Plays `clip` once over whatever the source plays, at Volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
    int ActiveOneShots() const;

    // Seconds into the main clip; setting it while stopped sets where the next Play starts.
    float Time() const;
    void SetTime(float seconds);

    const std::vector<Voice>& Voices() const { return _voices; }
    // The gain of a voice as the backend should render it: Volume × volume scale × the
    // output group's gain, 0 when muted.
    float GainOf(const Voice& voice) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    uint64_t StartVoice(std::shared_ptr<AudioClip> clip, float scale, bool oneShot, double at);
    void EndVoice(size_t index);
    void NotifyPaused();

    std::vector<Voice> _voices;  // the main clip, when playing, is the one with OneShot false
    AudioMixerGroup* _output = nullptr;
    std::shared_ptr<AudioMixer> _outputMixer;  // keeps the group alive
    double _startAt = 0.0;
    bool _paused = false;
    bool _applicationPaused = false;
};

// --- [Backend hook] ------------------------------------------------------------------------

// A voice as a device sees it.
struct AudioVoiceInfo {
    uint64_t PlayId = 0;
    int SourceId = 0;  // the AudioSource's instance id
    int ObjectId = 0;  // its GameObject's instance id
    std::shared_ptr<AudioClip> Clip;
    float Gain = 1.f;  // everything applied (see AudioSource::GainOf)
    float Pitch = 1.f;
    bool Loop = false;
    bool OneShot = false;
    bool Paused = false;  // by the source, the application or AudioSystem::SetPaused
    double Position = 0.0;
    float SpatialBlend = 0.f;
    Vector3 WorldPosition{0.f};
    float MinDistance = 1.f;
    float MaxDistance = 500.f;
};

// Told of voices as they start and stop, on the main thread, at the call that caused it.
class IAudioVoiceListener {
public:
    virtual ~IAudioVoiceListener() = default;
    // Play or PlayOneShot started a voice.
    virtual void OnVoiceStarted(const AudioVoiceInfo& voice) = 0;
    // Stop, the clip's end on the game clock, a replacing Play, or the source going away.
    virtual void OnVoiceStopped(uint64_t playId) = 0;
    // Pause / UnPause or the application pausing.
    virtual void OnVoicePaused(uint64_t playId, bool paused) = 0;
};

namespace AudioSystem {
// The device backend installs itself; null: nobody renders (headless).
void SetListener(IAudioVoiceListener* listener);
// Every voice that is playing or paused, with its current gain and position. The backend
// reads it each frame to follow volume changes.
std::vector<AudioVoiceInfo> ActiveVoices();
// Holds every voice (the whole game's sound), e.g. while the app is in the background.
void SetPaused(bool paused);
bool IsPaused();
// Voices started since the process began (tests compare before and after).
uint64_t VoicesStarted();
}  // namespace AudioSystem
