// Keeping a character in sight behind walls: the see-through opening of marked materials and the flat
// silhouette of a renderer wherever something hides it, as they reach the pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SeeThroughShaders.h"
#include "RenderTestUtil.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Which of the scene's colours a pixel shows: the wall's red, the ball's green, the silhouette's
// yellow, or none of them (the black background, a dithered rim).
char Seen(const Image& img, Vector3 screen) {
    const Color32 p = img.Pixel(int(screen.x), int(screen.y));
    const bool r = p.r > 90, g = p.g > 90, b = p.b > 90;
    if (r && g && !b) return 'Y';
    if (r && !g) return 'R';
    if (g && !r) return 'G';
    return '-';
}

// A green ball (radius 1) at the origin with a red wall somewhere, seen from `eye`; shadows off.
struct Scene {
    Material wallMat{MaterialShader::Lit, Color(0.9f, 0.1f, 0.1f)};
    Material ballMat{MaterialShader::Unlit, Color(0.1f, 0.9f, 0.1f)};
    Camera* cam = nullptr;
    Renderer* ball = nullptr;
    GameObject* wall = nullptr;
    Scene(Vector3 eye, Vector3 wallAt, Vector3 wallSize) {
        QualitySettings::Reset();
        QualitySettings::SetShadows(ShadowQuality::Disable);
        RenderSettings::Reset();
        RenderSettings::SetAmbientSkyColor(Color::white());
        RenderSettings::SetAmbientEquatorColor(Color::white());
        RenderSettings::SetAmbientGroundColor(Color::white());
        cam = zdtest::MakeCamera(eye, {0, 0, 0});
        cam->SetBackgroundColor(Color::black());
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        ball = zdtest::MakeShape(PrimitiveType::Sphere, &ballMat, {0, 0, 0}, {2, 2, 2})->GetComponent<MeshRenderer>();
        wall = zdtest::MakeShape(PrimitiveType::Cube, &wallMat, wallAt, wallSize);
    }
    ~Scene() {
        RenderSettings::Reset();
        QualitySettings::Reset();
    }
    Vector3 Screen(Vector3 world) const { return cam->WorldToScreenPoint(world); }
};

}  // namespace

TEST(SeeThroughRender, AWallInFrontOpensRoundTheTargetAndTheSilhouetteShowsWhereItStays) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    Scene s({0, 0, -10}, {0, 0, -3}, {8, 8, 0.5f});
    const Vector3 centre = s.Screen({0, 0, 0}), outside = s.Screen({0, 2.5f, -3});
    e.Step(2);
    Image img = e.Capture();
    EXPECT_EQ(Seen(img, centre), 'R') << "nothing marked: the wall hides the ball";

    s.ball->SetOccludedColor(Color(1.0f, 0.9f, 0.1f));
    img = e.Capture();
    EXPECT_EQ(Seen(img, centre), 'Y') << "the ball's shape over the wall";
    EXPECT_EQ(Seen(img, outside), 'R');

    // A target on a wall that is not see-through changes nothing.
    RenderSettings::SetSeeThroughTarget({0, 0, 0}, 1.0f);
    img = e.Capture();
    EXPECT_EQ(Seen(img, centre), 'Y');

    s.wallMat.SetSeeThrough(true);
    img = e.Capture();
    EXPECT_EQ(Seen(img, centre), 'G') << "the wall opens: the ball itself";
    EXPECT_EQ(Seen(img, outside), 'R') << "only round the target";

    RenderSettings::ClearSeeThroughTarget();
    img = e.Capture();
    EXPECT_EQ(Seen(img, centre), 'Y');
}

