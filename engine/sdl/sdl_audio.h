#pragma once
// SDL2_mixer sound: music streamed and looped, sounds as cached chunks on mixer channels
// (more channels are added when all are busy, so sounds always overlap).
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace engine::sdl {

class SdlAudioBackend final : public AudioBackend {
  public:
    // Opens the audio device on its own (not with the video); nullptr, logged, when there is
    // none, so the caller can fall back to NullAudioBackend.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    bool PlayMusic(std::string_view game_path, float volume) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override;

    SoundId PlaySound(std::string_view game_path, bool loop, float volume) override;
    void StopSound(SoundId id) override;
    void SetSoundVolume(SoundId id, float volume) override;
    bool IsSoundPlaying(SoundId id) const override;

    int channels() const { return int(channel_owner_.size()); }

  private:
    SdlAudioBackend() = default;
    Mix_Chunk* Chunk(std::string_view game_path);
    int ChannelOf(SoundId id) const;

    Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null = known missing
    std::vector<SoundId> channel_owner_;                  // the sound last started per channel
    SoundId next_id_ = 1;
};

}  // namespace engine::sdl
