/*
 * Renders short sounds as vectors of float samples and turns them into WAV bytes and back. A
 * render call multiplies an oscillator or noise stream by an envelope into a new Buffer; effects
 * then rewrite that buffer in place, MixInto adds it to another, and EncodeWav reduces the sum to
 * 16 bits. Times are given in seconds and become sample indices through the buffer's rate; mixing
 * does not resample, so both buffers need the same rate. Filters and echoes carry state from one
 * sample to the next, so samples must pass through them in order.
 */
#include "tools/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string_view>

namespace tools::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

// A chunk name, byte by byte (inserting a brace list after `reserve` trips a false
// stringop-overflow report of g++ 12 at -O3).
void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

uint16_t GetU16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t GetU32(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened to unsigned before the shift, because a byte of 0x80 or more moved up
    // by 24 bits would not fit a signed int. The caller must know that four bytes exist at `at`.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The array type admits four-letter literals only: four characters and the closing zero, which is
// left out of the comparison.
bool Tag(std::span<const uint8_t> b, size_t at, const char (&tag)[5]) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Smooths a jump of the waveform over the sample on either side of it (polyBLEP), so saw and
// square waves do not fold their upper harmonics back down as harsh, off-key tones.
double Blep(double phase, double step) {
    // Phase and step are in cycles, and the jump sits where the phase wraps. Just after it the
    // correction climbs from -1 to 0, just before it from 0 to 1. A saw falling from 1 to -1
    // subtracts this, so both sides meet at 0.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

float Oscillator(Wave wave, double phase, double step) {
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Triangle:
            // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5 and back. It has corners but
            // no jumps, so it takes no Blep.
            return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        case Wave::Saw:
            return static_cast<float>(2.0 * phase - 1.0 - Blep(phase, step));
        case Wave::Square: {
            // Square also jumps in mid-cycle. Shifting the phase by half a cycle puts that falling
            // edge at 0, where Blep looks for it: phase 0.52 becomes 0.02. The rising edge adds
            // its correction, the falling one subtracts it.
            const double half = phase + 0.5 - std::floor(phase + 0.5);
            return static_cast<float>((phase < 0.5 ? 1.0 : -1.0) + Blep(phase, step) -
                                      Blep(half, step));
        }
    }
    return 0.0f;
}

}  // namespace

// ---- buffers and sources ---------------------------------------------------------------------

Buffer Buffer::Silence(double seconds, int rate) {
    Buffer b;
    b.rate = rate;
    b.samples.assign(static_cast<size_t>(std::max(0.0, std::round(seconds * rate))), 0.0f);
    return b;
}

size_t Buffer::Index(double seconds) const {
    // The result may lie past the end of the samples; callers bound it or grow the buffer.
    return static_cast<size_t>(std::max(0.0, std::round(seconds * rate)));
}

float Noise::Next() {
    // Xorshift never leaves a state of zero and never reaches it from another one, which is why
    // the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly: 0 maps to -1 and 16777215 to just under 1.
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Adsr::At(double t, double hold) const {
    // Level while the note is still held. With attack 0.005, decay 0.05 and sustain 0.5, u = 0.03
    // gives 1 - 0.5 * 0.025 / 0.05 = 0.75. A zero attack or decay makes its test fail, so neither
    // is divided by when zero.
    auto held = [this](double u) -> double {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < 0) return 0.0f;
    if (t < hold) return static_cast<float>(held(t));
    if (release <= 0 || t >= hold + release) return 0.0f;
    // The release starts from the level reached at `hold`, not from sustain, so a note let go
    // during its attack does not jump: hold 0.0025 with attack 0.005 fades from 0.5.
    return static_cast<float>(held(hold) * (1.0 - (t - hold) / release));
}

Buffer RenderTone(const Tone& tone, int rate) {
    const double length = tone.hold + tone.env.release;
    Buffer out = Buffer::Silence(length, rate);
    const double ratio = tone.hz_end > 0 ? tone.hz_end / tone.hz : 1.0;
    double phase = 0;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Equal times cover equal musical intervals: a glide from 440 to 880 Hz is at about 622 Hz
        // halfway, not 660. A zero length yields no samples, so the division is not reached.
        double hz = tone.hz * std::pow(ratio, t / length);
        if (tone.vibrato_semitones != 0) {
            hz *= std::exp2(tone.vibrato_semitones * std::sin(kTwoPi * tone.vibrato_hz * t) / 12);
        }
        // Cycles per sample, capped at half the sample rate, the highest frequency the samples can
        // hold.
        const double step = std::min(0.5, hz / rate);
        out.samples[i] = tone.gain * tone.env.At(t, tone.hold) * Oscillator(tone.wave, phase, step);
        // The phase is accumulated instead of computed from t * hz, so glides and vibrato change
        // the pitch without breaking the waveform. Oscillator relies on the wrap into [0, 1).
        phase += step;
        phase -= std::floor(phase);
    }
    return out;
}

