#include "game/towns/TownGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/content/ContentCheck.h"
#include "engine/content/Resources.h"
#include "game/towns/TownCheck.h"
#include "game/towns/TownPlan.h"
#include "harness/TestEngine.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Content(const std::string& path) {
    return std::string(ZD_SOURCE_DIR) + "/content/" + path;
}

struct Town {
    std::string text, digest;
    towns::TownSummary summary;
};

Town Make(int level, uint64_t seed = 0, double budgetMs = 1e9) {
    towns::TownGenerator gen({level, seed});
    while (!gen.Step(budgetMs)) {
    }
    return {gen.SceneText(), gen.Digest(), gen.Summary()};
}

// The authored towns are seeds of the generator: it writes the committed scenes byte for byte.
TEST(TownGenerator, AuthoredTownsAreTheCommittedScenes) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        towns::TownGenerator gen({level, 0});
        while (!gen.Step(1000.0)) {
        }
        const std::string committed = ReadFile(Content("Scenes/Town" + std::to_string(level) + ".json"));
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(gen.SceneText() == committed) << "the generated scene differs from the committed one";
        EXPECT_EQ(gen.Scene(), nlohmann::json::parse(committed));
        EXPECT_TRUE(gen.GroundModelText() == ReadFile(Content(gen.GroundModelName() + ".gltf")));
        EXPECT_EQ(gen.GroundModel(), nlohmann::json::parse(gen.GroundModelText()));
    }
}

// Every level's town, from its default seed, is the same document on every platform and every
// run. A change to the generator that changes a town changes its digest here: regenerate the
// table only for a change meant to move the towns (the failure prints the new table).
TEST(TownGenerator, TownsOfLevelsOneToTwentyHaveTheirDigests) {
    static const char* DIGESTS[20] = {
        "ca1ba520d5fc7f0c", "ca8c47bb70f81293", "ca0b623e09ccc8fc", "7ed58551806cd29c", "3ccdaf302c435ed3",
        "e6e8049d0d482197", "e1a6baefc128cc95", "c73c2a4201310692", "d52a4b576e9ee45b", "05cb29716f6ef8d1",
        "72ffbc0bdaa4def0", "a7eb4f5ed0acf9b2", "1fa2c315e9a60a03", "ebc232c916c62e40", "9ce883ac669ce8cb",
        "b36e81f21a38ea9d", "5e36243f89b3f021", "d96d52c6e0fc2129", "d588d540ac019c9b", "f4e4b8519bbc4227",
    };
    std::string table;
    bool same = true;
    for (int level = 1; level <= 20; ++level) {
        const std::string digest = Make(level).digest;
        table += "\"" + digest + "\", ";
        same = same && digest == DIGESTS[level - 1];
    }
    EXPECT_TRUE(same) << "the towns' digests are now:\n" << table;
}

// A town comes out the same however its work is sliced, and a seed is its own town.
TEST(TownGenerator, SlicesAndSeedsDecideNothingButTheSeed) {
    const Town whole = Make(6);
    const Town sliced = Make(6, 0, 0.0);  // one unit a call
    EXPECT_EQ(sliced.digest, whole.digest);
    EXPECT_EQ(Make(6, towns::DefaultSeed(6)).digest, whole.digest);
    const Town other = Make(6, 12345);
    EXPECT_NE(other.digest, whole.digest);
    EXPECT_EQ(other.summary.seed, 12345u);
}

// From level 4 the themes take turns; each town stays within the engine's bound and grows.
TEST(TownGenerator, ThemesTakeTurnsAndTownsGrowWithinTheBound) {
    std::set<std::string> themes;
    int previous = 0;
    for (int level = 4; level <= 7; ++level) {
        const Town t = Make(level);
        themes.insert(t.summary.theme);
        EXPECT_GT(t.summary.blocks, previous * 9 / 10) << "level " << level;
        previous = t.summary.blocks;
    }
    EXPECT_EQ(themes, (std::set<std::string>{"market", "harbour", "old town", "industrial"}));
    EXPECT_NE(Make(5).text.find("\"harbourWater\""), std::string::npos);  // the harbour's basin, on "Water"
    EXPECT_EQ(towns::TargetBlocks(200), towns::growth::MAX_BLOCKS);
}

// Every town of levels 1 to 50 keeps the towns' rules and the engine's bound; one town of each
// theme also loads cleanly in the content check (its components, fields and assets).
TEST(TownGenerator, EveryTownOfLevelsOneToFiftyPassesTheContentCheck) {
    zdtest::TestEngine engine(0.02f, false);
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Town t = Make(level);
        EXPECT_LE(t.summary.blocks, towns::growth::MAX_BLOCKS);
        const auto scene = nlohmann::ordered_json::parse(t.text);
        for (const auto& p : towns::CheckTown(scene)) ADD_FAILURE() << p.pointer << ": " << p.message;
        if (level >= 4 && level <= 7) {
            // The ground is made with the scene, not shipped: it is checked as the model loader
            // reads it, and the scene's reference to it is what it stands for.
            towns::TownGenerator gen({level, 0});
            while (!gen.Step(1e9)) {
            }
            const std::string model = engine.DataDir() + "/Ground.gltf";
            std::ofstream(model, std::ios::binary) << gen.GroundModelText();
            eng::ContentReport report;
            eng::Resources::CheckWithLoaders(model, gen.GroundModelName(), ".gltf", report);
            eng::CheckSceneDocument(scene, gen.SceneName(), report);
            const std::string ground = "no asset at '" + gen.GroundModelName() + "'";
            for (const auto& e : report.Errors())
                if (e.ToString().find(ground) == std::string::npos) ADD_FAILURE() << e.ToString();
        }
    }
}

}  // namespace
