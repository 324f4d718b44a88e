// SDL2_mixer voices. Channels are chosen here, never by the mixer, so a channel that ran out
// on the device a moment before the game clock ended its voice is not handed to a new voice
// that the late stop would then cut.
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include <unistd.h>

#include "platform/Log.h"

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

int MixVolume(float gain) {
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// A RIFF WAVE image of 16-bit samples, which SDL_mixer converts to the device format.
std::vector<uint8_t> WaveFile(const AudioClip& clip) {
    const std::vector<int16_t> samples = clip.ToInt16();
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    const auto channels = static_cast<uint16_t>(clip.Channels());
    const auto rate = static_cast<uint32_t>(clip.Frequency());
    std::vector<uint8_t> out(44 + dataBytes);
    uint8_t* p = out.data();
    const auto put = [&p](const void* data, size_t n) {
        std::memcpy(p, data, n);
        p += n;
    };
    const auto u32 = [&put](uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        put(b, 4);
    };
    const auto u16 = [&put](uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        put(b, 2);
    };
    put("RIFF", 4);
    u32(36 + dataBytes);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    put("data", 4);
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

// The audio drivers worth trying, when the player has not chosen one: every real device driver;
// on a Linux machine without sound hardware only the sound servers (a remote or virtual
// device), since ALSA and what sits on it can only print their failures to the terminal.
std::string DeviceDrivers() {
    std::string drivers;
    const bool soundHardware =
        SDL_strcmp(SDL_GetPlatform(), "Linux") != 0 || access("/dev/snd", F_OK) == 0;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "dummy" || name == "disk") continue;
        if (!soundHardware && name != "pulseaudio" && name != "pipewire") continue;
        drivers += name + ",";
    }
    if (!drivers.empty()) drivers.pop_back();
    return drivers;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (!SDL_getenv("SDL_AUDIODRIVER") && !SDL_GetHint(SDL_HINT_AUDIODRIVER)) {
        const std::string drivers = DeviceDrivers();
        if (drivers.empty()) {
            PlatformLog::Write(LogLevel::Info, "No audio device; the game runs silently");
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PlatformLog::Write(
            LogLevel::Info,
            std::string("No audio device; the game runs silently (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        PlatformLog::Write(
            LogLevel::Info,
            std::string("No audio device; the game runs silently (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->_channelInUse.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), false);
    AudioSystem::SetListener(audio.get());
    PlatformLog::Write(LogLevel::Info, std::string("Audio: ") + SDL_GetCurrentAudioDriver());
    audio->Update();  // voices that began while the scene was built
    return audio;
}

SdlAudio::~SdlAudio() {
    AudioSystem::SetListener(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : _chunks) Mix_FreeChunk(cached.Chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || clip->Samples() == 0) return nullptr;
    auto it = _chunks.find(clip.get());
    if (it != _chunks.end() && it->second.Source.lock() == clip) return it->second.Chunk;
    if (it != _chunks.end()) {
        Mix_FreeChunk(it->second.Chunk);
        _chunks.erase(it);
    }
    const std::vector<uint8_t> wave = WaveFile(*clip);
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
    if (!chunk) {
        PlatformLog::Write(LogLevel::Warning,
                           "Cannot prepare the sound " + clip->Name() + ": " + Mix_GetError());
        return nullptr;
    }
    _chunks[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

int SdlAudio::FreeChannel() {
    for (size_t i = 0; i < _channelInUse.size(); ++i) {
        if (!_channelInUse[i]) return static_cast<int>(i);
    }
    if (static_cast<int>(_channelInUse.size()) >= kMaxChannels) return -1;
    const int grown = Mix_AllocateChannels(
        static_cast<int>(std::min<size_t>(_channelInUse.size() * 2, kMaxChannels)));
    const int first = static_cast<int>(_channelInUse.size());
    _channelInUse.resize(static_cast<size_t>(grown), false);
    return first < grown ? first : -1;
}

void SdlAudio::OnVoiceStarted(const AudioVoiceInfo& voice) {
    if (_channels.count(voice.PlayId)) return;
    Mix_Chunk* chunk = ChunkFor(voice.Clip);
    if (!chunk) return;
    const int channel = FreeChannel();
    if (channel < 0) return;  // hundreds of sounds at once: the newest is dropped
    Mix_Volume(channel, MixVolume(voice.Gain));
    if (Mix_PlayChannel(channel, chunk, voice.Loop ? -1 : 0) < 0) {
        PlatformLog::Write(LogLevel::Warning,
                           "Cannot play " + voice.Clip->Name() + ": " + Mix_GetError());
        return;
    }
    if (voice.Paused) Mix_Pause(channel);
    _channelInUse[static_cast<size_t>(channel)] = true;
    _channels[voice.PlayId] = Channel{channel, MixVolume(voice.Gain)};
}

void SdlAudio::OnVoiceStopped(uint64_t playId) {
    auto it = _channels.find(playId);
    if (it == _channels.end()) return;
    Mix_HaltChannel(it->second.Index);
    _channelInUse[static_cast<size_t>(it->second.Index)] = false;
    _channels.erase(it);
}

void SdlAudio::OnVoicePaused(uint64_t playId, bool paused) {
    auto it = _channels.find(playId);
    if (it == _channels.end()) return;
    if (paused) {
        Mix_Pause(it->second.Index);
    } else {
        Mix_Resume(it->second.Index);
    }
}

void SdlAudio::Update() {
    const std::vector<AudioVoiceInfo> voices = AudioSystem::ActiveVoices();
    std::unordered_set<uint64_t> live;
    live.reserve(voices.size());
    for (const AudioVoiceInfo& voice : voices) {
        live.insert(voice.PlayId);
        auto it = _channels.find(voice.PlayId);
        if (it == _channels.end()) {
            // Started before the device was there (a source playing on awake).
            if (!voice.Paused) OnVoiceStarted(voice);
            continue;
        }
        const int volume = MixVolume(voice.Gain);
        if (volume != it->second.Volume) {
            Mix_Volume(it->second.Index, volume);
            it->second.Volume = volume;
        }
    }
    // Voices the model no longer has (it told us, or it went away unnoticed).
    for (auto it = _channels.begin(); it != _channels.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        Mix_HaltChannel(it->second.Index);
        _channelInUse[static_cast<size_t>(it->second.Index)] = false;
        it = _channels.erase(it);
    }
    // Now and then, free the converted copies of clips that no longer exist.
    if (++_frames % 300 == 0) {
        for (auto it = _chunks.begin(); it != _chunks.end();) {
            if (it->second.Source.expired()) {
                Mix_FreeChunk(it->second.Chunk);
                it = _chunks.erase(it);
            } else {
                ++it;
            }
        }
    }
}
