// Render components and assets as content places them: by type name, with assets by resource path.
#include <gtest/gtest.h>

#include "../content/ContentTestTypes.h"
#include "TriangleGltf.h"
#include "engine/content/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

TEST(RenderContent, PrefabsPlaceRenderersWithMeshesMaterialsAndTexturesByPath) {
    zdtest::TestEngine e(0.02f);
    zdtest::ContentFolder folder;
    std::string error;
    // One colour fills the image, so the later pixel check holds whichever way up the rows are
    // loaded. PNG is lossless, which allows an exact comparison.
    Image dot(2, 2, Color32(10, 200, 30, 255));
    std::filesystem::create_directories(folder.Dir() + "/Textures");
    ASSERT_TRUE(dot.WritePng(folder.Dir() + "/Textures/Dot.png", error)) << error;
    folder.Write("Models/Tri.gltf", zdtest::TriangleGltf());
    // Asset references leave out the extension: Textures/Dot finds the Dot.png written above.
    // Enums are given by name and the colour as a hex string, so loading this also covers those
    // conversions.
    folder.Write("Materials/Red.json", R"({"type": "Material", "fields": {"m_shader": "Unlit", "m_color": "#FF0000",
        "m_mainTexture": "Textures/Dot", "m_smoothness": 0.5}})");
    // Object 2 names object 1 as its parent, which is why the camera and the light are later
    // looked up with GetComponentInChildren, while the mesh, material and particle checks use the
    // root itself.
    folder.Write("Prefabs/Thing.json", R"({"objects": [
      {"id": 1, "name": "Thing", "components": [
        {"type": "MeshFilter", "fields": {"m_mesh": "Models/Tri"}},
        {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/Red"], "m_receiveShadows": false}},
        {"type": "ParticleSystem", "fields": {"m_main": {"duration": 2, "looping": false},
                                              "m_emission": {"bursts": [{"time": 0, "count": 7}]}}}]},
      {"id": 2, "name": "Eye", "parent": 1, "components": [
        {"type": "Camera", "fields": {"m_fieldOfView": 40, "m_clearFlags": "Skybox"}},
        {"type": "Light", "fields": {"m_intensity": 2, "m_shadows": "Hard"}}]}
    ]})");
    GameObject* tmpl = Resources::Load<GameObject>("Prefabs/Thing");
    ASSERT_NE(tmpl, nullptr);
    // The loaded object serves as the template; the checks below run on a copy, so they cover both
    // the parsing and the cloning of fields.
    GameObject* thing = Instantiate(tmpl);
    ASSERT_NE(thing, nullptr);

    auto* filter = thing->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    EXPECT_EQ(filter->SharedMesh()->Data().VertexCount(), 3u);
    auto* renderer = thing->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    Material* red = renderer->SharedMaterial(0);
    ASSERT_NE(red, nullptr);
    // Comparing pointers, not values, shows that the prefab's material is the very object a load
    // by path returns, so an edit to it reaches every user of that asset.
    EXPECT_EQ(red, Resources::Load<Material>("Materials/Red"));
    EXPECT_EQ(red->Shader(), MaterialShader::Unlit);
    EXPECT_EQ(red->GetColor(), Color::red());
    ASSERT_NE(red->MainTexture(), nullptr);
    EXPECT_EQ(red->MainTexture()->GetPixel(1, 1), Color32(10, 200, 30, 255));
    EXPECT_FALSE(renderer->ReceiveShadows());
    auto* ps = thing->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->Main().looping);
    ASSERT_EQ(ps->Emission().bursts.size(), 1u);
    EXPECT_EQ(ps->Emission().bursts[0].count, 7);
    Camera* cam = thing->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 40.0f);
    EXPECT_EQ(cam->ClearFlags(), CameraClearFlags::Skybox);
    Light* light = thing->GetComponentInChildren<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Shadows(), LightShadows::Hard);

    // Copies keep what code set, as well as what content named.
    Material mine(MaterialShader::Lit, Color::blue());
    // Content filled only slot 0, so this adds a second slot holding a material that has no
    // resource path. A copy made by reading the prefab's content again would lose it.
    renderer->SetSharedMaterial(&mine, 1);
    // The source is now the live object instead of the template. Materials and mesh must come out
    // as the same pointers: the copy shares its assets and does not clone them.
    GameObject* copy = Instantiate(thing);
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(copied->SharedMaterial(0), red);
    EXPECT_EQ(copied->SharedMaterial(1), &mine);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->SharedMesh(), filter->SharedMesh());
    // Both objects go before the test ends because their renderers point at a material that is a
    // local variable. It is destroyed before the engine, which was declared first.
    Object::DestroyImmediate(copy);
    Object::DestroyImmediate(thing);
}

TEST(RenderContent, ContentChecksReportBrokenModelsAndImages) {
    zdtest::ContentFolder folder;
    // The text opens with the four magic characters of a binary glTF file, so a check of the magic
    // alone would accept it; what follows is no valid header.
    folder.Write("Models/Broken.glb", "glTF not really");
    folder.Write("Textures/Broken.png", "not a png");
    ContentReport report;
    // Each call takes the file on disk, its resource path and its extension. Both add to the same
    // report.
    EXPECT_FALSE(Resources::CheckWithLoaders(folder.Dir() + "/Models/Broken.glb", "Models/Broken", ".glb", report));
    EXPECT_FALSE(Resources::CheckWithLoaders(folder.Dir() + "/Textures/Broken.png", "Textures/Broken", ".png", report));
    // A lower bound, since a loader may report more than one problem for a file.
    EXPECT_GE(report.Count(), 2u);
    EXPECT_TRUE(report.Contains("Broken.glb")) << report.ToString();
    EXPECT_TRUE(report.Contains("Broken.png")) << report.ToString();
}

}  // namespace
