// Audio model: mixer decibels and gains, clips, and source playback on the game clock as the
// backend sees it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// Plays clips through an AudioSource on a ticked World and watches what an audio device would be
// told, without making any sound. The fixture registers a VoiceLog as the system's listener, so
// each start, stop and pause can be compared with what the source itself reports. Mixer and clip
// tests need no world and call those classes directly. The listener, the pause flag and the
// registries of clips and mixers are shared by the whole process, so tests that touch them have to
// put them back.
constexpr float kFrame = 1.f / 30.f;

// Turns seconds into a count of mono frames, so 0.1 s becomes 4410. The conversion to int drops
// any fraction.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 44100.f), 1, 44100);
}

// Records what a device backend would be told.
class VoiceLog : public IAudioVoiceListener {
public:
    // Play ids in the order of the calls. Equal lists mean that every voice that started has also
    // stopped, in the same order.
    std::vector<uint64_t> Started, Stopped;
    std::vector<std::pair<uint64_t, bool>> Paused;
    void OnVoiceStarted(const AudioVoiceInfo& v) override { Started.push_back(v.PlayId); }
    void OnVoiceStopped(uint64_t id) override { Stopped.push_back(id); }
    void OnVoicePaused(uint64_t id, bool paused) override { Paused.emplace_back(id, paused); }
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest()
        : object(world.CreateGameObject("ContentManager")),
          source(object.AddComponent<AudioSource>()) {
        AudioSystem::SetListener(&voices);
    }
    ~AudioTest() override {
        // The system points at a member of this fixture, so it has to be detached before the
        // members are destroyed. The remaining calls clear shared state that would otherwise leak
        // into the next test.
        AudioSystem::SetListener(nullptr);
        AudioSystem::SetPaused(false);
        AudioClips::Clear();
        AudioMixers::Clear();
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    }

    VoiceLog voices;
    World world;
    GameObject& object;
    AudioSource& source;
};

// --- mixer ---------------------------------------------------------------------------------

struct DecibelCase {
    float Decibels;
    float Gain;
};

class AudioMixerGain : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(AudioMixerGain, TurnsDecibelsIntoLinearGain) {
    auto mixer = AudioMixer::CreateStandard("AudioMixer");
    ASSERT_TRUE(mixer->SetFloat("FXVolume", GetParam().Decibels));
    EXPECT_NEAR(mixer->FindGroup("SFX")->Gain(), GetParam().Gain, 1e-3f);
    EXPECT_NEAR(AudioMixer::DecibelsToGain(GetParam().Decibels), GetParam().Gain, 1e-3f);
}

// The gain is 10 to the power of dB / 20: -20 gives 0.1 and -6 gives 0.501. At -80 and below it is
// exactly 0 and not a tiny remainder, and the top is limited, since 40 dB would otherwise give 100
// and not 10.
INSTANTIATE_TEST_SUITE_P(Table, AudioMixerGain,
                         ::testing::Values(DecibelCase{0.f, 1.f}, DecibelCase{-80.f, 0.f},
                                           DecibelCase{-200.f, 0.f}, DecibelCase{-6.f, 0.501f},
                                           DecibelCase{-20.f, 0.1f}, DecibelCase{6.f, 1.995f},
                                           DecibelCase{40.f, 10.f}));

TEST(AudioMixer, ExposesTheGamesVolumesAndListsGroupsInOrder) {
    auto mixer = AudioMixer::CreateStandard("AudioMixer");
    const auto groups = mixer->FindMatchingGroups("Master");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Path(), "Master");
    EXPECT_EQ(groups[1]->Path(), "Master/Music");
    EXPECT_EQ(groups[2]->Path(), "Master/SFX");
    EXPECT_EQ(&groups[1]->Mixer(), mixer.get());

    // Starts at a value other than the expected 0, so the check proves that GetFloat wrote to it.
    float db = 1.f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -80.f));
    EXPECT_EQ(groups[1]->Gain(), 0.f);
    EXPECT_EQ(groups[2]->Gain(), 1.f) << "effects unaffected by the music channel";

    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6.f));
    EXPECT_TRUE(mixer->SetFloat("FXVolume", -6.f));
    // Master and SFX both stand at -6 dB: 0.501 * 0.501 = 0.251.
    EXPECT_NEAR(groups[2]->Gain(), 0.251f, 1e-3f) << "a group is scaled by its parents too";

    EXPECT_TRUE(mixer->ClearFloat("FXVolume"));
    EXPECT_TRUE(mixer->GetFloat("FXVolume", db));
    EXPECT_EQ(db, 0.f);
}

