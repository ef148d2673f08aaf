#include "platform/sdl/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "platform/portable/splitmix.h"
#include "platform/sounds.h"

namespace kav {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.8;  // headroom for the mixer when sounds overlap

using Buffer = std::vector<double>;

Buffer makeBuffer(double seconds) {
    return Buffer(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

double timeOf(std::size_t i) { return static_cast<double>(i) / kRate; }

// The noise is the same on every platform. (The tones' sines and decays come
// from the C library: another build's sounds may differ in a sample's last
// bit, which no rule hears.)
class Noise {
public:
    explicit Noise(std::uint64_t seed) : draws_(seed) {}
    // Uniform in [-1, 1).
    double next() {
        return static_cast<double>(draws_.next() >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    SplitMix64 draws_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff
// sweeps every sample, which the whoosh needs.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoff, double q) {
        const double g = std::tan(kPi * cutoff / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

class OnePoleLowpass {
public:
    explicit OnePoleLowpass(double cutoff) : a_(1.0 - std::exp(-2.0 * kPi * cutoff / kRate)) {}
    double process(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0.0;
};

// Band-limit correction for the naive saw and square, so the buzzer is harsh
// without the aliasing hiss of raw edges.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Raised-cosine ramp from 0 to 1 over `len` seconds.
double rampUp(double t, double len) {
    if (t >= len) return 1.0;
    if (t <= 0.0) return 0.0;
    return 0.5 - 0.5 * std::cos(kPi * t / len);
}

// A struck tone: soft attack, exponential decay, a few harmonics.
void addNote(Buffer& buf, double start, double freq, double amp, double attack, double decay,
             const std::vector<double>& partials, double vibratoDepth = 0.0) {
    double phase = 0.0;
    for (std::size_t i = static_cast<std::size_t>(start * kRate); i < buf.size(); ++i) {
        const double t = timeOf(i) - start;
        // Vibrato fades in so the held chord starts steady and then sings.
        const double vib = 1.0 + vibratoDepth * rampUp(t, 0.3) * std::sin(2.0 * kPi * 5.5 * t);
        phase += freq * vib / kRate;
        const double env = amp * rampUp(t, attack) * std::exp(-t / decay);
        double s = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            const double h = static_cast<double>(k + 1);
            if (freq * h > 0.45 * kRate) break;
            s += partials[k] * std::sin(2.0 * kPi * h * phase);
        }
        buf[i] += env * s;
    }
}

// Fades both ends so no sound starts or stops with a click, then scales to
// the common peak and quantises.
Pcm finish(Buffer buf, double fadeIn, double fadeOut) {
    const std::size_t n = buf.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double fromStart = timeOf(i);
        const double fromEnd = timeOf(n - 1 - i);
        buf[i] *= rampUp(fromStart, fadeIn) * rampUp(fromEnd, fadeOut);
    }
    double peak = 0.0;
    for (double s : buf) peak = std::max(peak, std::abs(s));
    const double scale = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;

    Pcm pcm;
    pcm.rate = kRate;
    pcm.samples.reserve(n);
    for (double s : buf) {
        const double v = std::clamp(std::round(s * scale), -32767.0, 32767.0);
        pcm.samples.push_back(static_cast<std::int16_t>(v));
    }
    return pcm;
}

// Starting pistol: a very short broadband crack, a little low body from the
// barrel, and a brief duller tail as the report rolls round the stadium.
Pcm gun() {
    Buffer buf = makeBuffer(0.4);
    Noise noise(0x6A11);
    OnePoleLowpass tailTone(1500.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = timeOf(i);
        const double crack = noise.next() * std::exp(-t / 0.007);
        phase += (90.0 + 60.0 * std::exp(-t / 0.02)) / kRate;
        const double body = 0.45 * std::sin(2.0 * kPi * phase) * std::exp(-t / 0.035);
        const double tail = 1.2 * tailTone.process(noise.next()) * std::exp(-t / 0.08);
        buf[i] = crack + body + tail;
    }
    // The crack's onset is the point, so only a 1 ms fade-in.
    return finish(std::move(buf), 0.001, 0.02);
}

// Fault buzzer: two short, low, harsh blasts of a slightly detuned square and
// saw; the beating between them makes it rasp.
Pcm fault() {
    Buffer buf = makeBuffer(0.55);
    const double blastLen = 0.22;
    const double blastStarts[] = {0.0, 0.30};
    const double fSquare = 175.0;
    const double fSaw = 176.8;
    double pSquare = 0.0;
    double pSaw = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = timeOf(i);
        const double dtSq = fSquare / kRate;
        const double dtSaw = fSaw / kRate;
        double square = (pSquare < 0.5 ? 1.0 : -1.0) + polyBlep(pSquare, dtSq) -
                        polyBlep(std::fmod(pSquare + 0.5, 1.0), dtSq);
        double saw = 2.0 * pSaw - 1.0 - polyBlep(pSaw, dtSaw);
        pSquare = std::fmod(pSquare + dtSq, 1.0);
        pSaw = std::fmod(pSaw + dtSaw, 1.0);

        double env = 0.0;
        for (double start : blastStarts) {
            const double u = t - start;
            if (u >= 0.0 && u < blastLen) env = rampUp(u, 0.004) * rampUp(blastLen - u, 0.012);
        }
        // Soft saturation adds the grit of a cheap horn without hard clipping.
        buf[i] = env * std::tanh(1.6 * (0.6 * square + 0.5 * saw));
    }
    return finish(std::move(buf), 0.002, 0.01);
}

// Win jingle: four rising chime notes (C major arpeggio), each left to ring
// under the next.
Pcm win() {
    Buffer buf = makeBuffer(0.8);
    const std::vector<double> chime = {1.0, 0.3, 0.1};
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int n = 0; n < 4; ++n) {
        const bool last = n == 3;
        addNote(buf, 0.12 * n, notes[n], last ? 1.0 : 0.8, 0.006, last ? 0.22 : 0.14, chime);
    }
    return finish(std::move(buf), 0.002, 0.04);
}

// New record fanfare: a quick brassy arpeggio climbing into a held high chord
// with vibrato, brighter and longer than the plain win.
Pcm newRecord() {
    Buffer buf = makeBuffer(1.4);
    const std::vector<double> brass = {1.0, 0.55, 0.35, 0.22, 0.14, 0.08};
    const double run[] = {392.00, 523.25, 659.26, 783.99, 1046.50};
    for (int n = 0; n < 5; ++n) addNote(buf, 0.08 * n, run[n], 0.7, 0.005, 0.12, brass);

    const double chordStart = 0.42;
    const double chord[] = {523.25, 1046.50, 1318.51, 1567.98};
    const double chordAmp[] = {0.45, 0.8, 0.6, 0.55};
    for (int n = 0; n < 4; ++n) {
        addNote(buf, chordStart, chord[n], chordAmp[n], 0.02, 1.6, brass, 0.004);
    }
    // A long release so the held chord dies away rather than stops.
    return finish(std::move(buf), 0.002, 0.3);
}

// Launch whoosh: noise through a band-pass whose centre sweeps up and back
// down while the level swells and fades, like something rushing past.
Pcm launch() {
    Buffer buf = makeBuffer(0.6);
    Noise noise(0x1A0C);
    Svf filter;
    const double n = static_cast<double>(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double u = static_cast<double>(i) / n;
        const double swell = std::sin(kPi * u);
        const double centre = 450.0 * std::exp(std::log(6.0) * swell);
        const Svf::Out f = filter.process(noise.next(), centre, 2.0);
        buf[i] = std::pow(swell, 1.5) * f.band;
    }
    return finish(std::move(buf), 0.005, 0.02);
}

// Landing thud: a low sine whose pitch drops as it decays, plus a short dull
// noise transient for the impact in the sand.
Pcm land() {
    Buffer buf = makeBuffer(0.3);
    Noise noise(0x7A4D);
    OnePoleLowpass dull(500.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = timeOf(i);
        phase += (60.0 + 32.0 * std::exp(-t / 0.04)) / kRate;
        const double boom = std::sin(2.0 * kPi * phase) * rampUp(t, 0.002) * std::exp(-t / 0.09);
        const double hit = 2.5 * dull.process(noise.next()) * std::exp(-t / 0.012);
        buf[i] = boom + hit;
    }
    return finish(std::move(buf), 0.002, 0.02);
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names(kSoundNames.begin(), kSoundNames.end());
    return names;
}

Pcm synthesizeSound(std::string_view name) {
    // One for each name of the table, in its order.
    static Pcm (*const kMakers[])() = {gun, fault, win, newRecord, launch, land};
    static_assert(std::size(kMakers) == kSoundNames.size());
    for (std::size_t i = 0; i < kSoundNames.size(); ++i)
        if (kSoundNames[i] == name) return kMakers[i]();
    return {};
}

std::vector<std::uint8_t> toWav(const Pcm& pcm) {
    // Written byte by byte, little-endian, so the image is right on any host.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const std::uint32_t rate = static_cast<std::uint32_t>(pcm.rate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);        // fmt chunk size
    putU16(out, 1);         // PCM
    putU16(out, 1);         // mono
    putU32(out, rate);
    putU32(out, rate * 2);  // bytes per second
    putU16(out, 2);         // block align
    putU16(out, 16);        // bits per sample
    putTag(out, "data");
    putU32(out, dataBytes);
    for (std::int16_t s : pcm.samples) putU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace kav
