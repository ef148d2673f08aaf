/*
 * Measures the synthesised sounds by their samples alone, without playing them or comparing
 * recordings. One table of names and length limits drives the checks that hold for each sound:
 * length, loudness, quiet ends, repeatability and the WAV image. The later tests use energy, sign
 * changes and autocorrelation over time windows to check what makes one sound differ from another.
 * Every test synthesises afresh, so none depends on the order they run in.
 */
#include "platform/sdl/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kav {
namespace {

constexpr double kFullScale = 32767.0;

double seconds(const Pcm& pcm) { return static_cast<double>(pcm.samples.size()) / pcm.rate; }

// The range is [from, to) and must lie within the samples; an empty one gives 0. Working in int
// leaves room for 32768, the magnitude of the lowest 16-bit sample.
int peakOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// A sum of squares that is not divided by length, so compare windows of equal length or a part
// with its whole. The end is clamped to the last sample.
double energy(const Pcm& pcm, double from, double to) {
    const auto a = static_cast<std::size_t>(from * pcm.rate);
    const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
    double e = 0.0;
    for (std::size_t i = a; i < b; ++i) e += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    return e;
}

// Sign changes per second over [from, to) seconds.
double zeroCrossingRate(const Pcm& pcm, double from, double to) {
    const auto a = static_cast<std::size_t>(from * pcm.rate);
    const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        // Zero counts as positive, so -1, 0, 1 is one crossing, not two. A plain tone crosses
        // twice a cycle: 200 Hz gives about 400 a second.
        if ((pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0)) ++crossings;
    }
    // The window's length is the divisor, so it must hold at least one sample.
    return crossings / (static_cast<double>(b - a) / pcm.rate);
}

// Fundamental by autocorrelation over [from, to) seconds, searched 100-400 Hz.
double pitchOf(const Pcm& pcm, double from, double to) {
    const auto a = static_cast<std::size_t>(from * pcm.rate);
    // Not clamped, unlike in the helpers above: the window must end within the sound.
    const auto b = static_cast<std::size_t>(to * pcm.rate);
    std::size_t bestLag = 0;
    double best = -1e300;
    // At 44100 samples a second the lags run from 110 to 441; a best lag of 245 means 180 Hz.
    for (std::size_t lag = pcm.rate / 400; lag <= static_cast<std::size_t>(pcm.rate / 100); ++lag) {
        double c = 0.0;
        // Longer lags add up fewer products, which favours one period over two: a 200 Hz tone also
        // matches itself at twice its lag, still inside the search.
        for (std::size_t i = a; i + lag < b; ++i) {
            c += static_cast<double>(pcm.samples[i]) * pcm.samples[i + lag];
        }
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    return static_cast<double>(pcm.rate) / bestLag;
}

std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian: 44 AC 00 00 (hex) reads as 44100. The top byte is widened first because a
    // value of 128 or more, shifted by 24, would reach an int's sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t readU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool tagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Also the full list of names that soundNames() must return, so a new sound needs a row here.
const Expected kSounds[] = {
    {"snd_Gun", 0.3, 0.5},    {"snd_Fault", 0.4, 0.7},  {"snd_Win", 0.6, 1.0},
    {"snd_NewRecord", 1.1, 1.6}, {"snd_Launch", 0.5, 0.75}, {"snd_Land", 0.2, 0.4},
};

class EachSound : public ::testing::TestWithParam<Expected> {};

TEST_P(EachSound, LastsAsLongAsItShould) {
    const Pcm pcm = synthesizeSound(GetParam().name);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GE(seconds(pcm), GetParam().minSeconds);
    EXPECT_LE(seconds(pcm), GetParam().maxSeconds);
}

TEST_P(EachSound, IsLoudButNeverClips) {
    const Pcm pcm = synthesizeSound(GetParam().name);
    const int peak = peakOf(pcm.samples, 0, pcm.samples.size());
    // With the next line, allows peaks from 19661 to 29490.
    EXPECT_GE(peak, 0.6 * kFullScale);
    EXPECT_LE(peak, 0.9 * kFullScale);
}

TEST_P(EachSound, StartsAndEndsInSilence) {
    const Pcm pcm = synthesizeSound(GetParam().name);
    const std::size_t n = pcm.samples.size();
    // Keeps the first four and last four samples apart, and n - 4 from wrapping below zero.
    ASSERT_GT(n, 8u);
    EXPECT_LE(peakOf(pcm.samples, 0, 4), 0.02 * kFullScale);
    EXPECT_LE(peakOf(pcm.samples, n - 4, n), 0.02 * kFullScale);
}

TEST_P(EachSound, IsTheSameEveryRun) {
    // Two separate runs must agree sample for sample, so any noise in a sound has to be
    // repeatable.
    EXPECT_EQ(synthesizeSound(GetParam().name).samples, synthesizeSound(GetParam().name).samples);
}

TEST_P(EachSound, WavImageIsWellFormedAndCarriesTheSamples) {
    const Pcm pcm = synthesizeSound(GetParam().name);
    const std::vector<std::uint8_t> wav = toWav(pcm);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    ASSERT_EQ(wav.size(), 44u + dataBytes);
    EXPECT_TRUE(tagAt(wav, 0, "RIFF"));
    // The RIFF size leaves out its own eight bytes of tag and length.
    EXPECT_EQ(readU32(wav, 4), wav.size() - 8);
    EXPECT_TRUE(tagAt(wav, 8, "WAVE"));
    EXPECT_TRUE(tagAt(wav, 12, "fmt "));
    EXPECT_EQ(readU32(wav, 16), 16u);
    EXPECT_EQ(readU16(wav, 20), 1);  // PCM
    EXPECT_EQ(readU16(wav, 22), 1);  // mono
    EXPECT_EQ(readU32(wav, 24), 44100u);
    // Bytes per second: one channel of two-byte samples.
    EXPECT_EQ(readU32(wav, 28), 44100u * 2);
    EXPECT_EQ(readU16(wav, 32), 2);
    EXPECT_EQ(readU16(wav, 34), 16);
    EXPECT_TRUE(tagAt(wav, 36, "data"));
    EXPECT_EQ(readU32(wav, 40), dataBytes);
    // A sample from the middle, since the ends are near silence and would hardly show misplaced
    // data.
    const std::size_t mid = pcm.samples.size() / 2;
    EXPECT_EQ(static_cast<std::int16_t>(readU16(wav, 44 + 2 * mid)), pcm.samples[mid]);
}

// Drops the four characters of "snd_", so the cases are called Gun, Fault and so on.
INSTANTIATE_TEST_SUITE_P(Sounds, EachSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name).substr(4); });

