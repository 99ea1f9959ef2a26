// Resting renderers: held in per-chunk instance lists, kept up to date by the changes that reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/render/GpuContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderChunks.h"
#include "engine/render/Renderer.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

struct Frame {
    CameraFrame f;
    void Build(const Camera& cam) { RenderSystem::BuildCameraFrame(cam, 540, 960, SunState{}, ShadowSettings{}, f); }
    bool Draws(Vector3 p) const {
        const auto all = zdtest::DrawnPositions(f);
        return std::any_of(all.begin(), all.end(), [&](Vector3 q) { return (q - p).SqrMagnitude() < 1e-6f; });
    }
    // The resting member at `p` as its list draws it (a merged member: the material's own colour),
    // or none.
    std::optional<InstanceData> RestingAt(Vector3 p) const {
        for (const ChunkGroup* g : f.resting)
            for (size_t k = 0; k < g->MemberCount(); ++k) {
                const Matrix4x4 m = g->MemberPose(k);
                if ((m.GetPosition() - p).SqrMagnitude() >= 1e-6f) continue;
                if (!g->merged) return g->instances[k];
                InstanceData d;
                std::memcpy(d.model, m.m, sizeof(d.model));
                d.tint = Color32(255, 255, 255, 255);
                return d;
            }
        return std::nullopt;
    }
};

TEST(RenderChunks, AStillRendererRestsAMovedOneIsWalkedUntilItKeepsStillAgain) {
    zdtest::TestEngine e(0.02f);
    Material m;
    Camera* cam = zdtest::MakeCamera({0, 5, -20}, {0, 0, 0});
    GameObject* cube = zdtest::MakeShape(PrimitiveType::Cube, &m, {0, 0, 0});
    auto* r = cube->GetComponent<MeshRenderer>();
    Frame fr;
    e.Step();
    EXPECT_TRUE(r->IsResting());
    fr.Build(*cam);
    EXPECT_TRUE(fr.RestingAt({0, 0, 0}));
    EXPECT_TRUE(fr.f.opaque.empty());

    cube->GetTransform()->SetPosition({2, 0, 0});
    e.Step();
    EXPECT_FALSE(r->IsResting());
    fr.Build(*cam);
    EXPECT_TRUE(fr.Draws({2, 0, 0}));
    EXPECT_FALSE(fr.Draws({0, 0, 0}));
    ASSERT_EQ(fr.f.opaque.size(), 1u);

    e.Step(RenderChunks::REST_FRAMES + 1);
    EXPECT_TRUE(r->IsResting());
    fr.Build(*cam);
    EXPECT_TRUE(fr.RestingAt({2, 0, 0}));

    // A parent's move reaches every resting child.
    GameObject* parent = GameObject::Create("wall");
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 50; ++i) {
        blocks.push_back(zdtest::MakeShape(PrimitiveType::Cube, &m, {float(i % 10), float(i / 10) + 3, 0}));
        blocks.back()->GetTransform()->SetParent(parent->GetTransform());
    }
    e.Step();
    for (GameObject* b : blocks) ASSERT_TRUE(b->GetComponent<MeshRenderer>()->IsResting());
    parent->GetTransform()->SetPosition({0, 0, 5});
    e.Step();
    fr.Build(*cam);
    for (GameObject* b : blocks) EXPECT_FALSE(b->GetComponent<MeshRenderer>()->IsResting());
    EXPECT_TRUE(fr.Draws({1, 4, 5}));
    EXPECT_FALSE(fr.Draws({1, 4, 0}));

    // The store's count stays true through moves, rests and destroys of what moved before.
    e.Step(RenderChunks::REST_FRAMES + 1);
    EXPECT_EQ(RenderChunks::RestingCount(), 51u);
    parent->GetTransform()->SetPosition({0, 0, 6});
    e.Step();
    Object::DestroyImmediate(parent);
    cube->GetTransform()->SetPosition({3, 0, 0});
    e.Step();
    EXPECT_EQ(RenderChunks::RestingCount(), 0u);
    e.Step(RenderChunks::REST_FRAMES + 1);
    EXPECT_EQ(RenderChunks::RestingCount(), 1u);
}

