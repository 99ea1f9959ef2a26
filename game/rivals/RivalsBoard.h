#pragma once
// The live board on the game screen: the ranking's rows (a RealTimeRankingWidget in the template)
// and a short pop when the player overtakes someone.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng
namespace ZDGameplay {
class RankedPlayer;
}

class RivalsBoard : public eng::Behaviour {
public:
    static constexpr float POP_SECONDS = 1.6f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;
    /// The competitor whose overtakes pop.
    void SetLocal(ZDGameplay::RankedPlayer* local);
    /// The pop's text while it shows, else "".
    std::string PopShowing() const;
    int Overtakes() const { return m_overtakes; }

    eng::Ref<eng::GameObject> m_pop;
    eng::Ref<eng::Text> m_popText;
    eng::Ref<eng::CanvasGroup> m_popGroup;

private:
    void OnRankingChanged();
    eng::Ref<ZDGameplay::RankedPlayer> m_local;
    int m_lastPosition = -1;
    float m_popTime = -1.0f;
    int m_overtakes = 0;
};
