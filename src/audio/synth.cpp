#include "audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Each clip is a sum of voices added into a buffer of doubles: tones (a few
// harmonics, an optional pitch glide and vibrato, an attack-decay envelope that
// always reaches zero at the tone's end), filtered noise, and a plucked string
// (Karplus-Strong). The buffer is then scaled to a fixed peak, faded at both
// ends and rounded to 16 bits. Pitches are MIDI note numbers (69 = A4 = 440 Hz).
namespace platform {
namespace {

constexpr double kTau = 6.283185307179586;

using Partials = std::array<double, 6>;

double hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

struct Buffer {
    Buffer(int rate_hz, double seconds)
        : rate(rate_hz), s(static_cast<std::size_t>(seconds * rate_hz), 0.0) {}
    [[nodiscard]] std::size_t index(double t) const {
        return std::min(s.size(), static_cast<std::size_t>(std::max(0.0, t) * rate));
    }
    int rate;
    std::vector<double> s;
};

struct Tone {
    double start = 0;         // s
    double length = 0.2;      // s; the envelope is zero from here on
    double midi = 69;         // pitch at the start
    double glide_to = 0;      // pitch at the end, reached exponentially; 0 = no glide
    double amp = 0.5;         // peak of the envelope
    double attack = 0.005;    // s to full level
    double decay = 0;         // s, exponential time constant; 0 = held
    double release = 0.015;   // s of linear fade before `length`
    double vibrato_hz = 0;    // rate of the pitch wobble
    double vibrato_st = 0;    // depth of the wobble, semitones
    Partials harmonics = {1.0};  // amplitude of partial 1, 2, 3, ...
};

void add(Buffer& b, const Tone& t) {
    const std::size_t first = b.index(t.start);
    const std::size_t last = b.index(t.start + t.length);
    const std::size_t n = last - first;
    // Pitch glide and decay are exponential: one multiplication per sample.
    double f = hz(t.midi);
    const double glide = t.glide_to > 0 && n > 0 ? std::pow(hz(t.glide_to) / f, 1.0 / static_cast<double>(n)) : 1.0;
    const double fall = t.decay > 0 ? std::exp(-1.0 / (t.decay * b.rate)) : 1.0;
    const double wobble = t.vibrato_st * 0.057762265 /* ln 2 / 12 */;
    // A steady pitch turns a unit phasor by a fixed angle each sample; a moving
    // one takes sine and cosine of its phase.
    const bool steady = glide == 1.0 && t.vibrato_hz <= 0;
    const double turn_c = std::cos(kTau * f / b.rate);
    const double turn_s = std::sin(kTau * f / b.rate);
    double pc = 1.0, ps = 0.0;  // cos and sin of the phase
    double decayed = 1.0;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double local = static_cast<double>(i) / b.rate;
        if (steady) {
            const double c = pc * turn_c - ps * turn_s;
            ps = ps * turn_c + pc * turn_s;
            pc = c;
            if ((i & 1023) == 0) {  // keep the phasor on the unit circle
                const double r = std::sqrt(pc * pc + ps * ps);
                pc /= r;
                ps /= r;
            }
        } else {
            double step = kTau * f / b.rate;
            if (t.vibrato_hz > 0) step *= 1.0 + wobble * std::sin(kTau * t.vibrato_hz * local);
            phase = std::fmod(phase + step, kTau);
            f *= glide;
            pc = std::cos(phase);
            ps = std::sin(phase);
        }
        // sin(k x) for every partial from sin x and cos x by the Chebyshev recurrence.
        const double c2 = 2.0 * pc;
        double prev = 0, cur = ps, osc = 0;
        for (double h : t.harmonics) {
            osc += h * cur;
            const double next = c2 * cur - prev;
            prev = cur;
            cur = next;
        }
        double env = std::min(1.0, local / t.attack) * decayed;
        decayed *= fall;
        env *= std::clamp((t.length - local) / t.release, 0.0, 1.0);
        b.s[first + i] += t.amp * env * osc;
    }
}

// Deterministic white noise in [-1, 1].
struct Noise {
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
    std::uint32_t state;
};

struct Hiss {
    double start = 0;
    double length = 0.05;
    double amp = 0.3;
    double attack = 0.001;
    double decay = 0.02;
    double smooth = 0.0;   // one-pole low-pass coefficient, 0 (bright) .. 0.99 (dull)
    bool high_pass = false;  // keep only what the low-pass removes
    std::uint32_t seed = 1;
};

void add(Buffer& b, const Hiss& h) {
    Noise noise(h.seed);
    const std::size_t first = b.index(h.start);
    const std::size_t last = b.index(h.start + h.length);
    double low = 0;
    for (std::size_t i = first; i < last; ++i) {
        const double local = static_cast<double>(i - first) / b.rate;
        const double white = noise.next();
        low = h.smooth * low + (1 - h.smooth) * white;
        const double v = h.high_pass ? white - low : low;
        double env = std::min(1.0, local / h.attack) * std::exp(-local / h.decay);
        env *= std::clamp((h.length - local) / 0.005, 0.0, 1.0);
        b.s[i] += h.amp * env * v;
    }
}

// A plucked string: a delay line of noise, averaged on every pass (Karplus-Strong).
void pluck(Buffer& b, double start, double length, double midi, double amp, double damping) {
    const auto period = static_cast<std::size_t>(std::max(2.0, b.rate / hz(midi)));
    std::vector<double> line(period);
    // A softened burst of noise: raw white noise would make the twang a hiss.
    Noise noise(7);
    double low = 0;
    for (double& v : line) v = low = 0.7 * low + 0.3 * noise.next() * 2.5;
    const std::size_t first = b.index(start);
    const std::size_t last = b.index(start + length);
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t n = i - first;
        const double out = line[n % period];
        line[n % period] = damping * 0.5 * (out + line[(n + 1) % period]);
        const double local = static_cast<double>(n) / b.rate;
        b.s[i] += amp * out * std::clamp((length - local) / 0.02, 0.0, 1.0);
    }
}

