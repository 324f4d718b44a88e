// AudioData: the effect table, clip choice and the volume channels.
#include "services/AudioData.h"

#include <array>
#include <string>

#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "platform/Random.h"

namespace {

// Loads the clips and the mixer on first use, hands out clips by effect and index, and sets the
// two volume channels from the player's settings. State is static and shared: EnsureLoaded fills
// it once, and Reset empties it so that the next use loads again. Initialize has to run before the
// volume methods, because it reads the authored levels they restore. Without a mixer the clips
// still work and volume changes do nothing.
struct EffectEntry {
    SoundEffect Effect;
    std::string_view Name;
    std::vector<std::string_view> Resources;
};

// One line per effect: its name and the sound resources it plays.
const std::vector<EffectEntry>& EffectTable() {
    // Built on the first call and kept for the rest of the run, so the entry pointers from
    // FindEffect and the lists from ResourceNames stay valid.
    static const std::vector<EffectEntry> table = {
        {SoundEffect::UI_Click, "UI_Click", {"Click"}},
        {SoundEffect::FURNACE_WORK, "FURNACE_WORK", {"sm-fire-firewood-small"}},
        {SoundEffect::FURNACE_DOOR_OPEN, "FURNACE_DOOR_OPEN", {"doorknob"}},
        {SoundEffect::SAND_MIXING, "SAND_MIXING", {"crushes_leek"}},
        {SoundEffect::SAND_DROPPING, "SAND_DROPPING", {"rock_Impact"}},
        {SoundEffect::SAND_HEATING, "SAND_HEATING", {"lava"}},
        {SoundEffect::BLOWING, "BLOWING", {"blowing_loop"}},
        {SoundEffect::SELECT_COLOR, "SELECT_COLOR", {"biro_crossing_out"}},
        {SoundEffect::SELECT_STAND, "SELECT_STAND", {"pop sound"}},
        {SoundEffect::OK_CLICK, "OK_CLICK", {"succeed"}},
        {SoundEffect::ORDER_COMPLETE, "ORDER_COMPLETE", {"final_window3"}},
        {SoundEffect::STAR1, "STAR1", {"star1"}},
        {SoundEffect::STAR2, "STAR2", {"star2"}},
        {SoundEffect::STAR3, "STAR3", {"star3"}},
    };
    return table;
}

const EffectEntry* FindEffect(SoundEffect effect) {
    for (const EffectEntry& entry : EffectTable()) {
        if (entry.Effect == effect) return &entry;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string_view>& AudioData::ResourceNames(SoundEffect effect) {
    // The method returns a reference, so the empty list for an unknown effect must outlive the
    // call.
    static const std::vector<std::string_view> none;
    const EffectEntry* entry = FindEffect(effect);
    return entry ? entry->Resources : none;
}

std::string_view AudioData::EffectName(SoundEffect effect) {
    const EffectEntry* entry = FindEffect(effect);
    return entry ? entry->Name : std::string_view("Unknown");
}

void AudioData::Reset() {
    _loaded = false;
    _clips.clear();
    _errorAudioClip.reset();
    _mixer.reset();
    _mixerGroup.clear();
    _baseMusicVolume = 0.f;
    _baseSFXVolume = 0.f;
}

void AudioData::EnsureLoaded() {
    if (_loaded) return;
    // Set before loading, so a missing clip or mixer is not looked for again on every call; Reset
    // allows another try.
    _loaded = true;
    for (const EffectEntry& entry : EffectTable()) {
        auto& list = _clips[entry.Effect];
        for (std::string_view resource : entry.Resources) {
            // A resource that fails to load is left out, which moves later clips of the same
            // effect down by one index.
            if (auto clip = AudioClips::Load(resource)) list.push_back(std::move(clip));
        }
    }
    _errorAudioClip = AudioClip::Create("error", 1, 1, 44100);
    _mixer = AudioMixers::Load("AudioMixer");
    // The order of this list matters: MasterMixer, MusicMixer and SFXMixer take entries 0, 1 and
    // 2, and Group gives nullptr for an entry that is not there.
    if (_mixer) _mixerGroup = _mixer->FindMatchingGroups("Master");
}

AudioMixerGroup* AudioData::Group(size_t index) {
    EnsureLoaded();
    return index < _mixerGroup.size() ? _mixerGroup[index] : nullptr;
}

std::shared_ptr<AudioClip> AudioData::GetAudioClip(SoundEffect effect, int index) {
    EnsureLoaded();
    // For an effect not in the table, this adds an empty list, so the request ends in the logged
    // error clip below.
    const auto& list = _clips[effect];
    if (index < 0) {
        // A random number is drawn only when there is a choice; a single clip is returned
        // directly.
        if (list.size() > 1)
            return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
        if (list.size() == 1) return list.front();
        LogSystem::Error("Audio clips of " + std::string(EffectName(effect)) + " list is empty");
        return _errorAudioClip;
    }
    // The index is not negative here, so the cast keeps its value. With one clip, 0 returns it,
    // while 1 is logged and gives the error clip.
    if (static_cast<size_t>(index) < list.size()) return list[static_cast<size_t>(index)];
    LogSystem::Error("Index " + std::to_string(index) + " not found in " +
                     std::string(EffectName(effect)) + " list");
    return _errorAudioClip;
}

void AudioData::ApplyMusic() {
    if (!_mixer) return;
    _mixer->SetFloat("MusicVolume",
                     DataManager::GameSettings().EnableMusic ? _baseMusicVolume : MutedDecibels);
}

void AudioData::ApplySFX() {
    if (!_mixer) return;
    _mixer->SetFloat("FXVolume",
                     DataManager::GameSettings().EnableSounds ? _baseSFXVolume : MutedDecibels);
}

void AudioData::Initialize() {
    EnsureLoaded();
    if (!_mixer) {
        LogSystem::Log("No mixer named AudioMixer: the volume settings cannot be applied",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    // The authored levels must be read before the two Apply calls, which write to the same mixer
    // parameters; afterwards a disabled channel would read as -80.
    _mixer->GetFloat("FXVolume", _baseSFXVolume);
    _mixer->GetFloat("MusicVolume", _baseMusicVolume);
    ApplySFX();
    ApplyMusic();
}

void AudioData::ChangeMaster(bool enabled) {
    EnsureLoaded();
    if (!_mixer) return;
    if (!enabled) {
        _mixer->SetFloat("MusicVolume", MutedDecibels);
        _mixer->SetFloat("FXVolume", MutedDecibels);
        return;
    }
    // Goes through the settings instead of restoring the levels directly, so music the player has
    // turned off stays muted after an advertisement.
    ApplyMusic();
    ApplySFX();
}

void AudioData::EnableMusic() {
    EnsureLoaded();
    // The setting is changed first because ApplyMusic reads it back to choose the level.
    DataManager::SetEnableMusic(!DataManager::GameSettings().EnableMusic);
    ApplyMusic();
}

void AudioData::EnableSFX() {
    EnsureLoaded();
    DataManager::SetEnableSounds(!DataManager::GameSettings().EnableSounds);
    ApplySFX();
}
