/*
 * Checks the sound synthesiser from the bottom up: the WAV encoder and decoder, then envelopes,
 * noise, filters, echo, mixing and tones, and last the game's finished sounds. The small readers
 * at the top pick fields out of encoded bytes, so the encoder is judged without help from the
 * decoder. Tests on the finished sounds share one cache of renders, except where rendering again
 * is the point. The last tests compare those renders with the packaged files and with a freshly
 * written folder.
 */
#include "tools/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace synth = tools::synth;
using synth::Buffer;

namespace {

// Little-endian read; the caller makes sure four bytes exist at the offset. The top byte is
// widened to unsigned before its shift, because a byte of 128 or more shifted by 24 as an int
// would land in the sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Samples follow a 44-byte header, two bytes apiece: sample 3 is at bytes 50 and 51. This holds
// for files straight from the encoder, not for one with extra chunks in front of its data.
int16_t Sample(const std::vector<uint8_t>& b, size_t i) {
    return static_cast<int16_t>(U16(b, 44 + 2 * i));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// Order matters to this hash: a byte is mixed in by xor, then the multiplication spreads it,
// wrapping modulo 2^64. It stands in for the whole byte list, so a failed comparison prints two
// numbers rather than thousands of samples.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

Buffer Sine(double hz, double seconds, float gain = 1.0f) {
    Buffer b = Buffer::Silence(seconds);
    for (size_t i = 0; i < b.samples.size(); ++i) {
        // The product is already a double when it reaches the division by the integer rate, so the
        // phase keeps its fraction.
        b.samples[i] = gain * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / b.rate));
    }
    return b;
}

// Every game sound is rendered once per run; the music takes a few seconds.
const Buffer& Rendered(std::string_view path) {
    // The transparent comparator lets find() take a string_view without building a string. Map
    // nodes stay put when others are added, so a reference handed out earlier remains valid as
    // more sounds are rendered.
    static std::map<std::string, Buffer, std::less<>> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.emplace(std::string(path), synth::RenderGameSound(path)).first;
    return it->second;
}

// ---- WAV ------------------------------------------------------------------------------------

TEST(WavTest, HeaderDescribesMono16BitPcm) {
    for (int rate : {22050, 44100}) {
        for (size_t count : {size_t{0}, size_t{3}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << count << " samples");
            Buffer b = Buffer::Silence(0, rate);
            b.samples.assign(count, 0.25f);
            const auto w = synth::EncodeWav(b);
            ASSERT_EQ(w.size(), 44 + 2 * count);
            EXPECT_EQ(Tag(w, 0), "RIFF");
            // The RIFF size leaves out its own tag and size field, eight bytes: three samples make
            // a 50-byte file and a value of 42.
            EXPECT_EQ(U32(w, 4), 36 + 2 * count);
            EXPECT_EQ(Tag(w, 8), "WAVE");
            EXPECT_EQ(Tag(w, 12), "fmt ");
            EXPECT_EQ(U32(w, 16), 16u);
            EXPECT_EQ(U16(w, 20), 1);  // PCM
            EXPECT_EQ(U16(w, 22), 1);  // mono
            EXPECT_EQ(U32(w, 24), static_cast<uint32_t>(rate));
            // Bytes per second: one channel of two-byte samples, so 22050 Hz gives 44100.
            EXPECT_EQ(U32(w, 28), static_cast<uint32_t>(rate) * 2);
            EXPECT_EQ(U16(w, 32), 2);
            EXPECT_EQ(U16(w, 34), 16);
            EXPECT_EQ(Tag(w, 36), "data");
            EXPECT_EQ(U32(w, 40), 2 * count);
        }
    }
}

TEST(WavTest, SamplesAreClampedAndRoundedToNearest) {
    struct Case {
        float in;
        int16_t out;
    };
    // Full scale is 32767 on both sides, so -1 becomes -32767 and -32768 does not appear even for
    // -7. Half scale is 16383.5 and has to come out as 16384, with its negative mirrored. The two
    // inputs divided by 32767 sit just below and above half a step, which tells rounding from
    // truncation. NaN must become silence.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {1.5f, 32767},
        {-7.0f, -32767},
        {0.5f, 16384},
        {-0.5f, -16384},
        {0.4f / 32767, 0},
        {0.6f / 32767, 1},
        {std::numeric_limits<float>::infinity(), 32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    Buffer b;
    for (const Case& c : cases) b.samples.push_back(c.in);
    const auto w = synth::EncodeWav(b);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Sample(w, i), cases[i].out) << "input " << cases[i].in;
    }
}

