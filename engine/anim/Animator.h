#pragma once
// Plays an AnimatorController on the object it sits on: each layer runs one state (or fades between
// two), and the states' clips write the bound properties of the object and its children.
//
// Play and CrossFade take effect at the animator's next advance: until then the state info reports
// the state that was playing. The animator system advances every enabled animator of an active
// object once per frame, after Update and before LateUpdate; Update(dt) advances one by hand.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatableProperties.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/base/Mathf.h"
#include "engine/object/Component.h"

namespace eng {

enum class AnimatorUpdateMode : int32_t {
    NORMAL = 0,         ///< scaled game time: stops while the time scale is 0
    UNSCALED_TIME = 1,  ///< real time, for menus that animate while the game is paused
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    /// The stable hash of a state, layer or parameter name (the same in every build and platform).
    static int32_t StringToHash(std::string_view name);

    /// Starts every layer in its default state and every parameter at its default; the clips bind
    /// to the hierarchy at the next advance. Problems in the controller are logged as warnings.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return m_playback.Controller(); }

    /// Jumps to the state at `normalizedTime` (0 start, 1 end of one pass). Negative infinity: from
    /// the start, or carry on when the state already plays. Layer -1: the first layer that has it.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -Mathf::Infinity);
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = -Mathf::Infinity);
    /// Fades to the state over `normalizedDuration` passes of the current state, starting the new
    /// state at `normalizedTimeOffset`. Fading to a state the layer already fades to goes on as it was.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);

    /// Transient snapshots; a layer out of range gives an all-zero info.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const {
        return m_playback.CurrentStateInfo(layer);
    }
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const { return m_playback.NextStateInfo(layer); }
    bool IsInTransition(int layer) const { return m_playback.IsInTransition(layer); }
    /// Whether `layer` has a state with this short-name or full-path ("Layer.State") hash.
    bool HasState(int layer, int32_t stateHash) const { return m_playback.HasState(layer, stateHash); }

    int LayerCount() const { return m_playback.LayerCount(); }
    /// -1 when there is no such layer.
    int GetLayerIndex(std::string_view layerName) const { return m_playback.LayerIndex(layerName); }
    float GetLayerWeight(int layer) const { return m_playback.LayerWeight(layer); }
    void SetLayerWeight(int layer, float weight) { m_playback.SetLayerWeight(layer, weight); }

    /// Multiplies the time of every state; 0 freezes the pose.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }

    /// Advances by `deltaTime` seconds (times Speed) and writes the pose now, enabled or not.
    void Update(float deltaTime);
    /// Binds the clips to the hierarchy again (after children were added or renamed); the values
    /// the properties have now become the rest pose that states without a curve for them show.
    void Rebind();

    /// Parameters. A name or hash the controller lacks, or a parameter of another type, logs a
    /// warning and changes nothing (getters then give 0 / false).
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int32_t id) const;
    void SetInteger(std::string_view name, int32_t value);
    void SetInteger(int32_t id, int32_t value);
    int32_t GetInteger(std::string_view name) const;
    int32_t GetInteger(int32_t id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t id) const;
    /// Set until a transition that tests it fires.
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    int ParameterCount() const { return m_playback.ParameterCount(); }
    /// Name, type and default of a parameter, 0 <= index < ParameterCount(). Transient.
    const AnimatorParameter& GetParameter(int index) const { return m_playback.ParameterInfo(index); }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

    /// Called by the animator system each frame with the frame's scaled and unscaled delta.
    void Advance(float scaledDeltaTime, float unscaledDeltaTime);

private:
    struct Track {
        Ref<Component> target;
        const AnimatableProperties::Property* property = nullptr;
        int key = 0;
        int firstSlot = 0;
        int arity = 1;
        unsigned animatedMask = 0;  ///< channels some clip drives; the others are left alone
    };
    struct ChannelCurve {
        int slot;
        const AnimationCurve* curve;
    };

    void Step(float deltaTime);
    void Bind();
    void WritePose();
    void SampleInto(int clip, float time, std::vector<float>& values, std::vector<uint32_t>& stamps);
    /// Index of the parameter of this hash and type, or -1 after a warning naming `name` (or the hash).
    int ParameterIndex(int32_t id, std::string_view name, AnimatorParameterType type) const;
    std::string Describe() const;

    AnimatorPlayback m_playback;
    std::shared_ptr<const AnimatorController> m_controller;
    float m_speed = 1.0f;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::NORMAL;

    bool m_bindDirty = true;
    std::vector<Track> m_tracks;
    std::vector<std::vector<ChannelCurve>> m_clipChannels;  ///< per controller clip
    std::vector<float> m_defaults, m_pose, m_valuesA, m_valuesB;
    std::vector<uint32_t> m_stampA, m_stampB, m_stampDone;
    uint32_t m_epoch = 0;

    friend class AnimatorSystem;
    int m_systemIndex = -1;
};

}  // namespace eng

ZD_ENUM(eng::AnimatorUpdateMode, NORMAL, UNSCALED_TIME)
