// Registered<T>: the live instances of a component type, found without a search of every object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "game/util/Registered.h"
#include "harness/TestEngine.h"

namespace {

struct Listed : eng::Behaviour, ZDCore::Utils::Registered<Listed> {};

TEST(Registered, ListsLiveInstancesAndSkipsInactiveDisabledPendingAndTemplates) {
    zdtest::TestEngine e;
    const uint64_t searches = eng::GameObject::WideSearchCount();
    auto make = [](const char* name) { return eng::GameObject::Create(name)->AddComponent<Listed>(); };
    Listed* a = make("a");
    Listed* inactive = make("inactive");
    inactive->GetGameObject()->SetActive(false);
    Listed* disabled = make("disabled");
    disabled->SetEnabled(false);
    Listed* pending = make("pending");
    eng::Object::Destroy(pending->GetGameObject());
    Listed* dormant = make("template");
    dormant->GetGameObject()->SetSceneId(eng::GameObject::TEMPLATE_SCENE);

    std::vector<Listed*> live;
    Listed::Live(live);
    EXPECT_EQ(live, std::vector<Listed*>{a});
    live.clear();
    Listed::Live(live, true);  // inactive and disabled ones too, never pending ones or templates
    EXPECT_EQ(live, (std::vector<Listed*>{a, inactive, disabled}));
    EXPECT_EQ(Listed::First(), a);
    EXPECT_EQ(Listed::FirstOnActiveObject(), a);

    // Destroyed instances leave the list; a disabled one on an active object is still "on an
    // active object" (what a search by type finds).
    eng::Object::DestroyImmediate(a->GetGameObject());
    EXPECT_EQ(Listed::First(), nullptr);
    EXPECT_EQ(Listed::FirstOnActiveObject(), disabled);
    e.Step();
    EXPECT_EQ(Listed::Instances().size(), 3u);  // inactive, disabled, the template's
    EXPECT_EQ(eng::GameObject::WideSearchCount(), searches);
}

}  // namespace
