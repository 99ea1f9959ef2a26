// Drawing through GL ES 3 in an offscreen context: pixels land where the layout says, masks clip,
// texts are drawn, and the demo batches into few draw calls. Skipped where no GL context opens.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Image.h"
#include "engine/render/platform/Platform.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDemoScene.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

class UiDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_platform = Platform::CreateDefault();
        PlatformConfig config;
        config.offscreen = true;
        config.width = 540;
        config.height = 960;
        std::string error;
        if (!m_platform || !m_platform->Open(config, error)) GTEST_SKIP() << "no offscreen GL: " << error;
    }
    void TearDown() override {
        if (m_platform && m_platform->IsOpen()) m_platform->Close();
    }
    // Clears to grey, draws the UI and reads the frame back (rows bottom-up).
    std::vector<uint8_t> Draw(UISystem& ui, int w = 540, int h = 960) {
        // An offscreen framebuffer of exactly that size (the window's may be smaller).
        GLuint fbo = 0, color = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glViewport(0, 0, w, h);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.RenderOverlay(w, h);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        return px;
    }
    static Color32 At(const std::vector<uint8_t>& px, int x, int y, int w = 540) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static void Save(const std::vector<uint8_t>& px, int w, int h, const std::string& name) {
        eng::Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) { Color32 c = At(px, x, y, w); uint8_t* d = &img.rgba[(static_cast<size_t>(y) * w + x) * 4]; d[0] = c.r; d[1] = c.g; d[2] = c.b; d[3] = c.a; }
        std::string error;
        const char* dir = std::getenv("ZD_UI_SHOTS");
        img.WritePng(std::string(dir ? dir : ".") + "/" + name, error);
    }
    std::unique_ptr<Platform> m_platform;
};

}  // namespace

TEST_F(UiDrawTest, ImagesTextsAndMasksLandWhereTheLayoutSays) {
    UiTestScene scene;
    float s = 540.0f / 1242.0f;
    UIImage* red = scene.AddImage("Red", scene.Root(), {200, 200}, {-300, 500});
    red->SetColor(Color::red());
    // A mask 200 wide over a blue child 600 wide: only the middle third shows.
    UIImage* maskImg = scene.AddImage("Mask", scene.Root(), {200, 200}, {0, 0});
    maskImg->SetColor(Color::white());
    maskImg->GetGameObject()->AddComponent<RectMask2D>();
    UIImage* blue = scene.AddImage("Blue", maskImg->GetGameObject(), {600, 100}, {0, 0});
    blue->SetColor(Color::blue());
    // A black text on white.
    UIImage* paper = scene.AddImage("Paper", scene.Root(), {600, 200}, {0, -500});
    GameObject* tgo = scene.Child("Text", paper->GetGameObject());
    UiTestScene::AddRect(tgo, {0, 0});
    auto* text = tgo->AddComponent<Text>();
    text->SetText("WWW");
    text->SetFontSize(120);
    text->SetColor(Color::black());
    text->SetAlignment(TextAnchor::MiddleCenter);
    scene.Step();
    auto px = Draw(scene.Ui());
    Save(px, 540, 960, "ui_draw_fixture.png");

    auto screen = [&](float cx, float cy) { return std::pair<int, int>(static_cast<int>(270 + cx * s), static_cast<int>(480 + cy * s)); };
    auto [rx, ry] = screen(-300, 500);
    EXPECT_EQ(At(px, rx, ry), Color32(255, 0, 0, 255));
    auto [ox, oy] = screen(-300, 650);  // just above the red square
    EXPECT_EQ(At(px, ox, oy), Color32(128, 128, 128, 255));
    auto [bx, by] = screen(0, 0);
    EXPECT_EQ(At(px, bx, by), Color32(0, 0, 255, 255));
    auto [cx, cy] = screen(200, 0);  // the blue bar continues here, outside the mask
    EXPECT_EQ(At(px, cx, cy), Color32(128, 128, 128, 255));
    auto [mx, my] = screen(0, 80);  // inside the mask, above the bar: the mask's own white
    EXPECT_EQ(At(px, mx, my), Color32(255, 255, 255, 255));

    // The text: dark pixels inside the paper's middle band, none near its edges.
    int dark = 0, edgeDark = 0;
    auto [px0, py0] = screen(-300, -600);
    auto [px1, py1] = screen(300, -400);
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            bool isDark = At(px, x, y).r < 80;
            dark += isDark;
            if (x < px0 + 6 || x > px1 - 6) edgeDark += isDark;
        }
    EXPECT_GT(dark, 300);
    EXPECT_EQ(edgeDark, 0);
    // Untextured images and text share one batch.
    EXPECT_EQ(scene.Ui().LastDrawCalls(), 1);
}

TEST_F(UiDrawTest, DemoDrawsInAFewBatchesAtTwoScreenSizes) {
    for (auto [w, h] : {std::pair<int, int>{540, 960}, std::pair<int, int>{1080, 1920}}) {
        UiTestScene scene(w, h);
        Object::DestroyImmediate(scene.Root());
        UIDemoScene::Build();
        scene.Step(30);
        auto px = Draw(scene.Ui(), w, h);
        Save(px, w, h, "ui_demo_" + std::to_string(w) + ".png");
        // Sprites share textures only per sprite: the demo's few built-in sprites stay in a few batches.
        EXPECT_LE(scene.Ui().LastDrawCalls(), 40);
        EXPECT_GT(scene.Ui().LastDrawCalls(), 0);
        // The backdrop covers everything: no clear colour is left.
        EXPECT_NE(At(px, 2, 2, w), Color32(128, 128, 128, 255));
    }
}
