/*
 * Checks two ways of fitting a view to the screen: a component that letterboxes the camera's
 * viewport to a designed aspect, and helpers that move a camera back until a box fits. Both depend
 * on the global screen size, so tests that use a camera set it through a guard before the engine
 * is built. Expected distances are worked out from the horizontal angle, the narrower one in
 * portrait.
 */
#include <gtest/gtest.h>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "game/util/CameraAutoFit.h"
#include "game/util/CameraUtils.h"
#include "harness/TestEngine.h"

namespace {

using ZDGameplay::CameraAutoFit;
using ZDGameplay::CameraUtils;

// Sets the global screen size for one scope. The destructor puts back a fixed 540 x 960, not the
// size it found, so nested guards would not restore each other.
struct ScreenSize {
    ScreenSize(int w, int h) { eng::Screen::Set(w, h, 160); }
    ~ScreenSize() { eng::Screen::Set(540, 960, 160); }
};

TEST(CameraAutoFit, LetterboxesToTheDesignedAspect) {
    struct Case {
        int w, h;
        eng::Rect expected;
    };
    const float a1080 = (1080.0f / 1920.0f) / CameraAutoFit::TARGET_ASPECT;  // about 1.0027: narrow side bars
    const float a2340 = (1080.0f / 2340.0f) / CameraAutoFit::TARGET_ASPECT;  // below 1: bars above and below
    // On 1080 x 2340 the ratio is about 0.823, so the view keeps 0.823 of the height with bars of
    // about 0.089 above and below. The landscape case keeps about 0.316 of the width, centred.
    for (const Case& c :
         {Case{1080, 1920, {(1 - 1 / a1080) / 2, 0, 1 / a1080, 1}},
          Case{1080, 2340, {0, (1 - a2340) / 2, 1, a2340}},
          Case{1920,
               1080,
               {0.5f - 0.5f * 0.5609717f / (1920.0f / 1080.0f), 0, 0.5609717f / (1920.0f / 1080.0f), 1}}}) {
        eng::Rect r = CameraAutoFit::ViewportFor(c.w, c.h);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.width, c.expected.width, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height, c.expected.height, 1e-5) << c.w << "x" << c.h;
    }
    EXPECT_NEAR(a1080, 1.0027, 1e-4);
    EXPECT_NEAR(CameraAutoFit::ViewportFor(1080, 1920).width, 0.99728, 1e-5);
}

TEST(CameraAutoFit, SetsItsCameraOnTheFirstFrame) {
    ScreenSize screen(1080, 1920);
    zdtest::TestEngine engine(0.02f);
    eng::GameObject* go = eng::GameObject::Create("Camera");
    auto* camera = go->AddComponent<eng::Camera>();
    go->AddComponent<CameraAutoFit>();
    // Adding the component changes nothing yet; the viewport is still full until a frame runs.
    EXPECT_FLOAT_EQ(camera->GetRect().width, 1.0f);
    engine.Step();
    // The width is about 0.99728, and half of what remains is 0.00136 on each side.
    EXPECT_NEAR(camera->GetRect().x, 0.00136, 1e-5);
    EXPECT_FLOAT_EQ(camera->GetRect().height, 1.0f);
}

TEST(CameraUtils, BacksOffUntilTheBoxFitsTheNarrowerAngle) {
    ScreenSize screen(1080, 1920);
    zdtest::TestEngine engine(0.02f);
    auto* camera = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
    camera->SetFieldOfView(60);
    // Portrait: the horizontal angle (60 x 0.5625) decides.
    CameraUtils::MoveToPositionToRenderBounds(camera, 1.0f, eng::Bounds({0, 0, 10}, {4, 2, 0}));
    // Half the box's width (2) plus the margin of 1 gives 3. The half angle is 16.875 degrees with
    // a tangent of about 0.3033, so the distance is about 9.89 and the camera ends near z = 0.11.
    const float across = 3.0f / std::tan(60.0f * 0.5625f / 2.0f * eng::Mathf::Deg2Rad);
    EXPECT_NEAR(camera->GetTransform()->Position().z, 10.0f - across, 1e-4);

    // The box starts at the origin and grows to each object; null entries are skipped.
    auto* a = eng::GameObject::Create("A");
    auto* b = eng::GameObject::Create("B");
    a->GetTransform()->SetPosition({2, 0, 0});
    b->GetTransform()->SetPosition({-2, 1, 0});
    camera->GetTransform()->SetEulerAngles({0, 90, 0});  // looking along +x
    CameraUtils::PositionCamera(camera, {a, nullptr, b}, eng::Vector3(), 0.0f);
    // The box spans x from -2 to 2 and y from 0 to 1. Half its width, with no margin, gives about
    // 6.59, measured back from the centre against the view direction.
    const float wide = 2.0f / std::tan(60.0f * 0.5625f / 2.0f * eng::Mathf::Deg2Rad);
    eng::Vector3 p = camera->GetTransform()->Position();
    EXPECT_NEAR(p.x, -wide, 1e-4);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);

    EXPECT_FALSE(CameraUtils::PlayingOnLargeDevice());
    // Changes the size directly; the guard above still resets it when the test ends.
    eng::Screen::Set(1080, 2340, 160);
    EXPECT_TRUE(CameraUtils::PlayingOnLargeDevice());
}

}  // namespace
