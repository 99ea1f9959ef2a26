/*
 * Starts listed animator states by name and follows them by comparing name hashes frame by frame.
 * PlayAnimation records a request as the incoming state; Update makes it the active state once the
 * animator reports it, and later detects its end and runs the callback. LateUpdate then adjusts
 * the local position for states that are relative or that override their first position. The
 * incoming and active states are indexes into m_animStates, so the list must keep its order while
 * they are in use.
 */
#include "game/presentation/UIAnimator.h"

#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

ZD_REGISTER_TYPE(ZDCore::UI::UIAnimator);

namespace ZDCore::UI {

void UIAnimator::Awake() {
    if (!m_animator) m_animator = GetComponent<eng::Animator>();
}

// The first match wins: of two states with the same name, only the earlier can be found by name.
int UIAnimator::FindState(const std::string& name) const {
    for (size_t i = 0; i < m_animStates.size(); ++i)
        if (m_animStates[i].animationName == name) return static_cast<int>(i);
    return -1;
}

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const { return FindState(stateName) >= 0; }

// The pointer leads into the vector, so a later AddState may invalidate it.
UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationName(const std::string& name) {
    int i = FindState(name);
    return i < 0 ? nullptr : &m_animStates[static_cast<size_t>(i)];
}

// The hash stays at -1 until Hash() is first called and is cached from then on, so a later change
// of animationName does not alter it.
void UIAnimator::AddState(const std::string& name) {
    UIAnimState s;
    s.animationName = name;
    m_animStates.push_back(s);
}

std::string UIAnimator::GetCurrentAnim() const {
    return m_activeUIAnimState >= 0 ? m_animStates[static_cast<size_t>(m_activeUIAnimState)].animationName : "";
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (eng::Animator* a = m_animator.Get()) a->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
    if (eng::Animator* a = m_animator.Get()) a->SetEnabled(false);
}

// The refusals all come before the first member is written, so a refused request leaves the
// current animation and its waiting callback as they were.
bool UIAnimator::PlayAnimation(const std::string& animationName, Callback onFinished, float startTime,
                               bool checkIsPlayingFirst, float crossFade, int layer) {
    eng::Animator* a = m_animator.Get();
    if (!a || !a->Enabled()) return false;
    if (checkIsPlayingFirst && a->GetCurrentAnimatorStateInfo(layer).IsName(animationName)) return false;
    eng::GameObject* go = GetGameObject();
    if (!go->ActiveSelf() || !go->ActiveInHierarchy()) return false;
    int index = FindState(animationName);
    if (index < 0) return false;
    UIAnimState& state = m_animStates[static_cast<size_t>(index)];
    m_incomingUIAnimState = index;
    // Replaces a callback still waiting from an earlier play; that one is then never called.
    m_animFinishedCallback = std::move(onFinished);
    // LateUpdate uses this position as the offset of a relative state or as the starting point of
    // an overriding one.
    m_startPosition = GetTransform()->LocalPosition();
    m_isRelativePosition = state.isPositionRelative;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    m_layer = layer;
    // startTime matters only for the direct play; a cross-fade does not use it.
    if (crossFade > 0.0f)
        a->CrossFade(state.Hash(), crossFade, layer);
    else
        a->Play(state.Hash(), layer, startTime);
    m_currentClipTime = 0.0f;
    m_animStarted = false;
    return true;
}

void UIAnimator::Update() {
    eng::Animator* a = m_animator.Get();
    if (!a) return;
    eng::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(m_layer);
    m_currentClipTime = info.normalizedTime;
    // Until the animator reports the requested state, Update returns here, so that the hash
    // mismatch is not taken for the end of the animation. The end is tested from the following
    // Update on.
    if (m_incomingUIAnimState >= 0) {
        if (info.shortNameHash == m_animStates[static_cast<size_t>(m_incomingUIAnimState)].Hash()) {
            m_activeUIAnimState = m_incomingUIAnimState;
            m_animStarted = true;
            m_activeAnimHasFinished = false;
            m_incomingUIAnimState = -1;
        }
        return;
    }
    int32_t activeHash = m_activeUIAnimState >= 0 ? m_animStates[static_cast<size_t>(m_activeUIAnimState)].Hash() : 0;
    if (!m_activeAnimHasFinished) {
        // A state counts as finished when another has taken its place, when its normalized time
        // reaches 1, or when its clip has practically no length.
        bool replaced = m_activeUIAnimState < 0 || info.shortNameHash != activeHash;
        bool ended = info.normalizedTime >= 1.0f;
        bool emptyClip = info.hasClip && info.clipLength <= std::numeric_limits<float>::epsilon();
        if (replaced || ended || emptyClip) {
            m_activeAnimHasFinished = true;
            if (m_animFinishedCallback) {
                // Moved out and cleared before the call, so it runs once and may itself call
                // PlayAnimation without its new callback being erased.
                Callback cb = std::move(m_animFinishedCallback);
                m_animFinishedCallback = nullptr;
                cb();
            }
        }
    }
    // Adopts a listed state that the animator entered without a request. The position flags and
    // m_startPosition keep their values from the last PlayAnimation.
    if (info.shortNameHash != activeHash) {
        for (size_t i = 0; i < m_animStates.size(); ++i)
            if (m_animStates[i].Hash() == info.shortNameHash) {
                m_activeUIAnimState = static_cast<int>(i);
                m_animStarted = true;
                m_activeAnimHasFinished = false;
                break;
            }
    }
}

void UIAnimator::LateUpdate() {
    // The relative offset is added to the pose the animator wrote this frame; a stopped animator
    // wrote none, and adding it again would push the element further every frame.
    eng::Animator* a = m_animator.Get();
    if (!a || !a->Enabled()) return;
    eng::Transform* t = GetTransform();
    if (m_isRelativePosition) {
        t->SetLocalPosition(t->LocalPosition() + m_startPosition);
    } else if (m_isOverrideFirstPosition) {
        // Before the state has started, time is 0 and the element is held at m_startPosition.
        float time = m_animStarted ? eng::Mathf::Clamp01(m_currentClipTime) : 0.0f;
        eng::Vector3 p = t->LocalPosition();
        // The start position's share shrinks as the clip runs: with start 50, pose 10 and time
        // 0.25, the result is 10 + 40 * 0.75 = 40. From time 1 on, the pose stands unchanged.
        t->SetLocalPosition(p + (m_startPosition - p) * (1.0f - time));
    }
}

void UIAnimator::OnEnable() {
    eng::Animator* a = m_animator.Get();
    if (!a) return;
    a->SetEnabled(m_turnOnAnimatorOnEnable);
    // m_currentClipTime survives the disable, so the state resumes from the stored time instead of
    // from its beginning.
    if (m_activeUIAnimState >= 0 && m_continueAnimationOnEnable)
        a->Play(m_animStates[static_cast<size_t>(m_activeUIAnimState)].Hash(), m_layer, m_currentClipTime);
}

void UIAnimator::OnDisable() {
    if (eng::Animator* a = m_animator.Get()) a->SetEnabled(false);
}

void UIAnimator::Start() {
    if (!m_useFirstFrameHack) return;
    if (eng::Animator* a = m_animator.Get()) a->Update(0.02f);
}

// Playback state and the cached hashes are not visited, only the settings.
void UIAnimator::Reflect(eng::FieldVisitor& v) {
    v.Field("m_animStates", m_animStates);
    v.Field("m_animator", m_animator);
    v.Field("m_useFirstFrameHack", m_useFirstFrameHack);
    v.Field("m_continueAnimationOnEnable", m_continueAnimationOnEnable);
    v.Field("m_turnOnAnimatorOnEnable", m_turnOnAnimatorOnEnable);
}

}  // namespace ZDCore::UI
