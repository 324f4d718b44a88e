// The audio model: clips, the clip and mixer registries, mixer gains, and AudioSource playback
// kept on the game clock.
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

void Warn(const std::string& text) {
    PlatformLog::Write(LogLevel::Warning, text);
}

// The finite test comes first because std::clamp hands a NaN back unchanged. An infinity becomes 0
// too, not full scale, while an ordinary 1.7 becomes 1.
float CleanSample(float s) {
    return std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}

// The factories call this before doing any arithmetic with the format. It keeps channels and
// frequency above zero, which the remainder in CleanSamples and the divisions in Samples() and
// Length() depend on.
bool ValidFormat(const std::string& name, int channels, int frequency) {
    if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
        Warn("AudioClip '" + name + "': unsupported format (" + std::to_string(channels) +
             " channels, " + std::to_string(frequency) + " Hz); no clip made");
        return false;
    }
    return true;
}

// Built on first use, so a clip may be registered during static initialisation. std::less<> lets
// find take a string_view without building a std::string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& ClipRegistry() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    return clips;
}

std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>>& MixerRegistry() {
    static std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> mixers;
    return mixers;
}

// Live sources, in creation order, so the backend can list every voice.
// Leaked on purpose: sources may be freed by a World that outlives function statics.
std::vector<AudioSource*>& Sources() {
    static auto* sources = new std::vector<AudioSource*>();
    return *sources;
}

struct SystemState {
    // Not owned; whoever installs it keeps it alive until it is replaced or set to null.
    IAudioVoiceListener* Listener = nullptr;
    bool Paused = false;
    // Starts at 1, so a started voice never carries 0, the default PlayId of an empty Voice.
    uint64_t NextPlayId = 1;
    uint64_t Started = 0;
};

SystemState& System() {
    // Never freed, for the same reason as Sources(): ~AudioSource reads the listener from here and
    // may run late in shutdown.
    static auto* state = new SystemState();
    return *state;
}

// Takes a snapshot by value, so the receiver holds no reference into the source's voice list.
// Settings are read from the source at the time of the call, which is how a backend sees a changed
// volume, pitch or position.
AudioVoiceInfo InfoOf(const AudioSource& s, const AudioSource::Voice& v) {
    AudioVoiceInfo info;
    info.PlayId = v.PlayId;
    info.SourceId = s.InstanceId();
    info.ObjectId = s.gameObject().InstanceId();
    info.Clip = v.Clip;
    info.Gain = s.GainOf(v);
    // Follows the same rule as Update: a negative or non-finite pitch counts as 0, so the reported
    // rate agrees with a position that stands still.
    info.Pitch = std::isfinite(s.Pitch) ? std::max(s.Pitch, 0.f) : 0.f;
    info.Loop = !v.OneShot && s.Loop;
    info.OneShot = v.OneShot;
    // Joins all three holds: the source's own, the application's and the system-wide one. The last
    // is reported only here, since SetPaused does not call the listener.
    info.Paused = s.IsHeld() || System().Paused;
    info.Position = v.Position;
    info.SpatialBlend = std::clamp(s.SpatialBlend, 0.f, 1.f);
    info.WorldPosition = s.gameObject().transform().Position();
    info.MinDistance = s.MinDistance;
    info.MaxDistance = s.MaxDistance;
    return info;
}

}  // namespace

// --- AudioClip -------------------------------------------------------------------------------

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : _name(std::move(name)), _channels(channels), _frequency(frequency), _data(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels,
                                             int frequency) {
    if (!ValidFormat(name, channels, frequency)) return nullptr;
    if (frames < 0) {
        Warn("AudioClip '" + name + "': negative length; no clip made");
        return nullptr;
    }
    // Both factors are widened before multiplying, because the product can pass the int range:
    // 300,000,000 frames of 8 channels are 2,400,000,000 samples. Zero frames is accepted and
    // gives a clip of length 0.
    std::vector<float> data(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.f);
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(data));
}

