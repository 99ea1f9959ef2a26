// A HUD element that moves to the side when the phone is held sideways, and back when upright.
#include "engine/ui/OrientationLayout.h"

#include <gtest/gtest.h>

#include "engine/base/Screen.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using eng::Vector2;

TEST(OrientationLayout, SidewaysTakesTheLandscapePlaceAndUprightTheRectsOwn) {
    zdtest::UiTestScene scene;
    eng::GameObject* go = scene.Child("Cash");
    eng::RectTransform* rect = zdtest::UiTestScene::AddRect(go, {600, 150}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20});
    auto* layout = go->AddComponent<eng::OrientationLayout>();
    // Equal min and max anchors keep the rect from stretching with its parent, so its size stays
    // the plain size delta. With anchor and pivot both at the left edge's middle, x = 40 leaves a
    // gap of 40 units between the parent's left edge and the rect's.
    layout->m_landscapeAnchorMin = layout->m_landscapeAnchorMax = {0, 0.5f};
    layout->m_landscapePivot = {0, 0.5f};
    layout->m_landscapePosition = {40, -20};
    scene.Step();
    EXPECT_EQ(rect->AnchorMin(), Vector2(0.5f, 0.5f)) << "upright: where the rect was put";
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0, -20));

    eng::Screen::Set(960, 540, 160);  // turned sideways
    // One step is all the component gets: the new place must show within a single frame of the
    // size change.
    scene.Step();
    EXPECT_EQ(rect->AnchorMin(), Vector2(0, 0.5f));
    EXPECT_EQ(rect->AnchorMax(), Vector2(0, 0.5f));
    EXPECT_EQ(rect->Pivot(), Vector2(0, 0.5f));
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(40, -20));
    EXPECT_EQ(rect->SizeDelta(), Vector2(600, 150)) << "the size stays";

    // Nothing here writes the upright values back, so the checks below pass only if the component
    // kept the rect's own anchors, pivot and position while the landscape ones were applied.
    eng::Screen::Set(540, 960, 160);  // upright again
    scene.Step();
    EXPECT_EQ(rect->AnchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->Pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0, -20));
}

}  // namespace
