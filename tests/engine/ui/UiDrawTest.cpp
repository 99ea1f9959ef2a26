// Drawing through the render system in an offscreen engine: pixels land where the layout says, masks
// clip, texts are drawn, and the demo batches into few draw calls. Skipped where no GL context opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/base/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDemoScene.h"
#include "engine/ui/UIGLRenderer.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

class UiDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.headless = false;
        config.offscreen = true;
        m_engine = std::make_unique<Engine>(config);
        m_render = m_engine->GetSystem<RenderSystem>();
        if (!m_render || !m_render->IsRendering()) GTEST_SKIP() << "no offscreen GL context";
        m_ui = m_engine->GetSystem<UISystem>();
    }
    void TearDown() override {
        m_engine.reset();
        Screen::Set(540, 960, 160);
    }
    // Runs frames and returns the last one as drawn (rows bottom-up).
    eng::Image Capture(int frames = 2) {
        eng::Image shot;
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) m_render->RequestCapture([&](const eng::Image& img) { shot = img; });
            m_engine->Frame(1.0f / 60.0f);
        }
        return shot;
    }
    static Color32 At(const eng::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static void Save(const eng::Image& img, const std::string& name) {
        const char* dir = std::getenv("ZD_UI_SHOTS");
        if (!dir) return;
        std::string error;
        img.WritePng(std::string(dir) + "/" + name, error);
    }
    GameObject* MakeCanvas() {
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1242, 2208});
        scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
        // An opaque grey backdrop so the pixels do not depend on the camera's clear colour.
        GameObject* bg = GameObject::Create("Backdrop", root->GetTransform());
        bg->AddComponent<RectTransform>()->Stretch();
        bg->AddComponent<UIImage>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        return root;
    }
    std::unique_ptr<Engine> m_engine;
    RenderSystem* m_render = nullptr;
    UISystem* m_ui = nullptr;
};

}  // namespace

