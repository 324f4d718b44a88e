// The game's sound effects and music loop, synthesized: envelopes over tones and filtered
// noise, rendered once at start-up. Every sound is deterministic (a fixed noise seed per
// sound), so two runs sound, and test, the same.
#include "content/SynthesizedSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/BackgroundWorkers.h"
#include "platform/Audio.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(SynthesizedSounds::SampleRate);

// A small deterministic noise source (xorshift32); the game's random source is left alone.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
    // Uniform in -1..1.
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.f - 1.f;
    }
    // Uniform in 0..1.
    float Unit() { return 0.5f * (Next() + 1.f); }

private:
    uint32_t _state;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(float cutoff) { SetCutoff(cutoff); }
    void SetCutoff(float cutoff) { _a = 1.f - std::exp(-2.f * kPi * cutoff / kRate); }
    float Process(float x) { return _y += _a * (x - _y); }

private:
    float _a = 0.f;
    float _y = 0.f;
};

// RBJ band-pass (constant peak gain); `q` sets the width.
class BandPass {
public:
    BandPass(float centre, float q) { Set(centre, q); }
    void Set(float centre, float q) {
        const float w = 2.f * kPi * centre / kRate;
        const float alpha = std::sin(w) / (2.f * q);
        const float a0 = 1.f + alpha;
        _b0 = alpha / a0;
        _b2 = -alpha / a0;
        _a1 = -2.f * std::cos(w) / a0;
        _a2 = (1.f - alpha) / a0;
    }
    float Process(float x) {
        const float y = _b0 * x + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    float _b0 = 0.f, _b2 = 0.f, _a1 = 0.f, _a2 = 0.f;
    float _x1 = 0.f, _x2 = 0.f, _y1 = 0.f, _y2 = 0.f;
};

using Samples = std::vector<float>;

Samples Silence(float seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.f);
}

float Envelope(float t, float attack, float decay) {
    if (t < 0.f) return 0.f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float Midi(float note) {
    return 440.f * std::pow(2.f, (note - 69.f) / 12.f);
}

// Adds a bell-like tone (a few inharmonic partials) starting at `start` seconds. With `wrap`
// the tail continues from the buffer's start, which keeps loops seamless.
void AddBell(Samples& out, float start, float freq, float gain, float decay, bool wrap = false) {
    constexpr std::array<std::pair<float, float>, 4> partials{
        {{1.f, 1.f}, {2.01f, 0.35f}, {3.02f, 0.18f}, {4.2f, 0.08f}}};
    const size_t n = out.size();
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t length = static_cast<size_t>(decay * 6.f * kRate);
    for (size_t i = 0; i < length; ++i) {
        size_t at = first + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        const float t = static_cast<float>(i) / kRate;
        float v = 0.f;
        for (const auto& [ratio, level] : partials) {
            // Higher partials fade sooner, as in a struck bar.
            v += level * std::sin(2.f * kPi * freq * ratio * t) * std::exp(-t * ratio / decay);
        }
        out[at] += gain * v * Envelope(t, 0.003f, 1e9f);
    }
}

// A soft plucked/pad voice: a sine with a touch of its octave, shaped by attack and release.
void AddPad(Samples& out, float start, float length, float freq, float gain, bool wrap) {
    const size_t n = out.size();
    const float attack = std::min(0.4f, length * 0.3f);
    const float release = std::min(0.8f, length * 0.5f);
    const size_t count = static_cast<size_t>((length + release) * kRate);
    const size_t first = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        const float t = static_cast<float>(i) / kRate;
        float env = t < attack ? t / attack : 1.f;
        if (t > length) env *= std::max(0.f, 1.f - (t - length) / release);
        const float v = std::sin(2.f * kPi * freq * t) + 0.25f * std::sin(4.f * kPi * freq * t);
        out[at] += gain * env * v;
    }
}

// Makes a buffer loop without a click: renders `extra` more samples beforehand and fades the
// overflow into the head, so the last sample runs on into the first.
Samples CrossfadeLoop(Samples rendered, size_t extra) {
    const size_t length = rendered.size() - extra;
    for (size_t i = 0; i < extra; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(extra);
        // Equal power: uncorrelated noise keeps its loudness through the fade.
        rendered[i] = rendered[i] * std::sqrt(t) + rendered[length + i] * std::sqrt(1.f - t);
    }
    rendered.resize(length);
    return rendered;
}