TEST(AudioMixer, RefusesUnknownParametersAndNonFiniteValues) {
    auto mixer = AudioMixer::CreateStandard("AudioMixer");
    EXPECT_FALSE(mixer->SetFloat("Volume", -10.f));
    float db = 7.f;
    EXPECT_FALSE(mixer->GetFloat("Volume", db));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(db, 7.f);
    EXPECT_FALSE(mixer->SetFloat("FXVolume", std::numeric_limits<float>::quiet_NaN()));
    // A number that is merely too low is accepted and raised to the silence level, unlike NaN,
    // which is refused.
    EXPECT_TRUE(mixer->SetFloat("FXVolume", -500.f));
    EXPECT_TRUE(mixer->GetFloat("FXVolume", db));
    EXPECT_EQ(db, AudioMixer::SilenceDecibels);
}

TEST(AudioMixer, IsLoadedByName) {
    AudioMixers::Register(AudioMixer::CreateStandard("AudioMixer"));
    EXPECT_NE(AudioMixers::Load("AudioMixer"), nullptr);
    EXPECT_EQ(AudioMixers::Load("Other"), nullptr);
    AudioMixers::Clear();
}

// --- clips ---------------------------------------------------------------------------------

TEST(AudioClip, CleansSamplesAndRefusesImpossibleFormats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Five values in two channels are two and a half frames, so a zero completes the third. NaN
    // becomes 0, and 3 and -2 are cut to the range from -1 to 1.
    auto clip = AudioClip::FromSamples("pop sound", 2, 22050, {0.5f, nan, 3.f, -2.f, 0.25f});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 3) << "the partial frame is padded";
    EXPECT_EQ(clip->Data(), (std::vector<float>{0.5f, 0.f, 1.f, -1.f, 0.25f, 0.f}));
    EXPECT_NEAR(clip->Length(), 3.f / 22050.f, 1e-9f);
    EXPECT_EQ(AudioClip::Create("bad", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", 10, 1, 0), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 44100), nullptr);

    auto from16 = AudioClip::FromSamples16("click", 1, 44100, {16384, -32768});
    ASSERT_NE(from16, nullptr);
    EXPECT_EQ(from16->Data(), (std::vector<float>{0.5f, -1.f}));
    // Coming in, 16 bit values are divided by 32768. Going out, the results fit a scale of 32767:
    // 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767. The lowest value therefore does
    // not survive the round trip.
    EXPECT_EQ(from16->ToInt16(), (std::vector<int16_t>{16384, -32767}));
}

TEST(AudioClip, IsLoadedByItsResourceName) {
    AudioClips::Register(Tone("crushes_leek", 0.2f));
    ASSERT_NE(AudioClips::Load("crushes_leek"), nullptr);
    EXPECT_EQ(AudioClips::Load("crushes_leek")->Name(), "crushes_leek");
    EXPECT_EQ(AudioClips::Load("lava"), nullptr);
    AudioClips::Clear();
}

// --- sources -------------------------------------------------------------------------------

TEST_F(AudioTest, ANonLoopingSourceStopsWhenItsClipHasPlayedOut) {
    source.Clip = Tone("succeed", 0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Tick(14);  // 0.47 s
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 14 * kFrame, 1e-4f);
    // Fifteen frames make exactly 0.5 s, so the sixteenth is there to absorb rounding.
    Tick(2);
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(voices.Started.size(), 1u);
    EXPECT_EQ(voices.Stopped, voices.Started);
    EXPECT_TRUE(AudioSystem::ActiveVoices().empty());
}

TEST_F(AudioTest, ALoopingSourceKeepsPlayingUntilStopped) {
    source.Clip = Tone("blowing_loop", 0.5f);
    source.Loop = true;
    source.Play();
    Tick(100);  // more than six times the clip
    EXPECT_TRUE(source.IsPlaying());
    // The time wraps with each loop instead of adding up to the 3.3 s played.
    EXPECT_LT(source.Time(), 0.5f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(voices.Stopped.size(), 1u);
}

TEST_F(AudioTest, OneShotsOverlapAreTrackedUntilTheyEndAndDoNotCountAsPlaying) {
    auto click = Tone("Click", 0.1f);
    source.PlayOneShot(click, 0.5f);
    source.PlayOneShot(click);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.ActiveOneShots(), 2);
    const auto active = AudioSystem::ActiveVoices();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(active[0].OneShot);
    EXPECT_FLOAT_EQ(active[0].Gain, 0.5f);
    EXPECT_EQ(active[0].ObjectId, object.InstanceId());
    // Two frames are 0.07 s, still inside the clip of 0.1 s.
    Tick(2);
    EXPECT_EQ(source.ActiveOneShots(), 2);
    Tick(2);  // 0.13 s
    EXPECT_EQ(source.ActiveOneShots(), 0);
    EXPECT_EQ(voices.Stopped.size(), 2u);
}

TEST_F(AudioTest, PlayingAgainReplacesTheMainClipButNotOneShots) {
    source.Clip = Tone("sm-fire-firewood-small", 1.f);
    source.PlayOneShot(Tone("doorknob", 1.f));
    source.Play();
    Tick(3);
    source.Play();
    EXPECT_EQ(source.Time(), 0.f);
    EXPECT_EQ(source.ActiveOneShots(), 1);
    // The three starts are the one-shot and the main clip twice; the one stop is the first main
    // voice, which the second Play replaced.
    EXPECT_EQ(voices.Started.size(), 3u);
    EXPECT_EQ(voices.Stopped.size(), 1u);
}

TEST_F(AudioTest, PauseHoldsTheSoundUntilUnPause) {
    source.Clip = Tone("lava", 0.5f);
    source.Play();
    Tick(6);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Two seconds, four times the clip, would end it if paused time counted.
    Tick(60);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 6 * kFrame, 1e-4f);
    Tick(10);  // 16 frames of 15 in all
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(voices.Paused.size(), 2u);
    EXPECT_TRUE(voices.Paused[0].second);
    EXPECT_FALSE(voices.Paused[1].second);
}