namespace {

// Needs channels above zero, so the format must have been checked already. It works in place and
// leaves whole frames: 5 stereo samples have a partial of 1 and grow to 5 + 2 - 1 = 6.
void CleanSamples(const std::string& name, int channels, std::vector<float>& interleaved) {
    for (float& s : interleaved) s = CleanSample(s);
    const size_t partial = interleaved.size() % static_cast<size_t>(channels);
    if (partial != 0) {
        Warn("AudioClip '" + name + "': the samples end inside a frame; padded with silence");
        interleaved.resize(interleaved.size() + static_cast<size_t>(channels) - partial, 0.f);
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
    if (!ValidFormat(name, channels, frequency)) return nullptr;
    CleanSamples(name, channels, interleaved);
    return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                       std::move(interleaved));
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int channels, int frequency,
                                               std::function<std::vector<float>()> make) {
    if (!ValidFormat(name, channels, frequency)) return nullptr;
    auto clip =
        std::make_shared<AudioClip>(std::move(name), channels, frequency, std::vector<float>{});
    // With an empty function the clip stays marked as prepared and simply has no samples. Clearing
    // the flag here needs no locking, as no other thread has the clip yet.
    if (make) {
        clip->_make = std::move(make);
        clip->_prepared = false;
    }
    return clip;
}

// Const because the readers that trigger it are const; the sample fields are mutable for this.
// Threads that arrive while the samples are being made wait in call_once. If the function throws,
// the clip stays unprepared and the next caller tries again. The function must not read this
// clip's length or data, as that would enter the same call_once again.
void AudioClip::Prepare() const {
    // The acquire pairs with the release store below: a thread that sees true also sees the
    // finished _data, without touching the once_flag.
    if (_prepared.load(std::memory_order_acquire)) return;
    std::call_once(_made, [this] {
        std::vector<float> samples = _make();
        CleanSamples(_name, _channels, samples);
        _data = std::move(samples);
        // Must stay the last step, after _data is in place, because readers on the fast path go
        // straight to _data once this is true.
        _prepared.store(true, std::memory_order_release);
    });
}

bool AudioClip::IsPrepared() const {
    return _prepared.load(std::memory_order_acquire);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples16(std::string name, int channels, int frequency,
                                                    const std::vector<int16_t>& interleaved) {
    std::vector<float> data(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) {
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so no value needs
        // clamping. The format is checked afterwards, in FromSamples.
        data[i] = static_cast<float>(interleaved[i]) / 32768.f;
    }
    return FromSamples(std::move(name), channels, frequency, std::move(data));
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int offsetFrames) {
    // A deferred clip has to be filled first: until then its size is 0, and making the samples
    // later would replace whatever was written here.
    Prepare();
    // A negative offset is raised to 0 only for this sum, since casting it to size_t would give a
    // huge number; the test below still refuses it. The sizes compared are samples, not frames: in
    // a stereo clip of 100 frames, offset 90 starts at sample 180 and leaves room for 20 values.
    const size_t offset =
        static_cast<size_t>(std::max(offsetFrames, 0)) * static_cast<size_t>(_channels);
    if (offsetFrames < 0 || offset + interleaved.size() > _data.size()) {
        Warn("AudioClip '" + _name + "': SetData does not fit the clip; nothing written");
        return false;
    }
    for (size_t i = 0; i < interleaved.size(); ++i) _data[offset + i] = CleanSample(interleaved[i]);
    return true;
}

std::vector<int16_t> AudioClip::ToInt16() const {
    Prepare();
    std::vector<int16_t> out(_data.size());
    for (size_t i = 0; i < _data.size(); ++i) {
        // Scaled by 32767 so that 1 fits in 16 bits; -1 therefore gives -32767. lround rounds
        // halves away from zero: 0.5 becomes 16383.5 and then 16384.
        out[i] =
            static_cast<int16_t>(std::lround(std::clamp(_data[i] * 32767.f, -32768.f, 32767.f)));
    }
    return out;
}

namespace AudioClips {

void Register(std::shared_ptr<AudioClip> clip) {
    if (!clip || clip->Name().empty()) {
        Warn("AudioClips: a null or unnamed clip was not registered");
        return;
    }
    const std::string name = clip->Name();
    // Replacing an entry drops only the registry's reference; voices already playing the former
    // clip hold their own and play on.
    ClipRegistry()[name] = std::move(clip);
}

std::shared_ptr<AudioClip> Load(std::string_view name) {
    auto& clips = ClipRegistry();
    auto it = clips.find(name);
    if (it == clips.end()) {
        Warn("AudioClips: no sound resource named '" + std::string(name) + "'");
        return nullptr;
    }
    return it->second;
}

// Gives no warning, unlike Load, so it suits a lookup that may fail.
bool Exists(std::string_view name) {
    return ClipRegistry().find(name) != ClipRegistry().end();
}

void Unregister(std::string_view name) {
    auto& clips = ClipRegistry();
    auto it = clips.find(name);
    // Erased through the iterator because find accepts a string_view key where erase by key may
    // not. A voice still playing the clip keeps it alive.
    if (it != clips.end()) clips.erase(it);
}

void Clear() {
    ClipRegistry().clear();
}

// The names come out sorted, as the registry is an ordered map.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, clip] : ClipRegistry()) names.push_back(name);
    return names;
}

}  // namespace AudioClips

// --- AudioMixer ------------------------------------------------------------------------------

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : _mixer(mixer),
      _name(std::move(name)),
      _path(parent ? parent->_path + "/" + _name : _name),
      _parent(parent) {}

// Walks up to Master on each call and stores nothing, so a change to any ancestor counts at once.
// With a group and Master both at -6 dB the result is about 0.5 * 0.5 = 0.25, and one silent
// ancestor makes it 0.
float AudioMixerGroup::Gain() const {
    float gain = 1.f;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) {
        gain *= AudioMixer::DecibelsToGain(g->_decibels);
    }
    return gain;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {
    // Master must be the first entry, because Master() returns the front of the list. Plain new is
    // used since make_unique cannot reach the private constructor.
    _groups.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", nullptr)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateStandard(std::string name) {
    auto mixer = std::make_shared<AudioMixer>(std::move(name));
    // This reference survives the next AddGroup: the vector may move its unique_ptrs, but the
    // groups themselves stay where they are.
    AudioMixerGroup& music = mixer->AddGroup("Music");
    AudioMixerGroup& effects = mixer->AddGroup("SFX");
    mixer->ExposeVolume("MasterVolume", mixer->Master());
    mixer->ExposeVolume("MusicVolume", music);
    mixer->ExposeVolume("FXVolume", effects);
    return mixer;
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    AudioMixerGroup* under = parent && &parent->_mixer == this ? parent : &Master();
    if (parent && parent != under) {
        Warn("AudioMixer '" + _name + "': a parent group of another mixer was replaced by Master");
    }
    // Uniqueness is by full path, so the same name may appear under two different parents.
    const std::string path = under->_path + "/" + name;
    for (const auto& g : _groups) {
        if (g->_path == path) {
            Warn("AudioMixer '" + _name + "': group '" + path + "' exists already");
            return *g;
        }
    }
    _groups.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, std::move(name), under)));
    return *_groups.back();
}

