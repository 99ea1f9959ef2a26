/*
 * Keeps a table of voice slots in step with a back end that plays them. StartVoice makes room,
 * shares one device buffer among a clip's voices, fills a slot and returns index plus generation,
 * which Find checks on later calls. Each frame BeforeUpdate moves the clock, advances positions,
 * starts delayed voices and releases finished ones; AfterLateUpdate then sends changed gain, pitch
 * and position. Voices end through Release, which keeps the live count, user counts and free lists
 * in agreement. Play positions are computed from the clock here, not read back from the back end.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/runtime/Application.h"
#include "engine/base/Time.h"

namespace eng {

namespace {

// Device voices kept stopped for reuse; beyond this they are given back.
constexpr size_t MAX_IDLE_DEVICE_VOICES = 32;

}  // namespace

AudioSystem::AudioSystem(bool useDevice) {
    if (useDevice) {
        std::string error;
        m_backend = CreateOpenALAudioBackend(&error);
        if (!m_backend) Log::Warning("audio: " + error + "; the game runs without sound");
    }
    // Also reached when the device failed to open, so m_backend is set from here until Shutdown
    // resets it.
    if (!m_backend) m_backend = std::make_unique<NullAudioBackend>();
    s_current = this;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {
    if (!m_backend) m_backend = std::make_unique<NullAudioBackend>();
    s_current = this;
}

AudioSystem::~AudioSystem() {
    Shutdown();
    // A system constructed later may have taken s_current, so only its own pointer is cleared.
    if (s_current == this) s_current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return s_current;
}

// ---- clips, mixers, listeners

AudioClip* AudioSystem::LoadClip(const std::string& resourcePath) {
    return Resources::Load<AudioClip>(resourcePath);
}

void AudioSystem::AddMixer(const AudioMixer* mixer) {
    if (!mixer) return;
    for (const auto& m : m_mixers)
        if (m == mixer) return;
    m_mixers.emplace_back(mixer);
}

// Searches in the order mixers were added: when two hold a group of the same name, the earlier one
// wins.
AudioMixerGroup AudioSystem::FindGroup(const std::string& name) const {
    for (const auto& m : m_mixers)
        if (AudioMixer* mixer = m.Get())
            if (AudioMixerGroup g = mixer->FindGroup(name); g.IsValid()) return g;
    return {};
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Removing first keeps a listener in the list once and moves a re-added one to the end, where
    // ActiveListener looks first.
    RemoveListener(listener);
    m_listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [&](const Ref<AudioListener>& l) { return !l || l == listener; }),
                      m_listeners.end());
}

// Walks from the newest to the oldest, so disabling the latest listener hands hearing back to the
// one added before it.
AudioListener* AudioSystem::ActiveListener() const {
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        if (AudioListener* l = it->Get(); l && l->IsActiveAndEnabled()) return l;
    return nullptr;
}

size_t AudioSystem::VoiceCount() const { return m_live; }

void AudioSystem::SetMaxVoices(int voices) { m_maxVoices = std::max(voices, 1); }

void AudioSystem::SetVoicesPerClip(int voices) { m_voicesPerClip = std::max(voices, 0); }

// The clip limit is checked first because a voice released for it also lowers m_live. With 8 users
// of a cap of 8 and 32 live of 32, one release leaves 7 and 31, and the second test takes no
// further voice.
bool AudioSystem::MakeRoom(int clip, int clipCap, int priority) {
    // Of the candidates, the least important (highest priority value), then the oldest.
    auto pickVictim = [&](bool sameClipOnly) -> int {
        int best = -1;
        for (uint32_t i = 0; i < m_voices.size(); ++i) {
            const Voice& v = m_voices[i];
            if (v.state == VoiceState::Free || (sameClipOnly && v.clip != clip)) continue;
            if (best < 0) {
                best = int(i);
                continue;
            }
            const Voice& b = m_voices[size_t(best)];
            if (v.priority > b.priority || (v.priority == b.priority && v.order < b.order)) best = int(i);
        }
        return best;
    };
    if (clipCap > 0) {
        auto it = m_clips.find(clip);
        if (it != m_clips.end() && it->second.users >= clipCap) {
            const int victim = pickVictim(true);
            // If even the least important candidate has a smaller value than the newcomer, nothing
            // gives way. Equal values do: a new 128 replaces an old 128, while a new 200 is
            // refused against 128.
            if (victim < 0 || m_voices[size_t(victim)].priority < priority) return false;
            Release(m_voices[size_t(victim)], uint32_t(victim));
            ++m_stolen;
        }
    }
    if (m_live >= size_t(m_maxVoices)) {
        const int victim = pickVictim(false);
        if (victim < 0 || m_voices[size_t(victim)].priority < priority) return false;
        Release(m_voices[size_t(victim)], uint32_t(victim));
        ++m_stolen;
    }
    return true;
}

// ---- voices

AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) {
    // Release changes a slot's generation, so an id kept from an earlier voice fails here even
    // after the slot is reused. The pointer returned goes stale when StartVoice grows m_voices.
    if (!id || id.index >= m_voices.size()) return nullptr;
    Voice& v = m_voices[id.index];
    return v.generation == id.generation && v.state != VoiceState::Free ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) const {
    return const_cast<AudioSystem*>(this)->Find(id);
}

AudioVoiceId AudioSystem::StartVoice(AudioSource* owner, AudioClip* clip, int64_t delaySamples, bool loop,
                                     float volumeScale, float pitchScale) {
    if (!owner || !clip || !m_backend) return {};
    const int clipCap = clip->MaxVoices() > 0 ? clip->MaxVoices() : m_voicesPerClip;
    // Room is made before a user is counted or a slot taken, so a refusal has neither to undo. A
    // slot released here goes to the back of m_freeVoices and is the one reused below.
    if (!MakeRoom(clip->GetInstanceID(), clipCap, owner->Priority())) {
        ++m_stolen;
        return {};
    }
    ClipBuffer& cb = m_clips[clip->GetInstanceID()];
    // An empty ref marks an entry just created by operator[]. Later voices share its buffer, and a
    // failed upload (0) is not retried while the entry holds its clip.
    if (!cb.clip) {
        cb.clip = clip;
        cb.buffer = m_backend->CreateBuffer(*clip);
    }
    ++cb.users;

    uint32_t index;
    if (!m_freeVoices.empty()) {
        index = m_freeVoices.back();
        m_freeVoices.pop_back();
    } else {
        index = static_cast<uint32_t>(m_voices.size());
        m_voices.emplace_back();
    }
    Voice& v = m_voices[index];
    v.state = delaySamples > 0 ? VoiceState::Scheduled : VoiceState::Playing;
    // The delay counts from this frame's clock: at 44100, a delay of 22050 gives a start at 66150,
    // half a second on.
    v.startClock = m_clock + std::max<int64_t>(delaySamples, 0);
    v.clip = clip->GetInstanceID();
    v.owner = owner;
    v.frames = clip->Samples();
    v.frequency = clip->Frequency();
    v.frame = 0.0;
    v.loop = loop;
    v.volumeScale = std::max(0.0f, volumeScale);
    // NaN would pass through std::clamp, since it compares false with both bounds, so non-finite
    // values become 1 first.
    v.pitchScale = std::clamp(std::isfinite(pitchScale) ? pitchScale : 1.0f, 0.1f, 4.0f);
    v.priority = owner->Priority();
    v.order = ++m_started;
    ++m_live;
    v.gain = v.pitch = -1.0f;
    v.position = Vector3(1e30f, 0, 0);
    if (!m_idleDevices.empty()) {
        v.device = m_idleDevices.back();
        m_idleDevices.pop_back();
    } else {
        // The back end may return 0 when it has no voice to give; the slot then still advances and
        // ends on the clock, without sound.
        v.device = m_backend->CreateVoice();
    }
    // Sent before Play, because a reused device voice still carries the gain, pitch and position
    // of its last user. A Scheduled voice is set up now too, but BeforeUpdate plays it.
    SyncVoice(v, true);
    if (v.state == VoiceState::Playing) StartOnDevice(v);
    return {index, v.generation};
}

void AudioSystem::StartOnDevice(Voice& v) {
    if (!v.device) return;
    auto it = m_clips.find(v.clip);
    uint32_t buffer = it != m_clips.end() ? it->second.buffer : 0;
    // Without a buffer the voice stays silent but keeps its slot and runs its normal length.
    if (!buffer) return;
    m_backend->Play(v.device, buffer, v.frame, v.loop);
    // BeforeUpdate pauses devices only when the application's pause state changes, so a voice
    // started during a pause must be held here.
    if (m_applicationPaused) m_backend->Pause(v.device);
}

// Call it for a live slot only, with that slot's own index: the index is pushed on m_freeVoices
// each time, and a second call would list the slot twice.
void AudioSystem::Release(Voice& v, uint32_t index) {
    if (v.device) {
        // Stopping also detaches the buffer, which CollectBuffers may want to destroy while this
        // device voice sits idle.
        m_backend->Stop(v.device);
        if (m_idleDevices.size() < MAX_IDLE_DEVICE_VOICES)
            m_idleDevices.push_back(v.device);
        else
            m_backend->DestroyVoice(v.device);
        v.device = 0;
    }
    if (auto it = m_clips.find(v.clip); it != m_clips.end() && it->second.users > 0) --it->second.users;
    v.owner.Reset();
    if (v.state != VoiceState::Free) --m_live;
    v.state = VoiceState::Free;
    // Generation 0 means "no voice" in an id, so the count wraps from its maximum to 1.
    if (++v.generation == 0) v.generation = 1;
    m_freeVoices.push_back(index);
}

void AudioSystem::StopVoice(AudioVoiceId id) {
    if (Voice* v = Find(id)) Release(*v, id.index);
}

void AudioSystem::PauseVoice(AudioVoiceId id, bool paused) {
    Voice* v = Find(id);
    if (!v) return;
    if (paused && v->state != VoiceState::Paused) {
        v->stateBeforePause = v->state;
        if (v->state == VoiceState::Scheduled)
            v->startClock -= m_clock;  // keep the delay that is left
        else if (v->device)
            m_backend->Pause(v->device);
        v->state = VoiceState::Paused;
    } else if (!paused && v->state == VoiceState::Paused) {
        // A delayed voice gets its remaining delay back: paused at clock 1000 with a start at 5000
        // it holds 4000, and resumed at 9000 it starts at 13000. A playing one stays silent during
        // an application pause, and BeforeUpdate resumes it when that ends.
        v->state = v->stateBeforePause;
        if (v->state == VoiceState::Scheduled)
            v->startClock += m_clock;
        else if (v->device && !m_applicationPaused)
            m_backend->Resume(v->device);
    }
}

bool AudioSystem::IsVoiceAlive(AudioVoiceId id) const {
    return Find(id) != nullptr;
}

bool AudioSystem::IsVoicePaused(AudioVoiceId id) const {
    const Voice* v = Find(id);
    return v && v->state == VoiceState::Paused;
}

double AudioSystem::VoiceFrame(AudioVoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->frame : 0.0;
}

int AudioSystem::VoiceFrequency(AudioVoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->frequency : 0;
}

void AudioSystem::SeekVoice(AudioVoiceId id, double frame) {
    Voice* v = Find(id);
    if (!v) return;
    // The last valid position is frames - 1, so 1000 frames allow 0 to 999; the inner max keeps
    // the upper bound at 0 for an empty clip.
    v->frame = std::clamp(frame, 0.0, std::max(0.0, static_cast<double>(v->frames) - 1.0));
    // A voice still waiting for its delay only stores the frame, which StartOnDevice later passes
    // to Play.
    bool onDevice = v->state == VoiceState::Playing ||
                    (v->state == VoiceState::Paused && v->stateBeforePause == VoiceState::Playing);
    if (onDevice && v->device) m_backend->Seek(v->device, v->frame);
}

void AudioSystem::SetVoiceLoop(AudioVoiceId id, bool loop) {
    Voice* v = Find(id);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    if (v->device) m_backend->SetLoop(v->device, loop);
}

void AudioSystem::SyncVoice(Voice& v, bool force) {
    AudioSource* src = v.owner.Get();
    if (!src) return;
    float gain = src->BaseGain() * v.volumeScale;
    // Keeps its default, with no attenuation, when the source has no spatial blend or nobody
    // listens.
    Vector3 position;
    float blend = src->SpatialBlend();
    if (blend > 0.0f) {
        if (AudioListener* listener = ActiveListener()) {
            Transform* lt = listener->GetTransform();
            // The inverse rotation turns the world offset into the listener's own axes, as
            // SetRelativePosition expects.
            Vector3 rel =
                Quaternion::Inverse(lt->Rotation()) * (src->GetTransform()->Position() - lt->Position());
            // Capping the distance stops the fading at MaxDistance; the sound does not fall silent
            // beyond it.
            float d = std::min(rel.Magnitude(), src->MaxDistance());
            float attenuation = d <= src->MinDistance() ? 1.0f : src->MinDistance() / d;
            // Blend moves between no attenuation and the full amount: minimum distance 2 at 8
            // units gives 0.25, and a blend of 0.5 makes the factor 0.625.
            gain *= 1.0f + (attenuation - 1.0f) * blend;
            position = rel;
        }
    }
    float pitch = src->Pitch() * v.pitchScale;
    if (!v.device) {
        v.gain = gain;
        v.pitch = pitch;
        return;
    }
    // Comparison is with the value last sent, not last computed, so slow drift adds up until it
    // passes the threshold and is sent.
    if (force || std::fabs(gain - v.gain) > 1e-5f) m_backend->SetGain(v.device, v.gain = gain);
    if (force || pitch != v.pitch) m_backend->SetPitch(v.device, v.pitch = pitch);
    if (force || (position - v.position).SqrMagnitude() > 1e-6f)
        m_backend->SetRelativePosition(v.device, v.position = position);
}

void AudioSystem::CollectBuffers() {
    for (auto it = m_clips.begin(); it != m_clips.end();) {
        // A clip that still exists keeps its buffer between plays; only when it is gone and its
        // last voice released does the entry go.
        if (it->second.users == 0 && !it->second.clip) {
            if (it->second.buffer) m_backend->DestroyBuffer(it->second.buffer);
            it = m_clips.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- the frame

void AudioSystem::BeforeUpdate() {
    if (!m_backend) return;
    // Taken from absolute time instead of summed per frame, so rounding errors do not build up.
    const int64_t now = std::llround(Time::UnscaledTimeAsDouble() * AudioSource::OUTPUT_RATE);
    int64_t elapsed = std::max<int64_t>(0, now - m_clock);
    m_clock = std::max(m_clock, now);
    // Comes before any voice starts below, because the null back end stamps Play with this clock.
    m_backend->Update(m_clock);

    // While the application is paused (sent to the background) sound holds where it is.
    const bool paused = Application::IsPaused();
    if (paused != m_applicationPaused) {
        m_applicationPaused = paused;
        // Voices paused by PauseVoice are in state Paused and are left alone when the application
        // returns.
        for (Voice& v : m_voices)
            if (v.state == VoiceState::Playing && v.device) {
                if (paused)
                    m_backend->Pause(v.device);
                else
                    m_backend->Resume(v.device);
            }
    }
    // The clock has already moved on, so waiting voices shift their start by the same amount: 735
    // samples later for both leaves the delay unchanged. Playing voices then advance by 0.
    if (paused) {
        for (Voice& v : m_voices)
            if (v.state == VoiceState::Scheduled) v.startClock += elapsed;
        elapsed = 0;
    }

    std::vector<Ref<AudioSource>> finished;
    for (uint32_t i = 0; i < m_voices.size(); ++i) {
        Voice& v = m_voices[i];
        if (v.state == VoiceState::Free || v.state == VoiceState::Paused) continue;
        AudioSource* src = v.owner.Get();
        if (!src) {
            Release(v, i);
            continue;
        }
        int64_t run = elapsed;
        bool starts = false;
        if (v.state == VoiceState::Scheduled) {
            if (m_clock < v.startClock) continue;
            // Only the time since the due moment counts: due at 1000 with the clock at 1300, the
            // voice begins 300 output samples in.
            run = m_clock - v.startClock;
            v.state = VoiceState::Playing;
            starts = true;
        }
        // Converts output samples to clip frames: 735 samples of a 22050 Hz clip at pitch 2 are
        // 735 * 0.5 * 2 = 735 frames.
        v.frame += static_cast<double>(run) * (static_cast<double>(v.frequency) / AudioSource::OUTPUT_RATE) *
                   static_cast<double>(src->Pitch() * v.pitchScale);
        if (v.frame >= static_cast<double>(v.frames)) {
            // An empty clip ends even when looping, since fmod by zero below would give NaN.
            if (!v.loop || v.frames <= 0) {
                if (src->DestroysWhenDone()) finished.emplace_back(src);
                Release(v, i);
                continue;
            }
            v.frame = std::fmod(v.frame, static_cast<double>(v.frames));
        }
        // Done after the end test and the wrap, so Play gets a frame inside the clip.
        if (starts) StartOnDevice(v);
    }
    // Owners wait until the voice loop is over. One may be listed twice when several of its voices
    // end together, and it goes only when neither its main voice nor a one-shot is left.
    for (const auto& r : finished) {
        AudioSource* src = r.Get();
        if (!src || src->IsDestroyPending() || IsVoiceAlive(src->m_voice)) continue;
        src->PruneOneShots();
        if (src->m_oneShots.empty() && src->GetGameObject()) Object::Destroy(src->GetGameObject());
    }
    CollectBuffers();
}

void AudioSystem::AfterLateUpdate() {
    for (Voice& v : m_voices)
        if (v.state != VoiceState::Free) SyncVoice(v, false);
}

void AudioSystem::Shutdown() {
    if (!m_backend) return;
    for (uint32_t i = 0; i < m_voices.size(); ++i)
        if (m_voices[i].state != VoiceState::Free) Release(m_voices[i], i);
    // Release has just parked devices in this list, so it is emptied after the voices and before
    // the buffers they used.
    for (uint32_t d : m_idleDevices) m_backend->DestroyVoice(d);
    m_idleDevices.clear();
    for (auto& [id, cb] : m_clips)
        if (cb.buffer) m_backend->DestroyBuffer(cb.buffer);
    m_clips.clear();
    m_backend.reset();
}

}  // namespace eng
