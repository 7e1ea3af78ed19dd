/*
 * Plays music and sounds through a replaceable backend, with each source remembering what it has
 * started there. AudioManager makes its sources on objects that survive scene loads, and starts
 * them from callbacks once their clips arrive. Those callbacks check the manager's owner reference
 * first, because the manager may be gone by then. Finished sounds are not reported back; a
 * per-frame hook polls for them and destroys their sources.
 */
#include "framework/audio_manager.h"

#include <algorithm>
#include <string>

#include "engine/world.h"
#include "framework/mono_manager.h"

namespace {

engine::AudioBackend* g_backend = nullptr;

engine::NullAudioBackend& Silent() {
    static engine::NullAudioBackend silent;
    return silent;
}

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

void SetAudioBackend(engine::AudioBackend* backend) {
    g_backend = backend;
}

engine::AudioBackend& CurrentAudioBackend() {
    // Falls back to a silent backend, so callers need no null check.
    return g_backend ? *g_backend : Silent();
}

void AudioSource::Play() {
    if (!clip) return;
    auto& backend = CurrentAudioBackend();
    if (music) {
        // Started music is resumed, which is how Play undoes Pause. Stop clears the flag, so the
        // next Play starts the clip anew.
        if (music_started_) {
            backend.ResumeMusic();
        } else {
            music_started_ = backend.PlayMusic(clip->path, volume_);
        }
        return;
    }
    // A source tracks a single sound id, with 0 for none, so the old voice must stop before its id
    // is overwritten.
    if (sound_) backend.StopSound(sound_);
    sound_ = backend.PlaySound(clip->path, loop, volume_);
}

void AudioSource::Pause() {
    if (music) {
        if (music_started_) CurrentAudioBackend().PauseMusic();
    } else {
        Stop();
    }
}

void AudioSource::Stop() {
    auto& backend = CurrentAudioBackend();
    if (music) {
        if (music_started_) backend.StopMusic();
        music_started_ = false;
    } else if (sound_) {
        backend.StopSound(sound_);
        sound_ = 0;
    }
}

bool AudioSource::isPlaying() const {
    const auto& backend = CurrentAudioBackend();
    if (music) return music_started_ && backend.IsMusicPlaying();
    return sound_ && backend.IsSoundPlaying(sound_);
}

void AudioSource::set_volume(float volume) {
    // Kept even when nothing plays, for the next Play to use. A volume of 1.5 becomes 1.
    volume_ = Clamp01(volume);
    auto& backend = CurrentAudioBackend();
    if (music) {
        if (music_started_) backend.SetMusicVolume(volume_);
    } else if (sound_) {
        backend.SetSoundVolume(sound_, volume_);
    }
}

AudioManager::AudioManager() {
    update_id_ = MonoManager::GetInstance().AddUpdate([this, alive = engine::OwnerRef(owner_)] {
        if (!alive.expired()) Update();
    });
}

AudioManager::~AudioManager() {
    // HasInstance comes first because GetInstance would create a new MonoManager just to
    // unsubscribe from it.
    if (MonoManager::HasInstance() && engine::World::CurrentOrNull()) {
        MonoManager::GetInstance().RemoveUpdate(update_id_);
    }
}

engine::GameObject* AudioManager::SoundHolder() {
    // The handle is tested on each call, so a holder that has been destroyed is replaced by a new
    // one.
    if (!SoundObj) {
        engine::World& world = engine::World::Current();
        SoundObj = world.CreateObject("Sound");
        world.DontDestroyOnLoad(SoundObj.get());
    }
    return SoundObj.get();
}

void AudioManager::PlayBkMusic(std::string_view name) {
    if (bkMusic) return;
    engine::World& world = engine::World::Current();
    engine::GameObject* holder = world.CreateObject("BKMusic");
    world.DontDestroyOnLoad(holder);
    AudioSource* source = holder->AddComponent<AudioSource>();
    source->music = true;
    // Set before the clip is requested, so a second call during the load already returns at the
    // top.
    bkMusic = source;
    ResManager::GetInstance().LoadAsync<AudioClip>(
        "Music/BK/" + std::string(name), [this, alive = engine::OwnerRef(owner_)](AudioClip* clip) {
            if (alive.expired() || !clip) return;
            AudioSource* music = bkMusic.get();
            // The source may have been destroyed while the clip was loading.
            if (!music) return;
            music->clip = clip;
            // Uses the volume in force when the clip arrives, not when it was asked for. Both
            // manager volumes start at 0, so playback is silent until one is set.
            music->set_volume(bkvalue);
            music->Play();
            music->loop = true;
        });
}

void AudioManager::PauseBkmusic() {
    if (bkMusic) bkMusic->Pause();
}

void AudioManager::StopBkMusic(std::string_view) {
    if (bkMusic) bkMusic->Stop();
}

void AudioManager::PlaySound(std::string_view name, bool loop,
                             std::function<void(AudioSource*)> callback) {
    SoundHolder();
    ResManager::GetInstance().LoadAsync<AudioClip>(
        "Music/Sound/" + std::string(name), [this, alive = engine::OwnerRef(owner_), loop,
                                             callback = std::move(callback)](AudioClip* clip) {
            // Without a clip no source is made and `callback` is not called.
            if (alive.expired() || !clip) return;
            AudioSource* source = SoundHolder()->AddComponent<AudioSource>();
            source->clip = clip;
            // Volume and loop must be set before Play, which hands both to the backend.
            source->set_volume(soundValue);
            source->loop = loop;
            source->Play();
            // Listed before the callback runs, so the callback can already pass the source to
            // StopAudio.
            soundList.emplace_back(source);
            if (callback) callback(source);
        });
}

void AudioManager::StopAudio(AudioSource* source) {
    if (!source) return;
    // The pointer is only compared here and is not followed unless a live sound in the list
    // matches it.
    auto it = std::find_if(soundList.begin(), soundList.end(),
                           [source](const auto& h) { return h.get() == source; });
    if (it == soundList.end()) return;
    soundList.erase(it);
    source->Stop();
    source->gameObject().scene().Destroy(source);
}

void AudioManager::ChangeBkValue(float volume) {
    // Stored as given; the source clamps its own copy.
    bkvalue = volume;
    if (bkMusic) bkMusic->set_volume(volume);
}

void AudioManager::ChangeSoundValue(float volume) {
    soundValue = volume;
    for (auto& h : soundList) {
        if (AudioSource* s = h.get()) s->set_volume(volume);
    }
}

void AudioManager::Update() {
    // Runs backwards so that erasing does not shift entries still to be visited: removing index 1
    // of three moves only index 2, which is already done. Handles whose source is gone are dropped
    // too.
    for (size_t i = soundList.size(); i-- > 0;) {
        AudioSource* s = soundList[i].get();
        if (s && s->isPlaying()) continue;
        soundList.erase(soundList.begin() + static_cast<std::ptrdiff_t>(i));
        if (s) s->gameObject().scene().Destroy(s);
    }
}
