// SFXEntity: the SoundPlay handler and its source pool.
#include "services/SFXEntity.h"

#include "core/GEMP.h"
#include "platform/GameObject.h"
#include "services/AudioData.h"

// Plays sounds for one game object by answering the SoundPlay messages that carry its id. Each
// accepted message takes an idle source from a pool, which grows when all are busy, so sounds can
// overlap. Single effects are also remembered by effect, so later messages can find the source
// that plays them. Awake must run first, since it sets the id and the source that pool additions
// copy.
void SFXEntity::Awake() {
    _objectId = gameObject().InstanceId();
    _audioSource = gameObject().GetComponent<AudioSource>();
    if (!_audioSource) _audioSource = &gameObject().AddComponent<AudioSource>();
    _audioSource->SetOutputAudioMixerGroup(AudioData::SFXMixer());
    _audioSources = {_audioSource};
    GEMP::AddAllInterfaceListeners(this);
}

void SFXEntity::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

AudioSource* SFXEntity::GetAudioSource() {
    for (AudioSource* source : _audioSources) {
        if (!source->IsPlaying()) return source;
    }
    // New sources take their spatial settings from the first one, so a sound is heard the same way
    // whichever source plays it. They stay in the pool for reuse.
    AudioSource& added = gameObject().AddComponent<AudioSource>();
    added.SpatialBlend = _audioSource->SpatialBlend;
    added.Rolloff = _audioSource->Rolloff;
    added.MinDistance = _audioSource->MinDistance;
    added.MaxDistance = _audioSource->MaxDistance;
    added.SetOutputAudioMixerGroup(AudioData::SFXMixer());
    _audioSources.push_back(&added);
    return &added;
}

AudioSource* SFXEntity::SingleEffectSource(SoundEffect effect) const {
    auto it = _audioSourceDictionary.find(effect);
    return it == _audioSourceDictionary.end() ? nullptr : it->second;
}

void SFXEntity::I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& data) {
    // The message is sent to every listener, so each entity drops those meant for another object.
    if (!data || data->ObjectId != _objectId) return;
    AudioSource* source = GetAudioSource();
    source->Volume = data->Volume;
    source->Loop = data->SoundEventType == SoundEventType::PlayLoop;

    switch (data->SoundEventType) {
        case SoundEventType::Play:
            source->UnPause();
            break;
        case SoundEventType::PlayWithCustomVolume:
            // The clip is passed to the call itself, so the source's own Clip is left unchanged.
            source->PlayOneShot(AudioData::GetAudioClip(data->SoundEffect, data->TrackNumber),
                                data->Volume);
            break;
        case SoundEventType::Pause:
            source->Pause();
            break;
        case SoundEventType::Stop:
            source->Stop();
            break;
        case SoundEventType::PlayLoop:
            // Stops the source before its clip is replaced; Loop was already set above for this
            // event type.
            source->Stop();
            source->Clip = AudioData::GetAudioClip(data->SoundEffect, data->TrackNumber);
            source->Play();
            break;
        case SoundEventType::PlaySingleEffect: {
            if (AudioSource* registered = SingleEffectSource(data->SoundEffect)) {
                // A repeated request does not restart an effect that is still playing; a finished
                // one starts again with the clip it already has.
                if (!registered->IsPlaying()) registered->Play();
                break;
            }
            _audioSourceDictionary[data->SoundEffect] = source;
            source->Clip = AudioData::GetAudioClip(data->SoundEffect, data->TrackNumber);
            // Replaces the Loop value set above, which is false for this event type. A LoopCount
            // of 1 plays once, and 2 or more turns looping on.
            source->Loop = data->LoopCount > 1;
            source->Volume = data->Volume;
            source->Play();
            break;
        }
        case SoundEventType::StopSingleEffect:
            if (AudioSource* registered = SingleEffectSource(data->SoundEffect)) {
                registered->Volume = 1.f;
                registered->Stop();
            }
            break;
    }
}

void SFXEntity::I_GlobalDestroy(const EventPayload&) {
    // Forgets only which source belongs to which effect; the sources remain in the pool, and the
    // next single effect registers afresh.
    _audioSourceDictionary.clear();
}
