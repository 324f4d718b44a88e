// The sounds made in code: every clip the audio catalogue loads exists under its name, is
// audible and clean at its ends, and is the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SynthesizedSounds.h"
#include "platform/Audio.h"

namespace {

// The resource names the audio catalogue loads for its effects.
const std::vector<std::string> kEffectNames = {"Click",         "sm-fire-firewood-small",
                                               "doorknob",      "crushes_leek",
                                               "rock_Impact",   "lava",
                                               "blowing_loop",  "biro_crossing_out",
                                               "pop sound",     "succeed",
                                               "final_window3", "star1",
                                               "star2",         "star3"};

// The clips have one channel, so the number of samples divided by the sample rate is the playing
// time.
float LengthInSeconds(const std::vector<float>& samples) {
    return static_cast<float>(samples.size()) / static_cast<float>(SynthesizedSounds::SampleRate);
}

// Root mean square of the samples. The sum is kept in double because a long clip adds up many
// small squares, and the divisor of at least 1 makes an empty clip give 0 instead of a division by
// zero.
float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(
        std::sqrt(sum / static_cast<double>(std::max<size_t>(1, samples.size()))));
}

// A typical step between neighbouring samples: the 99th percentile of their differences.
float TypicalStep(const std::vector<float>& samples) {
    // Needs at least two samples: with fewer there are no steps, and the element read at the end
    // would not exist.
    std::vector<float> steps;
    for (size_t i = 1; i < samples.size(); ++i)
        steps.push_back(std::fabs(samples[i] - samples[i - 1]));
    // Puts just the wanted element in its sorted place, which is cheaper than a full sort. With
    // 1000 steps the index is 990, so the ten steps from there up may be larger without raising
    // the result by their size.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                     steps.end());
    return steps[steps.size() * 99 / 100];
}

}  // namespace

TEST(SynthesizedSounds, MakesEveryEffectTheAudioCatalogueLoadsAndAMusicLoop) {
    for (const std::string& name : kEffectNames) {
        SCOPED_TRACE(name);
        const std::vector<float> samples = SynthesizedSounds::Synthesize(name);
        ASSERT_FALSE(samples.empty());
        // The bounds for an effect are 0.03 to 4 seconds, which catches a clip cut to almost
        // nothing as well as one that runs on.
        EXPECT_GT(LengthInSeconds(samples), 0.03f);
        EXPECT_LT(LengthInSeconds(samples), 4.f);
        EXPECT_GT(Rms(samples), 0.02f) << "audible";
        // Asserted, so the loop stops at the first bad sample instead of reporting thousands of
        // them.
        for (float s : samples) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.f);
    }
    const std::vector<float> music = SynthesizedSounds::Synthesize(SynthesizedSounds::MusicName);
    EXPECT_GE(LengthInSeconds(music), 8.f);
    EXPECT_LE(LengthInSeconds(music), 16.f);
    EXPECT_TRUE(SynthesizedSounds::IsLoop(SynthesizedSounds::MusicName));
    // An unknown name gives an empty clip, which is why the effects above are first checked for
    // not being empty.
    EXPECT_TRUE(SynthesizedSounds::Synthesize("no such sound").empty());
}

// The samples are compared exactly, without a tolerance, so any noise in a clip must come from a
// repeatable sequence.
TEST(SynthesizedSounds, AreTheSameOnEveryRun) {
    EXPECT_EQ(SynthesizedSounds::Synthesize("sm-fire-firewood-small"),
              SynthesizedSounds::Synthesize("sm-fire-firewood-small"));
    EXPECT_EQ(SynthesizedSounds::Synthesize("crushes_leek"),
              SynthesizedSounds::Synthesize("crushes_leek"));
}

TEST(SynthesizedSounds, LoopsRunOnIntoTheirStartWithoutAClick) {
    int loops = 0;
    for (std::string_view name : SynthesizedSounds::Names()) {
        if (!SynthesizedSounds::IsLoop(name)) continue;
        ++loops;
        SCOPED_TRACE(std::string(name));
        const std::vector<float> samples = SynthesizedSounds::Synthesize(name);
        // When a clip loops, its first sample is played right after its last, so this difference
        // is the step heard at the seam.
        const float seam = std::fabs(samples.front() - samples.back());
        // The seam may be twice a typical step of the same clip, so a rough sound is allowed more
        // than a smooth one. A typical step of 0.01 allows 0.0201; the small constant keeps a
        // nearly flat clip from failing on rounding.
        EXPECT_LE(seam, 2.f * TypicalStep(samples) + 1e-4f);
    }
    // Without this count the test would also pass if no clip were marked as a loop.
    EXPECT_EQ(loops, 4) << "fire, lava, blowing and the music";
}

TEST(SynthesizedSounds, OneShotsStartAndEndNearSilence) {
    for (std::string_view name : SynthesizedSounds::Names()) {
        if (SynthesizedSounds::IsLoop(name)) continue;
        SCOPED_TRACE(std::string(name));
        const std::vector<float> samples = SynthesizedSounds::Synthesize(name);
        // The end is held to a stricter limit than the start, 0.02 against 0.05, since a clip that
        // stops away from zero ends in a click.
        EXPECT_LT(std::fabs(samples.front()), 0.05f);
        EXPECT_LT(std::fabs(samples.back()), 0.02f);
    }
}

TEST(SynthesizedSounds, RegistersEveryClipByItsName) {
    // Emptied first, so clips registered by an earlier test cannot satisfy the lookups, and again
    // at the end, so that none are left for later tests.
    AudioClips::Clear();
    SynthesizedSounds::RegisterAll();
    for (std::string_view name : SynthesizedSounds::Names()) {
        const auto clip = AudioClips::Load(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), SynthesizedSounds::SampleRate);
        // Made later (first play or the worker), but the same samples as made at once.
        EXPECT_EQ(clip->Data(), SynthesizedSounds::Synthesize(name)) << name;
    }
    AudioClips::Clear();
}
