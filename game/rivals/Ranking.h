#pragma once
// A live ranking of competitors by points: every RankedPlayer registers itself while it exists; the
// list is re-sorted at most once a frame, after all updates, when any points changed, and
// RankingChanged tells the boards.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class RankedPlayer;

class Ranking : public ZDCore::Utils::SceneSingleton<Ranking> {
public:
    static inline eng::Event<> RankingChanged;

    static void RegisterElement(RankedPlayer* p);
    static void DeregisterElement(RankedPlayer* p);
    /// Empties the list without a broadcast.
    static void Clear() { s_ranking.clear(); }
    /// Marks a re-sort for the end of this frame.
    static void ScoreChanged();
    static const std::vector<RankedPlayer*>& RankedPlayers() { return s_ranking; }
    static void SendRankingChangedEvent() { RankingChanged.Send(); }
    /// True when x ranks above y: more points; on a tie the local player; then names in descending order.
    static bool Compare(const RankedPlayer* x, const RankedPlayer* y);
    /// The zero-based place of `p`, or -1.
    static int PositionOf(const RankedPlayer* p);

    void Init() override {}
    void LateUpdate() override;
    bool SortPending() const { return m_scoreChanged; }
    static void ResetForTests() {
        SceneSingleton<Ranking>::ResetForTests();
        s_ranking.clear();
    }

private:
    static inline std::vector<RankedPlayer*> s_ranking;
    bool m_scoreChanged = false;
};

class RankedPlayer : public eng::Behaviour {
public:
    const std::string& Name() const { return m_name; }
    int Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }
    /// Sets name and kind, points back to 0, without a re-sort.
    void Init(const std::string& name, bool isLocalPlayer) {
        m_name = name;
        m_isLocalPlayer = isLocalPlayer;
        m_points = 0;
    }
    void ChangeName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void AddPoints(int points);
    void SetPoints(int points);
    /// Points back to 0 without a re-sort.
    void Reset() { m_points = 0; }

    void Awake() override { Ranking::RegisterElement(this); }
    void OnDestroy() override { Ranking::DeregisterElement(this); }
    void Reflect(eng::FieldVisitor& v) override;

    int m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

}  // namespace ZDGameplay