TEST(SoundSynth, NamesAreExactlyTheSixSounds) {
    std::vector<std::string> expected;
    for (const Expected& e : kSounds) expected.emplace_back(e.name);
    std::vector<std::string> names = soundNames();
    std::sort(names.begin(), names.end());
    // Both lists are sorted, so order is free, but a missing, extra or repeated name fails.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(SoundSynth, UnknownNameIsEmpty) {
    EXPECT_TRUE(synthesizeSound("snd_Cheer").samples.empty());
    EXPECT_TRUE(synthesizeSound("").samples.empty());
    EXPECT_TRUE(synthesizeSound("snd_gun").samples.empty());
}

TEST(SoundSynth, GunIsOneSharpCrack) {
    const Pcm gun = synthesizeSound("snd_Gun");
    EXPECT_GE(energy(gun, 0.0, 0.05), 0.8 * energy(gun, 0.0, seconds(gun)));
}

TEST(SoundSynth, FaultIsALowBuzzInTwoBlasts) {
    const Pcm fault = synthesizeSound("snd_Fault");
    // Even at the shortest length allowed, 0.4 s, this window ends before the gap measured below.
    const double pitch = pitchOf(fault, 0.05, 0.15);
    EXPECT_GE(pitch, 150.0);
    EXPECT_LE(pitch, 220.0);
    // A gap of near silence between the blasts.
    const double t = seconds(fault);
    // Both windows last 0.07 of the sound, so their sums compare directly.
    EXPECT_LT(energy(fault, 0.45 * t, 0.52 * t), 0.01 * energy(fault, 0.1 * t, 0.17 * t));
}

TEST(SoundSynth, LandThudIsFarLowerThanTheWhoosh) {
    const Pcm land = synthesizeSound("snd_Land");
    const Pcm launch = synthesizeSound("snd_Launch");
    // Counted over whole sounds as rates, so their different lengths don't matter.
    EXPECT_LT(zeroCrossingRate(land, 0.0, seconds(land)) * 5,
              zeroCrossingRate(launch, 0.0, seconds(launch)));
}

TEST(SoundSynth, WhooshSweepsUpThenDown) {
    const Pcm launch = synthesizeSound("snd_Launch");
    const double t = seconds(launch);
    const double middle = zeroCrossingRate(launch, 0.4 * t, 0.6 * t);
    EXPECT_GT(middle, 1.5 * zeroCrossingRate(launch, 0.05 * t, 0.2 * t));
    EXPECT_GT(middle, 1.5 * zeroCrossingRate(launch, 0.8 * t, 0.95 * t));
}

TEST(SoundSynth, RecordFanfareOutlastsTheWinJingle) {
    // The table's limits alone would allow a difference of only 0.1 s (1.1 against 1.0).
    EXPECT_GT(seconds(synthesizeSound("snd_NewRecord")), seconds(synthesizeSound("snd_Win")) + 0.3);
}

}  // namespace
}  // namespace kav