TEST(RenderChunks, ChangesToARestingRendererReachItsInstances) {
    zdtest::TestEngine e(0.02f);
    Material red(MaterialShader::Lit, Color::red()), green(MaterialShader::Lit, Color::green());
    Camera* cam = zdtest::MakeCamera({0, 5, -20}, {0, 0, 0});
    GameObject* a = zdtest::MakeShape(PrimitiveType::Cube, &red, {0, 0, 0});
    GameObject* b = zdtest::MakeShape(PrimitiveType::Cube, &red, {2, 0, 0});
    auto* ra = a->GetComponent<MeshRenderer>();
    e.Step();
    Frame fr;

    // The colour is rewritten in place: the renderer stays resting and in the same list as b.
    ra->SetInstanceColor(Color::blue());
    fr.Build(*cam);
    EXPECT_TRUE(ra->IsResting());
    ASSERT_TRUE(fr.RestingAt({0, 0, 0}));
    EXPECT_EQ(fr.RestingAt({0, 0, 0})->tint, Color32(0, 0, 255, 255));
    EXPECT_EQ(fr.RestingAt({0, 0, 0})->colorMode, 1.0f);
    EXPECT_EQ(fr.RestingAt({2, 0, 0})->colorMode, 0.0f);
    EXPECT_EQ(fr.f.resting.size(), 1u);
    ra->ClearInstanceColor();
    fr.Build(*cam);
    EXPECT_EQ(fr.RestingAt({0, 0, 0})->colorMode, 0.0f);

    // A new material, mesh or layer moves the renderer into the list of its new key.
    auto groupOf = [&](Vector3 p) -> const ChunkGroup* {
        for (const ChunkGroup* g : fr.f.resting)
            for (size_t k = 0; k < g->MemberCount(); ++k)
                if ((g->MemberPose(k).GetPosition() - p).SqrMagnitude() < 1e-6f) return g;
        return nullptr;
    };
    ra->SetSharedMaterial(&green);
    fr.Build(*cam);
    ASSERT_NE(groupOf({0, 0, 0}), nullptr);
    EXPECT_EQ(groupOf({0, 0, 0})->material, &green);
    a->GetComponent<MeshFilter>()->SetSharedMesh(Primitives::SharedMesh(PrimitiveType::Sphere));
    fr.Build(*cam);
    ASSERT_NE(groupOf({0, 0, 0}), nullptr);
    EXPECT_EQ(groupOf({0, 0, 0})->mesh, Primitives::SharedMesh(PrimitiveType::Sphere));
    a->SetLayer(5);
    cam->SetCullingMask(~(1u << 5));
    fr.Build(*cam);
    EXPECT_FALSE(fr.Draws({0, 0, 0}));
    EXPECT_TRUE(fr.Draws({2, 0, 0}));
    cam->SetCullingMask(~0u);

    // A material turned transparent is sorted every frame: the renderer leaves the store.
    green.SetShader(MaterialShader::Transparent);
    fr.Build(*cam);
    EXPECT_FALSE(ra->IsResting());
    EXPECT_EQ(fr.f.transparent.size(), 1u);

    // A destroyed material: the renderer falls back to the default one, nothing dangles.
    auto doomed = std::make_unique<Material>(MaterialShader::Lit, Color::yellow());
    auto* rb = b->GetComponent<MeshRenderer>();
    rb->SetSharedMaterial(doomed.get());
    fr.Build(*cam);
    ASSERT_NE(groupOf({2, 0, 0}), nullptr);
    doomed.reset();
    fr.Build(*cam);
    ASSERT_NE(groupOf({2, 0, 0}), nullptr);
    EXPECT_EQ(groupOf({2, 0, 0})->material, Material::Default());

    // Disabled and destroyed renderers leave their lists.
    rb->SetEnabled(false);
    fr.Build(*cam);
    EXPECT_FALSE(fr.Draws({2, 0, 0}));
    rb->SetEnabled(true);
    fr.Build(*cam);
    EXPECT_TRUE(fr.Draws({2, 0, 0}));
    Object::DestroyImmediate(b);
    fr.Build(*cam);
    EXPECT_FALSE(fr.Draws({2, 0, 0}));
}