void FadeOut(Samples& s, float seconds) {
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Normalize(Samples& s, float peak) {
    float max = 0.f;
    for (float v : s) max = std::max(max, std::fabs(v));
    if (max <= 0.f) return;
    const float g = peak / max;
    for (float& v : s) v *= g;
}

// --- the sounds ----------------------------------------------------------------

Samples Click() {
    Samples s = Silence(0.05f);
    Noise noise(11);
    BandPass band(3200.f, 1.5f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = (0.6f * std::sin(2.f * kPi * 1900.f * t) + band.Process(noise.Next())) *
               Envelope(t, 0.0005f, 0.006f);
    }
    Normalize(s, 0.7f);
    return s;
}

Samples FireCrackle() {
    const float seconds = 3.f;
    const size_t extra = static_cast<size_t>(0.25f * kRate);
    Samples s(static_cast<size_t>(seconds * kRate) + extra, 0.f);
    Noise noise(23);
    LowPass roar(260.f);
    LowPass roarSlow(1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        // A low, slowly breathing roar of burning wood.
        const float breathe = 0.6f + 0.4f * roarSlow.Process(noise.Unit() * 2.f);
        s[i] = 0.5f * roar.Process(noise.Next()) * breathe;
    }
    // Crackles: short bright snaps at random moments, some in quick pairs.
    Noise when(29);
    BandPass snap(2500.f, 0.8f);
    for (int k = 0; k < 34; ++k) {
        const size_t at = static_cast<size_t>(when.Unit() * static_cast<float>(s.size() - 2000));
        const float gain = 0.3f + 0.7f * when.Unit();
        const float decay = 0.002f + 0.006f * when.Unit();
        for (size_t i = 0; i < 1500 && at + i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            s[at + i] += gain * snap.Process(noise.Next()) * Envelope(t, 0.0003f, decay) * 3.f;
        }
    }
    Samples loop = CrossfadeLoop(std::move(s), extra);
    // Tame the loudest snaps so the roar under them is heard at all.
    Normalize(loop, 1.f);
    for (float& v : loop) v = std::tanh(2.5f * v);
    Normalize(loop, 0.6f);
    return loop;
}

Samples DoorKnob() {
    Samples s = Silence(0.55f);
    Noise noise(37);
    BandPass metal(1800.f, 6.f);
    BandPass metal2(3100.f, 8.f);
    // The latch: two metallic clicks.
    for (float start : {0.02f, 0.16f}) {
        const size_t first = static_cast<size_t>(start * kRate);
        for (size_t i = 0; i + first < s.size() && i < static_cast<size_t>(0.08f * kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float n = noise.Next();
            s[first + i] +=
                (metal.Process(n) * 2.f + metal2.Process(n)) * Envelope(t, 0.0005f, 0.012f);
        }
    }
    // The door swinging: a low creak, a sawtooth whose pitch wobbles and rises.
    float phase = 0.f;
    LowPass soften(900.f);
    for (size_t i = static_cast<size_t>(0.2f * kRate); i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate - 0.2f;
        const float freq = 90.f + 60.f * t + 12.f * std::sin(2.f * kPi * 7.f * t);
        phase += freq / kRate;
        phase -= std::floor(phase);
        const float env = std::sin(kPi * std::min(1.f, t / 0.35f));
        s[i] += 0.25f * soften.Process(2.f * phase - 1.f) * env;
    }
    FadeOut(s, 0.02f);
    Normalize(s, 0.7f);
    return s;
}

Samples SandCrunch() {
    Samples s = Silence(0.6f);
    Noise noise(41);
    Noise grains(43);
    BandPass body(1400.f, 0.9f);
    // Many tiny grains of noise, densest in the middle of the squeeze.
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float density = std::sin(kPi * t / 0.6f);
        const float grain = grains.Unit() < 0.02f * density ? 1.f : 0.f;
        s[i] = grain * noise.Next();
    }
    LowPass smear(3000.f);
    for (float& v : s) v = body.Process(smear.Process(v)) * 4.f + 0.05f * noise.Next();
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] *= std::sin(kPi * t / 0.6f);
    }
    Normalize(s, 0.6f);
    return s;
}

Samples RockImpact() {
    Samples s = Silence(0.6f);
    Noise noise(53);
    LowPass thud(600.f);
    float phase = 0.f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float freq = 45.f + 70.f * std::exp(-t / 0.05f);  // the pitch drops as it lands
        phase += freq / kRate;
        const float tone = std::sin(2.f * kPi * phase) * Envelope(t, 0.002f, 0.12f);
        const float crack = thud.Process(noise.Next()) * Envelope(t, 0.001f, 0.05f) * 2.5f;
        s[i] = tone + crack;
    }
    FadeOut(s, 0.05f);
    Normalize(s, 0.8f);
    return s;
}

