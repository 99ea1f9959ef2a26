#pragma once
// The ranking on screen: one row (RankingCell), a board filled once (RankingWidget) and a live board
// of fixed rows with an extra row for a local player ranked below them (RealTimeRankingWidget).
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Text;
class UIImage;
class VerticalLayoutGroup;
}  // namespace eng

namespace ZDGameplay {

class RankedPlayer;

class RankingCell : public eng::Behaviour {
public:
    /// Fills the row with `player` at `position` (counted from 0).
    void Init(const RankedPlayer* player, int position);
    void Reflect(eng::FieldVisitor& v) override;
    /// The competitor the row shows, or null before the first Init.
    const RankedPlayer* Shown() const { return m_shown; }

    std::string m_pointsFormat = "{0}pts";
    eng::Ref<eng::UIImage> m_background;
    eng::Ref<eng::UIImage> m_icon;
    eng::Ref<eng::Text> m_nameText;
    eng::Ref<eng::Text> m_pointsText;
    eng::Ref<eng::Text> m_positionText;
    int m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    eng::Color m_otherBackgroundColor = eng::Color::black();
    eng::Color m_playeBackgroundrColor = eng::Color::grey();
    eng::Color m_otherTextColor = eng::Color::black();
    eng::Color m_playerTextColor = eng::Color::grey();
    bool m_colorWinningPositions = true;
    eng::Color m_firstColor = eng::Color::yellow();
    eng::Color m_secondColor = eng::Color::grey();
    eng::Color m_thirdColor = eng::Color::magenta();
    eng::Color m_normalColor = eng::Color::black();

private:
    const RankedPlayer* m_shown = nullptr;
};

class RankingWidget : public eng::Behaviour {
public:
    /// One copy of the cell model per competitor, in ranked order, under the layout.
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<RankingCell> m_cellModel;
    eng::Ref<eng::Transform> m_layout;
};

class RealTimeRankingWidget : public eng::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void UpdateScore();
    void Reflect(eng::FieldVisitor& v) override;

    std::vector<eng::Ref<RankingCell>> m_elements;
    eng::Ref<RankingCell> m_extraElement;
};

}  // namespace ZDGameplay
