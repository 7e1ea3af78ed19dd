/*
 * Checks how two audio backends keep track of what is playing, without waiting for real sound.
 * PlaySound hands out an id through which a sound is queried, turned down or stopped, while music
 * is a single track with no id. One backend ends one-shot sounds as they start; the other ends
 * them by registered lengths as the test moves time on with Advance.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// What headless runs play through: nothing may stay "playing" but a loop, or a long run piles up
// every sound it ever started.
TEST(SilentAudioBackend, SoundsEndAsTheyStartAndLoopsWhenStopped) {
    SilentAudioBackend audio;
    const SoundId click = audio.PlaySound("Music/Sound/button_ui", false, 1);
    const SoundId hum = audio.PlaySound("Music/Sound/continued", true, 1);
    // Id 0 never stands for a started sound, and even a sound that is already over gets an id of
    // its own.
    EXPECT_NE(click, 0u);
    EXPECT_NE(click, hum);
    EXPECT_FALSE(audio.IsSoundPlaying(click));
    EXPECT_TRUE(audio.IsSoundPlaying(hum));
    audio.StopSound(hum);
    EXPECT_FALSE(audio.IsSoundPlaying(hum));
    EXPECT_TRUE(audio.PlayMusic("Music/BK/bgm", 1));
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST(NullAudioBackend, SoundsOverlapAndEndByLength) {
    NullAudioBackend audio;
    // Only this sound gets a length, which is what separates it from the click after the first
    // Advance.
    audio.SetSoundLength("Music/Sound/reward", 1.0);
    const SoundId a = audio.PlaySound("Music/Sound/reward", false, 0.5f);
    const SoundId b = audio.PlaySound("Music/Sound/reward", false, 0.5f);
    const SoundId click = audio.PlaySound("Music/Sound/button_ui", false, 0.5f);
    const SoundId hum = audio.PlaySound("Music/Sound/continued", true, 0.5f);
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(audio.IsSoundPlaying(a) && audio.IsSoundPlaying(b));

    audio.Advance(0.5);  // a sound with no length set is over at once
    EXPECT_FALSE(audio.IsSoundPlaying(click));
    EXPECT_TRUE(audio.IsSoundPlaying(a));
    // The two halves add up to exactly 1.0, so a sound is over on reaching its length, not only
    // once past it.
    audio.Advance(0.5);
    EXPECT_FALSE(audio.IsSoundPlaying(a));
    EXPECT_FALSE(audio.IsSoundPlaying(b));
    audio.Advance(100);
    EXPECT_TRUE(audio.IsSoundPlaying(hum)) << "a looping sound lasts until stopped";
    audio.StopSound(hum);
    EXPECT_FALSE(audio.IsSoundPlaying(hum));
    EXPECT_FALSE(audio.IsSoundPlaying(0));
    // This is a history in starting order: it keeps repeats as well as sounds that have since
    // ended or been stopped.
    EXPECT_EQ(audio.played(),
              (std::vector<std::string>{"Music/Sound/reward", "Music/Sound/reward",
                                        "Music/Sound/button_ui", "Music/Sound/continued"}));
}

TEST(NullAudioBackend, VolumesAreClampedAndFollowPlayingSounds) {
    NullAudioBackend audio;
    // Looping keeps the sound in playing() for the lookups below. The volume of 3 is brought down
    // to 1.
    const SoundId s = audio.PlaySound("Music/Sound/recharge", true, 3.f);
    EXPECT_FLOAT_EQ(audio.playing().at(s).volume, 1.f);
    audio.SetSoundVolume(s, 0.25f);
    EXPECT_FLOAT_EQ(audio.playing().at(s).volume, 0.25f);
    audio.SetSoundVolume(s + 100, 0.5f);  // unknown ids are ignored

    EXPECT_FALSE(audio.IsMusicPlaying());
    // A volume of -1 becomes 0, and music at zero volume still counts as playing.
    audio.PlayMusic("Music/BK/bgm", -1.f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_FLOAT_EQ(audio.music_volume(), 0.f);
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // Stopping also forgets the track name, while a pause keeps what ResumeMusic needs.
    EXPECT_EQ(audio.music(), "");
}

}  // namespace
}  // namespace engine