// Sets both the current and the authored volume, so exposing a group also discards a value set
// earlier through SetFloat. A non-finite value becomes 0 dB here, where SetFloat refuses it.
// Exposing a known parameter again points it at the new group and leaves the former group's volume
// as it was.
void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group, float decibels) {
    if (&group._mixer != this) {
        Warn("AudioMixer '" + _name + "': cannot expose '" + parameter +
             "' on another mixer's group");
        return;
    }
    const float db =
        std::isfinite(decibels) ? std::clamp(decibels, SilenceDecibels, MaxDecibels) : 0.f;
    group._decibels = db;
    group._authoredDecibels = db;
    for (Exposed& e : _exposed) {
        if (e.Name == parameter) {
            e.Group = &group;
            return;
        }
    }
    _exposed.push_back(Exposed{std::move(parameter), &group});
}

// The pointer leads into _exposed and is good only until ExposeVolume adds an entry, so callers
// use it at once and do not keep it.
const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view parameter) const {
    for (const Exposed& e : _exposed) {
        if (e.Name == parameter) return &e;
    }
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (const auto& g : _groups) {
        // Compares characters, not path segments: "Master/Mu" matches "Master/Music", while
        // "Music" matches nothing because every path begins with "Master". substr shortens itself
        // to the path's length, so a longer subPath is simply no match.
        if (std::string_view(g->_path).substr(0, subPath.size()) == subPath)
            found.push_back(g.get());
    }
    return found;
}

