/*
 * Checks that glTF data becomes engine meshes, materials and objects, and that bad input is
 * reported. Good and broken files both start from the text TriangleGltf returns, which Parse loads
 * from memory. The first test follows one model from mesh data to an instantiated hierarchy; the
 * second expects a null model together with an error that says what went wrong.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "TriangleGltf.h"
#include "harness/TestEngine.h"

using namespace eng;
using zdtest::TriangleGltf;

namespace {

std::unique_ptr<Model> Parse(const std::string& json, std::string& error) {
    std::vector<uint8_t> bytes(json.begin(), json.end());
    return Model::LoadFromMemory(bytes, false, ".", error);
}

TEST(Model, GltfMeshesColoursMorphTargetsAndNodesLoadInEngineAxes) {
    zdtest::TestEngine e(0.02f, false);
    std::string error;
    auto model = Parse(TriangleGltf(), error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->Meshes().size(), 1u);
    const MeshData& d = model->Meshes()[0]->Data();
    ASSERT_EQ(d.VertexCount(), 3u);
    EXPECT_EQ(d.TriangleCount(), 1u);
    // z mirrored, winding reversed: the triangle faced +z, and now faces -z with clockwise front faces.
    const auto& t = d.submeshes[0];
    // The z of this cross product depends only on x and y, so mirroring z cannot change its sign.
    // Only the reversed index order makes it negative.
    Vector3 face = Vector3::Cross(d.positions[t[1]] - d.positions[t[0]], d.positions[t[2]] - d.positions[t[0]]);
    EXPECT_LT(face.z, 0.0f);
    ASSERT_EQ(d.normals.size(), 3u);  // made from the triangles when the file has none
    EXPECT_NEAR(d.normals[0].z, -1.0f, 1e-5f);
    // Vertex colours: linear in the file, display values in the engine.
    EXPECT_EQ(d.colors[0], Color32(255, 0, 0, 255));
    // Display encoding lifts middle values: under the sRGB curve a linear 0.5 becomes about 188,
    // where plain scaling would give 128.
    EXPECT_NEAR(d.colors[1].r, 186, 2);
    ASSERT_EQ(d.blendShapes.size(), 1u);
    EXPECT_EQ(d.blendShapes[0].name, "Belly");
    EXPECT_EQ(d.blendShapes[0].deltaPositions[2], Vector3(0, 0, -2));
    EXPECT_EQ(model->Materials()[0]->GetColor(), Color::red());
    EXPECT_NEAR(model->Materials()[0]->Smoothness(), 0.75f, 1e-5f);

    GameObject* root = model->Instantiate();
    Transform* node = root->GetTransform()->Find("Root");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->LocalPosition(), Vector3(1, 2, -3));
    auto* smr = root->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    // The instance points at the model's own mesh and material instead of copies, so the model has
    // to stay alive while the instance is in use.
    EXPECT_EQ(smr->SharedMesh(), model->Meshes()[0].get());
    EXPECT_EQ(smr->SharedMaterial(0), model->Materials()[0].get());
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 25.0f);
    // Removed by hand because locals are destroyed in reverse order: the model would go before the
    // engine, leaving these objects with pointers into it.
    Object::DestroyImmediate(root);
}

TEST(Model, BadFilesGiveErrorsNotCrashes) {
    zdtest::TestEngine e(0.02f, false);
    struct Case {
        const char* name;
        std::string json;
        const char* expect;
    };
    std::string past = TriangleGltf(40);  // indices read past their buffer view
    std::string badIndex = TriangleGltf();
    // Swaps the 12 characters for others of equal length. If the text is not found, replace
    // throws, so the case cannot pass on an unchanged file.
    badIndex.replace(badIndex.find("\"indices\": 3"), 12, "\"indices\": 9");
    const Case cases[] = {{"not json", "{ nope", ""},
                          {"indices past the buffer", past, "past"},
                          {"missing accessor", badIndex, "out of bounds"}};
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_EQ(Parse(c.json, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(Model::Load("/nonexistent/model.glb", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/model.glb"), std::string::npos);
}

}  // namespace
