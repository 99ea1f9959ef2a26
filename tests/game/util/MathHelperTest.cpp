/*
 * Checks small numeric helpers for angles, ranges, powers, colours and layer masks, then how an
 * Accessor picks an entry for an index past its end. The Accessor test needs an engine and resets
 * the shared instance first, so it starts from known state.
 */
#include <gtest/gtest.h>

#include "game/util/Accessor.h"
#include "game/util/LayerUtils.h"
#include "game/util/MathHelper.h"
#include "harness/TestEngine.h"

namespace utiltest {
struct Names : ZDGameplay::Accessor<Names, int> {};
}  // namespace utiltest

namespace {

TEST(MathHelper, AnglesWrapClampAndRound) {
    struct Case {
        float angle, min, max, clamped;
    };
    EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(-30), 330);
    EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(720), 0);
    // An angle of 300 counts as -60, is raised to -45 and comes back as 315, while -100 comes back
    // as -45. The same direction can thus be returned in two forms.
    for (Case c : {Case{300, -45, 45, 315}, Case{10, -45, 45, 10}, Case{-100, -45, 45, -45}, Case{170, 0, 90, 90}})
        EXPECT_FLOAT_EQ(MathHelper::ClampAngle(c.angle, c.min, c.max), c.clamped) << c.angle;
    auto z = [](float deg) { return MathHelper::RoundRotation2D(eng::Quaternion::Euler(0, 0, deg), 90).EulerAngles().z; };
    EXPECT_NEAR(z(44), 0, 1e-3);
    EXPECT_NEAR(z(46), 90, 1e-3);
    EXPECT_NEAR(z(45), 90, 1e-3) << "an exact tie rounds up";
}

TEST(MathHelper, MappingPowersAndColours) {
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(15, 10, 20, 0, 100), 50);
    // Unclamped, 25 would map to 150.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(25, 10, 20, 0, 100), 100);
    // The result does not fit in 32 bits, so this guards the 64-bit arithmetic.
    EXPECT_EQ(MathHelper::LongPower(10, 12), 1000000000000LL);
    EXPECT_EQ(MathHelper::LongPower(7, 0), 1);
    EXPECT_EQ(MathHelper::HexToColor("zz"), eng::Color(0, 0, 0, 0));
    EXPECT_EQ(MathHelper::ColorToHex(MathHelper::HexToColor("FF000080")), "FF000080");
    // Layer numbers wrap at 32, so 33 tests bit 1, which is set in this mask.
    EXPECT_TRUE(LayerUtils::LayerInMask(33, 0b10));
    EXPECT_FALSE(LayerUtils::LayerInMask(2, 0b10));
}

TEST(Accessor, IndicesPastTheEndCycleThroughTheLastEntries) {
    zdtest::TestEngine e(0.02f, false);
    utiltest::Names::ResetForTests();
    auto* a = utiltest::Names::Instance();
    // Each entry equals its own index, so a result reads directly as the index chosen.
    a->SetList({0, 1, 2, 3, 4});
    // Past the end, only the last two entries repeat: 5, 6 and 7 give 3, 4 and 3. With -1 the
    // whole list repeats, and 7 gives 7 - 5 = 2.
    a->m_loopLastX = 2;
    EXPECT_EQ(a->Get(5), 3);
    EXPECT_EQ(a->Get(6), 4);
    EXPECT_EQ(a->Get(7), 3);
    a->m_loopLastX = -1;
    EXPECT_EQ(a->Get(7), 2);
    a->m_loop = false;
    a->m_clamp = true;
    EXPECT_EQ(a->Get(9), 4);
    a->m_saveKey = "names_index";
    a->IncrementIndex(3);
    EXPECT_EQ(a->GetCurrent(), 3);
}

}  // namespace