TEST(WavTest, DecodeReadsEncodedSoundAndSkipsUnknownChunks) {
    Buffer b = Buffer::Silence(0, 44100);
    b.samples = {0.0f, 0.5f, -1.0f, 1.0f, -0.25f};
    auto w = synth::EncodeWav(b);
    // An odd-sized "LIST" chunk before the data, padded to an even length as RIFF wants.
    const std::vector<uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts, so the extra chunk lands between format and data.
    // Its size field says 3 while four bytes follow, so a reader that forgets the padding byte
    // looks for the next tag one byte early. The RIFF size at offset 4 keeps its old value, which
    // the decoder has to accept.
    w.insert(w.begin() + 36, list.begin(), list.end());

    const auto decoded = synth::DecodeWav(w);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rate, 44100);
    ASSERT_EQ(decoded->samples.size(), b.samples.size());
    for (size_t i = 0; i < b.samples.size(); ++i) {
        // One 16-bit step is allowed, since encoding rounds to the nearest step.
        EXPECT_NEAR(decoded->samples[i], b.samples[i], 1.0 / 32767) << i;
    }
}

TEST(WavTest, DecodeRejectsWhatItCannotPlay) {
    Buffer b;
    b.samples = {0.1f, 0.2f};
    const auto good = synth::EncodeWav(b);
    // Returns a copy of the good file with bytes overwritten in place, so a case differs from a
    // playable file in one field. The patch must fit inside the 48 bytes, as std::copy does not
    // grow the vector.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto w = good;
        std::copy(bytes.begin(), bytes.end(), w.begin() + static_cast<long>(at));
        return w;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Thirty bytes end in the middle of the format chunk, which spans 12 to 35. The overlong data
    // chunk claims 65535 bytes where four are present. The last case renames the format chunk to
    // "data", so the decoder meets data before it knows the rate or sample width.
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
        {"compressed", with(20, {3, 0})},
        {"stereo", with(22, {2, 0})},
        {"8-bit", with(34, {8, 0})},
        {"zero rate", with(24, {0, 0, 0, 0})},
        {"data longer than the file", with(40, {0xff, 0xff, 0, 0})},
        {"data before format", with(12, {'d', 'a', 't', 'a'})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(synth::DecodeWav(c.bytes).has_value()) << c.what;
    }
}

// ---- building blocks ------------------------------------------------------------------------