TEST_F(UiDrawTest, ImagesTextsAndMasksLandWhereTheLayoutSays) {
    GameObject* root = MakeCanvas();
    auto image = [&](GameObject* parent, Vector2 size, Vector2 pos, Color c) {
        GameObject* go = GameObject::Create("Image", parent->GetTransform());
        UiTestScene::AddRect(go, size, {0.5f, 0.5f}, {0.5f, 0.5f}, pos);
        auto* img = go->AddComponent<UIImage>();
        img->SetColor(c);
        return img;
    };
    image(root, {200, 200}, {-300, 500}, Color::red());
    // A mask 200 wide over a blue bar 600 wide: only the middle third shows.
    UIImage* mask = image(root, {200, 200}, {0, 0}, Color::white());
    mask->GetGameObject()->AddComponent<RectMask2D>();
    image(mask->GetGameObject(), {600, 100}, {0, 0}, Color::blue());
    UIImage* paper = image(root, {600, 200}, {0, -500}, Color::white());
    GameObject* tgo = GameObject::Create("Text", paper->GetGameObject()->GetTransform());
    UiTestScene::AddRect(tgo, {0, 0});
    auto* text = tgo->AddComponent<Text>();
    text->SetText("WWW");
    text->SetFontSize(120);
    text->SetColor(Color::black());
    text->SetAlignment(TextAnchor::MiddleCenter);

    eng::Image shot = Capture();
    ASSERT_EQ(shot.width, Screen::Width());
    Save(shot, "ui_draw_fixture.png");
    float s = Screen::Width() / 1242.0f;
    auto at = [&](float cx, float cy) {
        return At(shot, static_cast<int>(Screen::Width() / 2 + cx * s),
                  static_cast<int>(Screen::Height() / 2 + cy * s));
    };
    EXPECT_EQ(at(-300, 500), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(-300, 650), Color32(128, 128, 128, 255));  // just above the red square
    EXPECT_EQ(at(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(at(200, 0), Color32(128, 128, 128, 255));  // the bar goes on here, outside the mask
    EXPECT_EQ(at(0, 80), Color32(255, 255, 255, 255));   // inside the mask, above the bar

    // The text: dark pixels in the paper's middle, none near its edges.
    int dark = 0, edgeDark = 0;
    for (float y = -590; y < -410; y += 2)
        for (float x = -290; x < 290; x += 2) {
            bool isDark = at(x, y).r < 80;
            dark += isDark;
            if (x < -270 || x > 270) edgeDark += isDark;
        }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(edgeDark, 0);
    // Glyph shapes, not boxes: a line through the middle of "WWW" crosses at least a dozen strokes.
    int runs = 0;
    bool inDark = false;
    for (int x = static_cast<int>(Screen::Width() / 2 - 290 * s); x < Screen::Width() / 2 + 290 * s; ++x) {
        bool d = At(shot, x, static_cast<int>(Screen::Height() / 2 - 500 * s)).r < 80;
        runs += d && !inDark;
        inDark = d;
    }
    EXPECT_GE(runs, 12);
    // Untextured images and text share one batch.
    EXPECT_EQ(m_ui->LastDrawCalls(), 1);
}

TEST_F(UiDrawTest, DemoDrawsInAFewBatches) {
    UIDemoScene::Build();
    eng::Image shot = Capture(30);
    Save(shot, "ui_demo.png");
    // Batches break only where the sprite texture changes.
    EXPECT_GT(m_ui->LastDrawCalls(), 0);
    EXPECT_LE(m_ui->LastDrawCalls(), 40);
    // The backdrop gradient covers the corners: darker at the bottom than at the top.
    Color32 bottom = At(shot, 2, 2), top = At(shot, 2, shot.height - 3);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b);
}

// A canvas at rest is neither laid out nor built again; each kind of change is, and shows.
TEST_F(UiDrawTest, ACanvasIsRebuiltOnlyWhenSomethingInItChanged) {
    GameObject* root = MakeCanvas();
    GameObject* box = GameObject::Create("Box", root->GetTransform());
    auto* rt = box->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({300, 300});
    auto* img = box->AddComponent<UIImage>();
    img->SetColor(Color(1, 0, 0, 1));
    GameObject* label = GameObject::Create("Label", root->GetTransform());
    label->AddComponent<RectTransform>()->SetSizeDelta({600, 120});
    auto* text = label->AddComponent<Text>();
    text->SetText("score");
    const int cx = Screen::Width() / 2, cy = Screen::Height() / 2;
    Capture(3);
    const int64_t layouts = m_ui->LayoutCount(), builds = m_ui->MeshBuildCount();
    const int64_t uploads = UIGLRenderer::Uploads();
    Image still = Capture(5);
    EXPECT_EQ(m_ui->LayoutCount(), layouts);
    EXPECT_EQ(m_ui->MeshBuildCount(), builds);
    EXPECT_EQ(UIGLRenderer::Uploads(), uploads);  // at rest the buffers are not sent again
    EXPECT_GT(At(still, cx, cy).r, 200);  // the cached mesh is still drawn

    struct Change {
        const char* what;
        std::function<void()> make;
        bool boxStaysRed;
    };
    const Change changes[] = {
        {"colour", [&] { img->SetColor(Color(0, 0, 1, 1)); }, false},
        {"text", [&] { text->SetText("score 2"); }, true},
        {"move", [&] { box->GetTransform()->SetLocalPosition({400, 0, 0}); }, false},
        {"deactivate", [&] { box->SetActive(false); }, false},
        {"fade", [&] { img->CrossFadeColor(Color(0, 1, 0, 1), 0.05f, true, true); }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        box->SetActive(true);
        box->GetTransform()->SetLocalPosition({0, 0, 0});
        rt->SetAnchoredPosition({0, 0});
        img->SetColor(Color(1, 0, 0, 1));
        img->CrossFadeColor(Color(1, 1, 1, 1), 0.0f, true, true);
        Capture(20);  // settles, fades included
        const int64_t before = m_ui->MeshBuildCount(), uploadsBefore = UIGLRenderer::Uploads();
        c.make();
        Image after = Capture(10);
        EXPECT_GT(m_ui->MeshBuildCount(), before);
        EXPECT_EQ(UIGLRenderer::Uploads() - uploadsBefore, m_ui->MeshBuildCount() - before);
        EXPECT_EQ(At(after, cx, cy).r > 200 && At(after, cx, cy).g < 60, c.boxStaysRed);
    }
}

TEST_F(UiDrawTest, RoundedCardsCutTheirCornersAndCastASoftShadow) {
    GameObject* root = MakeCanvas();
    GameObject* go = GameObject::Create("Card", root->GetTransform());
    UiTestScene::AddRect(go, {600, 400}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    auto* card = go->AddComponent<UIImage>();
    card->SetColor(Color::red());
    card->SetCornerRadius(100);
    card->SetShadow(Color(0, 0, 0, 1), {0, -60}, 20);
    eng::Image shot = Capture();
    Save(shot, "ui_rounded_card.png");
    float s = Screen::Width() / 1242.0f;
    auto at = [&](float cx, float cy) {
        return At(shot, static_cast<int>(Screen::Width() / 2 + cx * s),
                  static_cast<int>(Screen::Height() / 2 + cy * s));
    };
    EXPECT_EQ(at(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(-290, 0), Color32(255, 0, 0, 255));   // a straight edge reaches the rectangle
    EXPECT_EQ(at(0, 190), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(-290, 190), Color32(128, 128, 128, 255));  // the top corner is cut off: backdrop
    EXPECT_EQ(at(-250, 150), Color32(255, 0, 0, 255));      // inside the rounding
    // Below the card its shadow darkens the backdrop, fading out with the distance.
    Color32 nearShadow = at(0, -230), farShadow = at(0, -275), clear = at(0, -340);
    EXPECT_LT(nearShadow.r, 60);
    EXPECT_GT(farShadow.r, nearShadow.r);
    EXPECT_LT(farShadow.r, 128);
    EXPECT_EQ(clear, Color32(128, 128, 128, 255));
    // Shadow and card are plain quads of the same batch as the backdrop.
    EXPECT_EQ(m_ui->LastDrawCalls(), 1);
}
