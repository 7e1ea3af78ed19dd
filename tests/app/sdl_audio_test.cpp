// SDL_mixer sound on the dummy driver: the device opens, nothing is heard, state is real.
#include "engine/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/asset_paths.h"
#include "engine/log.h"

namespace {

// Each test opens the audio backend anew and judges it from outside, by its playing flags, channel
// count and captured warnings. Where no device can be opened the tests skip instead of failing.
// One overlaps many sounds and tracks them by id, the other takes music through pause, resume and
// stop and then asks for missing files.
class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
        audio_ = engine::sdl::SdlAudioBackend::Open();
        if (!audio_) GTEST_SKIP() << "no audio driver (set SDL_AUDIODRIVER=dummy)";
    }
    std::unique_ptr<engine::sdl::SdlAudioBackend> audio_;
};

TEST_F(SdlAudio, ManySoundsOverlapBeyondTheFirstChannels) {
    std::vector<engine::SoundId> ids;
    // Looped, so none of the forty can run out before the checks below, and all must hold a
    // channel at the same time.
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio_->PlaySound("Music/Sound/continued", true, 0.5f));
    for (engine::SoundId id : ids) {
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(audio_->IsSoundPlaying(id));
    }
    EXPECT_GE(audio_->channels(), 40);
    audio_->StopSound(ids[3]);
    EXPECT_FALSE(audio_->IsSoundPlaying(ids[3]));
    EXPECT_TRUE(audio_->IsSoundPlaying(ids[4]));
    // A new sound on the freed channel does not bring the stopped one back.
    const engine::SoundId again = audio_->PlaySound("Music/Sound/reward", false, 1.f);
    EXPECT_TRUE(audio_->IsSoundPlaying(again));
    EXPECT_FALSE(audio_->IsSoundPlaying(ids[3]));
}

TEST_F(SdlAudio, MusicLoopsByGamePathAndMissingFilesAreReported) {
    EXPECT_TRUE(audio_->PlayMusic("Music/BK/bgm", 0.5f));
    EXPECT_TRUE(audio_->IsMusicPlaying());
    audio_->PauseMusic();
    EXPECT_FALSE(audio_->IsMusicPlaying());
    audio_->ResumeMusic();
    EXPECT_TRUE(audio_->IsMusicPlaying());
    audio_->StopMusic();
    EXPECT_FALSE(audio_->IsMusicPlaying());

    engine::ScopedLogCapture log;
    EXPECT_FALSE(audio_->PlayMusic("Music/BK/none", 1.f));
    EXPECT_EQ(audio_->PlaySound("Music/Sound/none", false, 1.f), 0u);
    EXPECT_EQ(audio_->PlaySound("Music/Sound/none", false, 1.f), 0u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Music/BK/none"));
    // One warning comes from the missing music and one from the two tries of the missing sound,
    // hence 2 and not 3.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 2u) << "a missing sound is reported once";
}

}  // namespace
