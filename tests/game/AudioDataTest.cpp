// Sound requests on the production line's sound player, the volume channels, and the
// rate-limited vibration.
#include <gtest/gtest.h>

#include "core/GEMP.h"
#include "data/DataManager.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "services/AudioData.h"
#include "services/SFXEntity.h"
#include "services/VibrationComponent.h"
#include "support/TempDirectory.h"

namespace {

// Thirty ticks make one second, which is also the length of the test clips.
constexpr float kFrame = 1.f / 30.f;

// Gives each test a sound player in its own world, a mixer with known levels and an empty settings
// directory. The clips, mixers, settings and bus are static, so SetUp clears them before filling
// in its own.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        // The directory is set before the settings are reset, so that whatever is loaded or saved
        // afterwards stays in the temporary directory.
        Storage::SetDataDirectory(dir.Path());
        DataManager::Reset();
        AudioClips::Clear();
        AudioMixers::Clear();
        AudioData::Reset();
        auto mixer = AudioMixer::CreateStandard("AudioMixer");
        // The two levels differ from each other and from zero, so a test notices when the channels
        // are swapped or a default is restored instead of the authored level.
        mixer->SetFloat("MusicVolume", -3.f);  // as authored
        mixer->SetFloat("FXVolume", -1.f);
        AudioMixers::Register(mixer);
        this->mixer = mixer;
        // Only these two effects get a clip, under the first of their resource names. Others, such
        // as STAR1, have none, which the test of missing clips depends on.
        for (SoundEffect effect : {SoundEffect::FURNACE_WORK, SoundEffect::SELECT_STAND}) {
            const std::string name(AudioData::ResourceNames(effect).front());
            AudioClips::Register(AudioClip::Create(name, 22050, 1, 22050));  // one second
        }
        GameObject& object = world.CreateGameObject("ContentManager");
        player = &object.AddComponent<SFXEntity>();
        objectId = object.InstanceId();
    }
    void TearDown() override {
        GEMP::ClearAllEvents();
        AudioData::Reset();
        DataManager::Reset();
    }

    // An id of 0 stands for the fixture's own object; another number addresses someone else. The
    // default loop count of 1 is a single pass, and the furnace tests pass 2 to get a looping
    // sound.
    void Send(SoundEffect effect, SoundEventType type, int loopCount = 1, int track = -1,
              int id = 0) {
        GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(
                                          id ? id : objectId, effect, type, track, 1.f, loopCount));
    }

    TempDirectory dir;
    World world;
    std::shared_ptr<AudioMixer> mixer;
    SFXEntity* player = nullptr;
    int objectId = 0;
};

}  // namespace

// The bus delivers to every sound player, so the player has to compare the id itself. The id is
// shifted by 1000 to miss its object.
TEST_F(AudioTest, RequestForAnotherObjectChangesNothing) {
    Send(SoundEffect::FURNACE_WORK, SoundEventType::PlaySingleEffect, 2, -1, objectId + 1000);
    EXPECT_EQ(player->SingleEffectSource(SoundEffect::FURNACE_WORK), nullptr);
    EXPECT_FALSE(player->Sources().front()->IsPlaying());
}

// A loop count of 2 does not mean two passes: it switches looping on, and the sound is still
// playing after three clip lengths. A second request while it plays must keep the same source with
// one voice, or the sound would double.
TEST_F(AudioTest, LoopedSingleEffectPlaysUntilStoppedAndIsNotStartedTwice) {
    Send(SoundEffect::FURNACE_WORK, SoundEventType::PlaySingleEffect, 2);
    AudioSource* furnace = player->SingleEffectSource(SoundEffect::FURNACE_WORK);
    ASSERT_NE(furnace, nullptr);
    EXPECT_TRUE(furnace->Loop);
    for (int i = 0; i < 90; ++i) world.Tick(kFrame);  // three clip lengths
    EXPECT_TRUE(furnace->IsPlaying());

    Send(SoundEffect::FURNACE_WORK, SoundEventType::PlaySingleEffect, 2);
    EXPECT_EQ(player->SingleEffectSource(SoundEffect::FURNACE_WORK), furnace);
    EXPECT_EQ(furnace->Voices().size(), 1u);

    Send(SoundEffect::FURNACE_WORK, SoundEventType::StopSingleEffect);
    EXPECT_FALSE(furnace->IsPlaying());
    // The source goes back to full volume when stopped, so a later sound on it does not start
    // quieter.
    EXPECT_FLOAT_EQ(furnace->Volume, 1.f);
}

