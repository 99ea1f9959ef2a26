// The quality a device gets from its first seconds of frames, and what the low level turns down.
#include "engine/render/QualityChooser.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

// Feeds made-up frame times to a QualityChooser until it settles on a level, then applies levels
// directly and reads back what they change. The first test needs no engine; the second starts one
// because it creates a particle system. The settings are static, so that test resets them before
// and after itself.
TEST(QualityChooser, ASlowDeviceDropsButAHitchingOneDoesNot) {
    struct Case {
        const char* name;
        std::function<double(int)> frame;  ///< the i-th frame's milliseconds
        QualityLevel want;
    };
    // The hitching case tells a median from a mean: nine frames of 16.7 ms and one of 600 ms
    // average about 75 ms, yet their median stays 16.7 ms.
    const Case cases[] = {
        {"60 frames a second", [](int) { return 16.7; }, QualityLevel::High},
        {"25 frames a second", [](int) { return 40.0; }, QualityLevel::High},
        {"8 frames a second", [](int) { return 125.0; }, QualityLevel::Low},
        {"fast, with a 600 ms hitch every tenth frame", [](int i) { return i % 10 == 9 ? 600.0 : 16.7; },
         QualityLevel::High},
        {"slow only while the scene settled", [](int i) { return i < 4 ? 400.0 : 16.7; }, QualityLevel::High},
    };
    for (const Case& c : cases) {
        QualityChooser chooser;
        // AddFrame returns true once the choice is made. The bound turns a chooser that never
        // decides into a failure instead of an endless loop.
        int i = 0;
        while (!chooser.AddFrame(c.frame(i))) ASSERT_LT(++i, 100000) << c.name;
        EXPECT_EQ(chooser.Level(), c.want) << c.name << " (median " << chooser.MedianMs() << " ms)";
        // Once made, the choice stays.
        for (int k = 0; k < 100; ++k) chooser.AddFrame(1000.0);
        EXPECT_EQ(chooser.Level(), c.want) << c.name;
    }
}

TEST(QualityChooser, TheLowLevelTurnsShadowsAntiAliasingParticlesAndResolutionDown) {
    zdtest::TestEngine engine(0.02f);
    QualitySettings::Reset();
    ParticleSystem& particles = *GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    particles.Main().maxParticles = 300;
    ASSERT_EQ(particles.ParticleLimit(), 300);
    QualityChooser::Apply(QualityLevel::Low);
    EXPECT_EQ(QualitySettings::Shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::AntiAliasing(), 0);
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 0.5f);
    // Half of the 300 set above; going back to High must give the full 300 again.
    EXPECT_EQ(particles.ParticleLimit(), 150);
    QualityChooser::Apply(QualityLevel::High);
    EXPECT_EQ(QualitySettings::Shadows(), ShadowQuality::All);
    EXPECT_EQ(QualitySettings::AntiAliasing(), 4);
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 1.0f);
    EXPECT_EQ(particles.ParticleLimit(), 300);
    QualitySettings::Reset();
}

}  // namespace
}  // namespace eng