TEST_F(AudioTest, TheApplicationPausingHoldsEveryVoice) {
    source.Clip = Tone("rock_Impact", 0.5f);
    source.Play();
    Tick(3);
    world.NotifyPause(true);
    Tick(60);
    EXPECT_NEAR(source.Time(), 3 * kFrame, 1e-4f);
    EXPECT_TRUE(AudioSystem::ActiveVoices().front().Paused);
    world.NotifyPause(false);
    // With the 3 frames before the pause this makes 23, well past the 15 the clip needs.
    Tick(20);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, DisablingASourceStopsItAndADisabledSourceDoesNotPlay) {
    source.Clip = Tone("final_window3", 2.f);
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(voices.Stopped.size(), 1u);
    // Both calls on the inactive object are dropped and not kept for later, so no voice exists
    // even before it is switched on again.
    source.Play();
    source.PlayOneShot(source.Clip);
    EXPECT_TRUE(source.Voices().empty());
    object.SetActive(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioTest, TheBackendGainFollowsVolumeMuteAndTheMixer) {
    auto mixer = AudioMixer::CreateStandard("AudioMixer");
    source.SetOutputAudioMixerGroup(mixer->FindGroup("SFX"));
    source.Clip = Tone("star1", 1.f);
    source.Volume = 0.75f;
    source.Play();
    // The gain is worked out when it is asked for, from volume, mute and the mixer group. The
    // changes below therefore reach a voice that is already playing, without another Play.
    EXPECT_FLOAT_EQ(AudioSystem::ActiveVoices().front().Gain, 0.75f);
    mixer->SetFloat("FXVolume", -80.f);  // effects switched off in the settings
    EXPECT_EQ(AudioSystem::ActiveVoices().front().Gain, 0.f);
    EXPECT_TRUE(source.IsPlaying()) << "a silent source still plays";
    mixer->SetFloat("FXVolume", 0.f);
    source.Mute = true;
    EXPECT_EQ(AudioSystem::ActiveVoices().front().Gain, 0.f);
}

TEST_F(AudioTest, AOneSampleClipEndsOnTheNextFrame) {
    // The silence the game plays when a sound resource is missing.
    source.Clip = AudioClip::Create("error", 1, 1, 44100);
    source.Play();
    // One sample lasts 1/44100 s, far less than a frame.
    Tick();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, DestroyingASourceReleasesItsVoices) {
    source.Clip = Tone("star2", 3.f);
    // A looping clip never ends by itself, so only the destruction can explain the stop.
    source.Loop = true;
    source.Play();
    world.Destroy(object);
    // After this tick the fixture's references to the object and its source must not be used any
    // more.
    Tick();
    EXPECT_TRUE(AudioSystem::ActiveVoices().empty());
    EXPECT_EQ(voices.Stopped, voices.Started);
}

}  // namespace

TEST(AudioClip, ADeferredClipIsMadeOnceWhenFirstNeededAndCleanedLikeAnyOther) {
    // Atomic because the callback may run on either of the two threads.
    std::atomic<int> made{0};
    const std::vector<float> raw{0.5f, std::numeric_limits<float>::quiet_NaN(), 2.f, -0.25f, 0.1f};
    auto clip = AudioClip::Deferred("Deferred", 2, 22050, [&] {
        ++made;
        return raw;
    });
    ASSERT_TRUE(clip);
    // Asking for the name or the prepared state must not trigger the work, or the count below
    // would already be 1.
    EXPECT_FALSE(clip->IsPrepared());
    EXPECT_EQ(clip->Name(), "Deferred");
    EXPECT_EQ(made, 0) << "nothing is made before it is needed";

    // Two threads asking at once still make it once.
    std::thread other([&] { clip->Prepare(); });
    // Needs the sample count, so it either makes the samples or waits for the other thread to
    // finish them. The join comes before the count is checked, and also before the locals that the
    // callback refers to go out of scope.
    const int frames = clip->Samples();
    other.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->IsPrepared());
    const auto plain = AudioClip::FromSamples("Plain", 2, 22050, raw);
    EXPECT_EQ(frames, plain->Samples()) << "padded to whole frames";
    EXPECT_EQ(clip->Data(), plain->Data()) << "cleaned the same way";
    EXPECT_EQ(made, 1);
}
