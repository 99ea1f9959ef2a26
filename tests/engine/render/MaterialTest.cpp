#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "harness/TestEngine.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

TEST(Material, PerRendererInstancesAreIndependent) {
    zdtest::TestEngine e(0.02f, false);
    Material shared(MaterialShader::Lit, Color::white(), "Body");
    auto* a = zdtest::MakeShape(PrimitiveType::Cube, &shared, {0, 0, 0})->GetComponent<MeshRenderer>();
    auto* b = zdtest::MakeShape(PrimitiveType::Cube, &shared, {2, 0, 0})->GetComponent<MeshRenderer>();

    Material* mine = a->Material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, &shared);
    EXPECT_EQ(a->Material(), mine);  // the same instance on later calls
    EXPECT_EQ(a->SharedMaterial(), mine);
    mine->SetColor(Color::red());
    EXPECT_EQ(shared.GetColor(), Color::white());
    EXPECT_EQ(b->SharedMaterial(), &shared);
    EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::white());

    // Changing the shared material reaches renderers that share it, not the instance.
    shared.SetColor(Color::blue());
    EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::blue());
    EXPECT_EQ(a->SharedMaterial()->GetColor(), Color::red());

    // The instance lives as long as its renderer.
    Ref<Material> ref(mine);
    Object::DestroyImmediate(a->GetGameObject());
    EXPECT_FALSE(ref);
}

TEST(Material, SlotsAreIndexedAndInstancesCopyEverything) {
    zdtest::TestEngine e(0.02f, false);
    Texture tex(4, 4);
    Material first(MaterialShader::Lit, Color::green(), "First");
    Material second(MaterialShader::Transparent, Color(1, 1, 1, 0.5f), "Second");
    second.SetMainTexture(&tex);
    second.SetSmoothness(0.8f);
    auto* r = zdtest::MakeShape(PrimitiveType::Cube, &first, {0, 0, 0})->GetComponent<MeshRenderer>();
    r->SetSharedMaterial(&second, 2);
    EXPECT_EQ(r->MaterialCount(), 3);
    EXPECT_EQ(r->SharedMaterial(1), nullptr);
    Material* copy = r->Material(2);
    EXPECT_EQ(copy->Shader(), MaterialShader::Transparent);
    EXPECT_EQ(copy->MainTexture(), &tex);
    EXPECT_FLOAT_EQ(copy->Smoothness(), 0.8f);
    EXPECT_EQ(copy->GetColor(), second.GetColor());
    EXPECT_EQ(r->SharedMaterial(0), &first);
    // An empty slot's instance starts from the default material.
    EXPECT_EQ(r->Material(1)->GetColor(), Material::Default()->GetColor());
    // A renderer can be handed a new copy it owns (a body material swapped at run time).
    Material* adopted = r->SetMaterial(std::make_unique<Material>(first), 0);
    EXPECT_EQ(r->SharedMaterial(0), adopted);
    EXPECT_EQ(r->Material(0), adopted);
}

}  // namespace
