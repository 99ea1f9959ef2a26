#pragma once
// Towns made on the device from a level number and a seed. The generator writes a scene document in
// the form the scene loader reads from content/Scenes (the same objects, components and fields), so a
// generated town is one more kind of stage scene. The same request gives the same document byte for
// byte on every platform: the generator draws only from its own seeded sequence and formats numbers
// culture-invariantly.
//
//   towns::TownGenerator gen({level, seed});
//   while (!gen.Step(3.0)) { /* next frame */ }   // at most about 3 ms of CPU a call
//   const nlohmann::json& scene = gen.Scene();
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace towns {

struct TownRequest {
    int level = 1;      // 1-based level number
    uint64_t seed = 0;  // 0: the level's default seed (DefaultSeed)
};

/// What a generated town is, for the run report, the save and the loading screen.
struct TownSummary {
    int level = 0;
    uint64_t seed = 0;
    std::string theme;  // e.g. "market", "harbour", "old town", "industrial"
    int buildings = 0;
    int blocks = 0;  // the blocks the town's walls will be cut into
};

class TownGenerator {
public:
    explicit TownGenerator(TownRequest request);
    ~TownGenerator();
    TownGenerator(const TownGenerator&) = delete;
    TownGenerator& operator=(const TownGenerator&) = delete;

    /// Works until about budgetMs of CPU have passed; true once the scene is complete.
    bool Step(double budgetMs);
    bool Done() const;
    /// The scene document. Valid once Done().
    const nlohmann::json& Scene() const;
    /// Level, seed and theme are known at once; counts once Done().
    const TownSummary& Summary() const;

    /// The scene's name ("TownN"): the scene document's root, and the name a stage loads it by.
    std::string SceneName() const;
    /// The scene document's text as the content folder holds it (the same on every platform).
    /// Valid once Done().
    const std::string& SceneText() const;
    /// The town's ground: a glTF document, the name the scene's ground refers to it by
    /// ("Models/Ground_TownN") and its text as the content folder holds it. Valid once Done().
    const nlohmann::json& GroundModel() const;
    std::string GroundModelName() const;
    const std::string& GroundModelText() const;
    /// A digest of the scene's and the ground's texts (16 hex digits), the same on every platform.
    std::string Digest() const;

    /// Generates in one go (tools, tests).
    static nlohmann::json Generate(TownRequest request, TownSummary* summary = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The seed a level's town gets when none was saved.
uint64_t DefaultSeed(int level);

}  // namespace towns
