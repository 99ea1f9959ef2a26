/*
 * Keeps one shared list of competitors in rank order. Registering or changing points only marks
 * the list as stale; LateUpdate then sorts it once and broadcasts, however many changes the frame
 * brought.
 */
#include "game/rivals/Ranking.h"

#include <algorithm>
#include <cctype>

#include "engine/content/TypeRegistry.h"

namespace ZDGameplay {
namespace {

// Names compared as a reader would: letters without regard to case first, then case, then bytes
// (scripts other than Latin in code-point order).
int CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters for names outside ASCII: std::tolower is undefined for negative char
        // values.
        const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // A name that begins another counts as smaller: "Ann" before "Anna".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? 1 : (b < a ? -1 : 0);  // lower case before upper case
}

}  // namespace

void Ranking::RegisterElement(RankedPlayer* p) {
    if (!p) return;
    // A second registration adds no duplicate but still asks for a re-sort.
    if (std::find(s_ranking.begin(), s_ranking.end(), p) == s_ranking.end()) s_ranking.push_back(p);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer* p) {
    auto it = std::find(s_ranking.begin(), s_ranking.end(), p);
    // Erasing keeps the others in order, so no re-sort is marked and no event goes out.
    if (it != s_ranking.end()) s_ranking.erase(it);
}

void Ranking::ScoreChanged() {
    if (Ranking* r = Instance()) r->m_scoreChanged = true;
}

bool Ranking::Compare(const RankedPlayer* x, const RankedPlayer* y) {
    if (x->Points() != y->Points()) return x->Points() > y->Points();
    // std::sort needs a strict order, so an element never ranks above itself.
    if (x == y) return false;
    if (x->IsLocalPlayer() != y->IsLocalPlayer()) return x->IsLocalPlayer();
    return CompareNames(y->Name(), x->Name()) < 0;  // descending: "Zoe" before "Abigail"
}

int Ranking::PositionOf(const RankedPlayer* p) {
    auto it = std::find(s_ranking.begin(), s_ranking.end(), p);
    return it == s_ranking.end() ? -1 : static_cast<int>(it - s_ranking.begin());
}

void Ranking::LateUpdate() {
    if (!m_scoreChanged) return;
    std::sort(s_ranking.begin(), s_ranking.end(), &Ranking::Compare);
    // Cleared before the broadcast, so points changed by a listener mark a new sort for the next
    // LateUpdate.
    m_scoreChanged = false;
    SendRankingChangedEvent();
}

void RankedPlayer::AddPoints(int points) {
    m_points += points;
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int points) {
    m_points = points;
    Ranking::ScoreChanged();
}

void RankedPlayer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_isLocalPlayer", m_isLocalPlayer);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::Ranking);
ZD_REGISTER_TYPE(ZDGameplay::RankedPlayer);
