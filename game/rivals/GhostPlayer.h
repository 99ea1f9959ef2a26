#pragma once
// Replays one ghost run into an IGhostPlayer: a playback clock, the recorded pose interpolated for it,
// the events of the frames passed, a blend-in from where the rival stood, and a clock rate that the
// controller sets when rubber banding is on. It moves nothing itself.
#include <memory>

#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "game/rivals/GhostManager.h"
#include "game/rivals/IGhostPlayer.h"

namespace ZDGameplay {

class GhostPlayer : public eng::Behaviour {
public:
    using BasicDelegate = eng::Delegate<>;
    /// Resets every live ghost player.
    static inline eng::Event<> GhostReset;
    static void SendGhostResetEvent() { GhostReset.Send(); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Sets the run to replay; the clock is not reset here.
    void StartPlayback(std::shared_ptr<GhostManager::GhostData> ghostData) { m_ghostData = std::move(ghostData); }
    void RegisterAIController(IGhostPlayer* ai) { m_aiController = ai; }
    void Rewind(float timeToRewind);
    /// Puts the top-speed modifier back to 1 (the argument is not used).
    void SetSpeedModifier(float) { m_topSpeedModifier = 1.0f; }
    float LerpTime() const { return m_lerpTime; }

    /// One update of `deltaTime` seconds (called by the frame or physics step).
    void InternalUpdate(float deltaTime);
    /// Back to time 0 from where the rival stands now.
    void ResetPlayback();

    bool IsPlaying() const { return static_cast<bool>(m_ghostData); }
    float PlaybackTime() const { return m_time; }
    int LastFrame() const { return m_lastFrame; }
    float ClockRate() const { return m_rubberBandSpeedControl; }
    const std::shared_ptr<GhostManager::GhostData>& Run() const { return m_ghostData; }

    float m_lerpTime = 3.0f;
    bool m_fixedStep = true;

private:
    void TriggerEvents(int32_t mask, const std::vector<GhostManager::Metadata>& metadata);

    IGhostPlayer* m_aiController = nullptr;
    std::shared_ptr<GhostManager::GhostData> m_ghostData;
    eng::Vector3 m_initialPos;
    float m_rubberBandSpeedControl = 1.0f;
    float m_time = 0.0f;
    int m_lastFrame = 0;
    float m_topSpeedModifier = 1.0f;
    bool m_doRubberBanding = false;
};

}  // namespace ZDGameplay
