#pragma once
// The time-keeping half of an animator: the state each layer plays and where in it, cross-fades,
// transitions and parameters. It knows nothing of objects; Animator binds the clips to them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"

namespace eng {

class AnimatorPlayback {
public:
    /// What one layer shows, for sampling its clips: the current state blended towards the next
    /// by `blend` (0 outside a cross-fade). Clip index -1: the state has no clip, or there is no state.
    struct LayerPose {
        bool hasCurrent = false;
        int currentClip = -1;
        float currentClipTime = 0;  ///< seconds into the clip
        bool hasNext = false;
        int nextClip = -1;
        float nextClipTime = 0;
        float blend = 0;
        float weight = 1;
    };

    /// Starts every layer in its default state at time 0 and every parameter at its default.
    /// Returns what the controller's Validate finds (the animator logs it); null clears.
    std::vector<std::string> SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return m_controller.get(); }

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    /// Index of the layer with this name, or -1.
    int LayerIndex(std::string_view name) const;
    float LayerWeight(int layer) const;
    /// Weights are clamped to [0, 1]; the first layer stays at 1.
    void SetLayerWeight(int layer, float weight);

    /// Whether `layer` has a state with this short-name or full-path hash.
    bool HasState(int layer, int32_t stateHash) const;
    /// The layer that has the state (`layer` itself, or the first that has it when layer is -1), or -1.
    int FindStateLayer(int32_t stateHash, int layer) const;

    /// Requests take effect at the next Advance: until then the layer reports the state it had.
    /// Play jumps to the state at `normalizedTime`; a negative infinity there starts it from 0, or
    /// leaves it running when it is already the current state. False when no such state exists.
    bool Play(int32_t stateHash, int layer, float normalizedTime);
    /// Fades from the current state to this one over `normalizedDuration` passes of the current
    /// state, starting it at `normalizedOffset`. A fade already heading for the state goes on.
    bool CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedOffset);

    /// Applies pending requests, advances every layer by `dt` seconds (already scaled by the
    /// animator's speed), ends finished fades and fires transitions.
    void Advance(float dt);

    AnimatorStateInfo CurrentStateInfo(int layer) const;
    /// The state being faded to; all zero outside a fade.
    AnimatorStateInfo NextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    LayerPose Pose(int layer) const;

    /// Parameter index by name hash, or -1.
    int FindParameter(int32_t nameHash) const;
    int ParameterCount() const { return static_cast<int>(m_params.size()); }
    const AnimatorParameter& ParameterInfo(int index) const {
        return m_controller->Parameters()[size_t(index)];
    }
    float GetFloat(int index) const { return m_params[size_t(index)].f; }
    int32_t GetInteger(int index) const { return m_params[size_t(index)].i; }
    bool GetBool(int index) const { return m_params[size_t(index)].b; }
    void SetFloat(int index, float v) { m_params[size_t(index)].f = v; }
    void SetInteger(int index, int32_t v) { m_params[size_t(index)].i = v; }
    /// Bools and triggers.
    void SetBool(int index, bool v) { m_params[size_t(index)].b = v; }

private:
    struct Condition {
        int param;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int destination;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime, duration, offset;
    };
    struct State {
        int32_t shortHash, fullHash;
        int clip;          // -1 without a clip
        float clipLength;  // seconds
        float speed;
        bool loop;
        std::vector<Transition> transitions;
    };
    struct Request {
        enum Kind { NONE, PLAY, FADE } kind = NONE;
        int state = -1;
        float time = 0;      // normalised start or offset
        float duration = 0;  // normalised fade length
    };
    struct Layer {
        std::vector<State> states;
        int defaultState = -1;
        float weight = 1;
        int current = -1;
        float currentTime = 0;  // normalised
        int next = -1;
        float nextTime = 0;
        float fadeDuration = 0;  // seconds
        float fadeElapsed = 0;
        Request request;
    };
    struct Param {
        int32_t hash;
        AnimatorParameterType type;
        float f;
        int32_t i;
        bool b;
    };

    const Layer* LayerAt(int layer) const;
    int FindState(const Layer& layer, int32_t hash) const;
    AnimatorStateInfo Info(const Layer& layer, int state, float time) const;
    void Apply(Layer& layer);
    void StartFade(Layer& layer, int state, float normalizedDuration, float offset);
    void CheckTransitions(Layer& layer, float before);
    bool ConditionsHold(const Transition& t) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Layer> m_layers;
    std::vector<Param> m_params;
};

}  // namespace eng
