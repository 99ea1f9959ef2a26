#include "game/towns/TownScenes.h"

#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/SceneSources.h"

namespace towns {

namespace {

constexpr const char* PREFIX = "Town";
constexpr const char* SOURCE_KIND = "towns";

std::vector<MadeTown>& Kept() {
    static std::vector<MadeTown> k;
    return k;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

bool ReadDecimal(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// The generator behind one load: slices of the frame's budget, then the document for the loader.
class TownMaker final : public eng::SceneMaker {
public:
    TownMaker(std::string scene, TownRequest request) : m_generator(request) { m_made.scene = std::move(scene); }

    bool Step(double budgetSeconds) override {
        if (m_generator.Done()) return true;
        const double t0 = ThreadCpuMs();
        // The whole town at once when there is no budget (headless runs, plain loads).
        const double budgetMs = budgetSeconds < 0.0 ? std::numeric_limits<double>::max() : budgetSeconds * 1000.0;
        bool done = m_generator.Step(budgetMs);
        while (!done && budgetSeconds < 0.0) done = m_generator.Step(budgetMs);
        const double spent = ThreadCpuMs() - t0;
        m_made.cpuMs += spent;
        m_made.worstSliceMs = std::max(m_made.worstSliceMs, spent);
        ++m_made.slices;
        return done;
    }

    float Progress() const override {
        // The generator tells only when it is done; its slices move the bar on a little each.
        return m_generator.Done() ? 1.0f : 1.0f - 1.0f / (1.0f + 0.1f * static_cast<float>(m_made.slices));
    }

    bool Take(eng::content::Json& out, eng::ContentReport& report) override {
        if (!m_generator.Done()) {
            report.Add(m_made.scene, "", "the town is not generated yet");
            return false;
        }
        const double t0 = ThreadCpuMs();
        out = eng::content::Json(m_generator.Scene());
        m_made.cpuMs += ThreadCpuMs() - t0;
        m_made.summary = m_generator.Summary();
        auto& kept = Kept();
        if (kept.size() >= TownScenes::MAX_KEPT) kept.erase(kept.begin());
        kept.push_back(m_made);
        return true;
    }

private:
    TownGenerator m_generator;
    MadeTown m_made;
};

}  // namespace

std::string TownSceneName(int level, uint64_t seed) {
    return PREFIX + std::to_string(level) + "@" + std::to_string(seed);
}

bool ParseTownSceneName(const std::string& name, TownRequest& out) {
    const std::string prefix = PREFIX;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t at = name.find('@', prefix.size());
    if (at == std::string::npos) return false;
    uint64_t level = 0, seed = 0;
    if (!ReadDecimal(name.substr(prefix.size(), at - prefix.size()), static_cast<uint64_t>(std::numeric_limits<int>::max()), level) ||
        level < 1)
        return false;
    if (!ReadDecimal(name.substr(at + 1), std::numeric_limits<uint64_t>::max(), seed)) return false;
    out.level = static_cast<int>(level);
    out.seed = seed;
    return true;
}

void TownScenes::Register() {
    eng::SceneSources::Register(
        SOURCE_KIND,
        [](const std::string& name) {
            TownRequest r;
            return ParseTownSceneName(name, r);
        },
        [](const std::string& name) -> std::unique_ptr<eng::SceneMaker> {
            TownRequest r;
            if (!ParseTownSceneName(name, r)) return nullptr;
            return std::make_unique<TownMaker>(name, r);
        });
}

const std::vector<MadeTown>& TownScenes::Made() { return Kept(); }

const MadeTown* TownScenes::Find(const std::string& scene) {
    const auto& kept = Kept();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->scene == scene) return &*it;
    return nullptr;
}

void TownScenes::Forget() { Kept().clear(); }

namespace {
// The game's scene loader knows generated towns from the start.
const bool s_registered = (TownScenes::Register(), true);
}  // namespace

}  // namespace towns