TEST(OffscreenRender, AnInstanceColourTakesThePlaceOfTheMaterialsInTheSameBatch) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    QualitySettings::Reset();
    QualitySettings::SetShadows(ShadowQuality::Disable);
    Material red(MaterialShader::Unlit, Color::red());
    // Both in one chunk, so that they share a list.
    Camera* cam = zdtest::MakeCamera({3, 0, -6}, {3, 0, 0});
    zdtest::MakeShape(PrimitiveType::Cube, &red, {1.8f, 0, 0});
    GameObject* tinted = zdtest::MakeShape(PrimitiveType::Cube, &red, {4.2f, 0, 0});
    tinted->GetComponent<MeshRenderer>()->SetInstanceColor(Color::blue());
    e.Step();
    Image img = e.Capture();
    Vector3 l = cam->WorldToScreenPoint({1.8f, 0, -0.5f}), r = cam->WorldToScreenPoint({4.2f, 0, -0.5f});
    Color32 left = img.Pixel(int(l.x), int(l.y)), right = img.Pixel(int(r.x), int(r.y));
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);
    EXPECT_EQ(e.Render().LastFrameStats().opaqueBatches, 1);
    QualitySettings::Reset();
}

}  // namespace

namespace {

GameObject* MakePiece(Material* m, Vector3 pos) {
    GameObject* go = GameObject::Create("piece");
    go->GetTransform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetMesh(std::make_unique<Mesh>(Primitives::Cube(), "piece"));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
}

size_t MergedGroups(const CameraFrame& f) {
    size_t n = 0;
    for (const ChunkGroup* g : f.resting) n += g->merged ? 1 : 0;
    return n;
}

}  // namespace

// Cut pieces each own their mesh, so they cannot be instanced: resting, those of one material and
// chunk are drawn as one mesh merged in world space, rebuilt when a piece comes or goes.
TEST(RenderChunks, PiecesWithMeshesOfTheirOwnAreMergedPerChunkAndMaterial) {
    zdtest::TestEngine e(0.02f);
    Material m;
    Camera* cam = zdtest::MakeCamera({5, 5, -20}, {5, 0, 0});
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 40; ++i) pieces.push_back(MakePiece(&m, {float(i % 10), float(i / 10), 0}));
    e.Step();
    Frame fr;
    fr.Build(*cam);
    ASSERT_EQ(fr.f.resting.size(), 1u);
    ASSERT_EQ(MergedGroups(fr.f), 1u);
    ChunkGroup* g = fr.f.resting[0];
    EXPECT_EQ(g->DrawInstances().size(), 1u);
    EXPECT_EQ(g->DrawMesh(), nullptr);  // made only for a draw: a run that draws nothing never builds it
    RenderChunks::PrepareDraw(*g);
    ASSERT_NE(g->DrawMesh(), nullptr);
    EXPECT_EQ(g->DrawMesh()->Data().positions.size(), 40u * Primitives::Cube().positions.size());
    EXPECT_NEAR(g->bounds.Max().x, 9.5f, 1e-4f);

    // A piece that moves leaves the merged mesh in the same frame; its colour puts it in a list of
    // its own; one whose mesh is edited joins again with the edit.
    pieces[0]->GetTransform()->SetPosition({0, 0, 3});
    pieces[1]->GetComponent<MeshRenderer>()->SetInstanceColor(Color::red());
    e.Step();
    fr.Build(*cam);
    EXPECT_EQ(fr.f.resting[0]->merged ? fr.f.resting[0]->owners.size() : fr.f.resting[1]->owners.size(), 38u);
    EXPECT_EQ(fr.f.resting.size(), 2u);
    EXPECT_TRUE(fr.Draws({0, 0, 3}));
    EXPECT_TRUE(fr.Draws({1, 0, 0}));
    Mesh* mesh = pieces[2]->GetComponent<MeshFilter>()->Mesh();
    for (Vector3& p : mesh->EditData().positions) p *= 2.0f;
    mesh->MarkModified();
    e.Step();
    fr.Build(*cam);
    for (const ChunkGroup* c : fr.f.resting)
        if (c->merged) {
            EXPECT_NEAR(c->bounds.Min().y, -1.0f, 1e-4f);  // piece 2 is now 2 m tall
        }
    // Destroyed pieces leave; the last one frees the list.
    for (GameObject* p : pieces) Object::DestroyImmediate(p);
    e.Step();
    fr.Build(*cam);
    EXPECT_TRUE(fr.f.resting.empty());
    EXPECT_EQ(RenderChunks::RestingCount(), 0u);
}

