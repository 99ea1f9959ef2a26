#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/GpuContext.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "harness/TestEngine.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

TEST(RenderSystem, HeadlessRunsGoThroughTheRenderPhaseWithoutGl) {
    zdtest::TestEngine e(0.02f);
    auto* rs = e.Get().GetSystem<RenderSystem>();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->GetPlatform(), nullptr);
    Material m;
    zdtest::MakeCamera({0, 0, -5}, {0, 0, 0});
    zdtest::MakeShape(PrimitiveType::Cube, &m, {0, 0, 0});
    Texture tex(8, 8);
    e.Step(5);
    EXPECT_FALSE(rs->IsRendering());
    EXPECT_FALSE(GpuContext::IsCurrent());
    EXPECT_EQ(tex.NativeHandle(), 0u);  // nothing is uploaded without a context
    EXPECT_EQ(rs->LastFrameStats().drawCalls, 0);
    // Culling and batching still answer without GL.
    CameraFrame frame;
    RenderSystem::BuildCameraFrame(*Camera::Main(), 540, 960, SunState{}, ShadowSettings{}, frame);
    EXPECT_EQ(zdtest::DrawnPositions(frame).size(), 1u);
    // Screenshots cannot be taken: that is an error, not a silent success.
    LogCapture log;
    rs->RequestScreenshot("never.png");
    e.Step();
    EXPECT_EQ(rs->FailedScreenshots(), 1);
    EXPECT_TRUE(log.Contains("never.png"));
}

TEST(RenderSystem, CullingKeepsWhatTheCameraSeesOnItsLayers) {
    zdtest::TestEngine e(0.02f, false);
    Material m;
    Camera* cam = zdtest::MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* ahead = zdtest::MakeShape(PrimitiveType::Cube, &m, {0, 0, 0});
    zdtest::MakeShape(PrimitiveType::Cube, &m, {0, 0, -20});  // behind the camera
    zdtest::MakeShape(PrimitiveType::Cube, &m, {500, 0, 0});  // far off to the side
    GameObject* hidden = zdtest::MakeShape(PrimitiveType::Cube, &m, {1, 0, 0});
    hidden->SetLayer(5);
    CameraFrame f;
    RenderSystem::BuildCameraFrame(*cam, 540, 960, SunState{}, ShadowSettings{}, f);
    EXPECT_EQ(zdtest::DrawnPositions(f).size(), 2u);
    cam->SetCullingMask(~(1u << 5));
    RenderSystem::BuildCameraFrame(*cam, 540, 960, SunState{}, ShadowSettings{}, f);
    ASSERT_EQ(zdtest::DrawnPositions(f).size(), 1u);
    EXPECT_EQ(zdtest::DrawnPositions(f)[0], ahead->GetTransform()->Position());
    // Casters come from around the camera even when out of view: the one behind it can shade the view.
    SunState sun;
    sun.enabled = true;
    RenderSystem::BuildCameraFrame(*cam, 540, 960, sun, ShadowSettings{}, f);
    EXPECT_EQ(zdtest::DrawnPositions(f, true).size(), 2u);  // ahead and behind; not the far one or the hidden layer
    // Inactive objects and disabled renderers are not drawn.
    ahead->SetActive(false);
    RenderSystem::BuildCameraFrame(*cam, 540, 960, SunState{}, ShadowSettings{}, f);
    EXPECT_TRUE(zdtest::DrawnPositions(f).empty());
}

TEST(LineRenderer, TheStripFollowsTheWidthCurveAndFacesTheCamera) {
    zdtest::TestEngine e(0.02f, false);
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    line->SetWidthCurve(WidthCurve({{0.0f, 0.2f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
    line->SetWidthMultiplier(2.0f);
    MeshData strip;
    line->BuildStrip({5, 0, -10}, strip);  // camera in front, looking along +z
    ASSERT_EQ(strip.positions.size(), 6u);
    auto width = [&](int i) { return Vector3::Distance(strip.positions[size_t(i * 2)], strip.positions[size_t(i * 2 + 1)]); };
    EXPECT_NEAR(width(0), 0.4f, 1e-4f);
    EXPECT_NEAR(width(1), 2.0f, 1e-4f);
    EXPECT_NEAR(width(2), 0.0f, 1e-4f);
    // Widened across the view (along y here), not towards the camera.
    EXPECT_NEAR(std::fabs(strip.positions[2].y - strip.positions[3].y), 2.0f, 1e-4f);
    EXPECT_EQ(strip.TriangleCount(), 4u);
    // Local-space points move with the object.
    line->SetUseWorldSpace(false);
    line->GetTransform()->SetPosition({0, 3, 0});
    line->BuildStrip({5, 0, -10}, strip);
    EXPECT_NEAR((strip.positions[0] + strip.positions[1]).y * 0.5f, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(WidthCurve().Evaluate(0.3f), 1.0f);  // no keys: width 1
}

TEST(Texture, RegionsUpdateOnlyInsideTheTextureAndImagesRoundTripThroughPng) {
    Texture atlas(16, 8, TextureFormat::R8);
    const uint8_t glyph[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(atlas.SetRegion(14, 6, 2, 2, glyph));
    EXPECT_EQ(atlas.Pixels()[size_t(6 * 16 + 14)], 1);
    EXPECT_EQ(atlas.Pixels()[size_t(7 * 16 + 15)], 4);
    EXPECT_FALSE(atlas.SetRegion(15, 6, 2, 2, glyph));  // would spill over the right edge
    EXPECT_FALSE(atlas.SetRegion(0, 0, 0, 1, glyph));

    Image img(3, 2, Color32(0, 0, 0, 255));
    img.SetPixel(0, 0, Color32(255, 0, 0, 255));  // bottom-left
    img.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top-right
    std::vector<uint8_t> png = img.EncodePng();
    Image back;
    std::string error;
    ASSERT_TRUE(Image::Decode(png.data(), png.size(), back, error)) << error;
    EXPECT_EQ(back.Pixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(back.Pixel(2, 1), Color32(0, 0, 255, 128));
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Image::Decode(junk, sizeof(junk), back, error));
    EXPECT_FALSE(error.empty());
    std::unique_ptr<Texture> missing = Texture::LoadFromFile("/nonexistent.png", error);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(error.find("/nonexistent.png"), std::string::npos);
}

}  // namespace
