/*
 * Keeps time for a layered state machine. SetController flattens the controller into layers,
 * states and parameters addressed by index, so later steps compare hashes and integers rather than
 * names. Play and CrossFade only store a request in the layer; Advance applies it, moves the
 * clocks, and then either progresses the fade or looks for a transition to start. Times inside a
 * state are normalised to one pass of its clip, while fades are measured in seconds. Parameters
 * are shared by the layers, so a trigger used up by one layer is gone for the layers after it.
 */
#include "engine/anim/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"

namespace eng {

namespace {

// Clips at or below this length finish on their first advance instead of dividing by zero.
constexpr float MIN_CLIP_LENGTH = 1e-6f;

// Real seconds one pass takes. The sign of the speed is dropped, as a pass played backwards lasts
// as long: a 2 s clip at speed -0.5 takes 4 s. Speed 0 falls back to the plain clip length to
// avoid a division by zero.
float PassSeconds(float clipLength, float speed) {
    return speed != 0.0f ? clipLength / std::fabs(speed) : clipLength;
}

}  // namespace

std::vector<std::string> AnimatorPlayback::SetController(
    std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_layers.clear();
    m_params.clear();
    if (!m_controller) return {};
    // Problems do not stop the build: the loops below drop or replace what cannot be used, and the
    // list goes back to the caller.
    std::vector<std::string> problems = m_controller->Validate();

    // Parameters must be filled before the layers, because FindParameter resolves the transition
    // conditions against them. They keep the controller's order, which lets ParameterInfo use the
    // same index.
    for (const auto& p : m_controller->Parameters())
        m_params.push_back({StateNameHash(p.name), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});

    const auto& clips = m_controller->Clips();
    for (size_t li = 0; li < m_controller->Layers().size(); ++li) {
        const auto& src = m_controller->Layers()[li];
        Layer layer;
        layer.weight = li == 0 ? 1.0f : Mathf::Clamp01(src.defaultWeight);
        auto stateIndex = [&](std::string_view name) {
            for (size_t i = 0; i < src.states.size(); ++i)
                if (src.states[i].name == name) return static_cast<int>(i);
            return -1;
        };
        for (const auto& s : src.states) {
            State state;
            state.shortHash = StateNameHash(s.name);
            state.fullHash = StateNameHash(src.name + "." + s.name);
            state.clip = s.clip.empty() ? -1 : m_controller->FindClip(s.clip);
            // A state without a clip gets a one-second pass, so its normalised time still moves
            // and exit times still work.
            state.clipLength = state.clip >= 0 ? clips[size_t(state.clip)].Length() : 1.0f;
            state.speed = s.speed;
            state.loop = s.loop;
            for (const auto& t : s.transitions) {
                Transition tr;
                tr.destination = stateIndex(t.destination);
                // Without an exit time or a condition, a transition would fire on the first check,
                // so it is dropped, as is one whose destination is not in this layer.
                if (tr.destination < 0 || (!t.hasExitTime && t.conditions.empty())) continue;
                bool usable = true;
                for (const auto& c : t.conditions) {
                    const int param = FindParameter(StateNameHash(c.parameter));
                    if (param < 0) usable = false;
                    tr.conditions.push_back({param, c.mode, c.threshold});
                }
                if (!usable) continue;  // reported by Validate; a condition on nothing never holds
                tr.hasExitTime = t.hasExitTime;
                tr.exitTime = t.exitTime;
                tr.duration = t.duration;
                tr.offset = t.offset;
                state.transitions.push_back(std::move(tr));
            }
            layer.states.push_back(std::move(state));
        }
        layer.defaultState =
            src.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : stateIndex(src.defaultState);
        // A default state name that matches nothing falls back to the first state. Only a layer
        // without states keeps -1, and Advance skips such a layer.
        if (layer.defaultState < 0 && !layer.states.empty()) layer.defaultState = 0;
        layer.current = layer.defaultState;
        m_layers.push_back(std::move(layer));
    }
    return problems;
}

int AnimatorPlayback::LayerIndex(std::string_view name) const {
    if (!m_controller) return -1;
    // Names are read from the controller. The index also fits m_layers, since SetController adds
    // one layer per source layer in the same order.
    const auto& layers = m_controller->Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorPlayback::Layer* AnimatorPlayback::LayerAt(int layer) const {
    // The range check shared by the const queries; they turn the null into a neutral result such
    // as weight 0 or an empty info.
    return layer >= 0 && layer < LayerCount() ? &m_layers[size_t(layer)] : nullptr;
}

float AnimatorPlayback::LayerWeight(int layer) const {
    const Layer* l = LayerAt(layer);
    return l ? l->weight : 0.0f;
}

void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= LayerCount()) return;
    m_layers[size_t(layer)].weight = Mathf::Clamp01(weight);
}

// Accepts the hash of "State" or of "Layer.State". The first match wins when several states share
// a hash.
int AnimatorPlayback::FindState(const Layer& layer, int32_t hash) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].shortHash == hash || layer.states[i].fullHash == hash) return static_cast<int>(i);
    return -1;
}