// Two passes, so an exact path anywhere in the list wins over a bare name met earlier. When groups
// share a name, the one added first is returned.
AudioMixerGroup* AudioMixer::FindGroup(std::string_view pathOrName) const {
    for (const auto& g : _groups) {
        if (g->_path == pathOrName) return g.get();
    }
    for (const auto& g : _groups) {
        if (g->_name == pathOrName) return g.get();
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const Exposed* e = FindExposed(parameter);
    if (!e) {
        Warn("AudioMixer '" + _name + "': no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    if (!std::isfinite(decibels)) {
        Warn("AudioMixer '" + _name + "': a non-finite value for '" + std::string(parameter) +
             "' was ignored");
        return false;
    }
    // Only the current volume changes; the authored one stays for ClearFloat. Out-of-range values
    // are clamped and still count as success: 35 is stored as 20.
    e->Group->_decibels = std::clamp(decibels, SilenceDecibels, MaxDecibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const Exposed* e = FindExposed(parameter);
    if (!e) return false;
    decibels = e->Group->_decibels;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    const Exposed* e = FindExposed(parameter);
    if (!e) return false;
    e->Group->_decibels = e->Group->_authoredDecibels;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The formula would give 0.0001 at -80 dB, so the floor is cut to an exact 0 to make silence
    // complete.
    if (!std::isfinite(decibels) || decibels <= SilenceDecibels) return 0.f;
    return std::pow(10.f, std::min(decibels, MaxDecibels) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Handled apart because log10 has no finite result at 0 or below. Otherwise a gain of 0.5
    // gives about -6 dB, and 100 would give 40 dB and is held to 20.
    if (!std::isfinite(gain) || gain <= 0.f) return SilenceDecibels;
    return std::clamp(20.f * std::log10(gain), SilenceDecibels, MaxDecibels);
}

namespace AudioMixers {

void Register(std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) return;
    const std::string name = mixer->Name();
    MixerRegistry()[name] = std::move(mixer);
}

std::shared_ptr<AudioMixer> Load(std::string_view name) {
    auto& mixers = MixerRegistry();
    auto it = mixers.find(name);
    if (it == mixers.end()) {
        Warn("AudioMixers: no mixer named '" + std::string(name) + "'");
        return nullptr;
    }
    return it->second;
}

void Clear() {
    MixerRegistry().clear();
}

}  // namespace AudioMixers

// --- AudioSource -----------------------------------------------------------------------------

AudioSource::AudioSource() {
    Sources().push_back(this);
}

AudioSource::~AudioSource() {
    // Still playing when freed (the World destroys in place): the device must let go too.
    if (IAudioVoiceListener* listener = System().Listener) {
        // The listener is called directly and the voices are left in place, since the vector is
        // destroyed with the source right after.
        for (const Voice& v : _voices) listener->OnVoiceStopped(v.PlayId);
    }
    // Sources() holds raw pointers, so the entry must go before the object does or ActiveVoices
    // would read freed memory.
    auto& sources = Sources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    _output = group;
    // lock() gives null for a mixer that no shared_ptr owns; such a mixer must then be kept alive
    // by its owner for as long as it is routed here. A null group removes the routing, and GainOf
    // then uses a group gain of 1.
    _outputMixer = group ? group->Mixer().weak_from_this().lock() : nullptr;
}

// Needs a non-null clip, which Play and PlayOneShot check. The voice is stored before the listener
// is called, so a listener that asks for ActiveVoices already finds it.
uint64_t AudioSource::StartVoice(std::shared_ptr<AudioClip> clip, float scale, bool oneShot,
                                 double at) {
    SystemState& system = System();
    Voice v;
    v.PlayId = system.NextPlayId++;
    v.Clip = std::move(clip);
    v.VolumeScale = scale;
    v.OneShot = oneShot;
    // Reads the clip through v because the parameter has been moved from. Asking for the length
    // makes a deferred clip's samples now, on this thread, unless they were prepared ahead.
    v.Position = std::clamp(at, 0.0, static_cast<double>(v.Clip->Length()));
    v.StartFrame = GetWorld().FrameCount();
    _voices.push_back(std::move(v));
    ++system.Started;
    // Copied out before the callback, so the return value does not depend on what the listener
    // does to the voice list.
    const uint64_t id = _voices.back().PlayId;
    if (system.Listener) system.Listener->OnVoiceStarted(InfoOf(*this, _voices.back()));
    return id;
}

// The id is saved before the erase destroys the voice, and the listener is told after it, when the
// voice is no longer listed. Later voices move down one place, so loops that call this run from
// the back.
void AudioSource::EndVoice(size_t index) {
    const uint64_t id = _voices[index].PlayId;
    _voices.erase(_voices.begin() + static_cast<std::ptrdiff_t>(index));
    if (IAudioVoiceListener* listener = System().Listener) listener->OnVoiceStopped(id);
}

void AudioSource::Play() {
    if (!Clip) {
        Warn("AudioSource on '" + gameObject().Name() + "': Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Warn("AudioSource on '" + gameObject().Name() +
             "': cannot play while disabled or inactive");
        return;
    }
    // Ends the former main voice before the new one starts, so the listener hears the stop first
    // and at most one main voice remains. One-shots are left playing.
    for (size_t i = _voices.size(); i-- > 0;) {
        if (!_voices[i].OneShot) EndVoice(i);
    }
    // Playing resumes the source, so one-shots held by a Pause go on with it.
    if (_paused) {
        _paused = false;
        // The old main voice is gone by now, so this reaches the one-shots only. They are still
        // reported as held if the application is paused.
        NotifyPaused();
    }
    // The start position is used up by one Play: after SetTime(3) while stopped, the first Play
    // starts at 3 seconds and the next at 0.
    const double at = _startAt;
    _startAt = 0.0;
    StartVoice(Clip, 1.f, false, at);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Warn("AudioSource on '" + gameObject().Name() + "': PlayOneShot without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Warn("AudioSource on '" + gameObject().Name() +
             "': cannot play while disabled or inactive");
        return;
    }
    // There is no upper limit, so a scale of 2 doubles the gain. A negative scale is silent and a
    // non-finite one counts as 1. Unlike Play, a one-shot does not lift a pause: started on a
    // paused source, it waits at 0 until the source resumes.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 1.f;
    StartVoice(std::move(clip), scale, true, 0.0);
}

void AudioSource::Pause() {
    // With no voices there is nothing to hold, so the call is ignored and the source does not
    // become paused.
    if (_paused || _voices.empty()) return;
    _paused = true;
    NotifyPaused();
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    NotifyPaused();
}

void AudioSource::NotifyPaused() {
    IAudioVoiceListener* listener = System().Listener;
    if (!listener) return;
    // Reports the combined state, not just the change that led here: UnPause during an application
    // pause still sends true.
    const bool held = _paused || _applicationPaused;
    for (const Voice& v : _voices) listener->OnVoicePaused(v.PlayId, held);
}

// Also forgets the pause and any start position, so SetTime must come after Stop to affect the
// next Play. Disabling the source goes through here as well.
void AudioSource::Stop() {
    for (size_t i = _voices.size(); i-- > 0;) EndVoice(i);
    _paused = false;
    _startAt = 0.0;
}

// Looks only at the source's own pause; a main clip held by the application or by AudioSystem
// still counts as playing.
bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    return std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.OneShot; });
}

