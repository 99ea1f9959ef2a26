#include "game/towns/TownGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The authored towns are seeds of the generator: it writes the committed scenes byte for byte.
TEST(TownGenerator, AuthoredTownsAreTheCommittedScenes) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        towns::TownGenerator gen({level, 0});
        while (!gen.Step(1000.0)) {
        }
        const std::string root = std::string(ZD_SOURCE_DIR) + "/content/";
        const std::string committed = ReadFile(root + "Scenes/Town" + std::to_string(level) + ".json");
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(gen.SceneText() == committed) << "the generated scene differs from the committed one";
        EXPECT_EQ(gen.Scene(), nlohmann::json::parse(committed));
        EXPECT_TRUE(gen.GroundModelText() == ReadFile(root + gen.GroundModelName() + ".gltf"));
    }
}

}  // namespace
