/*
 * Chooses the music loop for the current screen and starts it on the music channel with a fade.
 * LateUpdate compares the wanted track with the last one started and calls Start once the choice
 * has settled; Start then hands the volume to the FadeIn task. m_fade holds the running fade so
 * that a new loop can stop it.
 */
#include "game/presentation/audio/GameMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/RunReport.h"
#include "game/core/Umbrella.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/audio/AudioSoundList.h"
#include "game/presentation/audio/GameSounds.h"

namespace ZDAudio {

GameMusic::Track GameMusic::WantedTrack() {
    return s_screenTrack ? s_screenTrack() : Track::NONE;
}

void GameMusic::LateUpdate() {
    GameSounds::SampleVoices();
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    if (!audio) return;
    if (!audio->MusicEnabled()) {
        if (m_playing != Track::NONE) {
            audio->Stop(AudioManager::CHANNEL_MUSIC);
            eng::RunReport::Set("music_playing", "none");
        }
        // Forgetting the track makes it count as new when music is enabled again, so the loop
        // restarts.
        m_playing = m_pending = Track::NONE;
        m_pendingFrames = 0;
        return;
    }
    const Track wanted = WantedTrack();
    if (wanted != m_pending) {
        m_pending = wanted;
        m_pendingFrames = 0;
    }
    // A new choice counts 1 on its first frame and 2 on the next, which meets SETTLE_FRAMES; a
    // track wanted for a single frame never starts.
    if (++m_pendingFrames < SETTLE_FRAMES) return;
    // Without a screen (between two), the loop that plays goes on.
    if (wanted == Track::NONE || wanted == m_playing) return;
    Start(wanted);
}

void GameMusic::Start(Track track) {
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    const AudioSoundList* list = audio ? audio->GetSoundList() : nullptr;
    if (!list) return;
    const AudioClipReference& clip = track == Track::TOWN ? list->MusicMain : list->MusicMenu;
    // Set before the clip check, so a track without a clip is not tried again every frame.
    m_playing = track;
    if (clip.audioClip.empty() && !clip.clip.Get()) return;
    // What a run left playing, and how often a loop started (a screen change each).
    eng::RunReport::Set("music_playing", track == Track::TOWN ? "MusicMain" : "MusicMenu");
    eng::RunReport::Set("music_starts", ++m_starts);
    if (auto* manager = dynamic_cast<AudioManager*>(audio)) {
        manager->Play(clip, AudioManager::CHANNEL_MUSIC, 0.0f, true, true, nullptr, 1.0f);
        AudioChannel* channel = manager->GetChannel(AudioManager::CHANNEL_MUSIC);
        eng::AudioSource* source = channel ? channel->GetAudioSource() : nullptr;
        // An old fade left running would write to the same volume as the new one.
        if (m_fade) StopTask(m_fade);
        m_fade = {};
        if (source && m_fadeInTime > 0.0f) {
            // Read before the source is silenced: this is the level the fade climbs to.
            const float volume = source->Volume();
            source->SetVolume(0.0f);
            m_fade = StartTask(FadeIn(eng::Ref<eng::AudioSource>(source), volume, m_fadeInTime));
        }
    } else {
        audio->PlayClip(clip.audioClip, clip.volume, AudioManager::CHANNEL_MUSIC, 0.0f, true, true, nullptr, 1.0f);
    }
}

// With volume 0.5 and time 0.8, the level after 0.2 s is 0.125.
eng::FrameTask GameMusic::FadeIn(eng::Ref<eng::AudioSource> source, float volume, float time) {
    float timer = 0.0f;
    for (;;) {
        co_await eng::NextFrame();
        eng::AudioSource* s = source.Get();
        if (!s) break;
        // Unscaled: the menus' music fades in with the game clock stopped too.
        timer += eng::Time::UnscaledDeltaTime();
        if (timer >= time) {
            s->SetVolume(volume);
            break;
        }
        s->SetVolume(volume * timer / time);
    }
    // Reached whether the fade finished or the source went away, so Start never stops a task that
    // has ended.
    m_fade = {};
}

void GameMusic::Reflect(eng::FieldVisitor& v) { v.Field("m_fadeInTime", m_fadeInTime); }

ZD_REGISTER_TYPE(GameMusic);

}  // namespace ZDAudio