TEST(AdsrTest, LevelFollowsAttackDecaySustainAndRelease) {
    // Attack 0.1 s, decay 0.2 s to level 0.5, release 0.4 s. At t=0.2 the decay is half done,
    // giving 0.75; with a hold of 1.0, t=1.2 is halfway through the release, giving 0.25. For the
    // early release at 0.05 the level was 0.5, and 0.2 s later half of that is left.
    const synth::Adsr env{0.1, 0.2, 0.5f, 0.4};
    struct Case {
        double t, hold;
        float level;
    };
    const Case cases[] = {
        {-0.01, 1.0, 0.0f},
        {0.0, 1.0, 0.0f},
        {0.05, 1.0, 0.5f},
        {0.1, 1.0, 1.0f},
        {0.2, 1.0, 0.75f},
        {0.3, 1.0, 0.5f},
        {0.9, 1.0, 0.5f},
        {1.2, 1.0, 0.25f},
        {1.4, 1.0, 0.0f},
        {5.0, 1.0, 0.0f},
        // released during the attack: falls from where it had got to
        {0.05, 0.05, 0.5f},
        {0.25, 0.05, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(env.At(c.t, c.hold), c.level, 1e-5) << "t=" << c.t << " hold=" << c.hold;
    }
}

TEST(NoiseTest, SeedDecidesTheStream) {
    synth::Noise a(7), b(7), c(8);
    bool differs = false;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float x = a.Next();
        EXPECT_EQ(x, b.Next());
        // One unequal pair is enough; the two streams may still agree now and then.
        differs |= x != c.Next();
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    // For values spread evenly over [-1, 1) the mean of 20000 strays by about 0.004, so 0.02
    // leaves roughly five times that.
    EXPECT_NEAR(sum / 20000, 0.0, 0.02);
}

TEST(FilterTest, PassesItsBandAndStopsTheRest) {
    using Mode = synth::Svf::Mode;
    struct Case {
        Mode mode;
        double cutoff, hz;
        bool passes;
    };
    const Case cases[] = {
        {Mode::LowPass, 1000, 100, true},   {Mode::LowPass, 1000, 8000, false},
        {Mode::HighPass, 1000, 8000, true}, {Mode::HighPass, 1000, 100, false},
        {Mode::BandPass, 1000, 1000, true}, {Mode::BandPass, 1000, 9000, false},
    };
    for (const Case& c : cases) {
        // Half a second holds a whole number of cycles of these tones, 50 at 100 Hz and 4500 at
        // 9000 Hz, so looping the buffer adds no jump that would leak into the measured level.
        Buffer b = Sine(c.hz, 0.5);
        synth::ApplyLooped(b, synth::Filter(c.mode, c.cutoff, 0.707));
        // A unit sine has an RMS of 1/sqrt(2); dividing by it makes 1.0 mean that the tone came
        // through unchanged.
        const double gain = synth::Measure(b).rms / (1 / std::sqrt(2.0));
        if (c.passes) {
            EXPECT_GT(gain, 0.6) << c.cutoff << " Hz filter, " << c.hz << " Hz tone";
        } else {
            EXPECT_LT(gain, 0.1) << c.cutoff << " Hz filter, " << c.hz << " Hz tone";
        }
    }
}

TEST(FilterTest, HighPassRemovesAnOffset) {
    // In one second 440 Hz completes whole cycles and averages to zero, so the mean measured below
    // comes from the added 0.3.
    Buffer b = Sine(440, 1.0, 0.5f);
    for (float& s : b.samples) s += 0.3f;
    synth::ApplyLooped(b, synth::Filter(synth::Svf::Mode::HighPass, 25, 0.707));
    EXPECT_NEAR(synth::Measure(b).mean, 0.0, 1e-3);
}

TEST(LoopTest, LoopedFilterJoinsTheEndToTheStart) {
    // Ten whole cycles of a square wave: as a loop it has no seam, but a filter starting from
    // rest begins at zero while the loop's end is at full swing.
    Buffer square = Buffer::Silence(0.1);
    for (size_t i = 0; i < square.samples.size(); ++i) {
        // Integer division numbers the half cycles, 100 of them a second, and odd ones are
        // negative. The buffer therefore ends at -0.8 and starts again at 0.8, an edge like the
        // others in the wave.
        square.samples[i] = (i * 100 / square.rate) % 2 == 0 ? 0.8f : -0.8f;
    }
    Buffer once = square, looped = square;
    synth::Apply(once, synth::Filter(synth::Svf::Mode::LowPass, 300, 0.707));
    synth::ApplyLooped(looped, synth::Filter(synth::Svf::Mode::LowPass, 300, 0.707));
    const auto plain = synth::Measure(once), joined = synth::Measure(looped);
    // The jump from end to start is compared with the buffer's own typical step, so the limits do
    // not depend on how steep the filtered wave is.
    EXPECT_GT(plain.seam_jump, 5 * plain.step_rms);
    EXPECT_LT(joined.seam_jump, 2 * joined.step_rms);
}

TEST(LoopTest, LoopedEchoOfTheEndSoundsAtTheStart) {
    Buffer b = Buffer::Silence(1.0);
    // A single click at 0.9 s: its echo is due at 1.1 s, which wraps to 0.1, and the next at 1.3 s
    // wraps to 0.3 with 0.5 * 0.5 = 0.25 of the level. At 0.05 s nothing lands, so the sample must
    // be exactly zero.
    b.samples[b.Index(0.9)] = 1.0f;
    synth::ApplyLooped(b, synth::Echo(0.2, 0.5f, 0.5f));
    EXPECT_NEAR(b.samples[b.Index(0.1)], 0.5f, 0.02f);
    EXPECT_NEAR(b.samples[b.Index(0.3)], 0.25f, 0.02f);  // the echo's own echo
    EXPECT_EQ(b.samples[b.Index(0.05)], 0.0f);
}

TEST(MixTest, WrapFoldsTheTailToTheStartAndPlainMixGrows) {
    Buffer tail = Buffer::Silence(0, 10);
    tail.samples = {1, 2, 3, 4};

    Buffer loop = Buffer::Silence(0.5, 10);  // five samples
    // At 10 Hz, 0.3 s is index 3. Halved, the tail puts 0.5 and 1.0 at indices 3 and 4, then wraps
    // with 1.5 and 2.0 at 0 and 1; index 2 is untouched.
    synth::MixInto(loop, tail, 0.3, 0.5f, true);
    EXPECT_EQ(loop.samples, (std::vector<float>{1.5f, 2.0f, 0, 0.5f, 1.0f}));

    Buffer grow = Buffer::Silence(0.2, 10);
    // Starting at index 1, four samples need a length of five, so the two-sample buffer has to be
    // extended.
    synth::MixInto(grow, tail, 0.1, 1.0f);
    EXPECT_EQ(grow.samples, (std::vector<float>{0, 1, 2, 3, 4}));

    Buffer empty;
    synth::MixInto(empty, tail, 0, 1.0f, true);  // nothing to fold into
    EXPECT_TRUE(empty.samples.empty());
}

TEST(ToneTest, GlideEndsNearItsTargetPitch) {
    synth::Tone t;
    t.wave = synth::Wave::Square;
    t.hz = 200;
    t.hz_end = 800;
    t.hold = 1.0;
    t.env = {0.0, 0.0, 1.0f, 0.0};
    const Buffer b = synth::RenderTone(t);
    // Counts sign changes and halves them, as a cycle has two. Starting one past the first index
    // keeps the look back at i - 1 inside the range. A sample of exactly zero counts as positive.
    auto crossings = [&](double from, double to) {
        int n = 0;
        for (size_t i = b.Index(from) + 1; i < b.Index(to); ++i) {
            n += (b.samples[i - 1] < 0) != (b.samples[i] < 0);
        }
        return n / 2.0 / (to - from);  // cycles per second
    };
    // The pitch glides by equal ratios, so the average over a short window is close to the pitch
    // at its middle: about 214 Hz around 0.05 s and 746 Hz around 0.95 s.
    EXPECT_NEAR(crossings(0.0, 0.1), 200 * std::pow(4.0, 0.05), 15);
    EXPECT_NEAR(crossings(0.9, 1.0), 200 * std::pow(4.0, 0.95), 25);
}

// Magnitude of one frequency in a buffer holding whole cycles of it, relative to a unit sine.
double Amplitude(const Buffer& b, double hz) {
    // Correlating with both cosine and sine and taking the hypotenuse makes the result independent
    // of phase; the factor 2/N scales a unit sine to 1. An empty buffer would give NaN.
    double re = 0, im = 0;
    for (size_t i = 0; i < b.samples.size(); ++i) {
        const double a = 2 * std::numbers::pi * hz * static_cast<double>(i) / b.rate;
        re += b.samples[i] * std::cos(a);
        im += b.samples[i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(b.samples.size());
}

TEST(ToneTest, SawAndSquareKeepFoldedHarmonicsDown) {
    // At 3000 Hz the fifth harmonic (15000 Hz) is above half the sample rate and would fold
    // back to 7050 Hz, a fifth of the fundamental's level on a naive wave.
    for (auto wave : {synth::Wave::Saw, synth::Wave::Square}) {
        synth::Tone t;
        t.wave = wave;
        t.hz = 3000;
        // A full second with no release holds whole cycles of both 3000 Hz and 7050 Hz, so the
        // strong fundamental does not leak into the weak reading at 7050.
        t.hold = 1.0;
        t.env = {0.0, 0.0, 1.0f, 0.0};
        const Buffer b = synth::RenderTone(t);
        const double fundamental = Amplitude(b, 3000);
        EXPECT_GT(fundamental, 0.5) << static_cast<int>(wave);
        EXPECT_LT(Amplitude(b, 7050), 0.05 * fundamental) << static_cast<int>(wave);
    }
}

// ---- the game's sounds ----------------------------------------------------------------------

TEST(GameSoundsTest, EveryNameTheGameAsksFor) {
    std::vector<std::string> paths;
    for (const auto& s : synth::GameSounds()) paths.emplace_back(s.path);
    // Comparing whole vectors pins the order and the number of names as well as their spelling.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "Music/BK/bgm", "Music/Sound/button_ui", "Music/Sound/lvup_1",
                         "Music/Sound/lvup_2", "Music/Sound/recharge", "Music/Sound/recharge_on",
                         "Music/Sound/recharge_off", "Music/Sound/reward", "Music/Sound/unlock",
                         "Music/Sound/roulette", "Music/Sound/start", "Music/Sound/continued",
                         "Music/Sound/Zasheng", "Music/Sound/Ganrao"}));
    EXPECT_TRUE(synth::RenderGameSound("Music/Sound/nothing").samples.empty());
    EXPECT_FALSE(synth::RenderGameSound("reward").samples.empty());  // a bare name works too
}

