/*
 * Turns a source's settings and calls into voices of the current audio system. Play owns one
 * voice, m_voice, and PlayOneShot adds ids to m_oneShots; Stop, Pause and UnPause act on both,
 * while time, seeking and looping concern m_voice alone. The sound itself is handled by the
 * system, which is looked up on each use because there may be none. The output group is kept by
 * name and resolved to a cached handle when it is needed.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Reflect.h"
#include "engine/object/Transform.h"

namespace eng {

ZD_REGISTER_TYPE(AudioSource)
    .Method("Stop", &AudioSource::Stop)
    .Method("Pause", &AudioSource::Pause)
    .Method("UnPause", &AudioSource::UnPause)
    .Method("SetVolume", &AudioSource::SetVolume);

namespace {
// The floor lies above zero, so SetPitch cannot leave a source standing still or running
// backwards.
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 3.0f;
}  // namespace

AudioSystem* AudioSource::System() {
    return AudioSystem::Current();
}

// Drops the ids of voices that have ended, or all of them without a system. PlayOneShot calls it
// before adding, which keeps the list from growing with every sound played.
void AudioSource::PruneOneShots() {
    AudioSystem* sys = System();
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [&](AudioVoiceId id) { return !sys || !sys->IsVoiceAlive(id); }),
                     m_oneShots.end());
}

// ---- playback

void AudioSource::Play(uint64_t delaySamples) {
    AudioSystem* sys = System();
    if (!sys) {
        // Static, so the warning appears once for all sources and not on every call.
        static bool warned = false;
        if (!warned) Log::Warning("AudioSource::Play: the engine runs without an audio system", LogName(this));
        warned = true;
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source", LogName(this));
        return;
    }
    AudioClip* clip = Clip();
    if (!clip) return;
    // The source owns a single main voice, so the old one is stopped before its id is overwritten
    // below.
    if (m_voice) sys->StopVoice(m_voice);
    // This only warns: an unresolved group has gain 1, so the clip still plays.
    if (!m_outputGroup.empty() && !OutputAudioMixerGroup().IsValid())
        Log::Warning("audio source: no mixer has a group named '" + m_outputGroup + "'; playing unmixed",
                     LogName(this));
    // Delays above the signed 64-bit maximum are capped, as a plain cast could turn them negative.
    auto delay = static_cast<int64_t>(std::min<uint64_t>(delaySamples, std::numeric_limits<int64_t>::max()));
    m_voice = sys->StartVoice(this, clip, delay, m_loop, 1.0f);
}

void AudioSource::PlayDelayed(float seconds) {
    // Half a second becomes 22050 samples; negative delays become 0, since the value is cast to
    // unsigned below.
    double samples = std::max(0.0, static_cast<double>(seconds) * OUTPUT_RATE);
    Play(static_cast<uint64_t>(std::llround(samples)));
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale, float pitchScale) {
    AudioSystem* sys = System();
    if (!sys || !clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("cannot play a one-shot on a disabled audio source", LogName(this));
        return;
    }
    PruneOneShots();
    // An id that tests false means no voice was started, so there is nothing to keep. One-shots
    // never loop, whatever m_loop says.
    if (AudioVoiceId id = sys->StartVoice(this, clip, 0, false, volumeScale, pitchScale)) m_oneShots.push_back(id);
}

void AudioSource::Stop() {
    AudioSystem* sys = System();
    if (sys) {
        sys->StopVoice(m_voice);
        for (AudioVoiceId id : m_oneShots) sys->StopVoice(id);
    }
    // Forgetting the ids leaves later calls on this source nothing of the stopped voices to act
    // on.
    m_voice = {};
    m_oneShots.clear();
}

void AudioSource::Pause() {
    AudioSystem* sys = System();
    if (!sys) return;
    sys->PauseVoice(m_voice, true);
    for (AudioVoiceId id : m_oneShots) sys->PauseVoice(id, true);
}

void AudioSource::UnPause() {
    AudioSystem* sys = System();
    if (!sys) return;
    sys->PauseVoice(m_voice, false);
    for (AudioVoiceId id : m_oneShots) sys->PauseVoice(id, false);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* sys = System();
    // A paused voice is still alive, so both checks are needed.
    return sys && sys->IsVoiceAlive(m_voice) && !sys->IsVoicePaused(m_voice);
}

bool AudioSource::IsPaused() const {
    AudioSystem* sys = System();
    return sys && sys->IsVoicePaused(m_voice);
}

float AudioSource::Time() const {
    AudioSystem* sys = System();
    if (!sys) return 0.0f;
    int frequency = sys->VoiceFrequency(m_voice);
    // The check keeps a frequency of 0 from being used as a divisor.
    return frequency > 0 ? static_cast<float>(sys->VoiceFrame(m_voice) / frequency) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* sys = System())
        sys->SeekVoice(m_voice, static_cast<double>(seconds) * sys->VoiceFrequency(m_voice));
}

int64_t AudioSource::TimeSamples() const {
    AudioSystem* sys = System();
    return sys ? static_cast<int64_t>(sys->VoiceFrame(m_voice)) : 0;
}

void AudioSource::SetTimeSamples(int64_t frames) {
    if (AudioSystem* sys = System()) sys->SeekVoice(m_voice, static_cast<double>(frames));
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume) {
    if (!clip || !System()) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->GetTransform()->SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->m_destroyWhenDone = true;
    src->SetClip(clip);
    src->SetSpatialBlend(1.0f);
    src->SetVolume(volume);
    // Started only after the position, clip, blend and volume are set, so the voice begins with
    // all of them in place.
    src->Play();
    // If no voice started, there is no clip end to trigger the removal, so the object is destroyed
    // here.
    if (!src->IsPlaying()) {
        Object::Destroy(go);
        return nullptr;
    }
    return src;
}

// ---- settings

AudioClip* AudioSource::Clip() const {
    // A clip set in code wins; the path is consulted only when there is none or it is gone.
    if (AudioClip* c = m_clip.Get()) return c;
    return m_clipPath.Get();
}

void AudioSource::SetClip(AudioClip* clip) {
    m_clip = clip;
    // Keeps the path in step with the clip. A null clip clears it, so Clip() does not fall back to
    // the previous path.
    m_clipPath.SetPath(clip ? clip->ResourcePath() : std::string());
}

void AudioSource::SetClipPath(std::string path) {
    m_clipPath.SetPath(std::move(path));
    // Without this the clip set in code would go on hiding the new path in Clip().
    m_clip.Reset();
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    // The loop flag is handed over when a voice starts, so a later change must be passed on to the
    // playing one.
    if (AudioSystem* sys = System()) sys->SetVoiceLoop(m_voice, loop);
}

void AudioSource::SetSpatialBlend(float blend) {
    m_spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}
void AudioSource::SetMinDistance(float d) {
    m_minDistance = std::max(d, 0.0f);
}
void AudioSource::SetMaxDistance(float d) {
    m_maxDistance = std::max(d, 0.0f);
}

AudioMixerGroup AudioSource::OutputAudioMixerGroup() const {
    // Looks the name up only while the cached handle is invalid, so a group that was not found, or
    // whose mixer is gone, is tried again on the next call. A source with a mixer path searches
    // that mixer alone.
    if (!m_group.IsValid() && !m_outputGroup.empty()) {
        if (m_mixer.HasPath()) {
            if (AudioMixer* mixer = m_mixer.Get()) m_group = mixer->FindGroup(m_outputGroup);
        } else if (AudioSystem* sys = System()) {
            m_group = sys->FindGroup(m_outputGroup);
        }
    }
    return m_group;
}

void AudioSource::SetOutputAudioMixerGroup(const AudioMixerGroup& group) {
    m_group = group;
    // The name is kept so the group can be found again if the handle becomes invalid; an invalid
    // group clears it, leaving the source unmixed.
    m_outputGroup = group.Name();
    if (AudioSystem* sys = System(); sys && group.IsValid()) sys->AddMixer(group.Mixer());
}

float AudioSource::BaseGain() const {
    if (m_mute) return 0.0f;
    // Volume 0.5 through a group at -20 dB gives 0.5 x 0.1 = 0.05.
    return m_volume * OutputAudioMixerGroup().Gain();
}

// ---- lifecycle

void AudioSource::OnEnable() {
    // Runs on every enable, not just the first, so disabling and enabling the source starts the
    // clip from its beginning.
    if (m_playOnAwake && Clip()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Reflect(FieldVisitor& v) {
    v.Field("m_clipPath", m_clipPath);
    v.Field("m_mixer", m_mixer);
    v.Field("m_volume", m_volume);
    v.Field("m_pitch", m_pitch);
    v.Field("m_priority", m_priority);
    v.Field("m_loop", m_loop);
    v.Field("m_playOnAwake", m_playOnAwake);
    v.Field("m_mute", m_mute);
    v.Field("m_outputGroup", m_outputGroup);
    v.Field("m_spatialBlend", m_spatialBlend);
    v.Field("m_minDistance", m_minDistance);
    v.Field("m_maxDistance", m_maxDistance);
    // Comes after all fields are visited, so the values checked are the newly assigned ones.
    if (v.AssignsFields()) {
        // content may hand any numbers; keep them in the ranges the setters keep
        SetVolume(m_volume);
        SetPitch(m_pitch);
        SetSpatialBlend(m_spatialBlend);
        SetMinDistance(m_minDistance);
        SetMaxDistance(m_maxDistance);
        // a clip set in code stays while content names the same one
        if (AudioClip* c = m_clip.Get(); c && c->ResourcePath() != m_clipPath.Path()) m_clip.Reset();
        // The cached handle may belong to the old group name or mixer; clearing it forces a new
        // lookup.
        m_group = {};
    }
}

}  // namespace eng
