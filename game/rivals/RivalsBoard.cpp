/*
 * Turns changes of the shared ranking into a brief message about one competitor's rise. Each
 * ranking event compares the competitor's new position with the remembered one; a qualifying rise
 * fills and shows the pop and sets its clock to zero, and Update then animates it until
 * POP_SECONDS and hides it. A negative m_popTime means that no pop is running. SetLocal has to
 * come first, because ranking events are ignored while there is no local competitor.
 */
#include "game/rivals/RivalsBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/rivals/Ranking.h"

using ZDGameplay::Ranking;

void RivalsBoard::Awake() {
    Ranking::RankingChanged += eng::Bind(this, &RivalsBoard::OnRankingChanged);
    if (eng::GameObject* pop = m_pop.Get()) pop->SetActive(false);
}

void RivalsBoard::OnDestroy() {
    // RankingChanged belongs to Ranking, not to the board, so the binding made in Awake would
    // otherwise still point at a destroyed object.
    Ranking::RankingChanged -= eng::Bind(this, &RivalsBoard::OnRankingChanged);
}

void RivalsBoard::SetLocal(ZDGameplay::RankedPlayer* local) {
    m_local = local;
    // Starting from the current position keeps the next event from being measured against an
    // earlier competitor's place.
    m_lastPosition = Ranking::PositionOf(local);
}

void RivalsBoard::OnRankingChanged() {
    const ZDGameplay::RankedPlayer* local = m_local.Get();
    if (!local) return;
    const int now = Ranking::PositionOf(local);
    const auto& ranked = Ranking::RankedPlayers();
    // Moving up past someone who has points (not past the newly arrived at nought).
    if (m_lastPosition >= 0 && now >= 0 && now < m_lastPosition && now + 1 < static_cast<int>(ranked.size()) &&
        ranked[static_cast<size_t>(now) + 1]->Points() > 0) {
        // Positions count from 0, so a rise from 3 to 1 names the competitor now at index 2 and
        // counts as one overtake, though two places were gained.
        ++m_overtakes;
        if (eng::Text* text = m_popText.Get()) text->SetText("You passed " + ranked[static_cast<size_t>(now) + 1]->Name() + "!");
        if (eng::GameObject* pop = m_pop.Get()) pop->SetActive(true);
        m_popTime = 0.0f;
    }
    // Stored on falls too, so winning a lost place back can pop again.
    m_lastPosition = now;
}

std::string RivalsBoard::PopShowing() const {
    const eng::Text* text = m_popText.Get();
    return m_popTime >= 0.0f && text ? text->GetText() : std::string();
}

void RivalsBoard::Update() {
    if (m_popTime < 0.0f) return;
    m_popTime += eng::Time::UnscaledDeltaTime();
    eng::GameObject* pop = m_pop.Get();
    if (!pop) return;
    if (m_popTime >= POP_SECONDS) {
        pop->SetActive(false);
        m_popTime = -1.0f;
        return;
    }
    // Punches in past full size and settles, holds, then fades.
    const float in = std::min(m_popTime / 0.25f, 1.0f);
    // Scale grows from 0.6 to 1.15 in the first 0.25 s, then shrinks to 1 by 0.4 s; at 0.325 s it
    // is 1.075.
    const float scale = in < 1.0f ? 0.6f + 0.55f * std::sin(in * 1.5708f) : 1.0f + 0.15f * std::max(0.0f, 1.0f - (m_popTime - 0.25f) / 0.15f);
    pop->GetTransform()->SetLocalScale({scale, scale, 1.0f});
    // Alpha is held at 1 until 1.2 s, is 0.5 at 1.4 s and reaches 0 at 1.6 s.
    if (eng::CanvasGroup* group = m_popGroup.Get())
        group->SetAlpha(std::clamp((POP_SECONDS - m_popTime) / 0.4f, 0.0f, 1.0f));
}

void RivalsBoard::Reflect(eng::FieldVisitor& v) {
    v.Field("m_pop", m_pop);
    v.Field("m_popText", m_popText);
    v.Field("m_popGroup", m_popGroup);
}

ZD_REGISTER_TYPE(RivalsBoard);
