#pragma once
// Sound output of the game: one looping music and any number of overlapping sounds, addressed
// by game path ("Music/BK/bgm", "Music/Sound/reward"). SDL2_mixer on the desktop; the silent one
// headless; the null one in tests, where sounds "play" for a length the test sets and time
// advances by hand.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 0 means "no sound" (the file was missing or could not be played).
using SoundId = uint64_t;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts `game_path` looped, replacing any music; false when it cannot be played.
    virtual bool PlayMusic(std::string_view game_path, float volume) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;  // 0..1
    virtual bool IsMusicPlaying() const = 0;        // false while paused or stopped

    virtual SoundId PlaySound(std::string_view game_path, bool loop, float volume) = 0;
    virtual void StopSound(SoundId id) = 0;
    virtual void SetSoundVolume(SoundId id, float volume) = 0;
    // False once a sound has ended or been stopped, and for 0 or unknown ids.
    virtual bool IsSoundPlaying(SoundId id) const = 0;
};

// Plays nothing and remembers nothing, for headless runs and a desktop without sound: a sound
// ends as it starts (a looping one when stopped), so the audio manager can let its source go.
class SilentAudioBackend final : public AudioBackend {
  public:
    bool PlayMusic(std::string_view game_path, float volume) override;
    void PauseMusic() override { music_ = false; }
    void ResumeMusic() override { music_ = true; }
    void StopMusic() override { music_ = false; }
    void SetMusicVolume(float) override {}
    bool IsMusicPlaying() const override { return music_; }

    SoundId PlaySound(std::string_view game_path, bool loop, float volume) override;
    void StopSound(SoundId id) override { looping_.erase(id); }
    void SetSoundVolume(SoundId, float) override {}
    bool IsSoundPlaying(SoundId id) const override { return looping_.count(id) != 0; }

  private:
    bool music_ = false;
    std::set<SoundId> looping_;
    SoundId next_id_ = 1;
};

// Plays nothing and remembers what was asked (for tests).
class NullAudioBackend final : public AudioBackend {
  public:
    struct Sound {
        std::string path;
        bool loop = false;
        float volume = 1;
        double remaining = 0;
    };

    bool PlayMusic(std::string_view game_path, float volume) override;
    void PauseMusic() override { paused_ = true; }
    void ResumeMusic() override { paused_ = false; }
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override { return !music_.empty() && !paused_; }

    SoundId PlaySound(std::string_view game_path, bool loop, float volume) override;
    void StopSound(SoundId id) override { sounds_.erase(id); }
    void SetSoundVolume(SoundId id, float volume) override;
    bool IsSoundPlaying(SoundId id) const override { return sounds_.count(id) != 0; }

    // How long a sound lasts once started (default 0: over at the next Advance).
    void SetSoundLength(std::string_view game_path, double seconds);
    // Ends the sounds whose length has passed; looping ones go on.
    void Advance(double seconds);

    const std::string& music() const { return music_; }
    float music_volume() const { return music_volume_; }
    // Every sound started, in order (what a test asserts on).
    const std::vector<std::string>& played() const { return played_; }
    const std::map<SoundId, Sound>& playing() const { return sounds_; }

  private:
    std::string music_;
    float music_volume_ = 1;
    bool paused_ = false;
    std::map<SoundId, Sound> sounds_;
    std::map<std::string, double, std::less<>> lengths_;
    std::vector<std::string> played_;
    SoundId next_id_ = 1;
};

}  // namespace engine