Buffer RenderNoise(double hold, const Adsr& env, uint32_t seed, float gain, int rate) {
    Buffer out = Buffer::Silence(hold + env.release, rate);
    Noise noise(seed);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = gain * env.At(static_cast<double>(i) / rate, hold) * noise.Next();
    }
    return out;
}

// ---- filters and effects ---------------------------------------------------------------------

Svf::Svf(Mode mode, double hz, double q, int rate) : mode_(mode), q_(q), rate_(rate) {
    SetCutoff(hz);
}

void Svf::SetCutoff(double hz) {
    // The tangent below grows without bound at half the sample rate, so the cutoff stops short of
    // it: 10804.5 Hz at a rate of 22050.
    hz = std::clamp(hz, 5.0, 0.49 * rate_);
    // The tangent makes up for the frequency warping of the discrete integrators, so the cutoff
    // lands where asked. Only coefficients change here; the integrator state stays, which lets
    // Sweep move the cutoff in mid-signal. q must not be zero.
    g_ = std::tan(std::numbers::pi * hz / rate_);
    k_ = 1.0 / q_;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

float Svf::Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // Both integrators advance only after v1 (band) and v2 (low) have been taken from their old
    // values. The state moves alike in each mode; the mode just picks the output.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (mode_) {
        case Mode::LowPass:
            return static_cast<float>(v2);
        case Mode::BandPass:
            return static_cast<float>(v1);
        case Mode::HighPass:
            return static_cast<float>(x - k_ * v1 - v2);
    }
    return 0.0f;
}

Effect Filter(Svf::Mode mode, double hz, double q, int rate) {
    // The lambda owns its filter, so copying the Effect also copies the state reached so far.
    return [svf = Svf(mode, hz, q, rate)](float x) mutable { return svf.Process(x); };
}

Effect Echo(double delay_seconds, float feedback, float mix, int rate) {
    // At least one slot, since an empty line could be neither read nor used as a modulus.
    const auto length = std::max<size_t>(1, static_cast<size_t>(std::round(delay_seconds * rate)));
    return
        [line = std::vector<float>(length, 0.0f), pos = size_t{0}, feedback, mix](float x) mutable {
            // The slot is read before it is overwritten, so it holds what went in `length` samples
            // ago. A lone 1 with feedback 0.5 and mix 0.4 comes out as 1, then 0.4, 0.2 and 0.1,
            // one delay apart.
            const float delayed = line[pos];
            line[pos] = x + feedback * delayed;
            pos = (pos + 1) % line.size();
            return x + mix * delayed;
        };
}

void Apply(Buffer& buffer, Effect effect) {
    for (float& s : buffer.samples) s = effect(s);
}

void ApplyLooped(Buffer& buffer, Effect effect) {
    for (float s : buffer.samples) effect(s);  // warm-up: leaves the state the loop's end has
    Apply(buffer, std::move(effect));
}

void Sweep(Buffer& buffer, Svf::Mode mode, double from_hz, double to_hz, double q) {
    Svf svf(mode, from_hz, q, buffer.rate);
    const double n = static_cast<double>(std::max<size_t>(1, buffer.samples.size()));
    for (size_t i = 0; i < buffer.samples.size(); ++i) {
        // The frequencies must be positive. From 200 to 3200 Hz the midpoint is 800; i / n stays
        // below 1, so `to_hz` is approached but not quite reached.
        svf.SetCutoff(from_hz * std::pow(to_hz / from_hz, static_cast<double>(i) / n));
        buffer.samples[i] = svf.Process(buffer.samples[i]);
    }
}

// ---- mixing and levels -----------------------------------------------------------------------

void MixInto(Buffer& dst, const Buffer& src, double at_seconds, float gain, bool wrap) {
    const size_t start = dst.Index(at_seconds);
    // Wrapping takes a remainder by the size of `dst`, which must not be zero.
    if (wrap && dst.samples.empty()) return;
    if (!wrap && dst.samples.size() < start + src.samples.size()) {
        dst.samples.resize(start + src.samples.size(), 0.0f);
    }
    for (size_t i = 0; i < src.samples.size(); ++i) {
        // With 100 samples in `dst`, a start of 90 and 20 in `src`, the last ten land on 0 to 9. A
        // longer `src` goes round several times.
        const size_t j = wrap ? (start + i) % dst.samples.size() : start + i;
        dst.samples[j] += gain * src.samples[i];
    }
}

