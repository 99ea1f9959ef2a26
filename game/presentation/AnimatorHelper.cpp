/*
 * Plays named animator states and reports when they finish, with separate bookkeeping for each
 * layer. Play checks the request, stores it as the layer's next state and starts the animator.
 * Update waits until the animator reports that state, makes it the active one, and then watches
 * for its end to run the callback. Layers are watched through m_activeKeys and drop out on
 * completion, while their data stays behind for the name query and for resuming on enable.
 */
#include "game/presentation/AnimatorHelper.h"

#include <algorithm>
#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

ZD_REGISTER_TYPE(AnimatorHelper);

void AnimatorHelper::Awake() {
    // An animator assigned beforehand is kept; the one on this object is the fallback.
    if (!m_animator) m_animator = GetComponent<eng::Animator>();
}

int AnimatorHelper::FindState(const std::string& name) const {
    for (size_t i = 0; i < m_animStates.size(); ++i)
        if (m_animStates[i].animationName == name) return static_cast<int>(i);
    // The result is an index into m_animStates, with -1 for an unknown name. If a name occurs
    // twice, the first entry is used.
    return -1;
}

bool AnimatorHelper::HasAnimationStateWithName(const std::string& name) const { return FindState(name) >= 0; }

void AnimatorHelper::SetStates(const std::vector<std::string>& allStates) {
    m_animStates.clear();
    for (const auto& n : allStates) m_animStates.push_back({n, -1});
}

// An early return drops the request and onFinished is not called, so callers must not rely on the
// callback when the animator is missing or disabled, the object is inactive or the state is
// unknown. An accepted request replaces the layer's data, including the callback of a request that
// has not finished.
void AnimatorHelper::Play(const std::string& animationName, Callback onFinished, float startTime,
                          bool checkIsPlayingFirst, float crossFade, int layer) {
    eng::Animator* a = m_animator.Get();
    if (!a || !a->Enabled()) return;
    // This compares with what the animator shows at the moment, not with a request still waiting
    // in the layer data.
    if (checkIsPlayingFirst && a->GetCurrentAnimatorStateInfo(layer).IsName(animationName)) return;
    eng::GameObject* go = GetGameObject();
    if (!go->ActiveSelf() || !go->ActiveInHierarchy()) return;
    int index = FindState(animationName);
    if (index < 0) return;
    AnimationHelperState& state = m_animStates[static_cast<size_t>(index)];
    if (!a->HasState(layer, state.Hash())) return;
    LayerData data;
    data.nextAnimationState = index;
    data.animationCompleteCallback = std::move(onFinished);
    data.startTime = startTime;
    m_animatorLayerDatas[layer] = std::move(data);
    // A layer is listed once, however often it is played, so Update handles it once per frame.
    if (std::find(m_activeKeys.begin(), m_activeKeys.end(), layer) == m_activeKeys.end()) m_activeKeys.push_back(layer);
    if (crossFade > 0.0f)
        a->CrossFade(state.Hash(), crossFade, layer);
    else
        a->Play(state.Hash(), layer, startTime);
}

