// Plays the audio model's voices on the sound device through SDL2_mixer: one mixer channel
// per voice, its gain (source volume × mixer groups, in decibels) applied as the channel's
// volume and followed every frame, looping, pause and stop as the model says.
// Supports: any number of overlapping voices (channels are added as needed), clips of any
// rate and channel count (converted once to the device format and cached).
// Pausing follows the model too: the application pause holds the sources, which report it.
// Limitations: pitch and 3D position are not rendered; a voice started mid-clip (SetTime)
// starts from its beginning.
// With no audio device, Open() fails quietly (logged as information) and the game is silent;
// the model keeps playing on the game clock, so nothing else changes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

class SdlAudio final : public IAudioVoiceListener {
public:
    // Opens the device and installs itself as the audio model's listener; null when there is
    // no device (the reason is logged at information level, never shown to the player).
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Follows gains and picks up voices that started before the device was opened. Called by
    // the backend once per frame.
    void Update();

    void OnVoiceStarted(const AudioVoiceInfo& voice) override;
    void OnVoiceStopped(uint64_t playId) override;
    void OnVoicePaused(uint64_t playId, bool paused) override;

    int PlayingChannels() const { return static_cast<int>(_channels.size()); }

private:
    struct Channel {
        int Index = -1;
        int Volume = -1;  // 0..128 as last set
    };
    struct CachedChunk {
        std::weak_ptr<AudioClip> Source;
        Mix_Chunk* Chunk = nullptr;
    };

    SdlAudio() = default;
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    int FreeChannel();

    std::unordered_map<uint64_t, Channel> _channels;  // by play id
    std::vector<bool> _channelInUse;
    std::unordered_map<const AudioClip*, CachedChunk> _chunks;
    int _frames = 0;
};