// Walls that do not stand between the camera and the target stay whole inside the opening: one
// behind it along the view, and one just behind it on the ground that a camera looking down sees
// above it (nearer to the camera than the target's centre, yet hiding nothing).
TEST(SeeThroughRender, SurfacesBeyondTheTargetStayClosed) {
    struct Case {
        const char* what;
        Vector3 eye, wallAt, wallSize, probe;
    };
    // The target is a little larger than the ball, so the probes lie in the opening clear of the ball.
    const float radius = 1.5f;
    const Case cases[] = {
        {"behind along the view", {0, 0, -10}, {0, 0, 3}, {8, 8, 0.5f}, {1.3f, 0, 2.75f}},
        {"just behind, seen from above", {0, 10, -6}, {0, 2, 1.15f}, {8, 8, 0.5f}, {0, 0.8f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zdtest::OffscreenEngine e;
        ZD_REQUIRE_OFFSCREEN(e);
        Scene s(c.eye, c.wallAt, c.wallSize);
        s.wallMat.SetSeeThrough(true);
        RenderSettings::SetSeeThroughTarget({0, 0, 0}, radius);
        const Vector3 probe = s.Screen(c.probe);
        // The probe lies where the opening is clear.
        const Vector4 opening = SeeThroughOpening(s.cam->BuildViewState(540, 960), {0, 0, 0}, radius);
        ASSERT_LT(std::hypot(probe.x - opening.x, probe.y - opening.y) * opening.z, 0.5f);
        e.Step(2);
        const Image img = e.Capture();
        EXPECT_EQ(Seen(img, probe), 'R');
        EXPECT_EQ(Seen(img, s.Screen({0, 0, 0})), 'G');
    }
}

// Silhouetted parts hidden by the character's own body show the body, not the silhouette; and such a
// renderer is drawn every frame even when it keeps still.
TEST(SeeThroughRender, APartBehindItsOwnBodyShowsNoSilhouetteAndNeverRests) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    Scene s({0, 0, -10}, {0, 20, 0}, {1, 1, 1});  // the wall out of sight
    GameObject* back = zdtest::MakeShape(PrimitiveType::Cube, &s.ballMat, {0, 0, 1.5f}, {1, 1, 1});
    back->GetComponent<MeshRenderer>()->SetOccludedColor(Color(1.0f, 0.9f, 0.1f));
    s.ball->SetOccludedColor(Color(1.0f, 0.9f, 0.1f));
    e.Step(40);
    EXPECT_FALSE(s.ball->IsResting());
    EXPECT_FALSE(back->GetComponent<MeshRenderer>()->IsResting());
    const Image img = e.Capture();
    EXPECT_EQ(Seen(img, s.Screen({0, 0, 0})), 'G');
    EXPECT_EQ(Seen(img, s.Screen({0.3f, 0.3f, -0.5f})), 'G');
}

// Where the opening sits on screen and how large it is.
TEST(SeeThroughRender, TheOpeningFollowsTheTargetOnScreen) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* go = GameObject::Create("camera");
    go->GetTransform()->SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    cam->SetFieldOfView(60.0f);
    const ViewState view = cam->BuildViewState(400, 800);
    const Vector4 near = SeeThroughOpening(view, {0, 0, 0}, 1.0f);
    EXPECT_NEAR(near.x, 200.0f, 0.5f);
    EXPECT_NEAR(near.y, 400.0f, 0.5f);
    EXPECT_NEAR(near.w, 10.0f, 1e-3f);
    // 1 m at 10 m under a 60 degree view 800 px tall: 400 / (10 tan 30) px, times the opening's scale.
    EXPECT_NEAR(1.0f / near.z, 400.0f / (10.0f * std::tan(30.0f * Mathf::Deg2Rad)) * SEE_THROUGH_SCALE, 0.5f);
    const Vector4 far = SeeThroughOpening(view, {0, 0, 10}, 1.0f);
    EXPECT_NEAR(far.z, near.z * 2.0f, near.z * 0.01f);  // twice as far: half the size
    EXPECT_EQ(SeeThroughOpening(view, {0, 0, 1000}, 0.01f).z, 1.0f / SEE_THROUGH_MIN_PIXELS);
    EXPECT_EQ(SeeThroughOpening(view, {0, 0, -20}, 1.0f).z, 0.0f) << "behind the camera";
    EXPECT_EQ(SeeThroughOpening(view, {0, 0, 0}, 0.0f).z, 0.0f) << "no target";
}