int AudioSource::ActiveOneShots() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.OneShot; }));
}

float AudioSource::Time() const {
    for (const Voice& v : _voices) {
        if (!v.OneShot) return static_cast<float>(v.Position);
    }
    // With no main voice this is where the next Play would start, which is 0 after a clip has run
    // out unless SetTime was called since.
    return static_cast<float>(_startAt);
}

void AudioSource::SetTime(float seconds) {
    const double at = std::isfinite(seconds) ? std::max(static_cast<double>(seconds), 0.0) : 0.0;
    for (Voice& v : _voices) {
        if (!v.OneShot) {
            // Moves the running voice without telling the listener; a backend sees the jump in the
            // reported Position. A non-looping clip set to its end finishes at the next Update
            // that advances it.
            v.Position = std::min(at, static_cast<double>(v.Clip->Length()));
            return;
        }
    }
    // Not limited to a length here, since Clip may be changed before Play; StartVoice clamps it to
    // the clip that is really started.
    _startAt = at;
}

float AudioSource::GainOf(const Voice& voice) const {
    if (Mute) return 0.f;
    // Volume is a public field that may hold any value, so it is limited on each read. With Volume
    // 0.5, a voice scale of 2 and a group gain of 0.5, the result is 0.5.
    const float volume = std::isfinite(Volume) ? std::clamp(Volume, 0.f, 1.f) : 0.f;
    const float group = _output ? _output->Gain() : 1.f;
    return volume * voice.VolumeScale * group;
}

