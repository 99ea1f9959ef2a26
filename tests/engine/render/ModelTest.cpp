#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

std::string Base64(const std::vector<uint8_t>& in) {
    static const char* T = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += T[(v >> 18) & 63];
        out += T[(v >> 12) & 63];
        out += i + 1 < in.size() ? T[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? T[v & 63] : '=';
    }
    return out;
}

template <typename T>
void Put(std::vector<uint8_t>& b, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        b.insert(b.end(), bytes, bytes + sizeof(T));
    }
}

// One triangle (counter-clockwise, facing +z in glTF's right-handed axes) with vertex colours and a
// "Belly" morph target, under a translated parent node.
std::string TriangleGltf(int indexAccessorCount = 3) {
    std::vector<uint8_t> buf;
    Put<float>(buf, {0, 0, 0, 1, 0, 0, 0, 1, 0});                              // 0: positions, 36 bytes
    Put<uint8_t>(buf, {255, 0, 0, 255, 128, 255, 0, 255, 0, 0, 255, 255});     // 36: colours, 12 bytes
    Put<float>(buf, {0, 0, 0, 0, 0, 0, 0, 0, 2});                              // 48: belly deltas, 36 bytes
    Put<uint16_t>(buf, {0, 1, 2, 0});                                          // 84: indices (+ pad)
    std::string b64 = Base64(buf);
    return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Root", "translation": [1, 2, 3], "children": [1]},
            {"name": "Body", "mesh": 0}],
  "meshes": [{"name": "Tri", "weights": [0.25], "extras": {"targetNames": ["Belly"]},
              "primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 3, "material": 0,
                              "targets": [{"POSITION": 2}]}]}],
  "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1], "roughnessFactor": 0.25}}],
  "buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,)" + b64 + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 84, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                {"bufferView": 1, "componentType": 5121, "normalized": true, "count": 3, "type": "VEC4"},
                {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [0,0,2]},
                {"bufferView": 3, "componentType": 5123, "count": )" + std::to_string(indexAccessorCount) + R"(, "type": "SCALAR"}]
})";
}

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
    Vector3 face = Vector3::Cross(d.positions[t[1]] - d.positions[t[0]], d.positions[t[2]] - d.positions[t[0]]);
    EXPECT_LT(face.z, 0.0f);
    ASSERT_EQ(d.normals.size(), 3u);  // made from the triangles when the file has none
    EXPECT_NEAR(d.normals[0].z, -1.0f, 1e-5f);
    // Vertex colours: linear in the file, display values in the engine.
    EXPECT_EQ(d.colors[0], Color32(255, 0, 0, 255));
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
    EXPECT_EQ(smr->SharedMesh(), model->Meshes()[0].get());
    EXPECT_EQ(smr->SharedMaterial(0), model->Materials()[0].get());
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 25.0f);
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
    badIndex.replace(badIndex.find("\"indices\": 3"), 12, "\"indices\": 9");
    const Case cases[] = {{"not json", "{ nope", ""},
                          {"indices past the buffer", past, "past"},
                          {"missing accessor", badIndex, "out of bounds"}};
    for (const Case& c : cases) {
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