std::vector<std::int16_t> finish(const Buffer& b, double fade_in, double fade_out) {
    double peak = 0;
    for (double v : b.s) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? kSynthPeak / peak : 0.0;
    const double n = static_cast<double>(b.s.size());
    std::vector<std::int16_t> out(b.s.size());
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double left = (n - 1 - static_cast<double>(i)) / b.rate;
        const double fade = std::min({1.0, t / fade_in, left / fade_out});
        out[i] = static_cast<std::int16_t>(std::lround(b.s[i] * scale * fade * 32767.0));
    }
    return out;
}

// ------------------------------------------------------------------ effects

// A bow string let go: a low plucked twang bending down, with the air of the
// arrow leaving.
std::vector<std::int16_t> arrow(int rate) {
    Buffer b(rate, 0.42);
    pluck(b, 0, 0.42, 43, 0.6, 0.992);
    add(b, Tone{.length = 0.3, .midi = 57, .glide_to = 50, .amp = 0.35, .attack = 0.002, .decay = 0.07,
                .harmonics = {1.0, 0.3}});
    add(b, Hiss{.start = 0.01, .length = 0.3, .amp = 0.18, .attack = 0.03, .decay = 0.08, .smooth = 0.6,
                .high_pass = true, .seed = 11});
    return finish(b, 0.002, 0.02);
}

// A short wooden click.
std::vector<std::int16_t> button(int rate) {
    Buffer b(rate, 0.07);
    add(b, Tone{.length = 0.07, .midi = 102, .amp = 0.5, .attack = 0.0008, .decay = 0.010,
                .harmonics = {1.0, 0.3}});
    add(b, Tone{.length = 0.07, .midi = 86, .amp = 0.45, .attack = 0.0008, .decay = 0.018});
    add(b, Hiss{.length = 0.012, .amp = 0.35, .attack = 0.0005, .decay = 0.003, .high_pass = true, .seed = 3});
    return finish(b, 0.001, 0.01);
}

// Two bright tones, the second ringing out.
std::vector<std::int16_t> coin(int rate) {
    Buffer b(rate, 0.6);
    constexpr Partials partials = {1.0, 0.0, 0.22, 0.0, 0.08};
    add(b, Tone{.length = 0.09, .midi = 83, .amp = 0.5, .attack = 0.002, .decay = 0.3, .harmonics = partials});
    add(b, Tone{.start = 0.08, .length = 0.52, .midi = 88, .amp = 0.5, .attack = 0.002, .decay = 0.16,
                .release = 0.04, .harmonics = partials});
    add(b, Tone{.start = 0.08, .length = 0.3, .midi = 100, .amp = 0.08, .attack = 0.002, .decay = 0.06});
    return finish(b, 0.002, 0.03);
}

// A round pop: a quick upward sweep that dies at once.
std::vector<std::int16_t> deploy(int rate) {
    Buffer b(rate, 0.17);
    add(b, Tone{.length = 0.17, .midi = 55, .glide_to = 79, .amp = 0.7, .attack = 0.002, .decay = 0.04,
                .harmonics = {1.0, 0.2}});
    add(b, Hiss{.length = 0.02, .amp = 0.25, .attack = 0.001, .decay = 0.006, .smooth = 0.7, .seed = 5});
    return finish(b, 0.002, 0.02);
}

