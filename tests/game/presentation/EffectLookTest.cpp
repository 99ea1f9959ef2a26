#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "harness/TestEngine.h"

namespace {

// Every particle the game shows is a soft shape: its texture is clear at the square's corners and
// solid at its middle. A material without a texture draws each particle as a square (the upgrade
// sparks did: grey squares round the creature and through the level-complete card).
TEST(EffectLookTest, EveryParticleDrawsASoftShapeNotASquare) {
    zdtest::TestEngine engine;
    const std::vector<std::string> effects = {"Prefabs/Creature", "Prefabs/Destruction/Impact_Small",
                                              "Prefabs/Destruction/Impact_Medium", "Prefabs/Destruction/Impact_Large",
                                              "Prefabs/Destruction/WaterSplash", "Prefabs/Destruction/SmokePuff"};
    int systems = 0;
    for (const std::string& path : effects) {
        eng::GameObject* model = eng::Resources::LoadTemplate(path);
        ASSERT_NE(model, nullptr) << path;
        eng::GameObject* made = eng::Instantiate(model, nullptr, false);
        std::vector<eng::ParticleSystem*> found;
        made->GetComponentsInChildren(found, true);
        for (eng::ParticleSystem* ps : found) {
            ++systems;
            const eng::Material* m = ps->SharedMaterial(0) ? ps->SharedMaterial(0) : eng::Material::DefaultParticle();
            const eng::Texture* t = m->MainTexture();
            ASSERT_NE(t, nullptr) << path << ": " << ps->GetGameObject()->Name() << " draws squares";
            ASSERT_FALSE(t->Pixels().empty()) << path;
            const int w = t->Width() - 1, h = t->Height() - 1;
            for (auto [x, y] : {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}})
                EXPECT_LT(t->GetPixel(x, y).a, 8) << path << ": " << ps->GetGameObject()->Name() << " corner";
            EXPECT_GT(t->GetPixel(w / 2, h / 2).a, 160) << path << ": " << ps->GetGameObject()->Name() << " middle";
        }
        eng::Object::DestroyImmediate(made);
    }
    EXPECT_GE(systems, 10);
}

}  // namespace
