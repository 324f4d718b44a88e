// The SDL_mixer backend following the audio model's voices, on SDL's dummy audio driver (it
// mixes on time like a real device, with nothing to hear).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/sdl/SdlAudio.h"

namespace {

// Opens the SDL audio backend before each test and compares its channel count with the voices that
// AudioSource components start and stop. The sources are never handed the backend: it finds their
// voices itself, whether they start before or after it opens. Without a working dummy driver the
// tests are skipped.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before Open, because SDL picks its audio driver when audio is
        // initialised.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        _audio = SdlAudio::Open();
        if (!_audio) GTEST_SKIP() << "SDL's dummy audio driver cannot start: " << SDL_GetError();
    }
    void TearDown() override { _audio.reset(); }

    static std::shared_ptr<AudioClip> Tone(float seconds) {
        // Five seconds make 110250 samples, long enough that no voice runs out before its channel
        // is counted.
        std::vector<float> samples(static_cast<size_t>(seconds * 22050.f), 0.25f);
        return AudioClip::FromSamples("tone", 1, 22050, std::move(samples));
    }

    std::unique_ptr<SdlAudio> _audio;
};

}  // namespace

TEST_F(SdlAudioTest, GivesEachPlayingVoiceAChannelAndFreesItOnStop) {
    World world;
    AudioSource& source = world.CreateGameObject("Speaker").AddComponent<AudioSource>();
    source.Clip = Tone(5.f);
    source.Play();
    source.PlayOneShot(Tone(5.f));
    EXPECT_EQ(_audio->PlayingChannels(), 2);

    source.Stop();
    EXPECT_EQ(_audio->PlayingChannels(), 0);
}

TEST_F(SdlAudioTest, PicksUpVoicesThatStartedBeforeTheDeviceOpened) {
    _audio.reset();  // no listener while the scene is built
    World world;
    AudioSource& music = world.CreateGameObject("Music").AddComponent<AudioSource>();
    music.Clip = Tone(5.f);
    music.Loop = true;
    music.Play();

    _audio = SdlAudio::Open();
    ASSERT_TRUE(_audio);
    EXPECT_EQ(_audio->PlayingChannels(), 1);
}

TEST_F(SdlAudioTest, AddsChannelsWhenManySoundsOverlap) {
    World world;
    AudioSource& source = world.CreateGameObject("Speaker").AddComponent<AudioSource>();
    // Goes well past the 8 channels SDL_mixer starts with by default.
    for (int i = 0; i < 40; ++i) source.PlayOneShot(Tone(5.f));
    EXPECT_EQ(_audio->PlayingChannels(), 40);
}
