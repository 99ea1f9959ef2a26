#pragma once
// The town's side of ghost runs: what a run of the creature records (its events and metadata), how
// two runs compare, the translucent ghost creature that replays one, and the unseen rivals whose
// points follow a run.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/rivals/GhostManager.h"
#include "game/rivals/IGhostPlayer.h"

namespace eng {
class Transform;
class SkinnedMeshRenderer;
}  // namespace eng
class AnimatorHelper;
namespace ZDGameplay {
class GhostPlayer;
class RankedPlayer;
}  // namespace ZDGameplay

/// Event numbers and metadata keys of a town run.
struct TownRun {
    static constexpr int EVENT_SWALLOW = 0;   ///< pieces swallowed (the running total in META_PIECES)
    static constexpr int EVENT_VOMIT = 1;     ///< the vomit at the skip
    static constexpr int EVENT_BUY = 2;       ///< an upgrade bought (its type in META_UPGRADE)
    static constexpr int EVENT_COMPLETE = 3;  ///< the town completed
    static constexpr int META_PIECES = 0;     ///< int: pieces swallowed so far in the town
    static constexpr int META_UPGRADE = 1;    ///< int: the upgrade type bought
    static constexpr int META_SCALE = 2;      ///< vector: the creature's scale
    static constexpr int META_BELLY = 3;      ///< float: the belly's swell (0..100)

    /// What a run achieved.
    struct Summary {
        bool complete = false;
        float seconds = 0.0f;  ///< the recording's length
        int pieces = 0;        ///< pieces swallowed
    };
    static Summary Summarise(const ZDGameplay::GhostManager::GhostData& run);
    /// True when `a` is the better run: a completed one before one that is not, then the faster
    /// completion, or among incomplete ones more pieces.
    static bool Better(const Summary& a, const Summary& b);
    /// Pieces swallowed by time `t` of the run (the last running total at or before it).
    static int PiecesAt(const ZDGameplay::GhostManager::GhostData& run, float t);
};

/// A copy of the creature's model that replays a run: translucent, no collider, no body, nothing it
/// touches changes. It walks, swells, vomits and grows as the run did.
class GhostCreature : public eng::Behaviour, public ZDGameplay::IGhostPlayer {
public:
    /// A ghost under `parent` made from the creature template's model; null when there is none.
    static GhostCreature* Create(eng::Transform* parent, eng::Vector3 at, float scale);

    void SetRecordData(eng::Vector3 position, eng::Quaternion rotation,
                       const std::vector<ZDGameplay::GhostManager::Metadata>* metadata) override;
    void TriggerEvent(int recordedEvent, const std::vector<ZDGameplay::GhostManager::Metadata>& metadata) override;
    void Finish() override;
    bool IsMoving() override { return true; }
    float RubberbandingValue() override { return 1.0f; }
    void Update() override;

    ZDGameplay::GhostPlayer* Player() const { return m_player.Get(); }
    ZDGameplay::RankedPlayer* Ranked() const { return m_ranked.Get(); }
    bool Finished() const { return m_finished; }
    /// Shows or hides the ghost; it runs on either way, so it is where it should be when shown.
    void SetVisible(bool visible);
    bool Visible() const;
    int Pieces() const { return m_pieces; }
    /// Samples of (playback time, x, z) taken every SAMPLE_INTERVAL seconds after the blend-in.
    const std::vector<std::array<float, 3>>& Samples() const { return m_samples; }
    static constexpr float SAMPLE_INTERVAL = 2.0f;
    static constexpr float ALPHA = 0.5f;

private:
    void TakeMetadata(const std::vector<ZDGameplay::GhostManager::Metadata>& metadata);

    eng::Ref<ZDGameplay::GhostPlayer> m_player;
    eng::Ref<ZDGameplay::RankedPlayer> m_ranked;
    eng::Ref<eng::Transform> m_model;
    eng::Ref<AnimatorHelper> m_animator;
    eng::Ref<eng::SkinnedMeshRenderer> m_body;
    eng::Vector3 m_lastPosition;
    float m_speed = 0.0f;
    bool m_walking = false;
    bool m_finished = false;
    int m_pieces = 0;
    float m_belly = 0.0f, m_bellyShown = 0.0f;
    std::vector<std::array<float, 3>> m_samples;
    float m_nextSample = 0.0f;
};

/// A named rival on the board whose points follow a run, replayed unseen at its own pace.
class RivalPace : public eng::Behaviour, public ZDGameplay::IGhostPlayer {
public:
    static RivalPace* Create(eng::Transform* parent, const std::string& name,
                             std::shared_ptr<ZDGameplay::GhostManager::GhostData> run, float pace);
    void SetRecordData(eng::Vector3, eng::Quaternion, const std::vector<ZDGameplay::GhostManager::Metadata>*) override {}
    void TriggerEvent(int recordedEvent, const std::vector<ZDGameplay::GhostManager::Metadata>& metadata) override;
    void Finish() override {}
    bool IsMoving() override { return true; }
    float RubberbandingValue() override { return m_pace; }
    ZDGameplay::RankedPlayer* Ranked() const { return m_ranked.Get(); }

private:
    eng::Ref<ZDGameplay::RankedPlayer> m_ranked;
    float m_pace = 1.0f;
};
