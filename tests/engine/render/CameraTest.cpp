/*
 * Checks a camera's conversions between world, viewport and screen space, and how the main camera
 * is found. The parameterized test sends points from viewport to world to screen and back, so an
 * error in one direction shows up as a mismatch. Because a matching pair of mistakes could cancel
 * out there, other checks pin absolute results: the view centre, the pixel corners and the signs
 * of the axes. Tests that convert points set the screen size first, as pixel results and aspect
 * depend on it.
 */
#include <gtest/gtest.h>

#include "engine/base/Screen.h"
#include "engine/render/Camera.h"
#include "harness/TestEngine.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

// Compares each component separately, so eps is an absolute limit per axis and not a distance.
void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraCase {
    const char* name;
    bool orthographic;
    // In fractions of the screen, unlike PixelRect(), which is in pixels.
    Rect viewport;
    Vector3 position;
    Vector3 euler;
};

class CameraConversions : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraConversions, RoundTripBetweenWorldViewportAndScreen) {
    const CameraCase& c = GetParam();
    zdtest::TestEngine e(0.02f, false);
    Screen::Set(540, 960, 160);
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->GetTransform()->SetPosition(c.position);
    cam->GetTransform()->SetRotation(Quaternion::Euler(c.euler));
    cam->SetOrthographic(c.orthographic);
    cam->SetRect(c.viewport);
    const Vector3 fwd = cam->GetTransform()->Forward();

    // The centre of the view is straight ahead, at the point's distance.
    Vector3 ahead = c.position + fwd * 7.0f;
    ExpectNear(cam->WorldToViewportPoint(ahead), Vector3(0.5f, 0.5f, 7.0f), 1e-4f);

    // Depths are positive, so the points lie in front of the camera; the last two sit on the
    // view's border, where a wrong offset or scale shows most.
    const Vector3 viewportPoints[] = {{0.1f, 0.2f, 3.0f}, {0.9f, 0.75f, 12.0f}, {0.5f, 0.0f, 1.0f}, {1.0f, 1.0f, 40.0f}};
    for (Vector3 vp : viewportPoints) {
        Vector3 world = cam->ViewportToWorldPoint(vp);
        ExpectNear(cam->WorldToViewportPoint(world), vp, 2e-3f);
        Vector3 screen = cam->WorldToScreenPoint(world);
        ExpectNear(cam->ScreenToViewportPoint(screen), vp, 2e-3f);
        // In perspective a fixed viewport error covers more world space further away, so the
        // tolerance grows with depth: 0.003 at depth 1, 0.081 at depth 40.
        ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f * vp.z + 1e-3f);
        // The ray through a screen point passes through every world point that projects there.
        Ray ray = cam->ScreenPointToRay(screen);
        Vector3 toWorld = world - ray.origin;
        // Projecting onto the ray gives the distance to its nearest point, which relies on a
        // direction of unit length. GetPoint then lands on the world point only if the ray really
        // passes through it.
        float along = Vector3::Dot(toWorld, ray.direction);
        EXPECT_GT(along, 0.0f);
        ExpectNear(ray.GetPoint(along), world, 2e-3f * vp.z + 1e-3f);
    }
    // Screen points are pixels of the viewport rectangle, origin bottom-left.
    Rect px = cam->PixelRect();
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), Vector3(px.x, px.y, 1), 1e-3f);
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 1}), Vector3(px.XMax(), px.YMax(), 1), 1e-3f);
}

// Each name becomes the suffix of a test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraConversions,
    ::testing::Values(CameraCase{"Default", false, Rect(0, 0, 1, 1), Vector3(0, 0, 0), Vector3(0, 0, 0)},
                      CameraCase{"TurnedAndRaised", false, Rect(0, 0, 1, 1), Vector3(3, 8, -6), Vector3(35, -20, 0)},
                      CameraCase{"Letterboxed", false, Rect(0, 0.2f, 1, 0.6f), Vector3(1, 2, 3), Vector3(10, 170, 0)},
                      CameraCase{"Orthographic", true, Rect(0.1f, 0, 0.8f, 1), Vector3(0, 10, 0), Vector3(90, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ProjectsAheadAboveAndRightAsExpected) {
    zdtest::TestEngine e(0.02f, false);
    Screen::Set(540, 960, 160);
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    // Left-handed, +z forward: +x is right on screen and +y up; behind the camera is a negative depth.
    Vector3 right = cam->WorldToViewportPoint({1, 0, 5});
    Vector3 up = cam->WorldToViewportPoint({0, 1, 5});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0.0f);
    EXPECT_NEAR(cam->Aspect(), 540.0f / 960.0f, 1e-5f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    zdtest::TestEngine e(0.02f, false);
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject* other = GameObject::Create("other");
    other->AddComponent<Camera>();
    // An enabled camera without the tag is not used as a fallback, here or when the tagged one is
    // switched off below.
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject* main = GameObject::Create("main");
    main->SetTag("MainCamera");
    Camera* c = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), c);
    main->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetActive(true);
    EXPECT_EQ(Camera::Main(), c);
}

}  // namespace