void Scale(Buffer& buffer, float gain) {
    for (float& s : buffer.samples) s *= gain;
}

void Normalize(Buffer& buffer, float peak) {
    const float current = Measure(buffer).peak;
    if (current > 0) Scale(buffer, peak / current);
}

void FadeEdges(Buffer& buffer, double seconds) {
    // Capped at half the buffer so the two fades do not overlap. For n = 4 the factors are 0,
    // 0.25, 0.5 and 0.75, so the outermost samples become zero.
    const size_t n = std::min(buffer.Index(seconds), buffer.samples.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        buffer.samples[i] *= k;
        buffer.samples[buffer.samples.size() - 1 - i] *= k;
    }
}

Levels Measure(const Buffer& buffer) {
    Levels l;
    const auto& s = buffer.samples;
    if (s.empty()) return l;
    double sum = 0, squares = 0, steps = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        l.peak = std::max(l.peak, std::abs(s[i]));
        sum += s[i];
        squares += static_cast<double>(s[i]) * s[i];
        if (i > 0) steps += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    l.mean = sum / static_cast<double>(s.size());
    l.rms = std::sqrt(squares / static_cast<double>(s.size()));
    l.step_rms = s.size() > 1 ? std::sqrt(steps / static_cast<double>(s.size() - 1)) : 0.0;
    l.seam_jump = std::abs(s.back() - s.front());
    return l;
}

double MidiHz(double note) {
    // Note 69 is the A at 440 Hz and twelve notes make an octave; 60 gives about 261.6 Hz.
    // Fractions detune.
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// ---- WAV -------------------------------------------------------------------------------------

std::vector<uint8_t> EncodeWav(const Buffer& buffer) {
    const auto data_bytes = static_cast<uint32_t>(buffer.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8.
    PutU32(out, 36 + data_bytes);
    PutTag(out, "WAVEfmt ");
    PutU32(out, 16);                                      // fmt chunk size
    PutU16(out, 1);                                       // PCM
    PutU16(out, 1);                                       // mono
    PutU32(out, static_cast<uint32_t>(buffer.rate));      // samples per second
    PutU32(out, static_cast<uint32_t>(buffer.rate) * 2);  // bytes per second
    PutU16(out, 2);                                       // bytes per frame
    PutU16(out, 16);                                      // bits per sample
    PutTag(out, "data");
    PutU32(out, data_bytes);
    for (float s : buffer.samples) {
        // NaN passes through clamp unchanged and has no defined integer value, so it becomes
        // silence. Scaling by 32767 keeps both signs symmetric; -32768 is not produced.
        const float clamped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(clamped * 32767.0f))));
    }
    return out;
}

std::optional<Buffer> DecodeWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return std::nullopt;
    std::optional<Buffer> out;
    bool format_ok = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = GetU32(bytes, at + 4);
        const size_t body = at + 8;
        // `body` is at most the total size here, so the subtraction cannot wrap, while body + size
        // could where size_t has 32 bits.
        if (size > bytes.size() - body) return std::nullopt;
        if (Tag(bytes, at, "fmt ")) {
            if (size < 16) return std::nullopt;
            const uint32_t rate = GetU32(bytes, body + 4);
            format_ok = GetU16(bytes, body) == 1 && GetU16(bytes, body + 2) == 1 &&
                        GetU16(bytes, body + 14) == 16 && rate > 0 && rate <= 384000;
            if (!format_ok) return std::nullopt;
            out.emplace();
            out->rate = static_cast<int>(rate);
        } else if (Tag(bytes, at, "data")) {
            // The samples need the rate and layout from "fmt ", so that chunk must come first.
            if (!format_ok) return std::nullopt;
            out->samples.resize(size / 2);
            for (size_t i = 0; i < size / 2; ++i) {
                out->samples[i] = static_cast<int16_t>(GetU16(bytes, body + 2 * i)) / 32767.0f;
            }
            return out;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return std::nullopt;
}

bool WriteWav(const std::filesystem::path& file, const Buffer& buffer) {
    const auto bytes = EncodeWav(buffer);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // If the file could not be opened, the stream is already in a failed state, the write does
    // nothing and the result is false.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace tools::synth