bool AnimatorPlayback::HasState(int layer, int32_t stateHash) const {
    const Layer* l = LayerAt(layer);
    return l && FindState(*l, stateHash) >= 0;
}

int AnimatorPlayback::FindStateLayer(int32_t stateHash, int layer) const {
    // Any negative layer means search them all from the first. A layer given explicitly is the
    // only one tried.
    if (layer >= 0) return HasState(layer, stateHash) ? layer : -1;
    for (int i = 0; i < LayerCount(); ++i)
        if (HasState(i, stateHash)) return i;
    return -1;
}

bool AnimatorPlayback::Play(int32_t stateHash, int layer, float normalizedTime) {
    const int li = FindStateLayer(stateHash, layer);
    if (li < 0) return false;
    Layer& l = m_layers[size_t(li)];
    // A layer holds one request, so a later Play or CrossFade before the next Advance replaces
    // this one. The time is stored raw, because Apply needs to see the special values.
    l.request = {Request::PLAY, FindState(l, stateHash), normalizedTime, 0};
    return true;
}

bool AnimatorPlayback::CrossFade(int32_t stateHash, float normalizedDuration, int layer,
                                 float normalizedOffset) {
    const int li = FindStateLayer(stateHash, layer);
    if (li < 0) return false;
    Layer& l = m_layers[size_t(li)];
    l.request = {Request::FADE, FindState(l, stateHash),
                 std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f, normalizedDuration};
    return true;
}

void AnimatorPlayback::Apply(Layer& layer) {
    const Request r = layer.request;
    // Cleared at once so that a request is applied a single time.
    layer.request = {};
    if (r.kind == Request::PLAY) {
        float time = r.time;
        if (std::isnan(time) || time == -Mathf::Infinity)
            time = r.state == layer.current ? layer.currentTime : 0.0f;
        layer.current = r.state;
        layer.currentTime = time;
        // A jump also abandons a fade in progress.
        layer.next = -1;
    } else if (r.kind == Request::FADE) {
        StartFade(layer, r.state, r.duration, r.time);
    }
}

void AnimatorPlayback::StartFade(Layer& layer, int state, float normalizedDuration, float offset) {
    // Asking again for the state already being faded to changes nothing, so repeating the call
    // each frame does not restart the fade.
    if (layer.next == state) return;
    if (layer.next >= 0) {
        // Interrupted: carry on from whichever side of the old fade dominates.
        if (layer.fadeElapsed * 2.0f >= layer.fadeDuration) {
            layer.current = layer.next;
            layer.currentTime = layer.nextTime;
        }
        layer.next = -1;
    }
    float seconds = 0.0f;
    if (layer.current >= 0 && normalizedDuration > 0.0f) {
        const State& from = layer.states[size_t(layer.current)];
        // The length counts passes of the state being left: 0.25 of a 2 s clip at speed 2 is 0.25
        // * 1 s = 0.25 s.
        seconds = normalizedDuration * PassSeconds(from.clipLength, from.speed);
    }
    // Written as a negated comparison so that NaN also lands here. No current state, a zero length
    // or an infinite one switches at once, which keeps fadeDuration above zero for any fade that
    // does start.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        layer.current = state;
        layer.currentTime = offset;
        return;
    }
    layer.next = state;
    layer.nextTime = offset;
    layer.fadeDuration = seconds;
    layer.fadeElapsed = 0.0f;
}

namespace {

// Advances a normalised time. With a 4 s clip at speed 2, a dt of 0.5 s adds 1 / 4 = 0.25; a
// negative speed subtracts. A clip of practically no length jumps to at least 1 as soon as time
// moves, so it counts as finished.
float Step(float clipLength, float speed, float time, float dt) {
    const float delta = dt * speed;
    if (clipLength <= MIN_CLIP_LENGTH) return delta != 0.0f ? std::max(time, 1.0f) : time;
    return time + delta / clipLength;
}

}  // namespace

void AnimatorPlayback::Advance(float dt) {
    // Returns before any request is applied, so requests stay pending until a finite step arrives.
    if (!std::isfinite(dt)) return;
    for (auto& layer : m_layers) {
        Apply(layer);
        if (layer.current < 0) continue;
        const State& cur = layer.states[size_t(layer.current)];
        // Taken after Apply and before the step, so that CheckTransitions sees exactly the span
        // covered by this advance.
        const float before = layer.currentTime;
        layer.currentTime = Step(cur.clipLength, cur.speed, layer.currentTime, dt);
        if (layer.next >= 0) {
            const State& next = layer.states[size_t(layer.next)];
            layer.nextTime = Step(next.clipLength, next.speed, layer.nextTime, dt);
            // Uses the size of dt, so a fade still completes when time runs backwards.
            layer.fadeElapsed += std::fabs(dt);
            if (layer.fadeElapsed >= layer.fadeDuration) {
                // The target takes over with the time it gained during the fade. Its own
                // transitions are first checked on the next Advance, as the check is skipped while
                // a fade is active.
                layer.current = layer.next;
                layer.currentTime = layer.nextTime;
                layer.next = -1;
            }
        } else {
            CheckTransitions(layer, before);
        }
    }
}

