// Rect transforms under a canvas scaled from a 1242 x 2208 reference.
#include <gtest/gtest.h>

#include "engine/ui/RectMath.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

// Screen rectangle (pixels) of a rect transform from its world corners.
Rect ScreenRect(const RectTransform* rt) {
    // Corners run from bottom-left through top-left and top-right to bottom-right, so 0 and 2 span
    // the rectangle. This holds only while the transform is not rotated.
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

}  // namespace

TEST(RectTransformTest, DebugMenuRectanglesScaleFromTheReferenceResolution) {
    // One row of the table. A parent must stand before its children, because the loop below looks
    // it up among the transforms already made.
    struct Element {
        const char* name;
        Vector2 sizeDelta, anchorMin, anchorMax, anchoredPosition, pivot;
        int parent;     // index of the parent element, -1 the canvas
        // Worked example, MenuContainer: the height is 2208 - 280 = 1928 and the centre is 1104 +
        // 60 = 1164, so the bottom lies at 1164 - 964 = 200. Scroll has its pivot at the top
        // right, so its position offsets that corner: 1242 - 13.6 = 1228.4, less the width 1209.1,
        // gives x = 19.3.
        Rect expected;  // in reference units from the canvas's bottom-left
    };
    // The shell of the debug menu, with rectangles worked out by hand.
    const Element elements[] = {
        {"Background", {0, 0}, {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, -1, {0, 0, 1242, 2208}},
        {"MenuContainer", {0, -280}, {0, 0}, {1, 1}, {0, 60}, {0.5f, 0.5f}, 0, {0, 200, 1242, 1928}},
        {"PagesContainer", {0, -120}, {0, 0}, {1, 1}, {0, -60}, {0.5f, 0.5f}, 1, {0, 200, 1242, 1808}},
        {"PreviousPage", {100, 100}, {0, 1}, {0, 1}, {195, -61}, {0.5f, 0.5f}, 1, {145, 2017, 100, 100}},
        {"NextPage", {100, 100}, {1, 1}, {1, 1}, {-252, -61}, {0.5f, 0.5f}, 1, {940, 2017, 100, 100}},
        {"FPSTitle", {475, 100}, {0.5f, 1}, {0.5f, 1}, {0, -61}, {0.5f, 0.5f}, 1, {383.5f, 2017, 475, 100}},
        {"MenuButton", {100, 100}, {0, 1}, {0, 1}, {61, -163}, {0.5f, 0.5f}, -1, {11, 1995, 100, 100}},
        {"Scroll", {-32.9f, -318}, {0, 0}, {1, 1}, {-13.6f, -340}, {1, 1}, 2, {19.3f, 178, 1209.1f, 1490}},
        {"FPSPanel", {340, 128}, {1, 0}, {1, 0}, {-183, 255}, {0.5f, 0.5f}, -1, {889, 191, 340, 128}},
    };
    // Both screens have the aspect ratio of the reference, so width and height give the same scale
    // factor and the match mode cannot affect the result.
    for (int screenScale : {1, 2}) {
        UiTestScene scene(540 * screenScale, 960 * screenScale);
        float s = 540.0f * screenScale / 1242.0f;
        EXPECT_NEAR(scene.GetCanvas()->ScaleFactor(), s, 1e-5f);
        // The canvas rectangle stays in reference units whatever the screen size. It is measured
        // from the central pivot, hence -1242 / 2 = -621.
        ExpectRect(scene.RootRect()->GetRect(), -621, -1104, 1242, 2208, "canvas");
        std::vector<RectTransform*> made;
        for (const auto& e : elements) {
            GameObject* parent = e.parent < 0 ? scene.Root() : made[e.parent]->GetGameObject();
            made.push_back(UiTestScene::AddRect(scene.Child(e.name, parent), e.sizeDelta, e.anchorMin,
                                                e.anchorMax, e.anchoredPosition, e.pivot));
        }
        scene.Layout();
        // World corners are in screen pixels, so the expected reference units are multiplied by s.
        // The left edge of MenuButton, 11 units, lands at about 4.8 pixels on the 540 wide screen.
        for (size_t i = 0; i < made.size(); ++i) {
            const Rect& x = elements[i].expected;
            ExpectRect(ScreenRect(made[i]), x.x * s, x.y * s, x.width * s, x.height * s,
                       std::string(elements[i].name) + " at x" + std::to_string(screenScale));
        }
    }
}

TEST(RectTransformTest, OffsetsPivotAndDirectTransformMovesStayConsistent) {
    UiTestScene scene;
    GameObject* go = scene.Child("Popup");
    auto* rt = UiTestScene::AddRect(go, {0, 0});
    // Stretched, then the top edge pulled 2000 below the parent's top: covers the bottom strip.
    rt->SetOffsetMax({0, -2000});
    // The height becomes 2208 - 2000 = 208, measured up from the canvas bottom at -1104. Setting
    // the upper offset must leave the lower edge alone, which the OffsetMin check confirms.
    ExpectRect(RectMath::RectInParent(scene.RootRect()->GetRect(), rt->AnchorMin(), rt->AnchorMax(),
                                      rt->Pivot(), rt->SizeDelta(), rt->AnchoredPosition()),
               -621, -1104, 1242, 208, "bottom strip");
    EXPECT_EQ(rt->OffsetMin(), Vector2(0, 0));

    // A pivot change keeps the anchored position: the rectangle moves.
    auto* box = UiTestScene::AddRect(scene.Child("Box"), {200, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20});
    // Before this call the box's lower left corner is at (10 - 100, 20 - 50) = (-90, -30) in its
    // parent. Afterwards that corner is the pivot and sits at (10, 20).
    box->SetPivot({0, 0});
    EXPECT_EQ(box->AnchoredPosition(), Vector2(10, 20));
    // The anchors and the parent's pivot are both at the parent's centre, so local and anchored
    // position are equal here. With other anchors they would differ by the anchor's offset.
    EXPECT_EQ(Vector2(box->GetTransform()->LocalPosition()), Vector2(10, 20));
    EXPECT_EQ(box->GetRect().Position(), Vector2(0, 0));

    // Moving the Transform moves the anchored position; a parent resize keeps it.
    box->GetTransform()->SetLocalPosition({20000, 20000, 0});
    EXPECT_EQ(box->AnchoredPosition(), Vector2(20000, 20000));
    box->SetAnchoredPosition({5, 5});
    auto* child =
        UiTestScene::AddRect(scene.Child("Inner", box->GetGameObject()), {10, 10}, {1, 1}, {1, 1}, {-5, -5});
    // The box has its pivot at the lower left, so its top right anchor point moves from (200, 100)
    // to (400, 100). The child keeps its offset of -5 from there, which makes its local position
    // (395, 95).
    box->SetSizeDelta({400, 100});
    scene.Layout();
    EXPECT_EQ(Vector2(child->GetTransform()->LocalPosition()), Vector2(395, 95));
    EXPECT_EQ(child->AnchoredPosition(), Vector2(-5, -5));
}

TEST(RectTransformTest, ScreenPointsConvertToLocalPoints) {
    UiTestScene scene(1080, 1920);
    auto* rt = UiTestScene::AddRect(scene.Child("Area"), {600, 400}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200});
    scene.Layout();
    // Screen centre is the canvas origin; the area's pivot is 100 right and 200 below it in canvas units.
    float s = 1080.0f / 1242.0f;
    // Receives the converted point from each call. The conversions are asserted first, so a failed
    // one ends the test before its value is read.
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {540 + 100 * s, 960 - 200 * s}, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Screen points count pixels from the bottom left, so (0, 0) maps to the canvas corner half a
    // canvas away from the origin.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(scene.RootRect(), {0, 0}, local));
    EXPECT_NEAR(local.x, -621, 1e-2f);
    EXPECT_NEAR(local.y, -1104, 1e-2f);
    // The area is 600 wide, so its right edge lies 300 units from the pivot. Testing 299 and 301
    // units brackets that edge without depending on how a point exactly on it is treated.
    EXPECT_TRUE(
        RectTransformUtility::RectangleContainsScreenPoint(rt, {540 + 100 * s + 299 * s, 960 - 200 * s}));
    EXPECT_FALSE(
        RectTransformUtility::RectangleContainsScreenPoint(rt, {540 + 100 * s + 301 * s, 960 - 200 * s}));
    // A rotated rectangle converts through its rotation.
    rt->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    // After a quarter turn counterclockwise the local x axis points up the screen. A point 50
    // units above the pivot therefore reads as (50, 0).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        rt, {540 + 100 * s, 960 - 200 * s + 50 * s}, local));
    EXPECT_NEAR(local.x, 50, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
}

TEST(CanvasScalerTest, MatchModes) {
    // The scaler is used without a canvas here: the screen size goes straight into
    // ComputeScaleFactor.
    CanvasScaler scaler;
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1000, 1000});
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float expected;
    };
    // The width ratio is 2000 / 1000 = 2 and the height ratio 500 / 1000 = 0.5. Expand takes the
    // smaller and Shrink the larger. A match of 0.5 has to give 1, the geometric mean of the two;
    // an arithmetic mean would give 1.25.
    const Case cases[] = {
        {CanvasScaler::ScreenMatchMode::Expand, 0, {2000, 500}, 0.5f},
        {CanvasScaler::ScreenMatchMode::Shrink, 0, {2000, 500}, 2.0f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {2000, 500}, 2.0f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {2000, 500}, 0.5f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {2000, 500}, 1.0f},
    };
    for (const auto& c : cases) {
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen, 160), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " " << c.match;
    }
    // In this mode the factor set by hand is returned as it is, although the reference resolution
    // and match settings from the loop are still in place.
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({2000, 500}, 160), 1.5f);
}

