#pragma once
// The game's own sound synthesiser: oscillators, envelopes, seeded noise, filters and mixing,
// written out as 16-bit mono PCM WAV. Every sound and the music of the game are recipes here, so
// the packaged files under assets/Music can be rebuilt byte for byte.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools::synth {

inline constexpr int kSampleRate = 22050;

// Mono samples, nominally in [-1, 1].
struct Buffer {
    int rate = kSampleRate;
    std::vector<float> samples;

    static Buffer Silence(double seconds, int rate = kSampleRate);
    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
    size_t Index(double seconds) const;  // sample index of a time, clamped at 0
};

enum class Wave { Sine, Triangle, Saw, Square };

// White noise in [-1, 1) from a xorshift generator: the same seed gives the same stream.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next();

  private:
    uint32_t state_;
};

// Level of a note held for `hold` seconds and then released.
struct Adsr {
    double attack = 0.005;
    double decay = 0.05;
    float sustain = 1.0f;
    double release = 0.05;

    float At(double t, double hold) const;
};

struct Tone {
    Wave wave = Wave::Sine;
    double hz = 440;
    double hz_end = 0;  // glides exponentially to this over the whole note; 0 keeps `hz`
    double hold = 0.1;  // the note sounds for hold + env.release seconds
    Adsr env;
    float gain = 1.0f;
    double vibrato_hz = 0;
    double vibrato_semitones = 0;
};

Buffer RenderTone(const Tone& tone, int rate = kSampleRate);
Buffer RenderNoise(double hold, const Adsr& env, uint32_t seed, float gain, int rate = kSampleRate);

// Topology-preserving state-variable filter; its cutoff may change every sample.
class Svf {
  public:
    enum class Mode { LowPass, BandPass, HighPass };
    Svf(Mode mode, double hz, double q, int rate);
    void SetCutoff(double hz);
    float Process(float x);

  private:
    Mode mode_;
    double q_;
    int rate_;
    double g_ = 0, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

// A per-sample effect with its own state (a filter, an echo).
using Effect = std::function<float(float)>;

Effect Filter(Svf::Mode mode, double hz, double q, int rate = kSampleRate);
// Feedback echo: out = in + mix * (delayed signal with feedback).
Effect Echo(double delay_seconds, float feedback, float mix, int rate = kSampleRate);

void Apply(Buffer& buffer, Effect effect);
// Runs the effect over the buffer as one period of an endless loop (a warm-up pass, then the
// kept pass), so the filtered end joins the filtered start without a click.
void ApplyLooped(Buffer& buffer, Effect effect);
// Filter whose cutoff moves exponentially from `from_hz` to `to_hz` across the buffer.
void Sweep(Buffer& buffer, Svf::Mode mode, double from_hz, double to_hz, double q);

// Adds `src` times `gain` into `dst` starting at `at_seconds`. With `wrap`, what runs past the
// end continues at the start (tails of a looping piece); without it, `dst` grows to fit.
void MixInto(Buffer& dst, const Buffer& src, double at_seconds, float gain, bool wrap = false);
void Scale(Buffer& buffer, float gain);
// Scales so the largest magnitude becomes `peak` (a silent buffer stays silent).
void Normalize(Buffer& buffer, float peak);
// Linear fade-in and fade-out of `seconds` at the two ends.
void FadeEdges(Buffer& buffer, double seconds);

struct Levels {
    float peak = 0;   // largest magnitude
    double mean = 0;  // DC offset
    double rms = 0;
    double step_rms = 0;  // RMS of sample-to-sample differences
    float seam_jump = 0;  // |last - first|: the step a loop takes when it starts again
};
Levels Measure(const Buffer& buffer);

double MidiHz(double note);

// 16-bit PCM, one channel, little-endian RIFF/WAVE with the canonical 44-byte header. Samples
// are clamped to [-1, 1] and rounded to the nearest step.
std::vector<uint8_t> EncodeWav(const Buffer& buffer);
// Reads a 16-bit PCM mono WAV (unknown chunks are skipped); anything else gives nullopt.
std::optional<Buffer> DecodeWav(std::span<const uint8_t> bytes);
bool WriteWav(const std::filesystem::path& file, const Buffer& buffer);

struct GameSound {
    std::string_view path;  // game path, e.g. "Music/Sound/reward"
    bool loops;             // played on a loop: its end must join its start
};
// Every music and sound the game asks for, the music first.
std::span<const GameSound> GameSounds();
// Renders a game sound by its game path or its bare name ("bgm", "reward"); an unknown name
// gives an empty buffer.
Buffer RenderGameSound(std::string_view name);
// Writes every game sound as assets_root/<game path>.wav, creating folders; returns the files
// written, or nullopt when one could not be written.
std::optional<std::vector<std::filesystem::path>> WriteGameSounds(
    const std::filesystem::path& assets_root);

}  // namespace tools::synth
