// The sound player of one object: plays, loops and stops effects asked for by SoundPlay
// events addressed to its object's id, growing its pool of sources as sounds overlap.
#pragma once

#include <map>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Audio.h"
#include "platform/Component.h"

class SFXEntity : public Component, public ISoundPlay, public IGlobalDestroy {
public:
    using SoundEventType = ::SoundEventType;

    void I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& data) override;
    void I_GlobalDestroy(const EventPayload& data) override;

    // The first source that is not playing; a new one (set up like the first) when all are.
    AudioSource* GetAudioSource();

    const std::vector<AudioSource*>& Sources() const { return _audioSources; }
    // The source registered for a single effect, or null.
    AudioSource* SingleEffectSource(SoundEffect effect) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _objectId = 0;
    AudioSource* _audioSource = nullptr;
    std::vector<AudioSource*> _audioSources;
    std::map<SoundEffect, AudioSource*> _audioSourceDictionary;
};