Samples LavaBubbles() {
    const float seconds = 2.5f;
    const size_t extra = static_cast<size_t>(0.2f * kRate);
    Samples s(static_cast<size_t>(seconds * kRate) + extra, 0.f);
    Noise noise(61);
    LowPass rumble(120.f);
    for (float& v : s) v = 0.8f * rumble.Process(noise.Next());
    // Bubbles: short sines sweeping upward as they burst.
    Noise when(67);
    for (int k = 0; k < 22; ++k) {
        const size_t at = static_cast<size_t>(when.Unit() * static_cast<float>(s.size() - 3000));
        const float base = 120.f + 260.f * when.Unit();
        const float length = 0.04f + 0.06f * when.Unit();
        float phase = 0.f;
        for (size_t i = 0; at + i < s.size() && i < static_cast<size_t>(length * kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += base * (1.f + 3.f * t / length) / kRate;
            s[at + i] += 0.35f * std::sin(2.f * kPi * phase) * std::sin(kPi * t / length);
        }
    }
    Samples loop = CrossfadeLoop(std::move(s), extra);
    Normalize(loop, 0.6f);
    return loop;
}

Samples BlowingLoop() {
    const float seconds = 2.f;
    const size_t extra = static_cast<size_t>(0.3f * kRate);
    Samples s(static_cast<size_t>(seconds * kRate) + extra, 0.f);
    Noise noise(71);
    BandPass breath(700.f, 0.7f);
    BandPass hiss(2600.f, 1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A steady breath through the pipe, with a slow waver in strength.
        const float waver = 0.8f + 0.2f * std::sin(2.f * kPi * 1.5f * t);
        const float n = noise.Next();
        s[i] = (breath.Process(n) + 0.35f * hiss.Process(n)) * waver;
    }
    Samples loop = CrossfadeLoop(std::move(s), extra);
    Normalize(loop, 0.5f);
    return loop;
}

Samples PenScratch() {
    Samples s = Silence(0.7f);
    Noise noise(79);
    BandPass scratch(4200.f, 2.f);
    LowPass prev(8000.f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Back-and-forth strokes: loud while moving, quiet at the turns.
        const float stroke = std::fabs(std::sin(2.f * kPi * 5.5f * t));
        const float env = std::min(1.f, t / 0.02f) * std::min(1.f, (0.7f - t) / 0.06f);
        s[i] = scratch.Process(prev.Process(noise.Next())) * (0.2f + stroke) * env;
    }
    Normalize(s, 0.5f);
    return s;
}

Samples Pop() {
    Samples s = Silence(0.12f);
    float phase = 0.f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float freq = 180.f + 900.f * std::exp(-t / 0.015f);
        phase += freq / kRate;
        s[i] = std::sin(2.f * kPi * phase) * Envelope(t, 0.001f, 0.03f);
    }
    FadeOut(s, 0.01f);
    Normalize(s, 0.8f);
    return s;
}

Samples SuccessChime() {
    Samples s = Silence(1.1f);
    AddBell(s, 0.f, Midi(84), 0.6f, 0.25f);    // C6
    AddBell(s, 0.09f, Midi(91), 0.6f, 0.35f);  // G6
    FadeOut(s, 0.05f);
    Normalize(s, 0.7f);
    return s;
}

Samples Fanfare() {
    Samples s = Silence(2.2f);
    // A brassy arpeggio (sawtooth softened by a low-pass) rising to a held chord.
    const std::array<std::pair<float, float>, 4> arpeggio{
        {{0.f, 72}, {0.14f, 76}, {0.28f, 79}, {0.42f, 84}}};
    const auto brass = [&s](float start, float length, float note, float gain) {
        const float freq = Midi(note);
        LowPass tone(1800.f);
        float phase = 0.f;
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += freq * (1.f + 0.004f * std::sin(2.f * kPi * 5.f * t)) / kRate;
            phase -= std::floor(phase);
            float env = std::min(1.f, t / 0.02f);
            if (t > length - 0.15f) env *= std::max(0.f, (length - t) / 0.15f);
            s[first + i] += gain * tone.Process(2.f * phase - 1.f) * env;
        }
    };
    for (const auto& [start, note] : arpeggio) brass(start, 0.16f, note, 0.5f);
    for (float note : {72.f, 76.f, 79.f, 84.f}) brass(0.58f, 1.5f, note, 0.3f);
    AddBell(s, 0.58f, Midi(96), 0.25f, 0.3f);
    FadeOut(s, 0.1f);
    Normalize(s, 0.75f);
    return s;
}

