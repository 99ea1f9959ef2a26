// A canvas of 1,000 texts and images (half each, in rows of a grid): CPU time per frame of layout and
// of batching, and the draw calls the batching gives. The baseline "one draw per graphic" is what an
// unbatched UI would issue; the ratio shows what batching saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIMeshBuilder.h"
#include "engine/ui/UISprites.h"
#include "engine/ui/UISystem.h"

using namespace eng;

namespace {

struct UiBenchScene {
    std::unique_ptr<Engine> engine;
    UISystem* ui = nullptr;
    std::vector<Text*> texts;
    int graphics = 0;

    // `cells` cells, each an image with a text over it; style 1 gives every image the rounded sprite
    // (sliced), style 2 makes it a rounded card with a soft shadow drawn by the shader.
    UiBenchScene(int cells, int style) {
        Screen::Set(1080, 1920, 400);
        EngineConfig c;
        c.headless = true;
        engine = std::make_unique<Engine>(c);
        ui = engine->GetSystem<UISystem>();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1242, 2208});
        scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
        GameObject* gridGo = GameObject::Create("Grid", root->GetTransform());
        auto* rt = gridGo->AddComponent<RectTransform>();
        rt->Stretch();
        auto* grid = gridGo->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({120, 40});
        grid->SetSpacing({4, 4});
        for (int i = 0; i < cells; ++i) {
            GameObject* cell = GameObject::Create("Cell", gridGo->GetTransform());
            auto* img = cell->AddComponent<UIImage>();
            img->SetColor(Color::HSVToRGB((i % 37) / 37.0f, 0.5f, 0.9f));
            if (style == 1) {
                img->SetSprite(UISprites::RoundedRect(), UISprites::RoundedRectBorder());
                img->SetType(UIImage::Type::Sliced);
            } else if (style == 2) {
                img->SetCornerRadius(12);
                img->SetShadow(Color(0, 0, 0, 0.3f), {0, -4}, 6);
                img->SetGradient(0.2f);
            }
            GameObject* label = GameObject::Create("Label", cell->GetTransform());
            label->AddComponent<RectTransform>()->Stretch();
            auto* t = label->AddComponent<Text>();
            t->SetText("Item " + std::to_string(i));
            t->SetFontSize(24);
            t->SetAlignment(TextAnchor::MiddleCenter);
            t->SetColor(Color::black());
            texts.push_back(t);
            graphics += 2;
        }
        ui->UpdateLayout();
    }
    ~UiBenchScene() { Screen::Set(540, 960, 160); }
};

void BM_UiLayout(benchmark::State& state) {
    UiBenchScene scene(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) scene.ui->UpdateLayout();
    state.counters["graphics"] = scene.graphics;
}
BENCHMARK(BM_UiLayout)->Arg(500)->Unit(benchmark::kMicrosecond);

// Batching with the glyphs already in the atlas (a steady frame).
void BM_UiBatch(benchmark::State& state) {
    UiBenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    UIMeshBuilder mesh;
    scene.ui->BuildMesh(mesh);
    for (auto _ : state) {
        scene.ui->BuildMesh(mesh);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["graphics"] = scene.graphics;
    state.counters["quads"] = static_cast<double>(mesh.QuadCount());
    state.counters["draw_calls"] = static_cast<double>(mesh.Batches().size());
    state.counters["draw_calls_unbatched"] = scene.graphics;
    state.counters["batching_ratio"] = scene.graphics / static_cast<double>(mesh.Batches().size());
}
BENCHMARK(BM_UiBatch)->Args({500, 0})->Args({500, 1})->Args({500, 2})->Unit(benchmark::kMicrosecond);

// A whole UI frame where a tenth of the texts change (counters ticking): layout, text layout, batching.
void BM_UiFrameChangingTexts(benchmark::State& state) {
    UiBenchScene scene(500, 1);
    UIMeshBuilder mesh;
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = frame % 10; i < scene.texts.size(); i += 10)
            scene.texts[i]->SetText(std::to_string(frame * 7 + i));
        scene.ui->UpdateLayout();
        scene.ui->BuildMesh(mesh);
        ++frame;
    }
    state.counters["draw_calls"] = static_cast<double>(mesh.Batches().size());
}
BENCHMARK(BM_UiFrameChangingTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

// Whole headless engine frames with the canvas of 1,000 graphics: at rest (nothing changes, so no
// layout runs) against one text changing every frame (every frame lays out again).
void BM_UiEngineFrame(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    UiBenchScene scene(500, 1);
    scene.engine->Frame(1.0f / 60.0f);
    const int64_t before = scene.ui->LayoutCount();
    int frame = 0;
    for (auto _ : state) {
        if (changing) scene.texts[0]->SetText(std::to_string(frame));
        scene.engine->Frame(1.0f / 60.0f);
        ++frame;
    }
    state.counters["layouts_per_frame"] = double(scene.ui->LayoutCount() - before) / double(std::max(frame, 1));
    state.SetLabel(changing ? "one text changes every frame" : "at rest");
}
BENCHMARK(BM_UiEngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