// The furnace keeps the first source busy, so the second sound needs another one and the pool
// grows to two. The global reset clears the link from effect to source but keeps the sources
// themselves.
TEST_F(AudioTest, OverlappingSoundsGrowThePoolAndTheResetForgetsSingleEffects) {
    Send(SoundEffect::FURNACE_WORK, SoundEventType::PlaySingleEffect, 2);
    Send(SoundEffect::SELECT_STAND, SoundEventType::PlayLoop);
    EXPECT_EQ(player->Sources().size(), 2u);
    GEMP::Emit(Events::GlobalDestroy);
    EXPECT_EQ(player->SingleEffectSource(SoundEffect::FURNACE_WORK), nullptr);
    EXPECT_EQ(player->Sources().size(), 2u);  // the pool never shrinks
}

// Callers get a clip named "error" and never null in both cases: an index past the end of a list
// that has clips, and an effect whose list is empty. The log line tells the two apart.
TEST_F(AudioTest, MissingClipIndexIsLoggedAndPlaysSilence) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so it is removed before the checks, one of which can
    // leave the test early.
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    auto clip = AudioData::GetAudioClip(SoundEffect::FURNACE_WORK, 5);
    auto empty = AudioData::GetAudioClip(SoundEffect::STAR1, -1);
    PlatformLog::SetSink(nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "error");
    EXPECT_EQ(empty->Name(), "error");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Index 5 not found in FURNACE_WORK list"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Audio clips of STAR1 list is empty"),
              lines.end());
}

// The master switch mutes both channels. Switching it back on must restore each by its own
// setting: effects return to -1, while music stays muted because the player turned it off.
TEST_F(AudioTest, MusicSwitchedOffStaysSilentAfterStartAndAfterAnAdvertisement) {
    DataManager::SetEnableMusic(false);
    AudioData::Initialize();
    float music = 0.f, fx = 0.f;
    mixer->GetFloat("MusicVolume", music);
    mixer->GetFloat("FXVolume", fx);
    EXPECT_FLOAT_EQ(music, AudioData::MutedDecibels);
    EXPECT_FLOAT_EQ(fx, -1.f);

    AudioData::ChangeMaster(false);
    mixer->GetFloat("FXVolume", fx);
    EXPECT_FLOAT_EQ(fx, AudioData::MutedDecibels);
    AudioData::ChangeMaster(true);
    mixer->GetFloat("MusicVolume", music);
    mixer->GetFloat("FXVolume", fx);
    EXPECT_FLOAT_EQ(music, AudioData::MutedDecibels);
    EXPECT_FLOAT_EQ(fx, -1.f);
}

TEST_F(AudioTest, SwitchingMusicBackOnRestoresTheAuthoredLevelAndIsSaved) {
    DataManager::SetEnableMusic(false);
    AudioData::Initialize();
    AudioData::EnableMusic();
    float music = 0.f;
    mixer->GetFloat("MusicVolume", music);
    EXPECT_FLOAT_EQ(music, -3.f);
    // Drops the settings held in memory, so the check below reads what was stored.
    DataManager::Reset();
    EXPECT_TRUE(DataManager::GameSettings().EnableMusic);
}

// With a 0.3 second gap the second request is swallowed, with 0.7 it taps again, so the interval
// lies between the two. The request counter is static and is reset for each case.
TEST(VibrationComponent, ContinuousActionTapsAtMostOncePerInterval) {
    struct Case {
        float Gap;
        int64_t Taps;
    };
    for (const Case& c : {Case{0.3f, 1}, Case{0.7f, 2}}) {
        World world;
        Haptics::ResetCounters();
        VibrationComponent& vibration =
            world.CreateGameObject("V").AddComponent<VibrationComponent>();
        for (int i = 0; i < 30; ++i) world.Tick(kFrame);  // past the first interval
        vibration.VibrateMultiple();
        // Adding a half rounds to the nearest frame, since the division can land just below a
        // whole number. The gaps become 9 and 21 frames.
        const int frames = static_cast<int>(c.Gap / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
        vibration.VibrateMultiple();
        EXPECT_EQ(Haptics::RequestCount(), c.Taps) << "gap " << c.Gap;
    }
}

// The same component goes from silent to tapping without being rebuilt, so the switch has to be
// read at each tap. The local world hides the fixture's.
TEST_F(AudioTest, TheVibrationSwitchInTheSettingsSilencesEveryTap) {
    World world;
    DataManager::SetEnableVibration(false);
    Haptics::ResetCounters();
    VibrationComponent& vibration = world.CreateGameObject("V").AddComponent<VibrationComponent>();
    vibration.VibrateOnce();
    EXPECT_EQ(Haptics::RequestCount(), 0);
    DataManager::SetEnableVibration(true);
    vibration.VibrateOnce();
    EXPECT_EQ(Haptics::RequestCount(), 1);
}
