/*
 * Plays a loaded run back through an AI controller. Each update advances the run's clock, fires
 * the events of the frames it passed and hands over a pose blended between the two frames around
 * the clock. FixedUpdate and LateUpdate both lead to InternalUpdate, but m_fixedStep lets only one
 * through, so time is not counted twice. ResetPlayback sets the clock back at Start and through
 * GhostReset.
 */
#include "game/rivals/GhostPlayer.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"

namespace ZDGameplay {

void GhostPlayer::Awake() {
    GhostReset += eng::Bind(this, &GhostPlayer::ResetPlayback);
}

void GhostPlayer::OnDestroy() {
    GhostReset -= eng::Bind(this, &GhostPlayer::ResetPlayback);
}

void GhostPlayer::Start() {
    ResetPlayback();
}

void GhostPlayer::ResetPlayback() {
    m_time = 0.0f;
    m_lastFrame = 0;
    m_initialPos = GetTransform()->Position();
    m_doRubberBanding = GhostManager::RubberBandingOnPlay();
}

void GhostPlayer::FixedUpdate() {
    if (m_fixedStep) InternalUpdate(eng::Time::FixedDeltaTime());
}

void GhostPlayer::LateUpdate() {
    if (!m_fixedStep) InternalUpdate(eng::Time::DeltaTime());
}

void GhostPlayer::Rewind(float timeToRewind) {
    // m_lastFrame is left alone, so events already fired stay silent until the clock passes that
    // frame again.
    m_time = std::max(0.0f, m_time - timeToRewind);
}

void GhostPlayer::InternalUpdate(float deltaTime) {
    if (!m_ghostData || !m_aiController || !m_aiController->IsMoving()) return;
    float rate = m_doRubberBanding ? m_aiController->RubberbandingValue() : 1.0f;
    rate *= m_topSpeedModifier;
    m_rubberBandSpeedControl = rate;
    m_time += rate * deltaTime;

    const auto& frames = m_ghostData->m_frames;
    const float f = m_time * m_ghostData->m_frameRate;
    const int i = static_cast<int>(f);
    // Blending needs a frame i + 1, so a run of 100 frames ends once i reaches 99. The signed cast
    // turns an empty run into -1, which ends it at once.
    if (i >= static_cast<int>(frames.size()) - 1) {
        auto run = std::move(m_ghostData);  // dropped before Finish, which may hand over a new run
        m_ghostData.reset();
        m_aiController->Finish();
        return;
    }
    const std::vector<GhostManager::Metadata>* metadata = nullptr;
    if (m_lastFrame < i) {
        auto run = m_ghostData;  // kept alive while the controller reacts
        // A long step can pass several frames: going from 10 to 13 fires 11, 12 and 13 in order.
        // Only the metadata of the last one goes along with the pose.
        for (int k = m_lastFrame + 1; k <= i; ++k) TriggerEvents(frames[k].events, frames[k].MetadataList());
        const auto& carried = frames[static_cast<size_t>(i)].metadata;
        metadata = carried ? &*carried : nullptr;
        m_lastFrame = i;
        if (m_ghostData != run) return;  // the controller started another run
    }
    // At 30 frames a second a clock of 1.25 gives f = 37.5, so the pose lies halfway between
    // frames 37 and 38.
    const float t = f - static_cast<float>(i);
    const GhostManager::Frame& a = frames[static_cast<size_t>(i)];
    const GhostManager::Frame& b = frames[static_cast<size_t>(i) + 1];
    eng::Vector3 position = eng::Vector3::LerpUnclamped(a.position, b.position, t);
    const eng::Quaternion rotation(a.rotation.x + (b.rotation.x - a.rotation.x) * t,
                                   a.rotation.y + (b.rotation.y - a.rotation.y) * t,
                                   a.rotation.z + (b.rotation.z - a.rotation.z) * t,
                                   a.rotation.w + (b.rotation.w - a.rotation.w) * t);
    // Eases from where the object stood into the path: with m_lerpTime 2 and a clock of 0.5 it is
    // a quarter of the way. Rotation is not eased.
    if (m_time < m_lerpTime) position = eng::Vector3::LerpUnclamped(m_initialPos, position, m_time / m_lerpTime);
    m_aiController->SetRecordData(position, eng::Quaternion::Normalize(rotation), metadata);
}

void GhostPlayer::TriggerEvents(int32_t mask, const std::vector<GhostManager::Metadata>& metadata) {
    // Unsigned, so the right shift brings in zeros and the loop ends even with bit 31 set. A mask
    // of 36 triggers events 2 and 5.
    uint32_t bits = static_cast<uint32_t>(mask);
    for (int b = 0; bits != 0; ++b, bits >>= 1)
        if (bits & 1u) m_aiController->TriggerEvent(b, metadata);
}

void GhostPlayer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_lerpTime", m_lerpTime);
    v.Field("m_fixedStep", m_fixedStep);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::GhostPlayer);
