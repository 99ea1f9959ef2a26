/*
 * Checks how a Batcher groups draw items into instanced batches. Each test tags its items with a
 * distinct x position per loop step or entry, calls Build, then reads Batches() and Instances()
 * together: a batch's first and count select its slice of the instance array. Both tests build
 * twice with one Batcher, and the second result replaces the first.
 */
#include <gtest/gtest.h>

#include "engine/render/Batcher.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

using namespace eng;

namespace {

DrawItem Item(const Mesh* mesh, const Material* mat, float x, uint32_t submesh = 0) {
    DrawItem it;
    it.mesh = mesh;
    it.material = mat;
    it.submesh = submesh;
    it.model = Matrix4x4::Translate({x, 0, 0});
    return it;
}

TEST(Batcher, EqualMeshAndMaterialShareOneInstancedBatch) {
    Mesh cube(Primitives::Cube()), sphere(Primitives::Sphere());
    Material red(MaterialShader::Lit, Color::red()), blue(MaterialShader::Lit, Color::blue());
    std::vector<DrawItem> items;
    // Interleaved on purpose: grouping must not depend on order.
    for (int i = 0; i < 300; ++i) {
        // Even i gives 150 blue cubes, odd i 150 red ones, and every tenth i adds a red sphere:
        // 330 items in three mesh and material pairs.
        items.push_back(Item(&cube, i % 2 ? &red : &blue, float(i)));
        if (i % 10 == 0) items.push_back(Item(&sphere, &red, float(i)));
    }
    Batcher b;
    b.Build(items, BatchMode::Opaque);
    ASSERT_EQ(b.Batches().size(), 3u);
    size_t total = 0;
    for (const Batch& batch : b.Batches()) {
        total += batch.count;
        // Every instance of a batch carries the pose of an item with that mesh and material.
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            // Element 12 of the matrix is the x translation. A cube and a sphere added at the same
            // i share it, so the search below also compares mesh and material.
            float x = b.Instances()[i].model[12];
            bool found = false;
            for (const DrawItem& it : items)
                found = found || (it.mesh == batch.mesh && it.material == batch.material && it.model.m[12] == x);
            EXPECT_TRUE(found);
        }
    }
    EXPECT_EQ(total, items.size());

    // Depth only: materials do not matter, meshes do.
    b.Build(items, BatchMode::Shadow);
    EXPECT_EQ(b.Batches().size(), 2u);
}

TEST(Batcher, TransparentItemsDrawBackToFrontAndMergeOnlyNeighbours) {
    Mesh quad(Primitives::Quad());
    Material glass(MaterialShader::Transparent, Color(1, 1, 1, 0.5f)), smoke(MaterialShader::TransparentUnlit);
    std::vector<DrawItem> items = {Item(&quad, &glass, 1), Item(&quad, &glass, 2), Item(&quad, &smoke, 3),
                                   Item(&quad, &glass, 4)};
    for (size_t i = 0; i < items.size(); ++i) items[i].sortDistance = float(i + 1);  // later items are further
    Batcher b;
    b.Build(items, BatchMode::Transparent);
    // Furthest first, the order is x = 4 glass, 3 smoke, then 2 and 1 glass. Smoke keeps the glass
    // items apart, since joining them across it would change the blending order.
    ASSERT_EQ(b.Batches().size(), 3u);
    EXPECT_EQ(b.Batches()[0].material, &glass);
    EXPECT_EQ(b.Batches()[0].count, 1u);
    EXPECT_FLOAT_EQ(b.Instances()[0].model[12], 4.0f);  // furthest first
    EXPECT_EQ(b.Batches()[1].material, &smoke);
    EXPECT_EQ(b.Batches()[2].count, 2u);
    // A lower sorting order draws first whatever the distance.
    items[0].sortingOrder = -1;
    b.Build(items, BatchMode::Transparent);
    EXPECT_FLOAT_EQ(b.Instances()[0].model[12], 1.0f);
}

}  // namespace
