#pragma once
// The frame figures of a run by place: every stretch of frames with the same scenes loaded (a town
// visit, the way from one town to the next) gets the game's own main-thread time of its frames
// (the autoplay bot's time taken out), their mean, p99 and max, and how many went over the 8 ms
// budget; the bot's time is kept apart. Also counts the searches of every object made by frames of
// play. Cheap per frame: a place is named only when the loaded scenes change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/RunReport.h"

namespace zdapp {

class FrameFigures {
public:
    static constexpr double BUDGET_MS = 8.0;
    /// Stretches kept; later ones are counted in the last.
    static constexpr size_t MAX_VISITS = 256;

    /// One frame: its whole main-thread time, the bot's share of it, and the object-wide searches
    /// the frame made.
    void Add(double frameMs, double botMs, uint64_t searches);
    /// Puts "game_frame_ms", "bot_ms", "frames_over_budget", "town_visits" and "object_searches"
    /// into the run report.
    void Publish() const;

private:
    struct Visit {
        std::string place;
        std::unique_ptr<eng::DurationStats> game;
        double botMs = 0.0;
        int64_t overBudget = 0;
        uint64_t searches = 0;
    };
    bool PlaceChanged();
    std::vector<int> m_handles;
    std::vector<Visit> m_visits;
    eng::DurationStats m_game, m_bot;
    int64_t m_overBudget = 0;
    uint64_t m_searchesInPlay = 0;
    uint64_t m_worstFrameSearches = 0;
    uint64_t m_searches = 0;
};

}  // namespace zdapp
