/*
 * Checks how the camera helpers fit a picture to a screen: the letterbox rectangle for the
 * designed aspect, the distance at which a box fits the view, and the position that frames a set
 * of points in part of the view. Expected values are worked out beside the checks or found by
 * projecting points back through the camera. The screen size is global state, so the tests that
 * need one set it before making the engine and camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "game/util/CameraAutoFit.h"
#include "game/util/CameraUtils.h"
#include "harness/TestEngine.h"

namespace {

using ZDGameplay::CameraAutoFit;
using ZDGameplay::CameraUtils;

// Sets the global screen size for a scope. The destructor goes back to a fixed 540x960, not to the
// size found before, so nested guards would not restore the outer one. Declared ahead of the
// engine, it is destroyed after it.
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
    // Viewports are fractions of the screen. 1080x2340 gives a height of about 0.823 with bars of
    // 0.089 above and below; 1920x1080 gives a width of about 0.316 starting at x 0.342.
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
    // The cases above use TARGET_ASPECT in their own expectations, so these literal figures catch
    // a change of the constant itself.
    EXPECT_NEAR(a1080, 1.0027, 1e-4);
    EXPECT_NEAR(CameraAutoFit::ViewportFor(1080, 1920).width, 0.99728, 1e-5);
}

TEST(CameraAutoFit, SetsItsCameraOnTheFirstFrame) {
    ScreenSize screen(1080, 1920);
    zdtest::TestEngine engine(0.02f);
    eng::GameObject* go = eng::GameObject::Create("Camera");
    auto* camera = go->AddComponent<eng::Camera>();
    go->AddComponent<CameraAutoFit>();
    // Adding the component changes nothing yet; the viewport is set when the first frame runs. The
    // bar is then (1 - 0.99728) / 2 = 0.00136 wide.
    EXPECT_FLOAT_EQ(camera->GetRect().width, 1.0f);
    engine.Step();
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
    // Half the box's width, 2, plus the margin of 1 gives 3. Half the horizontal angle is 60 x
    // 0.5625 / 2 = 16.875 degrees, so the camera stands about 9.89 back from z 10.
    const float across = 3.0f / std::tan(60.0f * 0.5625f / 2.0f * eng::Mathf::Deg2Rad);
    EXPECT_NEAR(camera->GetTransform()->Position().z, 10.0f - across, 1e-4);

    // The box starts at the origin and grows to each object; null entries are skipped.
    auto* a = eng::GameObject::Create("A");
    auto* b = eng::GameObject::Create("B");
    a->GetTransform()->SetPosition({2, 0, 0});
    b->GetTransform()->SetPosition({-2, 1, 0});
    camera->GetTransform()->SetEulerAngles({0, 90, 0});  // looking along +x
    CameraUtils::PositionCamera(camera, {a, nullptr, b}, eng::Vector3(), 0.0f);
    // The box spans x -2 to 2 and y 0 to 1, so its centre is at height 0.5. Its largest half size,
    // 2, sets the distance even though that side lies along the view; with no margin this is about
    // 6.59.
    const float wide = 2.0f / std::tan(60.0f * 0.5625f / 2.0f * eng::Mathf::Deg2Rad);
    eng::Vector3 p = camera->GetTransform()->Position();
    EXPECT_NEAR(p.x, -wide, 1e-4);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);

    EXPECT_FALSE(CameraUtils::PlayingOnLargeDevice());
    // The width stays the same and the screen only gets taller, so it is the shape that counts as
    // large. The guard still restores the size at the end.
    eng::Screen::Set(1080, 2340, 160);
    EXPECT_TRUE(CameraUtils::PlayingOnLargeDevice());
}

}  // namespace

// The shop's framing: the points land inside the free part of the view, and the tightest side
// touches them (no nearer pose would do).
TEST(CameraUtils, FitPointsInViewportFramesEveryPointInTheGivenPartOfTheView) {
    struct Case {
        const char* what;
        int w, h;
        eng::Vector3 euler;
        eng::Rect viewport;
    };
    const Case cases[] = {
        {"phone, the band above a panel", 390, 844, {40, -30, 0}, eng::Rect::MinMax(0.0f, 0.45f, 1.0f, 0.88f)},
        {"phone, steep", 390, 844, {60, 0, 0}, eng::Rect::MinMax(0.05f, 0.5f, 0.95f, 0.9f)},
        {"landscape, beside a panel", 844, 390, {35, 20, 0}, eng::Rect::MinMax(0.62f, 0.05f, 1.0f, 0.9f)},
    };
    // A grown creature in front of a counter and the shopkeeper behind it.
    const eng::Vector3 points[] = {{-1.3f, 0, -5.1f}, {1.3f, 2.6f, -2.5f}, {-1.3f, 2.6f, -5.1f}, {1.3f, 0, -2.5f},
                                   {-0.5f, 0, 0.2f},  {0.5f, 3.2f, 0.9f},  {-0.5f, 3.2f, 0.9f}, {0.5f, 0, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is set before the camera is made because Aspect() is passed to the fit and must
        // match this case.
        ScreenSize screen(c.w, c.h);
        zdtest::TestEngine engine(0.02f, false);
        auto* camera = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
        const eng::Quaternion rot = eng::Quaternion::Euler(c.euler);
        // The rotation is given and only the position is solved for. The 8 is the number of
        // entries in `points` and has to change with the array.
        const eng::Vector3 at =
            CameraUtils::FitPointsInViewport(rot, camera->FieldOfView(), camera->Aspect(), c.viewport, points, 8);
        camera->GetTransform()->SetPosition(at);
        camera->GetTransform()->SetRotation(rot);
        float gap = 1.0f;  // the smallest distance from a point to the viewport's sides
        for (const eng::Vector3& p : points) {
            const eng::Vector3 v = camera->WorldToViewportPoint(p);
            // Depth is checked as well, since a point behind the camera can still project to x and
            // y inside the viewport.
            EXPECT_GT(v.z, 0.0f);
            EXPECT_GE(v.x, c.viewport.XMin() - 1e-3f);
            EXPECT_LE(v.x, c.viewport.XMax() + 1e-3f);
            EXPECT_GE(v.y, c.viewport.YMin() - 1e-3f);
            EXPECT_LE(v.y, c.viewport.YMax() + 1e-3f);
            gap = std::min({gap, v.x - c.viewport.XMin(), c.viewport.XMax() - v.x, v.y - c.viewport.YMin(),
                            c.viewport.YMax() - v.y});
        }
        // Fitting alone would also pass from far away. A gap near zero shows that at least one
        // point touches a side.
        EXPECT_LT(gap, 1e-3f);
    }
    // No distance fits points into a viewport of zero size, and dividing by that size would give
    // infinity or NaN.
    const eng::Vector3 none = CameraUtils::FitPointsInViewport(eng::Quaternion::identity(), 60, 1, {0.5f, 0.5f, 0, 0}, points, 8);
    EXPECT_TRUE(std::isfinite(none.x) && std::isfinite(none.z)) << "an empty viewport gives the points' centre";
}
