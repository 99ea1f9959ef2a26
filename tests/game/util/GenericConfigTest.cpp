/*
 * Checks how a config type finds its single instance among JSON assets, in which order it looks,
 * and how long the answer is cached. Each test works in a temporary content root that the fixture
 * swaps in and later removes, so assets can be written while the test runs. UnloadAll is the step
 * that makes a newly written file visible.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "game/util/GenericConfig.h"
#include "harness/TestEngine.h"

namespace configtest {
// The default speed of 1 differs from the 2 and 3 the tests write, so a field that was not loaded
// is noticed.
struct TuningConfig : ZDGameplay::GenericConfig<TuningConfig> {
    float speed = 1.0f;
    void Reflect(eng::FieldVisitor& v) { v.Field("speed", speed); }
};
}  // namespace configtest
ZD_REGISTER_TYPE(configtest::TuningConfig);

namespace {

using configtest::TuningConfig;

class GenericConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = eng::Resources::ContentRoot();
        root = zdtest::MakeTempDir("zdconfig");
        std::filesystem::copy_file(previousRoot + "/LayersAndTags.json", root + "/LayersAndTags.json");
        eng::Resources::SetContentRoot(root);
    }
    void TearDown() override {
        // The old root comes back before the folder is deleted. The error code overload keeps a
        // failed clean-up from throwing.
        eng::Resources::SetContentRoot(previousRoot);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& path, float speed) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, ready to be loaded.
        std::ofstream(root + "/" + path + ".json")
            << R"({"type": "TuningConfig", "fields": {"speed": )" << speed << "}}";
    }
    zdtest::TestEngine engine{0.02f, false};
    std::string previousRoot, root;
};

TEST_F(GenericConfigTest, LoadsByTypeNameThenFromConfigsAndCaches) {
    EXPECT_EQ(TuningConfig::ResourceName(), "configtest.TuningConfig");
    EXPECT_EQ(TuningConfig::Instance(), nullptr) << "nothing there yet";
    Write("Configs/configtest.TuningConfig", 2.0f);
    EXPECT_EQ(TuningConfig::Instance(), nullptr) << "a missing asset is cached too";

    eng::Resources::UnloadAll();  // the cache goes with the resources
    TuningConfig* fromConfigs = TuningConfig::Instance();
    ASSERT_NE(fromConfigs, nullptr);
    EXPECT_FLOAT_EQ(fromConfigs->speed, 2.0f);
    // The new file would win the lookup, but the cached instance is returned until the next
    // unload.
    Write("configtest.TuningConfig", 3.0f);
    EXPECT_EQ(TuningConfig::Instance(), fromConfigs);

    eng::Resources::UnloadAll();
    // Asks for the instance again and does not reuse fromConfigs, which was obtained before the
    // unload.
    ASSERT_NE(TuningConfig::Instance(), nullptr);
    EXPECT_FLOAT_EQ(TuningConfig::Instance()->speed, 3.0f) << "the type's own name comes first";
}

TEST_F(GenericConfigTest, ValidateDirectoryCreatesMissingFolders) {
    EXPECT_TRUE(TuningConfig::ValidateDirectory("Configs/Nested"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Configs/Nested"));
    // A folder that already exists also counts as success, so true means that it is there, not
    // that it was just made.
    EXPECT_TRUE(TuningConfig::ValidateDirectory("Configs/Nested"));
    EXPECT_FALSE(TuningConfig::ValidateDirectory(""));
}

}  // namespace