Samples StarTone(int index) {
    Samples s = Silence(0.9f);
    // Each star rings a step higher: C6, E6, G6, with a sparkle an octave and a fifth above.
    const float note =
        84.f + static_cast<float>(std::array<int, 3>{0, 4, 7}[static_cast<size_t>(index)]);
    AddBell(s, 0.f, Midi(note), 0.7f, 0.22f);
    AddBell(s, 0.05f, Midi(note + 19.f), 0.2f, 0.08f);
    FadeOut(s, 0.05f);
    Normalize(s, 0.7f);
    return s;
}

Samples MusicLoop() {
    // Four bars of a calm progression at 84 beats per minute (about 11 seconds), C - Am - F - G,
    // with a soft pad and a music-box arpeggio. Notes ringing past the end wrap to the start,
    // so the loop is seamless.
    constexpr float kBeat = 60.f / 84.f;
    constexpr int kBeatsPerBar = 4;
    const std::array<std::array<float, 3>, 4> chords{
        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const float bar = kBeat * kBeatsPerBar;
    Samples s(static_cast<size_t>(bar * static_cast<float>(chords.size()) * kRate), 0.f);
    for (size_t c = 0; c < chords.size(); ++c) {
        const float start = static_cast<float>(c) * bar;
        for (float note : chords[c]) AddPad(s, start, bar, Midi(note - 12.f), 0.12f, true);
        AddPad(s, start, bar, Midi(chords[c][0] - 24.f), 0.1f, true);
        // The arpeggio climbs the chord twice per bar; every other bar it turns differently and
        // leaps an octave in the middle.
        const bool varied = c % 2 == 1;
        const std::array<int, 8> pattern = varied ? std::array<int, 8>{0, 2, 1, 2, 0, 2, 1, 2}
                                                  : std::array<int, 8>{0, 1, 2, 1, 0, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            const float note = chords[c][static_cast<size_t>(pattern[static_cast<size_t>(step)])] +
                               12.f + (step == 4 && varied ? 12.f : 0.f);
            AddBell(s, start + static_cast<float>(step) * kBeat * 0.5f, Midi(note), 0.12f, 0.25f,
                    true);
        }
    }
    Normalize(s, 0.45f);
    return s;
}

struct Recipe {
    std::string_view Name;
    bool Loops;
    Samples (*Make)();
};

const std::array<Recipe, 15>& Recipes() {
    static const std::array<Recipe, 15> recipes{{
        {"Click", false, Click},
        {"sm-fire-firewood-small", true, FireCrackle},
        {"doorknob", false, DoorKnob},
        {"crushes_leek", false, SandCrunch},
        {"rock_Impact", false, RockImpact},
        {"lava", true, LavaBubbles},
        {"blowing_loop", true, BlowingLoop},
        {"biro_crossing_out", false, PenScratch},
        {"pop sound", false, Pop},
        {"succeed", false, SuccessChime},
        {"final_window3", false, Fanfare},
        {"star1", false, [] { return StarTone(0); }},
        {"star2", false, [] { return StarTone(1); }},
        {"star3", false, [] { return StarTone(2); }},
        {SynthesizedSounds::MusicName, true, MusicLoop},
    }};
    return recipes;
}

}  // namespace

namespace SynthesizedSounds {

std::vector<std::string_view> Names() {
    std::vector<std::string_view> names;
    for (const Recipe& r : Recipes()) names.push_back(r.Name);
    return names;
}

bool IsLoop(std::string_view name) {
    for (const Recipe& r : Recipes()) {
        if (r.Name == name) return r.Loops;
    }
    return false;
}

std::vector<float> Synthesize(std::string_view name) {
    for (const Recipe& r : Recipes()) {
        if (r.Name == name) return r.Make();
    }
    return {};
}

void RegisterAll() {
    // Start-up does not wait for the sounds: each is made when first played, or earlier by a
    // worker that makes them all in the background, the music (which starts at once) first.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const Recipe& r : Recipes()) {
        auto clip = AudioClip::Deferred(std::string(r.Name), 1, SampleRate, r.Make);
        AudioClips::Register(clip);
        clips.push_back(std::move(clip));
    }
    std::rotate(clips.begin(), clips.end() - 1, clips.end());  // the table ends with the music
    BackgroundWorkers::Program().Start([clips = std::move(clips)] {
        for (const auto& clip : clips) clip->Prepare();
    });
}

}  // namespace SynthesizedSounds
