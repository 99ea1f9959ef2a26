#pragma once
// Plays named states of a UI element's animator and reports when the played state has finished.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Reflect.h"

namespace ZDCore::UI {

class UIAnimator : public eng::Behaviour {
public:
    struct UIAnimState {
        std::string animationName;
        bool isPositionRelative = false;
        bool overrideFirstPosition = false;
        int32_t animationNameHash = -1;
        int32_t Hash() {
            if (animationNameHash == -1) animationNameHash = eng::Animator::StringToHash(animationName);
            return animationNameHash;
        }
        void Reflect(eng::FieldVisitor& v) {
            v.Field("animationName", animationName);
            v.Field("isPositionRelative", isPositionRelative);
            v.Field("overrideFirstPosition", overrideFirstPosition);
        }
    };
    using Callback = std::function<void()>;

    /// Plays `animationName` (which must be in the state list) and calls onFinished once when it ends.
    /// Returns false when the request is ignored (animator missing or disabled, object inactive,
    /// name not in the list, or already current with checkIsPlayingFirst): onFinished never runs then.
    bool PlayAnimation(const std::string& animationName, Callback onFinished = nullptr,
                       float startTime = 0.0f, bool checkIsPlayingFirst = false, float crossFade = 0.0f,
                       int layer = 0);
    bool HasAnimationStateWithName(const std::string& stateName) const;
    UIAnimState* GetAnimStateFromAnimationName(const std::string& name);
    const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
    void AddState(const std::string& name);
    /// The active state's name, or "".
    std::string GetCurrentAnim() const;
    void SetAnimator(eng::Animator* animator) { m_animator = animator; }
    eng::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimatorSpeed(float speed);
    void StopAnimator();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::vector<UIAnimState> m_animStates;
    eng::Ref<eng::Animator> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = false;
    bool m_turnOnAnimatorOnEnable = true;

private:
    int FindState(const std::string& name) const;
    eng::Vector3 m_startPosition;
    bool m_animStarted = false;
    Callback m_animFinishedCallback;
    int m_activeUIAnimState = -1;    ///< index into m_animStates
    int m_incomingUIAnimState = -1;  ///< index into m_animStates
    bool m_activeAnimHasFinished = false;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    int m_layer = 0;
};

}  // namespace ZDCore::UI
