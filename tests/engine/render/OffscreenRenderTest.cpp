// Frames drawn through SDL's offscreen driver on Mesa: what reaches the pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Color.h"
#include "engine/render/Light.h"
#include "engine/render/OverlayRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSettings.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

// Share of pixels whose hue is within `hueTol` degrees of `c` and that are clearly coloured.
float ShareOfHue(const Image& img, Color c, float hueTol = 12.0f) {
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    int hits = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color p = img.Pixel(x, y).ToColor();
            float ph, ps, pv;
            Color::RGBToHSV(p, ph, ps, pv);
            float d = std::fabs(ph - h) * 360.0f;
            d = std::min(d, 360.0f - d);
            if (ps > 0.35f && pv > 0.12f && d < hueTol) ++hits;
        }
    return float(hits) / float(img.width * img.height);
}

float Luma(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

TEST(OffscreenRender, DemoSceneShowsLitColouredWallsUnderASky) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    BuildRenderDemo();
    e.Step(59);
    Image img = e.Capture();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // Not uniform: the brightness spreads widely.
    float lo = 255, hi = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            float l = Luma(img.Pixel(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    EXPECT_GT(hi - lo, 120.0f);
    for (Color wall : RenderDemo::WALL_COLORS) EXPECT_GT(ShareOfHue(img, wall), 0.01f) << wall.ToHtmlRGB();
    // The top of the portrait frame is sky blue.
    Color top = img.Pixel(270, 955).ToColor();
    EXPECT_GT(top.b, top.r + 0.15f);
    // The whole scene goes in a few instanced draws, not one per block.
    EXPECT_LT(e.Render().LastFrameStats().drawCalls, 40);
    EXPECT_GT(e.Render().LastFrameStats().instances, 100);
}

// A unit cube hovering over a ground plane, lit from straight above, seen from above.
struct ShadowScene {
    Material ground{MaterialShader::Lit, Color(0.8f, 0.8f, 0.8f)};
    Material block{MaterialShader::Lit, Color(0.8f, 0.2f, 0.2f)};
    Camera* cam = nullptr;
    ShadowScene() {
        RenderSettings::Reset();
        cam = zdtest::MakeCamera({0, 12, 0}, {0, 0, 0});
        cam->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));  // looking straight down
        cam->SetBackgroundColor(Color::black());
        zdtest::MakeShape(PrimitiveType::Plane, &ground, {0, 0, 0}, {3, 1, 3});
        GameObject* sun = GameObject::Create("sun");
        sun->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
        sun->AddComponent<Light>()->SetShadows(LightShadows::Hard);
        zdtest::MakeShape(PrimitiveType::Cube, &block, {3, 2, 0});
    }
};

TEST(OffscreenRender, TheSunCastsShadowsOnlyWhenShadowsAreOn) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    QualitySettings::Reset();
    ShadowScene s;
    // The cube's shadow falls straight below it; seen from above, its inner edge is not hidden by the cube.
    Vector3 under = s.cam->WorldToScreenPoint({2.6f, 0, 0});
    Vector3 open = s.cam->WorldToScreenPoint({-2.6f, 0, 0});
    Image lit = e.Capture();
    float shadowed = Luma(lit.Pixel(int(under.x), int(under.y)));
    float bright = Luma(lit.Pixel(int(open.x), int(open.y)));
    EXPECT_LT(shadowed, bright * 0.6f);
    QualitySettings::SetShadows(ShadowQuality::Disable);
    Image flat = e.Capture();
    EXPECT_NEAR(Luma(flat.Pixel(int(under.x), int(under.y))), bright, 6.0f);
    QualitySettings::Reset();
}

// Resting renderers draw per chunk (64 m cells) and draw key: the scene keeps within one cell.
TEST(OffscreenRender, DrawCallsDependOnMeshMaterialPairsNotOnObjects) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    QualitySettings::Reset();
    QualitySettings::SetShadows(ShadowQuality::Disable);
    RenderSettings::Reset();
    Material a(MaterialShader::Lit, Color::red()), b(MaterialShader::Lit, Color::green());
    zdtest::MakeCamera({10, 30, -20}, {10, 0, 10});
    // (Lists of a few renderers are merged into one mesh instead: start with enough to instance.)
    for (int i = 0; i < 200; ++i) zdtest::MakeShape(PrimitiveType::Cube, &a, {float(i % 20) + 0.5f, 0, float(i / 20) + 0.5f});
    e.Step(2);
    const int one = e.Render().LastFrameStats().drawCalls;
    EXPECT_EQ(e.Render().LastFrameStats().opaqueBatches, 1);
    for (int i = 200; i < 400; ++i) zdtest::MakeShape(PrimitiveType::Cube, &a, {float(i % 20) + 0.5f, 0, float(i / 20) + 0.5f});
    e.Step(2);
    EXPECT_EQ(e.Render().LastFrameStats().drawCalls, one);
    EXPECT_EQ(e.Render().LastFrameStats().instances, 400);
    for (int i = 0; i < 50; ++i) zdtest::MakeShape(PrimitiveType::Sphere, &b, {float(i) * 0.5f + 1, 2, 5});
    e.Step(2);
    EXPECT_EQ(e.Render().LastFrameStats().opaqueBatches, 2);
    EXPECT_EQ(e.Render().LastFrameStats().drawCalls, one + 1);
    QualitySettings::Reset();
}