void AnimatorHelper::Update() {
    eng::Animator* a = m_animator.Get();
    if (!a) return;
    std::vector<int> keys = m_activeKeys;  // the rules may remove layers
    for (int layer : keys) {
        LayerData& d = m_animatorLayerDatas[layer];
        eng::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
        d.currentlClipTime = info.normalizedTime;
        // Until the animator reports the requested state, for instance early in a cross fade, the
        // info still describes the old one. Testing for completion now could take the old clip's
        // end for the new one's, so the layer waits.
        if (d.nextAnimationState >= 0) {
            if (info.shortNameHash == m_animStates[static_cast<size_t>(d.nextAnimationState)].Hash()) {
                d.activeAnimationState = d.nextAnimationState;
                d.animationStarted = true;
                d.animationFinished = false;
                d.nextAnimationState = -1;
            }
            continue;
        }
        int32_t activeHash =
            d.activeAnimationState >= 0 ? m_animStates[static_cast<size_t>(d.activeAnimationState)].Hash() : 0;
        bool fired = false;
        if (!d.animationFinished) {
            // There are three ways to finish: the animator has gone on to another state, the
            // normalized time has reached 1, or the clip has practically no length. Being replaced
            // therefore runs the callback too.
            bool replaced = d.activeAnimationState < 0 || info.shortNameHash != activeHash;
            bool ended = info.normalizedTime >= 1.0f;
            bool emptyClip = info.hasClip && info.clipLength <= std::numeric_limits<float>::epsilon();
            if (replaced || ended || emptyClip) {
                d.animationFinished = true;
                fired = true;
                // The layer leaves the list before the callback runs. If the callback calls Play
                // on the same layer, that adds it again; removing it afterwards would leave the
                // new request unwatched.
                m_activeKeys.erase(std::remove(m_activeKeys.begin(), m_activeKeys.end(), layer), m_activeKeys.end());
                if (d.animationCompleteCallback) {
                    // Moved to a local first, because a Play inside the callback overwrites this
                    // layer's data and would otherwise destroy the function while it runs.
                    Callback cb = std::move(d.animationCompleteCallback);
                    d.animationCompleteCallback = nullptr;
                    cb();
                }
            }
        }
        if (!fired && info.shortNameHash != activeHash) {
            for (size_t i = 0; i < m_animStates.size(); ++i)
                if (m_animStates[i].Hash() == info.shortNameHash) {
                    d.activeAnimationState = static_cast<int>(i);
                    d.animationStarted = true;
                    d.animationFinished = false;
                    break;
                }
        }
    }
}

std::string AnimatorHelper::GetCurrentStateName(int layer) const {
    auto it = m_animatorLayerDatas.find(layer);
    // The name is empty for a layer without data and while no state has become active on it. Using
    // find keeps the query from adding an entry.
    if (it == m_animatorLayerDatas.end() || it->second.activeAnimationState < 0) return "";
    return m_animStates[static_cast<size_t>(it->second.activeAnimationState)].animationName;
}

float AnimatorHelper::GetCurrentStateNormalisedTime(int layer) const {
    eng::Animator* a = m_animator.Get();
    return a ? a->GetCurrentAnimatorStateInfo(layer).normalizedTime : 0.0f;
}

int AnimatorHelper::GetAnimatorParameters() const { return m_animator ? m_animator->ParameterCount() : 0; }

// Like the setters below, this has no effect when there is no animator.
void AnimatorHelper::SetAnimatorSpeed(float speed) {
    if (eng::Animator* a = m_animator.Get()) a->SetSpeed(speed);
}
void AnimatorHelper::StopAnimator() {
    if (eng::Animator* a = m_animator.Get()) a->SetEnabled(false);
}
void AnimatorHelper::SetBool(const std::string& k, bool v) {
    if (eng::Animator* a = m_animator.Get()) a->SetBool(k, v);
}
void AnimatorHelper::SetInt(const std::string& k, int v) {
    if (eng::Animator* a = m_animator.Get()) a->SetInteger(k, v);
}
void AnimatorHelper::SetFloat(const std::string& k, float v) {
    if (eng::Animator* a = m_animator.Get()) a->SetFloat(k, v);
}
void AnimatorHelper::SetTrigger(const std::string& k) {
    if (eng::Animator* a = m_animator.Get()) a->SetTrigger(k);
}

void AnimatorHelper::OnEnable() {
    eng::Animator* a = m_animator.Get();
    if (!a) return;
    // OnDisable switched the animator off, so this flag decides whether it comes back on with the
    // object.
    a->SetEnabled(m_turnOnAnimatorOnEnable);
    if (!m_continueAnimationOnEnable) return;
    for (auto& [layer, d] : m_animatorLayerDatas)
        if (d.activeAnimationState >= 0)
            a->Play(m_animStates[static_cast<size_t>(d.activeAnimationState)].Hash(), layer, d.currentlClipTime);
}

void AnimatorHelper::OnDisable() {
    if (eng::Animator* a = m_animator.Get()) a->SetEnabled(false);
}

void AnimatorHelper::Reflect(eng::FieldVisitor& v) {
    v.Field("m_continueAnimationOnEnable", m_continueAnimationOnEnable);
    v.Field("m_turnOnAnimatorOnEnable", m_turnOnAnimatorOnEnable);
    v.Field("m_animator", m_animator);
    v.Field("m_animStates", m_animStates);
}