TEST(GameSoundsTest, LevelsAreCleanAndLoopsJoin) {
    for (const auto& sound : synth::GameSounds()) {
        SCOPED_TRACE(std::string(sound.path));
        const Buffer& b = Rendered(sound.path);
        ASSERT_FALSE(b.samples.empty());
        EXPECT_EQ(b.rate, 22050);
        const auto l = synth::Measure(b);
        EXPECT_LT(l.peak, 0.98f);  // no clipping
        EXPECT_GT(l.peak, 0.3f);   // and not too quiet beside the others
        EXPECT_LT(std::abs(l.mean), 0.005);
        if (sound.loops) {
            // A loop may start and end away from zero, so it is judged by its seam; the one-shot
            // sounds below must touch silence at both ends instead.
            EXPECT_LT(l.seam_jump, 3 * l.step_rms);
        } else {
            EXPECT_LT(std::abs(b.samples.front()), 1e-3f);  // no click at either end
            EXPECT_LT(std::abs(b.samples.back()), 1e-3f);
            EXPECT_LT(b.Seconds(), 3.0);
        }
    }
    EXPECT_GE(Rendered("Music/BK/bgm").Seconds(), 30.0);
    EXPECT_LT(Rendered("Music/Sound/recharge").Seconds(), 0.3);  // a tap sound, many a second
}