class RecordingOverlay : public OverlayRenderer {
public:
    RecordingOverlay(int order, std::vector<int>& log) : m_order(order), m_log(log) {}
    void RenderOverlay(int w, int h) override {
        m_log.push_back(m_order);
        width = w;
        height = h;
    }
    int OverlayOrder() const override { return m_order; }
    int width = 0, height = 0;

private:
    int m_order;
    std::vector<int>& m_log;
};

TEST(OffscreenRender, OverlaysDrawAfterTheSceneInAscendingOrder) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    std::vector<int> log;
    RecordingOverlay top(10, log), bottom(-5, log), middle(0, log);
    e.Render().RegisterOverlay(&top);
    e.Render().RegisterOverlay(&bottom);
    e.Render().RegisterOverlay(&middle);
    e.Render().RegisterOverlay(&middle);  // twice is once
    e.Step();
    EXPECT_EQ(log, (std::vector<int>{-5, 0, 10}));
    EXPECT_EQ(top.width, 540);
    EXPECT_EQ(top.height, 960);
    e.Render().UnregisterOverlay(&middle);
    log.clear();
    e.Step();
    EXPECT_EQ(log, (std::vector<int>{-5, 10}));
    e.Render().UnregisterOverlay(&top);
    e.Render().UnregisterOverlay(&bottom);
}

TEST(OffscreenRender, ScheduledScreenshotsWritePngFiles) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    Material m(MaterialShader::Unlit, Color::red());
    Camera* cam = zdtest::MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->SetBackgroundColor(Color::blue());
    zdtest::MakeShape(PrimitiveType::Cube, &m, {0, 0, 0});
    auto dir = std::filesystem::temp_directory_path() / ("zd_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string at2 = (dir / "two.png").string(), bad = (dir / "missing" / "x.png").string();
    e.Render().ScheduleScreenshot(at2, 2);
    e.Render().ScheduleScreenshot(bad, 1);
    e.Step(2);
    EXPECT_FALSE(std::filesystem::exists(at2));
    EXPECT_EQ(e.Render().FailedScreenshots(), 1);  // the folder does not exist
    e.Step();
    Image img;
    std::string error;
    ASSERT_TRUE(Image::LoadFile(at2, img, error)) << error;
    // Rows come back bottom-up: the centre shows the cube, the corners the background.
    EXPECT_EQ(img.Pixel(270, 480), Color32(255, 0, 0, 255));
    EXPECT_EQ(img.Pixel(2, 2), Color32(0, 0, 255, 255));
    std::filesystem::remove_all(dir);
}

TEST(OffscreenRender, TheAppWritesScreenshotsFromTheCommandLine) {
    auto dir = std::filesystem::temp_directory_path() / ("zd_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string shot = (dir / "demo.png").string(), report = (dir / "r.json").string();
    std::string cmd = std::string(ZD_GAME_BINARY) + " --offscreen --scene RenderDemo --frames 3 --fixed-dt 0.02 --data-dir " +
                      dir.string() + " --screenshot " + shot + " --at-frame 2 --report " + report + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Image img;
    std::string error;
    ASSERT_TRUE(Image::LoadFile(shot, img, error)) << error;
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    // A screenshot flag without its frame is an error, reported and counted.
    std::string bad = std::string(ZD_GAME_BINARY) + " --offscreen --frames 1 --data-dir " + dir.string() +
                      " --screenshot " + (dir / "never.png").string() + " --report " + report + " 2>/dev/null";
    std::system(bad.c_str());
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    FILE* f = std::fopen(report.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[4096] = {};
    std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    EXPECT_NE(std::string(buf).find("\"screenshots_failed\": 1"), std::string::npos) << buf;
    std::filesystem::remove_all(dir);
}

}  // namespace
