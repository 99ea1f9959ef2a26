/*
 * Binds the curves of a controller's clips to component properties under one object, then blends
 * the sampled values layer by layer and writes them back. Every step runs in a fixed order: bind
 * if the dirty flag is set, advance m_playback, write the pose. Binding gives each animated
 * property a run of slots, and the rest pose, the sampled values and the stamps are parallel
 * arrays indexed by slot. Playback decides which clips run, at what time and with what weight; the
 * code here turns that into property values. Parameter access by name or hash goes through one
 * lookup that also checks the type.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/runtime/Engine.h"

ZD_REGISTER_TYPE(eng::Animator);

namespace eng {

namespace {

const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::FLOAT:
            return "float";
        case AnimatorParameterType::INT:
            return "int";
        case AnimatorParameterType::BOOL:
            return "bool";
        case AnimatorParameterType::TRIGGER:
            return "trigger";
    }
    // Reached only by a value outside the enumerators, which an enum based on int32_t can hold.
    return "?";
}

}  // namespace

Animator::Animator() = default;

// A non-negative index means the system still lists this animator, so it must be removed before
// the memory goes. Without a current engine or an animator system there is nothing to leave.
Animator::~Animator() {
    if (m_systemIndex >= 0)
        if (Engine* e = Engine::Current())
            if (auto* system = e->GetSystem<AnimatorSystem>()) system->Remove(this);
}

// Name overloads hash through here and then take the same path as the hash overloads, so both
// address the same state or parameter.
int32_t Animator::StringToHash(std::string_view name) {
    return StateNameHash(name);
}

std::string Animator::Describe() const {
    return "Animator on '" + (GetGameObject() ? GetGameObject()->Name() : std::string("?")) + "'";
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Copied before the parameter is moved into the playback below. This reference also keeps the
    // clips alive, which matters because the bound channels hold raw pointers to their curves.
    m_controller = controller;
    for (const auto& problem : m_playback.SetController(std::move(controller)))
        Log::Warning(Describe() + ": " + problem, LogName(this));
    // The old channels point into the previous controller's clips, which may already be gone, so
    // they are dropped now rather than at the next bind.
    m_tracks.clear();
    m_clipChannels.clear();
    m_bindDirty = true;
}

// The text serves only for the hash and the warning; a state that is not found is logged and
// otherwise ignored.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!m_playback.Play(StringToHash(stateName), layer, normalizedTime))
        Log::Warning(
            Describe() + ": no state '" + std::string(stateName) + "' on layer " + std::to_string(layer),
            LogName(this));
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    if (!m_playback.Play(stateHash, layer, normalizedTime))
        Log::Warning(Describe() + ": no state of hash " + std::to_string(stateHash) + " on layer " +
                         std::to_string(layer),
                     LogName(this));
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    if (!m_playback.CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset))
        Log::Warning(
            Describe() + ": no state '" + std::string(stateName) + "' on layer " + std::to_string(layer),
            LogName(this));
}

void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    if (!m_playback.CrossFade(stateHash, normalizedDuration, layer, normalizedTimeOffset))
        Log::Warning(Describe() + ": no state of hash " + std::to_string(stateHash) + " on layer " +
                         std::to_string(layer),
                     LogName(this));
}

void Animator::Update(float deltaTime) {
    Step(deltaTime);
}

void Animator::Advance(float scaledDeltaTime, float unscaledDeltaTime) {
    Step(m_updateMode == AnimatorUpdateMode::UNSCALED_TIME ? unscaledDeltaTime : scaledDeltaTime);
}

// Binds at once instead of setting the dirty flag, so the rest pose is what the properties hold at
// the time of this call. Playback keeps its states and times.
void Animator::Rebind() {
    Bind();
}

void Animator::Step(float deltaTime) {
    if (!m_controller) return;
    // Must come before WritePose, which needs the slots, and before the first write to the
    // properties, so that the rest values are read unanimated.
    if (m_bindDirty) Bind();
    // At speed 0 the playback receives a delta of 0, yet the pose is still written, so outside
    // changes to animated channels are overwritten.
    m_playback.Advance(deltaTime * m_speed);
    WritePose();
}

// Rebuilds tracks, channels and rest pose from nothing. A curve that cannot be bound is logged and
// skipped while the others still bind.
void Animator::Bind() {
    // Cleared before anything can fail, so a curve that does not bind is warned about once per
    // bind and not on every step.
    m_bindDirty = false;
    m_tracks.clear();
    m_clipChannels.clear();
    m_defaults.clear();
    Transform* root = GetTransform();
    if (!m_controller || !root) return;

    const auto& clips = m_controller->Clips();
    // One list per clip, even if it stays empty, because the clip indices from the playback index
    // this vector directly.
    m_clipChannels.resize(clips.size());
    int slots = 0;
    for (size_t ci = 0; ci < clips.size(); ++ci) {
        for (const auto& cc : clips[ci].Curves()) {
            auto problem = [&](const std::string& what) {
                Log::Warning(Describe() + ": clip '" + clips[ci].Name() + "', curve '" + cc.path + "' '" +
                                 cc.property + "': " + what,
                             LogName(this));
            };
            Transform* t = cc.path.empty() ? root : root->Find(cc.path);
            if (!t) {
                problem("no such child");
                continue;
            }
            const auto channel = AnimatableProperties::Find(cc.property);
            if (!channel.property) {
                problem("no animatable property of that name is registered");
                continue;
            }
            Component* target = channel.property->find(*t->GetGameObject());
            if (!target) {
                problem("the object has no component with that property");
                continue;
            }
            // Key 0 stands for properties that are not a family; a family resolves its key on the
            // component itself, and a negative result means it has no such entry.
            int key = 0;
            if (channel.property->family) {
                key = channel.property->resolveKey(*target, channel.key);
                if (key < 0) {
                    problem("the component has no '" + channel.key + "'");
                    continue;
                }
            }
            // Curves from different clips that drive the same property share one track. If one
            // clip drives channel 0 and another channel 1 of a three-channel property, both use
            // the same three slots and the mask grows from 1 to 3.
            auto track = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& tr) {
                return tr.target == target && tr.property == channel.property && tr.key == key;
            });
            if (track == m_tracks.end()) {
                Track tr;
                tr.target = target;
                tr.property = channel.property;
                tr.key = key;
                // Slots are handed out in contiguous runs: after a track of arity 3 at slot 0, the
                // next track starts at slot 3.
                tr.firstSlot = slots;
                tr.arity = channel.property->Arity();
                slots += tr.arity;
                // Four floats bound the arity a property may have; WritePose uses a buffer of the
                // same size.
                float rest[4] = {0, 0, 0, 0};
                channel.property->read(*target, key, rest);
                m_defaults.insert(m_defaults.end(), rest, rest + tr.arity);
                m_tracks.push_back(tr);
                // push_back may have moved the tracks, so the iterator is taken afresh.
                track = m_tracks.end() - 1;
            }
            track->animatedMask |= 1u << channel.channel;
            m_clipChannels[ci].push_back({track->firstSlot + channel.channel, &cc.curve});
        }
    }
    const size_t n = static_cast<size_t>(slots);
    m_pose.assign(n, 0.0f);
    m_valuesA.assign(n, 0.0f);
    m_valuesB.assign(n, 0.0f);
    m_stampA.assign(n, 0);
    m_stampB.assign(n, 0);
    m_stampDone.assign(n, 0);
    // Stamps start at 0 and WritePose raises the epoch before using it, so a stamp of 0 reads as
    // not sampled.
    m_epoch = 0;
}

// Evaluates the clip's curves into their slots and marks these with the current epoch. Slots
// without a fresh stamp hold leftovers from earlier layers or frames and must not be read. A
// negative clip stamps nothing, so its state lets the pose below show through.
void Animator::SampleInto(int clip, float time, std::vector<float>& values, std::vector<uint32_t>& stamps) {
    if (clip < 0) return;
    for (const auto& ch : m_clipChannels[size_t(clip)]) {
        values[size_t(ch.slot)] = ch.curve->Evaluate(time);
        stamps[size_t(ch.slot)] = m_epoch;
    }
}

void Animator::WritePose() {
    if (m_tracks.empty()) return;
    // Starting from the rest pose each time keeps results from building up over frames, and
    // returns channels to rest once no active state drives them.
    std::copy(m_defaults.begin(), m_defaults.end(), m_pose.begin());
    for (int layer = 0; layer < m_playback.LayerCount(); ++layer) {
        const auto pose = m_playback.Pose(layer);
        const float weight = layer == 0 ? 1.0f : pose.weight;
        if (!pose.hasCurrent || weight <= 0.0f) continue;
        // Each layer gets its own epoch, which invalidates all earlier samples without clearing
        // the arrays.
        if (++m_epoch == 0) {
            // Stamps wrapped: forget them all rather than mistake an old stamp for this layer's.
            std::fill(m_stampA.begin(), m_stampA.end(), 0);
            std::fill(m_stampB.begin(), m_stampB.end(), 0);
            std::fill(m_stampDone.begin(), m_stampDone.end(), 0);
            m_epoch = 1;
        }
        SampleInto(pose.currentClip, pose.currentClipTime, m_valuesA, m_stampA);
        if (pose.hasNext) SampleInto(pose.nextClip, pose.nextClipTime, m_valuesB, m_stampB);
        const float blend = pose.hasNext ? pose.blend : 0.0f;
        // A channel this layer's states do not drive shows what lies below: the rest pose on the
        // first layer, the lower layers' result above it.
        auto mix = [&](int slot) {
            const size_t s = size_t(slot);
            // A slot driven by both clips of a fade appears in both lists. Mixing it twice would
            // take the first result as the value below and apply the weight again.
            if (m_stampDone[s] == m_epoch) return;
            m_stampDone[s] = m_epoch;
            const float below = m_pose[s];
            const float a = m_stampA[s] == m_epoch ? m_valuesA[s] : below;
            const float b = m_stampB[s] == m_epoch ? m_valuesB[s] : below;
            const float value = a + (b - a) * blend;
            // For example, with 10 below, a current value of 20, a next clip that does not drive
            // the slot, blend 0.25 and weight 0.5, value is 17.5 and the slot ends at 13.75.
            m_pose[s] = below + (value - below) * weight;
        };
        if (pose.currentClip >= 0)
            for (const auto& ch : m_clipChannels[size_t(pose.currentClip)]) mix(ch.slot);
        if (pose.hasNext && pose.nextClip >= 0)
            for (const auto& ch : m_clipChannels[size_t(pose.nextClip)]) mix(ch.slot);
    }
    // Writes every bound track, including those no active state drives, which then receive their
    // rest values.
    for (const auto& track : m_tracks) {
        Component* target = track.target.Get();
        if (!target) continue;  // destroyed since binding
        float values[4] = {0, 0, 0, 0};
        const unsigned all = (1u << track.arity) - 1u;
        // Channels without any curve keep what the component holds now, not their rest value. With
        // arity 3, all is 7; a mask of 5 forces a read so that channel 1 is written back
        // unchanged.
        if ((track.animatedMask & all) != all) track.property->read(*target, track.key, values);
        for (int c = 0; c < track.arity; ++c)
            if (track.animatedMask & (1u << c)) values[c] = m_pose[size_t(track.firstSlot + c)];
        track.property->write(*target, track.key, values);
    }
}

// The hash alone finds the parameter; the name only makes the warning readable, and the hash
// overloads pass an empty one. The type must match exactly, so SetBool on a trigger is refused
// just like SetFloat on an int.
int Animator::ParameterIndex(int32_t id, std::string_view name, AnimatorParameterType type) const {
    const int index = m_playback.FindParameter(id);
    std::string label;
    if (name.empty()) {
        label = "of hash ";
        label += std::to_string(id);
    } else {
        label.append("'").append(name).append("'");
    }
    if (index < 0) {
        Log::Warning(Describe() + ": no parameter " + label, LogName(this));
        return -1;
    }
    const auto actual = m_playback.ParameterInfo(index).type;
    if (actual != type) {
        Log::Warning(
            Describe() + ": parameter " + label + " is a " + TypeWord(actual) + ", not a " + TypeWord(type),
            LogName(this));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::FLOAT); i >= 0)
        m_playback.SetFloat(i, value);
}
void Animator::SetFloat(int32_t id, float value) {
    if (int i = ParameterIndex(id, {}, AnimatorParameterType::FLOAT); i >= 0) m_playback.SetFloat(i, value);
}
float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::FLOAT);
    return i >= 0 ? m_playback.GetFloat(i) : 0.0f;
}
float Animator::GetFloat(int32_t id) const {
    const int i = ParameterIndex(id, {}, AnimatorParameterType::FLOAT);
    return i >= 0 ? m_playback.GetFloat(i) : 0.0f;
}

void Animator::SetInteger(std::string_view name, int32_t value) {
    if (int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::INT); i >= 0)
        m_playback.SetInteger(i, value);
}
void Animator::SetInteger(int32_t id, int32_t value) {
    if (int i = ParameterIndex(id, {}, AnimatorParameterType::INT); i >= 0) m_playback.SetInteger(i, value);
}
int32_t Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::INT);
    return i >= 0 ? m_playback.GetInteger(i) : 0;
}
int32_t Animator::GetInteger(int32_t id) const {
    const int i = ParameterIndex(id, {}, AnimatorParameterType::INT);
    return i >= 0 ? m_playback.GetInteger(i) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::BOOL); i >= 0)
        m_playback.SetBool(i, value);
}
void Animator::SetBool(int32_t id, bool value) {
    if (int i = ParameterIndex(id, {}, AnimatorParameterType::BOOL); i >= 0) m_playback.SetBool(i, value);
}
bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::BOOL);
    return i >= 0 && m_playback.GetBool(i);
}
bool Animator::GetBool(int32_t id) const {
    const int i = ParameterIndex(id, {}, AnimatorParameterType::BOOL);
    return i >= 0 && m_playback.GetBool(i);
}

// The playback stores a trigger as a bool, so setting and resetting go through its SetBool; the
// type check above is what keeps triggers and bools apart for callers.
void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::TRIGGER); i >= 0)
        m_playback.SetBool(i, true);
}
void Animator::SetTrigger(int32_t id) {
    if (int i = ParameterIndex(id, {}, AnimatorParameterType::TRIGGER); i >= 0) m_playback.SetBool(i, true);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(StringToHash(name), name, AnimatorParameterType::TRIGGER); i >= 0)
        m_playback.SetBool(i, false);
}
void Animator::ResetTrigger(int32_t id) {
    if (int i = ParameterIndex(id, {}, AnimatorParameterType::TRIGGER); i >= 0) m_playback.SetBool(i, false);
}

void Animator::OnEnable() {
    if (Engine* e = Engine::Current())
        if (auto* system = e->GetSystem<AnimatorSystem>()) system->Add(this);
}

// Does nothing if the animator was never added, for example when there was no engine or system at
// enable time.
void Animator::OnDisable() {
    if (m_systemIndex < 0) return;
    if (Engine* e = Engine::Current())
        if (auto* system = e->GetSystem<AnimatorSystem>()) system->Remove(this);
}

void Animator::Reflect(FieldVisitor& v) {
    v.Field("m_speed", m_speed);
    v.Field("m_updateMode", m_updateMode);
    // The controller travels inline with the component. Reading visits the shared one (visitors
    // that read change nothing); loading builds a fresh one, so other animators sharing the old one
    // are untouched.
    if (!v.AssignsFields()) {
        if (m_controller && v.BeginRecord("m_controller")) {
            // Reflect is not const because the same function also loads; the cast relies on this
            // visitor not assigning fields.
            const_cast<AnimatorController&>(*m_controller).Reflect(v);
            v.EndRecord();
        }
    } else {
        // Starting from a copy lets any field the visitor leaves alone keep its present value.
        auto fresh = m_controller ? std::make_shared<AnimatorController>(*m_controller)
                                  : std::make_shared<AnimatorController>();
        if (v.BeginRecord("m_controller")) {
            fresh->Reflect(v);
            v.EndRecord();
            // Going through SetController resets playback and marks the binding dirty, so no
            // channel keeps pointing at the old clips. Without a record the current controller
            // stays in place.
            SetController(std::move(fresh));
        }
    }
}

}  // namespace eng
