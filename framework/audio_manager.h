#pragma once
// The game's sound: one looping background music and any number of overlapping sounds, with
// one volume for each, played through the audio backend the app installs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/owner.h"
#include "engine/scene.h"
#include "framework/base.h"
#include "framework/res_manager.h"

// The backend every audio source plays through; null restores the silent one. Not owned.
void SetAudioBackend(engine::AudioBackend* backend);
engine::AudioBackend& CurrentAudioBackend();

// One playing voice on a scene object. A music source uses the backend's music channel (and
// always loops); the others are sounds. Destroying the source stops what it plays.
class AudioSource : public engine::Component {
  public:
    AudioClip* clip = nullptr;
    bool loop = false;
    bool music = false;

    void Play();
    // Music pauses where it is; a sound has no pause and stops.
    void Pause();
    void Stop();
    bool isPlaying() const;
    float volume() const { return volume_; }
    // 0..1, applied to what is playing at once.
    void set_volume(float volume);

  private:
    void on_destroy() override { Stop(); }

    float volume_ = 1;
    engine::SoundId sound_ = 0;
    bool music_started_ = false;
};

class AudioManager : public BASE<AudioManager> {
  public:
    AudioManager();
    ~AudioManager();

    engine::Handle<AudioSource> bkMusic;
    engine::Handle<engine::GameObject> SoundObj;
    // Sounds alive, in the order they started.
    std::vector<engine::Handle<AudioSource>> soundList;

    // The volume fields as such: setting them does not reach sources already playing.
    float Bkvalue() const { return bkvalue; }
    void set_Bkvalue(float value) { bkvalue = value; }
    float SoundValue() const { return soundValue; }
    void set_SoundValue(float value) { soundValue = value; }

    // Starts "Music/BK/" + name, once: while a music player exists, later calls change nothing.
    void PlayBkMusic(std::string_view name);
    void PauseBkmusic();
    // Stops the music if there is any; `name` is not looked at.
    void StopBkMusic(std::string_view name);
    // Plays "Music/Sound/" + name on a new source once the clip has loaded; `callback` then
    // receives that source.
    void PlaySound(std::string_view name, bool loop = false,
                   std::function<void(AudioSource*)> callback = {});
    // Stops and removes one sound; a source that is not a live sound is left alone.
    void StopAudio(AudioSource* source);
    void ChangeBkValue(float volume);
    void ChangeSoundValue(float volume);

    // Once a frame: destroys the sounds that have finished.
    void Update();

  private:
    engine::GameObject* SoundHolder();

    float bkvalue = 0;
    float soundValue = 0;
    // The per-frame hook and the clip callbacks check it, so none runs on a manager that is gone.
    std::shared_ptr<engine::OwnerState> owner_ = engine::MakeOwner("AudioManager");
    uint64_t update_id_ = 0;
};
