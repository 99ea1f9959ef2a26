#include "game/towns/TownScenes.h"

#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "game/towns/TownGroundMesh.h"

namespace towns {

namespace {

constexpr const char* PREFIX = "Town";
constexpr const char* SOURCE_KIND = "towns";
/// The share of the loader's frame budget a slice of making aims at.
constexpr double SLICE_SHARE = 0.7;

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

// The grounds given to the resources, by the scene they belong to: a ground goes once its town is
// no longer loaded (checked when the next town is made).
std::vector<std::pair<std::string, std::string>>& Grounds() {
    static std::vector<std::pair<std::string, std::string>> g;
    return g;
}

void ForgetUnusedGrounds() {
    auto& grounds = Grounds();
    for (size_t i = 0; i < grounds.size();) {
        if (eng::SceneManager::GetSceneByName(grounds[i].first).IsValid()) {
            ++i;
            continue;
        }
        eng::Resources::Forget(grounds[i].second, typeid(eng::Mesh));
        grounds.erase(grounds.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The generator behind one load, in slices of the frame's budget: the town, its ground mesh, then
// the scene document in the loader's form.
class TownMaker final : public eng::SceneMaker {
public:
    TownMaker(std::string scene, TownRequest request) : m_generator(request) { m_made.scene = std::move(scene); }

    bool Step(double budgetSeconds) override {
        if (m_phase == Phase::DONE) return true;
        const double t0 = ThreadCpuMs();
        // The whole town at once when there is no budget (headless runs, plain loads).
        const bool whole = budgetSeconds < 0.0;
        // A unit of work can run past the clock by up to a millisecond: aim at most of the budget.
        const double budgetMs = whole ? std::numeric_limits<double>::max() : budgetSeconds * 1000.0 * SLICE_SHARE;
        // Each phase starts a slice of its own: the ground and the digest take a share of their own.
        const Phase startedIn = m_phase;
        do {
            if (m_phase == Phase::GENERATE) {
                if (m_generator.Step(whole ? 1e9 : std::max(0.0, budgetMs - (ThreadCpuMs() - t0)))) m_phase = Phase::GROUND;
            } else if (m_phase == Phase::GROUND) {
                MakeGround();
                m_phase = Phase::DIGEST;
            } else if (m_phase == Phase::DIGEST) {
                if (DigestSome(t0, budgetMs)) m_phase = Phase::CONVERT;
            } else {
                if (Convert(t0, budgetMs)) m_phase = Phase::DONE;
            }
        } while (m_phase != Phase::DONE && (whole || (m_phase == startedIn && ThreadCpuMs() - t0 < budgetMs)));
        const double spent = ThreadCpuMs() - t0;
        m_made.cpuMs += spent;
        m_made.worstSliceMs = std::max(m_made.worstSliceMs, spent);
        ++m_made.slices;
        return m_phase == Phase::DONE;
    }

    float Progress() const override {
        if (m_phase == Phase::DONE) return 1.0f;
        if (m_phase != Phase::GENERATE) {
            const size_t total = m_generator.Scene()["objects"].size();
            return 0.8f + 0.2f * (total ? static_cast<float>(m_converted) / static_cast<float>(total) : 1.0f);
        }
        // The generator tells only when it is done; its slices move the bar on a little each.
        return 0.8f * (1.0f - 1.0f / (1.0f + 0.1f * static_cast<float>(m_made.slices)));
    }

    bool Take(eng::content::Json& out, eng::ContentReport& report) override {
        if (m_phase != Phase::DONE) {
            report.Add(m_made.scene, "", "the town is not generated yet");
            return false;
        }
        if (!m_groundError.empty()) report.Add(m_made.scene, "", m_groundError);
        out = eng::content::Json::object();
        out["objects"] = std::move(m_objects);
        m_made.summary = m_generator.Summary();
        auto& kept = Kept();
        if (kept.size() >= TownScenes::MAX_KEPT) kept.erase(kept.begin());
        kept.push_back(m_made);
        return true;
    }

private:
    enum class Phase { GENERATE, GROUND, DIGEST, CONVERT, DONE };

    // The generator's digest (64-bit FNV-1a of the scene's text, then the ground's) a stretch at a
    // time: over the whole texts at once it costs a frame of its own. A test holds it to Digest().
    bool DigestSome(double t0, double budgetMs) {
        const std::string* texts[2] = {&m_generator.SceneText(), &m_generator.GroundModelText()};
        constexpr size_t STRETCH = 16384;
        while (m_digestText < 2) {
            const std::string& text = *texts[m_digestText];
            const size_t end = std::min(text.size(), m_digestAt + STRETCH);
            for (; m_digestAt < end; ++m_digestAt) {
                m_hash ^= static_cast<unsigned char>(text[m_digestAt]);
                m_hash *= 1099511628211ull;
            }
            if (m_digestAt == text.size()) {
                ++m_digestText;
                m_digestAt = 0;
            }
            if (ThreadCpuMs() - t0 >= budgetMs) break;
        }
        if (m_digestText < 2) return false;
        static const char HEX[] = "0123456789abcdef";
        std::string d(16, '0');
        uint64_t h = m_hash;
        for (int i = 15; i >= 0; --i, h >>= 4) d[static_cast<size_t>(i)] = HEX[h & 15];
        m_made.digest = d;
        return true;
    }
    uint64_t m_hash = 1469598103934665603ull;
    size_t m_digestText = 0, m_digestAt = 0;

    // The ground model becomes a mesh kept under a path of this town's own: another seed of the
    // same level has another ground.
    void MakeGround() {
        ForgetUnusedGrounds();
        m_groundFrom = m_generator.GroundModelName();
        m_groundPath = m_groundFrom + "_" + std::to_string(m_generator.Summary().seed);
        std::string error;
        std::unique_ptr<eng::Mesh> mesh = GroundMesh(m_generator.GroundModel(), error);
        if (!mesh) {
            // Another layout than the generator's own: the model reader takes any glTF.
            const std::string& text = m_generator.GroundModelText();
            std::unique_ptr<eng::Model> model = eng::Model::LoadFromMemory(std::vector<uint8_t>(text.begin(), text.end()), false, "", error);
            mesh = model ? model->TakeMesh(0) : nullptr;
        }
        if (!mesh) {
            m_groundError = "the town's ground cannot be made: " + (error.empty() ? std::string("no mesh") : error);
            return;
        }
        if (eng::Resources::Provide(m_groundPath, typeid(eng::Mesh), std::move(mesh))) Grounds().emplace_back(m_made.scene, m_groundPath);
    }

    // The generator's objects in the loader's document, a few at a time; the ground's reference
    // follows it to its own path.
    bool Convert(double t0, double budgetMs) {
        const nlohmann::json& objects = m_generator.Scene()["objects"];
        if (m_converted == 0) m_objects = eng::content::Json::array();
        while (m_converted < objects.size()) {
            eng::content::Json o(objects[m_converted++]);
            if (auto c = o.find("components"); c != o.end() && c->is_array())
                for (auto& component : *c)
                    if (component.value("type", "") == "MeshFilter")
                        if (auto f = component.find("fields"); f != component.end() && f->is_object())
                            if (auto m = f->find("m_mesh"); m != f->end() && *m == m_groundFrom) *m = m_groundPath;
            m_objects.push_back(std::move(o));
            if ((m_converted & 15) == 0 && ThreadCpuMs() - t0 >= budgetMs) break;
        }
        return m_converted == objects.size();
    }

    TownGenerator m_generator;
    MadeTown m_made;
    Phase m_phase = Phase::GENERATE;
    std::string m_groundFrom, m_groundPath, m_groundError;
    eng::content::Json m_objects;
    size_t m_converted = 0;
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
