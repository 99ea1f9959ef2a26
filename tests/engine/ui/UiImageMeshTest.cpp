// What images and canvases add to the batch: geometry of each image type, masks, sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISprites.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

// Area of the quads (two triangles each) of a mesh, in screen pixels.
float MeshArea(const UIMeshBuilder& mesh) {
    float area = 0;
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const UIVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace

TEST(UiImageMeshTest, EachImageTypeCoversWhatItShould) {
    UiTestScene scene(1242, 2208);  // scale 1: canvas units are pixels
    UIImage* img = scene.AddImage("Img", scene.Root(), {400, 200}, {0, 0});
    scene.Layout();
    struct Case {
        const char* name;
        UIImage::Type type;
        UIImage::FillMethod method;
        float fill;
        bool sprite;
        size_t quads;
        float area;
    };
    const float full = 400 * 200;
    const Case cases[] = {
        {"simple colour", UIImage::Type::Simple, UIImage::FillMethod::Horizontal, 1, false, 1, full},
        {"simple sprite", UIImage::Type::Simple, UIImage::FillMethod::Horizontal, 1, true, 1, full},
        {"sliced", UIImage::Type::Sliced, UIImage::FillMethod::Horizontal, 1, true, 9, full},
        {"horizontal quarter", UIImage::Type::Filled, UIImage::FillMethod::Horizontal, 0.25f, false, 1,
         full / 4},
        {"vertical 60%", UIImage::Type::Filled, UIImage::FillMethod::Vertical, 0.6f, false, 1, full * 0.6f},
        {"radial half", UIImage::Type::Filled, UIImage::FillMethod::Radial360, 0.5f, false, 0, full / 2},
        {"radial full", UIImage::Type::Filled, UIImage::FillMethod::Radial360, 1, false, 0, full},
        {"empty fill", UIImage::Type::Filled, UIImage::FillMethod::Horizontal, 0, false, 0, 0},
        {"tiled", UIImage::Type::Tiled, UIImage::FillMethod::Horizontal, 1, true, 7 * 4, full},
    };
    for (const auto& c : cases) {
        img->SetType(c.type);
        img->SetFillMethod(c.method);
        img->SetFillAmount(c.fill);
        if (c.sprite) {
            img->SetSprite(UISprites::RoundedRect(), UISprites::RoundedRectBorder());
        } else {
            img->SetSprite(nullptr);
        }
        UIMeshBuilder mesh;
        scene.Ui().BuildMesh(mesh);
        if (c.quads) {
            EXPECT_EQ(mesh.QuadCount(), c.quads) << c.name;
        }
        EXPECT_NEAR(MeshArea(mesh), c.area, c.area * 0.01f + 1) << c.name;
    }
    // Sliced corners keep the border's size: the first quad is the 24 x 24 bottom-left corner.
    img->SetType(UIImage::Type::Sliced);
    img->SetSprite(UISprites::RoundedRect(), UISprites::RoundedRectBorder());
    UIMeshBuilder mesh;
    scene.Ui().BuildMesh(mesh);
    const auto& v = mesh.Vertices();
    EXPECT_NEAR(v[2].x - v[0].x, 24, 1e-3f);
    EXPECT_NEAR(v[2].y - v[0].y, 24, 1e-3f);
    // A colour with no alpha, or a zero group alpha, adds nothing.
    img->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
    scene.Ui().BuildMesh(mesh);
    EXPECT_EQ(mesh.QuadCount(), 0u);
}

TEST(UiImageMeshTest, ARoundedCardAddsItsShadowOutlineAndBodyInThatOrder) {
    UiTestScene scene(1242, 2208);  // scale 1: canvas units are pixels
    UIImage* img = scene.AddImage("Card", scene.Root(), {400, 200}, {0, 0});
    img->SetColor(Color::white());
    img->SetCornerRadius(500);  // more than the card allows: a pill of radius 100
    img->SetShadow(Color(0, 0, 0, 0.5f), {0, -10}, 12);
    img->SetOutline(Color::black(), 4);
    scene.Layout();
    UIMeshBuilder mesh;
    scene.Ui().BuildMesh(mesh);
    ASSERT_EQ(mesh.QuadCount(), 3u);
    const auto& v = mesh.Vertices();
    for (const UIVertex& x : v) EXPECT_EQ(x.mode, static_cast<uint8_t>(UIVertexMode::Rounded));
    const UIRoundedShape &shadow = v[0].shape, &outline = v[4].shape, &body = v[8].shape;
    EXPECT_FLOAT_EQ(body.halfWidth, 200);
    EXPECT_FLOAT_EQ(body.halfHeight, 100);
    EXPECT_FLOAT_EQ(body.radius, 100);
    EXPECT_FLOAT_EQ(outline.halfWidth, 204);
    EXPECT_FLOAT_EQ(shadow.softness, 12);
    EXPECT_EQ(v[0].color.a, 128);
    // The shadow's quad is its box moved down and grown by softness and outline (plus a pixel).
    float shadowBottom = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
    float bodyBottom = std::min({v[8].y, v[9].y, v[10].y, v[11].y});
    EXPECT_NEAR(bodyBottom - shadowBottom, 10 + 12 + 4, 1e-3f);
    // The corner offsets are measured from the box centre: the body's bottom-left corner sits a
    // pixel outside its half extents.
    EXPECT_NEAR(v[8].u, -201, 1e-3f);
    EXPECT_NEAR(v[8].v, -101, 1e-3f);
    // A half-faded card fades its shadow with it; a filled bar rounds the filled part only.
    img->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    img->SetType(UIImage::Type::Filled);
    img->SetFillMethod(UIImage::FillMethod::Horizontal);
    img->SetFillAmount(0.25f);
    scene.Ui().BuildMesh(mesh);
    ASSERT_EQ(mesh.QuadCount(), 3u);
    EXPECT_EQ(mesh.Vertices()[0].color.a, 64);
    EXPECT_FLOAT_EQ(mesh.Vertices()[8].shape.halfWidth, 50);
    EXPECT_FLOAT_EQ(mesh.Vertices()[8].shape.radius, 50);
    // With a sprite the image is drawn as the sprite, unshaped.
    img->SetType(UIImage::Type::Simple);
    img->SetSprite(UISprites::Knob());
    scene.Ui().BuildMesh(mesh);
    ASSERT_EQ(mesh.QuadCount(), 1u);
    EXPECT_EQ(mesh.Vertices()[0].mode, static_cast<uint8_t>(UIVertexMode::Texture));
}

TEST(UiImageMeshTest, NestedCanvasesOverridingTheSortDrawAndCatchThePointerOnTop) {
    UiTestScene scene;
    GameObject* nested = scene.Child("Nested");
    UiTestScene::AddRect(nested, {0, 0});
    auto* canvas = nested->AddComponent<Canvas>();
    nested->AddComponent<GraphicRaycaster>();
    UIImage* inNested = scene.AddImage("InNested", nested, {300, 300}, {0, 0});
    UIImage* later = scene.AddImage("Later", scene.Root(), {300, 300}, {0, 0});
    scene.Layout();
    // Without an override the nested canvas is part of its parent: the later sibling is on top.
    EXPECT_EQ(scene.Ui().Raycast({270, 480}).graphic, later);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(5);
    EXPECT_EQ(scene.Ui().Raycast({270, 480}).graphic, inNested);
    EXPECT_EQ(scene.Ui().DrawOrder().back(), canvas);
    // Drawn after the root canvas: its quad comes last.
    inNested->SetColor(Color::red());
    UIMeshBuilder mesh;
    scene.Ui().BuildMesh(mesh);
    ASSERT_GE(mesh.QuadCount(), 2u);
    EXPECT_EQ(mesh.Vertices().back().color, Color32(255, 0, 0, 255));
    // A rect mask drops quads that lie wholly outside it.
    later->GetGameObject()->AddComponent<RectMask2D>();
    UIImage* outside = scene.AddImage("Outside", later->GetGameObject(), {50, 50}, {400, 0});
    outside->SetColor(Color::green());
    scene.Ui().BuildMesh(mesh);
    for (const UIVertex& vtx : mesh.Vertices()) EXPECT_NE(vtx.color, Color32(0, 255, 0, 255));
}
