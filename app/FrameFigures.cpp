/*
 * Splits a run's frame times into visits, one for each stretch of frames with the same scenes
 * loaded, and turns them into JSON for the run report. Add takes one frame, asks PlaceChanged
 * whether the scenes differ, then books the frame both in the current visit and in the run-wide
 * totals. Publish only reads those sums, so it can be called during a run as well as at its end.
 */
#include "app/FrameFigures.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/SceneManager.h"
#include "engine/ui/UIGLRenderer.h"

namespace zdapp {
namespace {

// The cast matters where char is signed: the bytes of UTF-8 letters are negative there and would
// be dropped along with the control characters.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.4f", v);
    return buf;
}

// Where play happens: a stage scene is loaded beside the main one.
bool InPlay(const std::string& place) { return place.find('+') != std::string::npos; }

}  // namespace

// Stores the new handles when they differ, so one change is reported once. Comparing the counts
// first keeps the index into m_handles in range.
bool FrameFigures::PlaceChanged() {
    const int n = eng::SceneManager::SceneCount();
    bool changed = static_cast<int>(m_handles.size()) != n;
    if (!changed)
        for (int i = 0; i < n && !changed; ++i) changed = eng::SceneManager::GetSceneAt(i).Handle() != m_handles[size_t(i)];
    if (!changed) return false;
    m_handles.resize(size_t(n));
    for (int i = 0; i < n; ++i) m_handles[size_t(i)] = eng::SceneManager::GetSceneAt(i).Handle();
    return true;
}

void FrameFigures::Add(double frameMs, double botMs, uint64_t searches) {
    const double game = std::max(0.0, frameMs - botMs);
    // PlaceChanged stands first so that the handles stay current even when the list is full. The
    // test for an empty list covers a first frame without scenes: no handles match no scenes, yet
    // back() below needs a visit.
    if ((PlaceChanged() || m_visits.empty()) && m_visits.size() < MAX_VISITS) {
        std::string place;
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i) {
            if (!place.empty()) place += "+";
            place += eng::SceneManager::GetSceneAt(i).Name();
        }
        // Scenes loaded again under the same names carry on the current visit.
        if (m_visits.empty() || m_visits.back().place != place) {
            Visit v;
            v.place = std::move(place);
            v.game = std::make_unique<eng::DurationStats>();
            m_visits.push_back(std::move(v));
        }
    }
    Visit& v = m_visits.back();
    v.game->Add(game);
    v.botMs += botMs;
    // A 10 ms frame with 3 ms of bot counts as 7 ms and is within the budget, as is exactly 8 ms.
    const bool over = game > BUDGET_MS;
    v.overBudget += over ? 1 : 0;
    v.searches += searches;
    m_game.Add(game);
    m_bot.Add(botMs);
    m_overBudget += over ? 1 : 0;
    m_searches += searches;
    if (InPlay(v.place)) {
        m_searchesInPlay += searches;
        m_worstFrameSearches = std::max(m_worstFrameSearches, searches);
    }
}

void FrameFigures::Publish() const {
    eng::RunReport::SetJson("game_frame_ms", m_game.ToJson());
    // The total comes from the mean: 2 ms over 3000 frames gives 6 s.
    std::string bot = "{\"mean\": " + Number(m_bot.Mean()) + ", \"p99\": " + Number(m_bot.Quantile(0.99)) +
                      ", \"max\": " + Number(m_bot.Max()) + ", \"total_s\": " +
                      Number(m_bot.Mean() * double(m_bot.Count()) / 1000.0) + "}";
    eng::RunReport::SetJson("bot_ms", bot);
    eng::RunReport::Set("frames_over_budget", m_overBudget);
    eng::RunReport::Set("ui_uploads", eng::UIGLRenderer::Uploads());
    std::string visits = "[";
    for (const Visit& v : m_visits) {
        if (visits.size() > 1) visits += ", ";
        const eng::DurationStats& s = *v.game;
        visits += "{\"place\": " + Quoted(v.place) + ", \"frames\": " + std::to_string(s.Count()) +
                  ", \"mean\": " + Number(s.Mean()) + ", \"p99\": " + Number(s.Quantile(0.99)) +
                  ", \"max\": " + Number(s.Max()) + ", \"over_budget\": " + std::to_string(v.overBudget) +
                  ", \"bot_mean\": " + Number(s.Count() ? v.botMs / double(s.Count()) : 0.0) +
                  ", \"object_searches\": " + std::to_string(v.searches) + "}";
    }
    visits += "]";
    eng::RunReport::SetJson("town_visits", visits);
    eng::RunReport::SetJson("object_searches", "{\"total\": " + std::to_string(m_searches) +
                                                   ", \"in_play\": " + std::to_string(m_searchesInPlay) +
                                                   ", \"worst_play_frame\": " + std::to_string(m_worstFrameSearches) + "}");
}

}  // namespace zdapp