void AudioSource::OnEnable() {
    // The Clip test avoids the warning Play would log for a source that has none yet.
    if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnApplicationPause(bool paused) {
    if (_applicationPaused == paused) return;
    _applicationPaused = paused;
    // When the source is paused by itself its voices are held before and after this change, so
    // there is nothing new to report.
    if (!_paused) NotifyPaused();
}

// Moves every voice along by game time and ends those that have run out. While any hold is on it
// returns before touching positions, so voices resume exactly where they stopped.
void AudioSource::Update() {
    if (_paused || _applicationPaused || AudioSystem::IsPaused() || _voices.empty()) return;
    const World& world = GetWorld();
    // Seconds of clip per frame: a DeltaTime of 0.02 at Pitch 1.5 moves 0.03 seconds. Pitch never
    // runs a clip backwards; a negative one holds it.
    const double step = static_cast<double>(world.DeltaTime()) *
                        (std::isfinite(Pitch) ? std::max(static_cast<double>(Pitch), 0.0) : 0.0);
    const int64_t frame = world.FrameCount();
    for (size_t i = _voices.size(); i-- > 0;) {
        Voice& v = _voices[i];
        // Skipping the first frame keeps a new voice at its start position whether it was started
        // before or after this source's Update.
        if (v.StartFrame >= frame) continue;  // started during this frame
        const double length = v.Clip->Length();
        v.Position += step;
        // A clip of length 0 must not loop, as fmod by 0 gives NaN; it takes the other branch and
        // ends at once.
        const bool loops = !v.OneShot && Loop && length > 0.0;
        if (loops) {
            // Keeps the overshoot so the loop stays in time: with a length of 2, a position of
            // 2.05 becomes 0.05. It also copes with a step longer than the whole clip.
            v.Position = std::fmod(v.Position, length);
        } else if (v.Position >= length) {
            // v refers to the erased slot after this call and must not be used again in this pass.
            // Going backwards, the voices that shift down have already been advanced.
            EndVoice(i);
        }
    }
}

// --- AudioSystem -----------------------------------------------------------------------------

namespace AudioSystem {

// Voices already playing are not announced to a new listener; it has to fetch them from
// ActiveVoices. Pass null before destroying the listener, since sources call it even from their
// destructors.
void SetListener(IAudioVoiceListener* listener) {
    System().Listener = listener;
}

// Ordered by source creation, then by start within a source. Ended voices have already been
// erased, so no filtering is needed.
std::vector<AudioVoiceInfo> ActiveVoices() {
    std::vector<AudioVoiceInfo> voices;
    for (const AudioSource* s : Sources()) {
        for (const AudioSource::Voice& v : s->Voices()) voices.push_back(InfoOf(*s, v));
    }
    return voices;
}

// Only sets a flag, which Update and InfoOf read; the listener gets no OnVoicePaused. Voices can
// still be started meanwhile and wait at their start position.
void SetPaused(bool paused) {
    System().Paused = paused;
}

bool IsPaused() {
    return System().Paused;
}

// Counts main clips and one-shots alike and never goes down when voices end.
uint64_t VoicesStarted() {
    return System().Started;
}

}  // namespace AudioSystem
