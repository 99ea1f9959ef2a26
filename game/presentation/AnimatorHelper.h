/*
 * Declares a behaviour that keeps a list of named animator states and, per layer number, a record
 * of the active state, the next one, the clip's progress and the callback for its end. Callers
 * pass state names, while the layer records hold integer positions in m_animStates.
 */
#pragma once
// Plays named states of a 3D model's animator, per layer, and reports when each has finished.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/Behaviour.h"

class AnimatorHelper : public eng::Behaviour {
public:
    struct AnimationHelperState {
        std::string animationName;
        // -1 marks a hash that has not been computed yet. Reflect leaves this field out, so a
        // loaded state works its hash out again from the name.
        int32_t animationNameHash = -1;
        // Computes the hash on the first call and returns the stored value afterwards. Set
        // animationName before that call, because a later change of name does not reset the hash.
        int32_t Hash() {
            if (animationNameHash == -1) animationNameHash = eng::Animator::StringToHash(animationName);
            return animationNameHash;
        }
        void Reflect(eng::FieldVisitor& v) { v.Field("animationName", animationName); }
    };
    using Callback = std::function<void()>;
    struct LayerData {
        int activeAnimationState = -1;  ///< index into m_animStates
        Callback animationCompleteCallback;
        float currentlClipTime = 0.0f;
        float startTime = 0.0f;
        // -1 cannot be a position in m_animStates, so it stands for no state, as it does in
        // activeAnimationState.
        int nextAnimationState = -1;
        bool animationFinished = false;
        bool animationStarted = false;
    };

    void Play(const std::string& animationName, Callback onFinished = nullptr, float startTime = 0.0f,
              bool checkIsPlayingFirst = false, float crossFade = 0.0f, int layer = 0);
    void SetStates(const std::vector<std::string>& allStates);
    bool HasAnimationStateWithName(const std::string& name) const;
    /// The active state's name on the layer, or "".
    std::string GetCurrentStateName(int layer) const;
    float GetCurrentStateNormalisedTime(int layer) const;
    int GetAnimatorParameters() const;
    void SetAnimatorSpeed(float speed);
    void StopAnimator();
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetTrigger(const std::string& key);
    eng::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimator(eng::Animator* a) { m_animator = a; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;

    bool m_continueAnimationOnEnable = false;
    bool m_turnOnAnimatorOnEnable = true;
    eng::Ref<eng::Animator> m_animator;
    // Layer records refer to these entries by position, so reordering the list changes which state
    // they mean.
    std::vector<AnimationHelperState> m_animStates;

private:
    int FindState(const std::string& name) const;
    std::map<int, LayerData> m_animatorLayerDatas;
    std::vector<int> m_activeKeys;
};