// Every condition must hold; an empty list holds too, which lets a transition run on exit time
// alone. The indices need no check because SetController dropped transitions with unknown
// parameters.
bool AnimatorPlayback::ConditionsHold(const Transition& t) const {
    for (const auto& c : t.conditions) {
        const Param& p = m_params[size_t(c.param)];
        const float value = p.type == AnimatorParameterType::INT ? static_cast<float>(p.i) : p.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::IF:
                holds = p.b;
                break;
            case AnimatorConditionMode::IF_NOT:
                holds = !p.b;
                break;
            case AnimatorConditionMode::GREATER:
                holds = value > c.threshold;
                break;
            case AnimatorConditionMode::LESS:
                holds = value < c.threshold;
                break;
            case AnimatorConditionMode::EQUALS:
                // The threshold loses its fraction before the comparison, so 3.7 compares as 3.
                holds = p.i == static_cast<int32_t>(c.threshold);
                break;
            case AnimatorConditionMode::NOT_EQUAL:
                holds = p.i != static_cast<int32_t>(c.threshold);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Starts the first transition, in stored order, whose exit time and conditions are both met.
// Triggers are reset only once the whole transition passes, so one that fails on another condition
// leaves them set.
void AnimatorPlayback::CheckTransitions(Layer& layer, float before) {
    const State& state = layer.states[size_t(layer.current)];
    const float now = layer.currentTime;
    for (const auto& t : state.transitions) {
        if (t.hasExitTime) {
            // A looping state gets one chance per pass, when the exit time is crossed. With exit
            // time 0.75, going from 2.7 to 2.8 gives floor(1.95) = 1 and floor(2.05) = 2, so it is
            // reached. Otherwise the test stays true once the time is past, and the transition can
            // wait there for its conditions.
            const bool reached = state.loop && t.exitTime < 1.0f
                                     ? std::floor(before - t.exitTime) < std::floor(now - t.exitTime)
                                     : now >= t.exitTime;
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        for (const auto& c : t.conditions)
            if (m_params[size_t(c.param)].type == AnimatorParameterType::TRIGGER)
                m_params[size_t(c.param)].b = false;
        StartFade(layer, t.destination, t.duration, t.offset);
        return;
    }
}

AnimatorStateInfo AnimatorPlayback::Info(const Layer& layer, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const State& s = layer.states[size_t(state)];
    info.shortNameHash = s.shortHash;
    info.fullPathHash = s.fullHash;
    info.normalizedTime = time;
    // Length includes the speed and clipLength does not: a 2 s clip at speed 2 reports 1 and 2.
    // Without a clip, length comes from the one-second pass and clipLength is 0.
    info.length = PassSeconds(s.clipLength, s.speed);
    info.speed = s.speed;
    info.loop = s.loop;
    info.hasClip = s.clip >= 0;
    info.clipLength = s.clip >= 0 ? s.clipLength : 0.0f;
    return info;
}

AnimatorStateInfo AnimatorPlayback::CurrentStateInfo(int layer) const {
    const Layer* l = LayerAt(layer);
    return l ? Info(*l, l->current, l->currentTime) : AnimatorStateInfo{};
}

AnimatorStateInfo AnimatorPlayback::NextStateInfo(int layer) const {
    const Layer* l = LayerAt(layer);
    return l ? Info(*l, l->next, l->nextTime) : AnimatorStateInfo{};
}

bool AnimatorPlayback::IsInTransition(int layer) const {
    const Layer* l = LayerAt(layer);
    return l && l->next >= 0;
}

namespace {

// Turns normalised time into a sampling position. At 2.25 a looping 4 s clip is sampled at 1 s,
// while one that does not loop holds its end at 4 s.
float ClipSeconds(float clipLength, bool loop, float normalizedTime) {
    const float t = loop ? Mathf::Repeat(normalizedTime, 1.0f) : Mathf::Clamp01(normalizedTime);
    return t * clipLength;
}

}  // namespace

AnimatorPlayback::LayerPose AnimatorPlayback::Pose(int layer) const {
    LayerPose pose;
    const Layer* l = LayerAt(layer);
    if (!l) return pose;
    pose.weight = l->weight;
    if (l->current >= 0) {
        const State& s = l->states[size_t(l->current)];
        pose.hasCurrent = true;
        pose.currentClip = s.clip;
        pose.currentClipTime = ClipSeconds(s.clipLength, s.loop, l->currentTime);
    }
    if (l->next >= 0) {
        const State& s = l->states[size_t(l->next)];
        pose.hasNext = true;
        pose.nextClip = s.clip;
        pose.nextClipTime = ClipSeconds(s.clipLength, s.loop, l->nextTime);
        // Share of the next state: 0.1 s into a 0.4 s fade gives 0.25.
        pose.blend = l->fadeDuration > 0.0f ? Mathf::Clamp01(l->fadeElapsed / l->fadeDuration) : 1.0f;
    }
    return pose;
}

// Check for -1 before using the result, as the getters and setters index m_params directly.
int AnimatorPlayback::FindParameter(int32_t nameHash) const {
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].hash == nameHash) return static_cast<int>(i);
    return -1;
}

}  // namespace eng