// Three falling steps and a long last note that sags and wavers.
std::vector<std::int16_t> lose(int rate) {
    Buffer b(rate, 1.6);
    constexpr Partials soft = {1.0, 0.0, 0.11, 0.0, 0.04};
    const double steps[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        add(b, Tone{.start = 0.3 * i, .length = 0.28, .midi = steps[i], .amp = 0.5, .attack = 0.02,
                    .decay = 0.5, .release = 0.05, .harmonics = soft});
    add(b, Tone{.start = 0.9, .length = 0.7, .midi = 64, .glide_to = 61, .amp = 0.55, .attack = 0.02,
                .decay = 0.6, .release = 0.2, .vibrato_hz = 5.5, .vibrato_st = 0.25, .harmonics = soft});
    add(b, Tone{.start = 0.9, .length = 0.7, .midi = 52, .glide_to = 49, .amp = 0.25, .attack = 0.03,
                .decay = 0.6, .release = 0.2});
    return finish(b, 0.003, 0.05);
}

// A bell arpeggio climbing an octave, with a sparkle on top.
std::vector<std::int16_t> upgrade(int rate) {
    Buffer b(rate, 0.8);
    constexpr Partials bell = {1.0, 0.4, 0.15, 0.1};
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        add(b, Tone{.start = 0.075 * i, .length = 0.8 - 0.075 * i, .midi = notes[i], .amp = 0.35,
                    .attack = 0.003, .decay = 0.16, .release = 0.05, .harmonics = bell});
    add(b, Tone{.start = 0.3, .length = 0.5, .midi = 91, .amp = 0.12, .attack = 0.003, .decay = 0.12,
                .release = 0.05});
    return finish(b, 0.002, 0.04);
}

// A brass call: four rising notes, a turn and a held major chord.
std::vector<std::int16_t> win(int rate) {
    Buffer b(rate, 1.45);
    constexpr Partials brass = {1.0, 0.6, 0.45, 0.3, 0.2, 0.1};
    const struct {
        double start, length, midi;
    } call[] = {{0.0, 0.12, 67}, {0.13, 0.12, 72}, {0.26, 0.12, 76}, {0.39, 0.24, 79}, {0.65, 0.12, 76}};
    for (const auto& n : call)
        add(b, Tone{.start = n.start, .length = n.length, .midi = n.midi, .amp = 0.4, .attack = 0.012,
                    .release = 0.03, .harmonics = brass});
    for (double m : {79.0, 76.0, 72.0})
        add(b, Tone{.start = 0.8, .length = 0.65, .midi = m, .amp = m == 79 ? 0.4 : 0.22, .attack = 0.015,
                    .decay = 0.7, .release = 0.15, .vibrato_hz = 5, .vibrato_st = 0.08, .harmonics = brass});
    return finish(b, 0.003, 0.05);
}

// ------------------------------------------------------------------- music

// Eight bars in C major at 150 beats a minute (C G Am F C G F G): a soft pad, a
// plucked bass on every beat, an eighth-note arpeggio and a flute-like tune.
// Nothing sounds across the end, so the loop point is silent and seamless.
std::vector<std::int16_t> music(int rate) {
    constexpr double beat = 0.4;
    constexpr double bar = 4 * beat;
    constexpr int bars = 8;
    Buffer b(rate, bars * bar);
    const struct {
        double bass;
        double pad[3];
    } chords[bars] = {{36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
                      {36, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}};
    const double tune[bars][4] = {{76, 79, 0, 76}, {74, 0, 71, 74}, {72, 76, 81, 0}, {81, 79, 77, 0},
                                  {76, 79, 84, 0}, {83, 0, 79, 74}, {72, 0, 69, 72}, {74, 0, 71, 0}};
    const int arp[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int i = 0; i < bars; ++i) {
        const double t0 = i * bar;
        for (double m : chords[i].pad)
            add(b, Tone{.start = t0, .length = bar, .midi = m, .amp = 0.07, .attack = 0.15, .release = 0.25,
                        .harmonics = {1.0, 0.25, 0.08}});
        for (int k = 0; k < 4; ++k)
            add(b, Tone{.start = t0 + k * beat, .length = 0.9 * beat, .midi = chords[i].bass, .amp = 0.3,
                        .attack = 0.004, .decay = 0.25, .release = 0.04, .harmonics = {1.0, 0.0, 0.11}});
        for (int k = 0; k < 8; ++k)
            add(b, Tone{.start = t0 + k * beat / 2, .length = 0.45 * beat, .midi = chords[i].pad[arp[k]] + 12,
                        .amp = 0.09, .attack = 0.003, .decay = 0.1, .release = 0.03, .harmonics = {1.0, 0.3}});
        for (int k = 0; k < 4; ++k) {
            if (tune[i][k] == 0) continue;
            const bool held = k < 3 && tune[i][k + 1] == 0;
            add(b, Tone{.start = t0 + k * beat, .length = (held ? 1.9 : 0.95) * beat, .midi = tune[i][k],
                        .amp = 0.2, .attack = 0.03, .decay = 1.2, .release = 0.06, .vibrato_hz = 5,
                        .vibrato_st = 0.08, .harmonics = {1.0, 0.15, 0.05}});
        }
    }
    return finish(b, 0.005, 0.005);
}

}  // namespace

std::vector<std::int16_t> synth_clip(std::string_view name, int sample_rate) {
    if (sample_rate < 8000) return {};
    if (name == "arrow") return arrow(sample_rate);
    if (name == "button" || name == "click") return button(sample_rate);
    if (name == "coin") return coin(sample_rate);
    if (name == "deploy") return deploy(sample_rate);
    if (name == "lose") return lose(sample_rate);
    if (name == "upgrade") return upgrade(sample_rate);
    if (name == "win") return win(sample_rate);
    if (name == "music") return music(sample_rate);
    return {};
}

ClipSet game_clips() {
    return ClipSet{.names = {kClipNames.begin(), kClipNames.end()}, .synthesise = synth_clip, .background = "music"};
}

}  // namespace platform
