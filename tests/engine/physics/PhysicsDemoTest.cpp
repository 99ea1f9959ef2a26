/*
 * Checks the demo from its parts up to a whole run: size parsing, the exit code of the real app
 * started through the shell, the wall layout, and a scene simulated in-process. Parsing and layout
 * work on plain values and need no engine. The last test builds the scene inside a TestEngine and
 * reads its results from the driver that the builder returns.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDemo.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

TEST(PhysicsDemo, SizesParseAsWidthHeightDepthAndBadTextIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        int w, h, d;
    } cases[] = {{"8x8x4", true, 8, 8, 4},  {"25x10x4", true, 25, 10, 4}, {"1x1x1", true, 1, 1, 1},
                 {"8x8", false, 0, 0, 0},   {"0x8x4", false, 0, 0, 0},    {"8x8x4x", false, 0, 0, 0},
                 {"axbxc", false, 0, 0, 0}, {"", false, 0, 0, 0}};
    for (const Case& c : cases) {
        // A fresh config for each row, so sizes parsed from an earlier row cannot satisfy a later
        // one.
        PhysicsDemoConfig config;
        EXPECT_EQ(ParsePhysicsDemoSize(c.text, config), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(config.width, c.w);
            EXPECT_EQ(config.height, c.h);
            EXPECT_EQ(config.depth, c.d);
        }
    }
}

TEST(PhysicsDemo, BadDemoFlagsAreAUsageErrorOfTheApp) {
    // Refused at parse time: the app exits 2 before building any scene.
    auto dir = std::filesystem::temp_directory_path() / ("zd_demo_flags_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string app = std::string(ZD_GAME_BINARY) + " --headless --scene PhysicsDemo --frames 1 --data-dir " +
                            dir.string() + " ";
    // The counts are not a number, negative and too large; the sizes lack a depth, have a zero
    // side or end in stray text, the last one in the --flag=value form.
    const char* bad[] = {"--demo-walls x", "--demo-walls -1", "--demo-walls 10001", "--demo-size 8x8",
                         "--demo-size 0x8x4", "--demo-size=8x8x4x"};
    for (const char* flags : bad) {
        std::string cmd = app + flags + " >/dev/null 2>&1";
        // std::system returns a wait status, so WIFEXITED has to hold before the exit code is
        // read. A binary the shell cannot find gives 127, which cannot pass for the expected 2.
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << flags;
        EXPECT_EQ(WEXITSTATUS(status), 2) << flags;
    }
    // The control: the same command with valid flags has to succeed, so the 2s above come from the
    // flags.
    std::string good = app + "--demo-walls 1 --demo-size 2x2x1 >/dev/null 2>&1";
    int status = std::system(good.c_str());
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PhysicsDemo, WallsDrawTheirOffsetBeforeTheirGapFromTheFixedGenerator) {
    PhysicsDemoConfig config;  // 8 wide: offsets spread over max(0, 8 * 0.5 - 3) = 1 m
    std::vector<PhysicsDemoWall> walls = PhysicsDemoLayout(config);
    ASSERT_EQ(walls.size(), 20u);
    EXPECT_FLOAT_EQ(walls[0].x0, 5.0f);
    EXPECT_NEAR(walls[0].zOffset, -0.263544f, 1e-5f);
    EXPECT_NEAR(walls[1].x0, 11.107812f, 1e-4f);  // 5 + 4 * 0.5 + the first gap
    EXPECT_NEAR(walls[1].zOffset, 0.004242f, 1e-5f);
    for (size_t i = 1; i < walls.size(); ++i) {
        // The 2.0 is the default depth of 4 blocks times 0.5 m, which leaves the bare gap. For the
        // first pair that is 11.107812 - 5 - 2 = 4.107812.
        float gap = walls[i].x0 - walls[i - 1].x0 - 2.0f;
        EXPECT_GE(gap, 3.0f);
        EXPECT_LE(gap, 6.0f);
    }
    config.width = 4;  // narrow walls stay centred
    // Here 4 * 0.5 - 3 is -1, which the maximum turns into a spread of exactly 0, hence the exact
    // comparison.
    for (const PhysicsDemoWall& w : PhysicsDemoLayout(config)) EXPECT_EQ(w.zOffset, 0.0f);
}

TEST(PhysicsDemo, TheSphereCarvesATunnelAndTheDebrisFallsAsleep) {
    zdtest::TestEngine engine(0.02f);
    PhysicsLayers::ResetToDefaults();
    PhysicsDemoConfig config;
    config.walls = 2;
    config.width = 6;
    config.height = 8;
    config.depth = 2;
    Ref<PhysicsDemoDriver> driver = BuildPhysicsDemo(config);
    engine.StepSeconds(6);
    ASSERT_TRUE(driver);
    EXPECT_NEAR(driver->m_sphere->Position().x, 36.0f, 0.1f);  // 6 m/s, never slowed by the blocks
    EXPECT_NEAR(driver->m_sphere->Position().y, 1.5f, 1e-4f);
    EXPECT_GT(driver->m_released, 20);
    EXPECT_LT(driver->m_released, 2 * 6 * 8 * 2);  // blocks above the tunnel stay in their walls
    for (const Ref<Rigidbody>& rb : driver->m_releasedBodies) {
        ASSERT_TRUE(rb);
        EXPECT_FALSE(rb->IsKinematic());
        EXPECT_GT(rb->Position().y, 0.0f);  // on the ground or on each other, not through it
    }
    engine.StepSeconds(4);
    int asleep = 0;
    for (const Ref<Rigidbody>& rb : driver->m_releasedBodies) asleep += rb->IsSleeping() ? 1 : 0;
    // Every released block has to sleep: one still awake, or missing from the list, makes the sum
    // too small.
    EXPECT_EQ(asleep, driver->m_released);
    EXPECT_EQ(driver->m_stepMs.size(), 500u);  // one step per frame
    PhysicsLayers::ResetToDefaults();  // the scene changed the project's matrix and gravity
    Physics::SetGravity({0, -9.81f, 0});
}

}  // namespace
