/*
 * Shows the ranking on screen in two ways. RankingWidget creates one cell per competitor when it
 * starts and does not refresh them, while RealTimeRankingWidget refills a fixed set of cells
 * whenever RankingChanged is sent. Both pass a player and a zero-based place to RankingCell::Init,
 * which writes the texts and colours.
 */
#include "game/rivals/RankingWidgets.h"

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/rivals/Ranking.h"

namespace ZDGameplay {

// A null player leaves the cell as it was. Each text or image reference may be missing, and only
// that part is then skipped.
void RankingCell::Init(const RankedPlayer* player, int position) {
    if (!player) return;
    m_shown = player;
    const bool local = player->IsLocalPlayer();
    if (eng::Text* name = m_nameText.Get()) name->SetText(player->Name());
    if (eng::Text* points = m_pointsText.Get()) {
        std::string text = m_pointsFormat;
        const std::string value = std::to_string(player->Points());
        // Replaces every "{0}" and goes on searching behind the inserted number: "{0}/{0}" with 7
        // points becomes "7/7".
        for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
            text.replace(at, 3, value);
        points->SetText(text);
    }
    if (m_colorLocalPlayerDifferent) {
        if (eng::UIImage* bg = m_background.Get()) bg->SetColor(local ? m_playeBackgroundrColor : m_otherBackgroundColor);
        if (eng::Text* name = m_nameText.Get()) name->SetColor(local ? m_playerTextColor : m_otherTextColor);
    }
    // Places count from zero inside the code and from one on screen.
    if (eng::Text* pos = m_positionText.Get()) pos->SetText(std::to_string(position + 1));
    // Lower places get a smaller maximum size: a font size of 40 with a change of 2 gives 34 at
    // position 3.
    if (eng::Text* name = m_nameText.Get())
        name->SetResizeTextMaxSize(name->FontSize() - position * m_fontSizeChangePerPosition);
    // Places after the third get the normal colour explicitly, since a reused cell may still carry
    // a winner's colour from its last player.
    if (m_colorWinningPositions)
        if (eng::UIImage* icon = m_icon.Get())
            icon->SetColor(position == 0   ? m_firstColor
                           : position == 1 ? m_secondColor
                           : position == 2 ? m_thirdColor
                                           : m_normalColor);
}

void RankingCell::Reflect(eng::FieldVisitor& v) {
    v.Field("m_pointsFormat", m_pointsFormat);
    v.Field("m_background", m_background);
    v.Field("m_icon", m_icon);
    v.Field("m_nameText", m_nameText);
    v.Field("m_pointsText", m_pointsText);
    v.Field("m_positionText", m_positionText);
    v.Field("m_fontSizeChangePerPosition", m_fontSizeChangePerPosition);
    v.Field("m_colorLocalPlayerDifferent", m_colorLocalPlayerDifferent);
    v.Field("m_otherBackgroundColor", m_otherBackgroundColor);
    v.Field("m_playeBackgroundrColor", m_playeBackgroundrColor);
    v.Field("m_otherTextColor", m_otherTextColor);
    v.Field("m_playerTextColor", m_playerTextColor);
    v.Field("m_colorWinningPositions", m_colorWinningPositions);
    v.Field("m_firstColor", m_firstColor);
    v.Field("m_secondColor", m_secondColor);
    v.Field("m_thirdColor", m_thirdColor);
    v.Field("m_normalColor", m_normalColor);
}

void RankingWidget::Start() {
    RankingCell* model = m_cellModel.Get();
    eng::Transform* layout = m_layout.Get();
    if (!model || !layout) return;
    // Rows follow the list as it stands at this moment.
    const auto& players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        eng::GameObject* copy = eng::Instantiate(model->GetGameObject(), layout);
        // Lets the row show even when the model itself is kept inactive as a template.
        copy->SetActive(true);
        if (auto* cell = copy->GetComponent<RankingCell>()) cell->Init(players[i], static_cast<int>(i));
    }
}

void RankingWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_cellModel", m_cellModel);
    v.Field("m_layout", m_layout);
}

void RealTimeRankingWidget::Awake() {
    Ranking::RankingChanged += eng::Bind(this, &RealTimeRankingWidget::UpdateScore);
    // Fills the rows at once, as the last broadcast may have gone out before this widget
    // subscribed.
    UpdateScore();
}

void RealTimeRankingWidget::OnDestroy() {
    // The event is static and outlives the widget; without this it would go on calling a destroyed
    // object.
    Ranking::RankingChanged -= eng::Bind(this, &RealTimeRankingWidget::UpdateScore);
}

void RealTimeRankingWidget::UpdateScore() {
    const auto& players = Ranking::RankedPlayers();
    bool localShown = false;
    const int rows = static_cast<int>(m_elements.size());
    for (int p = 0; p < rows; ++p) {
        RankingCell* cell = m_elements[static_cast<size_t>(p)].Get();
        // An empty slot still uses up its index, so the cells after it keep their own places.
        if (!cell) continue;
        const bool show = p < static_cast<int>(players.size());
        // Rows beyond the number of players are hidden, and come back when the list grows.
        cell->GetGameObject()->SetActive(show);
        if (!show) continue;
        cell->Init(players[static_cast<size_t>(p)], p);
        localShown = localShown || players[static_cast<size_t>(p)]->IsLocalPlayer();
    }
    RankingCell* extra = m_extraElement.Get();
    if (!extra) return;
    // The extra cell is for a local player below the visible rows, so it would only repeat a row
    // here.
    if (localShown) {
        extra->GetGameObject()->SetActive(false);
        return;
    }
    int found = -1;
    // The rows above were already checked, so the search starts after them. With 5 rows and the
    // local player at index 7, the extra cell shows place 8.
    for (int p = rows; p < static_cast<int>(players.size()); ++p)
        if (players[static_cast<size_t>(p)]->IsLocalPlayer()) found = p;
    extra->GetGameObject()->SetActive(true);
    if (found >= 0) extra->Init(players[static_cast<size_t>(found)], found);
}

void RealTimeRankingWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_elements", m_elements);
    v.Field("m_extraElement", m_extraElement);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::RankingCell);
ZD_REGISTER_TYPE(ZDGameplay::RankingWidget);
ZD_REGISTER_TYPE(ZDGameplay::RealTimeRankingWidget);