TEST(SafeAreaTest, KeepsItsChildrenInsideTheSafePartOfTallScreens) {
    struct Case {
        int w, h;
        float top, bottom;  // expected insets in pixels
    };
    // The first screen is 16:9 and gets no insets. The other two share one taller shape, so their
    // insets grow with the resolution: 64 becomes 129 at twice the size, within the one pixel
    // tolerance.
    const Case cases[] = {{540, 960, 0, 0}, {540, 1170, 64, 47}, {1080, 2340, 129, 94}};
    for (const Case& c : cases) {
        UiTestScene scene(c.w, c.h);
        GameObject* safe = scene.Child("Safe");
        UiTestScene::AddRect(safe, {0, 0});
        safe->AddComponent<SafeArea>();
        // A bar pinned to the top edge of the safe part, as the HUD is.
        GameObject* bar = GameObject::Create("Bar", safe->GetTransform());
        // The bar is 200 high with its centre 100 below the parent's top edge, so its own top edge
        // coincides with the parent's. It therefore shows whether children follow the shrunken
        // rectangle.
        UiTestScene::AddRect(bar, {0, 200}, {0, 1}, {1, 1}, {0, -100});
        scene.Layout();
        Vector3 corners[4];
        bar->GetComponent<RectTransform>()->GetWorldCorners(corners);
        // Corner 1 is the top left. On the 540 x 1170 screen it has to be at 1170 - 64 = 1106.
        EXPECT_NEAR(corners[1].y, c.h - c.top, 1.0f) << c.w << "x" << c.h;
        safe->GetComponent<RectTransform>()->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].y, c.bottom, 1.0f) << c.w << "x" << c.h;
        EXPECT_NEAR(corners[0].x, 0, 1.0f);
        EXPECT_NEAR(corners[2].x, c.w, 1.0f);
    }
    // Insets the platform reports replace the estimate; ones that leave nothing are ignored.
    SafeArea::SetPlatformInsets(10, 20, 30, 40);
    // The insets are given as left, bottom, right, top, so the far edges are 540 - 30 = 510 and
    // 960 - 40 = 920.
    EXPECT_EQ(SafeArea::ScreenSafeRect(540, 960), Rect::MinMax(10, 20, 510, 920));
    // Together 300 + 300 exceeds the width of 540, so no area would remain. The full screen comes
    // back instead, since this shape has no estimated insets either.
    SafeArea::SetPlatformInsets(300, 0, 300, 0);
    EXPECT_EQ(SafeArea::ScreenSafeRect(540, 960), Rect::MinMax(0, 0, 540, 960));
    // The insets are static state shared by all SafeArea users. Left in place, they would replace
    // the estimate in whatever test runs next in the process.
    SafeArea::ClearPlatformInsets();
}