// Once uploaded a merged mesh keeps no CPU copy, and its list's buffers go with the list.
TEST(OffscreenRender, MergedMeshesDropTheirCpuCopyAndFreeTheirBuffers) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    Material m;
    Camera* cam = zdtest::MakeCamera({5, 5, -20}, {5, 0, 0});
    (void)cam;
    e.Step();
    const int64_t bytesBefore = GpuContext::BufferBytes(), buffersBefore = GpuContext::Buffers();
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 40; ++i) pieces.push_back(MakePiece(&m, {float(i % 10), float(i / 10), 0}));
    e.Step();
    e.Step();
    const ChunkGroup* merged = nullptr;
    for (const ChunkGroup* g : RenderChunks::Groups())
        if (g->merged) merged = g;
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->DrawMesh(), nullptr);
    EXPECT_EQ(merged->DrawMesh()->CpuBytes(), 0u);
    EXPECT_GT(merged->DrawMesh()->Gpu().vertexBytes, 0u);
    EXPECT_GT(GpuContext::BufferBytes(), bytesBefore);
    EXPECT_GT(GpuContext::Buffers(), buffersBefore);
    // A piece leaving makes the mesh again from the members, uploaded and dropped again.
    pieces[0]->GetTransform()->SetPosition({0, 0, 3});
    e.Step();
    EXPECT_EQ(merged->DrawMesh()->CpuBytes(), 0u);
    EXPECT_EQ(merged->owners.size(), 39u);
    // Destroyed, the pieces take the list and its buffers with them: what it held is counted off.
    const Mesh::GpuState& gpu = merged->DrawMesh()->Gpu();
    const int64_t listBytes =
        int64_t(gpu.vertexBytes + gpu.indexBytes + merged->gpuCapacity * sizeof(InstanceData));
    const int64_t bytesHeld = GpuContext::BufferBytes(), buffersHeld = GpuContext::Buffers();
    for (GameObject* p : pieces) Object::DestroyImmediate(p);
    e.Step();
    e.Step();
    // (the moved piece's own mesh goes too)
    EXPECT_LE(GpuContext::BufferBytes(), bytesHeld - listBytes);
    EXPECT_LE(GpuContext::Buffers(), buffersHeld - 3);  // vertices, indices, instances
    EXPECT_TRUE(RenderChunks::Groups().empty());
}

TEST(OffscreenRender, MergedPiecesDrawWhereThePiecesAre) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    QualitySettings::Reset();
    QualitySettings::SetShadows(ShadowQuality::Disable);
    Material red(MaterialShader::Unlit, Color::red());
    Camera* cam = zdtest::MakeCamera({3, 0, -16}, {3, 0, 0});
    for (int i = 0; i < 4; ++i) MakePiece(&red, {float(i) * 2.0f, 0, 0});
    e.Step();
    Image img = e.Capture();
    for (int i = 0; i < 4; ++i) {
        Vector3 on = cam->WorldToScreenPoint({float(i) * 2.0f, 0, -0.5f});
        Vector3 gap = cam->WorldToScreenPoint({float(i) * 2.0f + 1.0f, 0, -0.5f});
        EXPECT_GT(img.Pixel(int(on.x), int(on.y)).r, 200) << i;
        EXPECT_LT(img.Pixel(int(gap.x), int(gap.y)).r, 150) << i;
    }
    EXPECT_EQ(e.Render().LastFrameStats().opaqueBatches, 1);
    QualitySettings::Reset();
}
