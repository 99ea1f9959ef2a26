/*
 * Checks that blend shape weights move the vertices of a skinned mesh, and that animation can
 * reach a shape by its name. Both tests build the same two-shape quad, give it to a renderer on a
 * new object, then set weights either directly or through the animatable property table. Results
 * are read back as baked positions, world bounds or the stored weight. The renderer works from a
 * pointer to the mesh, so the mesh has to stay in place while it is used.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatableProperties.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAnimatables.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// A quad whose top edge a "Belly" shape pushes forward by 2 and a "Tall" shape lifts by 1.
Mesh MakeBellyMesh() {
    MeshData d;
    d.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    d.normals.assign(4, Vector3(0, 0, -1));
    d.submeshes = {{0, 1, 2, 0, 2, 3}};
    BlendShapeData belly;
    belly.name = "Belly";
    // One delta per vertex, in the order of the positions above. Vertices 1 and 2 are the top
    // edge; zero deltas keep the bottom edge still.
    belly.deltaPositions = {{0, 0, 0}, {0, 0, -2}, {0, 0, -2}, {0, 0, 0}};
    BlendShapeData tall;
    tall.name = "Tall";
    tall.deltaPositions = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    d.blendShapes = {belly, tall};
    return Mesh(std::move(d), "Creature");
}

TEST(SkinnedMeshRenderer, BlendShapeWeightsMoveTheVertices) {
    zdtest::TestEngine e(0.02f, false);
    Mesh mesh = MakeBellyMesh();
    EXPECT_EQ(mesh.GetBlendShapeIndex("Tall"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Nope"), -1);
    auto* smr = GameObject::Create("creature")->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(&mesh);

    // With no weight set yet, the bake returns the source positions.
    MeshData baked;
    smr->BakeMesh(baked);
    EXPECT_EQ(baked.positions[1], Vector3(0, 1, 0));

    // Half of Belly's (0, 0, -2) takes vertex 1 from z 0 to z -1. Vertex 0 has a zero delta and
    // stays.
    smr->SetBlendShapeWeight(0, 50.0f);
    smr->BakeMesh(baked);
    EXPECT_EQ(baked.positions[1], Vector3(0, 1, -1));
    EXPECT_EQ(baked.positions[0], Vector3(0, 0, 0));

    // Shapes add up, each scaled by weight / 100.
    smr->SetBlendShapeWeight(1, 100.0f);
    // Vertex 2 is (1, 1, 0) + 0.5 * (0, 0, -2) + 1.0 * (0, 1, 0) = (1, 2, -1).
    smr->BakeMesh(baked);
    EXPECT_EQ(baked.positions[2], Vector3(1, 2, -1));
    // The drawn bounds follow the deformation.
    EXPECT_NEAR(smr->WorldBounds().Max().y, 2.0f, 1e-5f);
    EXPECT_NEAR(smr->WorldBounds().Min().z, -1.0f, 1e-5f);

    // Weights stay within 0..100; unknown indices are ignored.
    smr->SetBlendShapeWeight(0, 150.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 100.0f);
    smr->SetBlendShapeWeight(0, -5.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 0.0f);
    smr->SetBlendShapeWeight(7, 30.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(7), 0.0f);
    // The shared mesh itself never changes.
    EXPECT_EQ(mesh.Data().positions[1], Vector3(0, 1, 0));
}

TEST(SkinnedMeshRenderer, AnimationClipsDriveBlendShapesByName) {
    zdtest::TestEngine e(0.02f, false);
    RegisterRenderAnimatables();
    Mesh mesh = MakeBellyMesh();
    GameObject* go = GameObject::Create("creature");
    auto* smr = go->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(&mesh);
    AnimatableProperties::Channel ch = AnimatableProperties::Find("SkinnedMeshRenderer.blendShape.Tall");
    ASSERT_NE(ch.property, nullptr);
    Component* target = ch.property->find(*go);
    ASSERT_EQ(target, smr);
    // The key is turned into an index only once the target is known, because the index depends on
    // the mesh that the renderer holds. A name the mesh lacks gives -1.
    const int key = ch.property->resolveKey(*target, ch.key);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(ch.property->resolveKey(*target, "Missing"), -1);
    const float w = 40.0f;
    // The written value is in the same 0..100 units that SetBlendShapeWeight takes.
    ch.property->write(*target, key, &w);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(1), 40.0f);
}

}  // namespace