TEST(GameSoundsTest, SameRecipeSameBytes) {
    // Calls the renderer twice on purpose: going through the cache would compare a buffer with
    // itself.
    for (const char* name : {"Zasheng", "reward", "continued"}) {
        EXPECT_EQ(Fnv1a(synth::EncodeWav(synth::RenderGameSound(name))),
                  Fnv1a(synth::EncodeWav(synth::RenderGameSound(name))))
            << name;
    }
}

TEST(GameSoundsTest, PackagedFilesMatchTheirRecipes) {
    for (const auto& sound : synth::GameSounds()) {
        const auto file =
            std::filesystem::path(GORVATH_ASSETS_DIR) / (std::string(sound.path) + ".wav");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file << " is missing: run gorvath-soundgen assets";
        const std::vector<uint8_t> packaged{std::istreambuf_iterator<char>(in), {}};
        const auto fresh = synth::EncodeWav(Rendered(sound.path));
        // Same header and length; samples may differ by one step where another maths library
        // rounds a sine in its last bit, never by more.
        ASSERT_EQ(packaged.size(), fresh.size()) << file << ": run gorvath-soundgen assets";
        // The size check has to come before this and the sample loop, because both index the
        // packaged bytes by the fresh length.
        ASSERT_TRUE(std::equal(fresh.begin(), fresh.begin() + 44, packaged.begin())) << file;
        int worst = 0;
        for (size_t i = 0; i < (fresh.size() - 44) / 2; ++i) {
            // The 16-bit samples are promoted to int before subtracting, so even opposite extremes
            // do not overflow.
            worst = std::max(worst, std::abs(Sample(fresh, i) - Sample(packaged, i)));
        }
        EXPECT_LE(worst, 1) << file << " differs from its recipe: run gorvath-soundgen assets";
    }
}

TEST(GameSoundsTest, WritesEveryFileAndReportsAFolderItCannotMake) {
    // One folder per process: other checkouts run this test at the same time.
    const auto root = std::filesystem::path(testing::TempDir()) /
                      ("gorvath_soundgen_test_" + std::to_string(getpid()));
    // Process numbers are reused, so a folder left by an earlier run could have this name.
    std::filesystem::remove_all(root);
    const auto written = synth::WriteGameSounds(root);
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(written->size(), synth::GameSounds().size());
    for (const auto& sound : synth::GameSounds()) {
        const auto file = root / (std::string(sound.path) + ".wav");
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto decoded = synth::DecodeWav(bytes);
        ASSERT_TRUE(decoded.has_value()) << file;
        EXPECT_EQ(decoded->samples.size(), Rendered(sound.path).samples.size()) << file;
    }

    const auto blocked = root / "blocked";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call tries to make folders beneath it.
    std::ofstream(blocked) << "a file where the Music folder should go";
    EXPECT_FALSE(synth::WriteGameSounds(blocked).has_value());
    std::filesystem::remove_all(root);
}

}  // namespace
