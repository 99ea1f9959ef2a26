// Content that nests, chains or names things in ways a loader must refuse clearly: template cycles
// of any length, parent chains too deep to build, paths out of the content folder, and the
// checker's exit status when the problems surface only in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

#include "ContentTestTypes.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/LayerTagTable.h"
#include "engine/object/Transform.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

class ContentLimitsTest : public ::testing::Test {
protected:
    zdtest::ContentFolder folder;

    int CheckExitStatus(const std::string& flagAndDir) const {
        const int status = std::system((std::string(ZD_GAME_BINARY) + " " + flagAndDir + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST_F(ContentLimitsTest, TemplateCyclesOfAnyLengthFailTheCheckAndNameTheChain) {
    // A -> B -> C -> A: nothing but the nesting is wrong, and the builders only log it.
    folder.Write("Prefabs/A.json", R"({"objects": [{"id": 1, "template": "Prefabs/B"}]})");
    folder.Write("Prefabs/B.json", R"({"objects": [{"id": 1, "template": "Prefabs/C"}]})");
    folder.Write("Prefabs/C.json", R"({"objects": [{"id": 1, "template": "Prefabs/A"}]})");
    ContentReport report = CheckContent(folder.Dir());
    EXPECT_FALSE(report.Ok());
    EXPECT_TRUE(report.Contains("templates nest in a cycle: 'Prefabs/B' -> 'Prefabs/C' -> 'Prefabs/A' -> 'Prefabs/B'"))
        << report.ToString();
    EXPECT_FALSE(report.Contains("includes itself")) << report.ToString();
    // The game's checker exits 1, with the flag's value given either way.
    EXPECT_EQ(CheckExitStatus("--check-content " + folder.Dir()), 1);
    EXPECT_EQ(CheckExitStatus("--check-content=" + folder.Dir()), 1);

    zdtest::ContentFolder clean;
    clean.Write("Prefabs/Fine.json", R"({"objects": [{"id": 1}]})");
    EXPECT_EQ(CheckExitStatus("--check-content=" + clean.Dir()), 0);
}

TEST_F(ContentLimitsTest, NestingAndParentChainsAreBoundedWithAClearError) {
    zdtest::TestEngine engine;
    // Templates nested one in the next, deeper than allowed: an error, no stack overflow.
    const int deep = content::MAX_TEMPLATE_NESTING + 8;
    for (int i = 0; i < deep; ++i) {
        const std::string next = i + 1 < deep ? R"(, "template": "Prefabs/N)" + std::to_string(i + 1) + "\"" : "";
        folder.Write("Prefabs/N" + std::to_string(i) + ".json", R"({"objects": [{"id": 1)" + next + "}]}");
    }
    {
        LogCapture log;
        EXPECT_NE(Resources::Load<GameObject>("Prefabs/N0"), nullptr);
        EXPECT_TRUE(log.Contains("templates nest deeper than " + std::to_string(content::MAX_TEMPLATE_NESTING)));
    }

    // A parent chain one longer than allowed: the object past the limit stays at the top.
    const int chain = content::MAX_PARENT_DEPTH + 2;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < chain; ++i) {
        // Listed leaf first, so every parent is created on the way up the chain.
        const int id = chain - i;
        text += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(id) +
                (id > 1 ? R"(, "parent": )" + std::to_string(id - 1) : "") + "}";
    }
    text += "]}";
    ContentReport report;
    auto doc = content::ParseJson(text, "Chain.json", report);
    ASSERT_TRUE(doc);
    content::BuildOptions options;
    options.file = "Chain.json";
    options.report = &report;
    content::BuildResult result;
    content::BuildHierarchy(*doc, options, result);
    EXPECT_TRUE(report.Contains("the chain of parents is deeper than " + std::to_string(content::MAX_PARENT_DEPTH)))
        << report.ToString();
    ASSERT_EQ(result.roots.size(), 2u);
    int depth = 0;
    const Transform* leaf = result.roots.front()->GetTransform();
    for (const Transform* t = leaf; t->ChildCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_LE(depth, content::MAX_PARENT_DEPTH);
}

TEST_F(ContentLimitsTest, CodeCannotChainParentsBeyondTheLimit) {
    zdtest::TestEngine engine;
    LogCapture log;
    GameObject* root = GameObject::Create("Root");
    GameObject* last = root;
    for (int i = 0; i < Transform::MAX_DEPTH + 5; ++i) last = GameObject::Create("Link", last->GetTransform());
    EXPECT_TRUE(log.Contains("would be deeper than " + std::to_string(Transform::MAX_DEPTH) + " levels"));
    int deepest = 0;
    for (GameObject* go : engine.Get().Objects()) deepest = std::max(deepest, go->GetTransform()->Depth());
    EXPECT_EQ(deepest, Transform::MAX_DEPTH);
    // A subtree moves under a parent only if all of it stays within the limit.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->GetTransform());
    GameObject* tip = root;
    while (tip->GetTransform()->ChildCount() > 0) tip = tip->GetTransform()->GetChild(0)->GetGameObject();
    GameObject* nearTip = tip->GetTransform()->Parent()->GetGameObject();  // at MAX_DEPTH - 1
    a->GetTransform()->SetParent(nearTip->GetTransform(), false);
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr) << "A and B would reach depth " << Transform::MAX_DEPTH + 1;
    b->GetTransform()->SetParent(nearTip->GetTransform(), false);
    EXPECT_EQ(b->GetTransform()->Depth(), Transform::MAX_DEPTH);
    eng::Object::DestroyImmediate(root);
}

TEST_F(ContentLimitsTest, MessagesSayWhatIsWrongOnce) {
    zdtest::TestEngine engine;
    // A path out of the content folder is not a resource path, whatever it would name.
    folder.Write("Prefabs/Up.json", R"({"objects": [{"id": 1, "components": [{"type": "Probe",
        "fields": {"m_config": "Configs/../../secret"}}]}]})");
    ContentReport report = CheckContent(folder.Dir());
    EXPECT_TRUE(report.Contains("m_config: 'Configs/../../secret' is not a resource path")) << report.ToString();
    EXPECT_FALSE(report.Contains("no configuration asset")) << report.ToString();

    // Tags of the wrong type: each reported where it is, once, and not as an empty name.
    ContentReport table;
    LayerTagTable::LoadText(R"({"layers": ["Default"], "tags": ["Untagged", 3, ""]})", "T.json", table);
    EXPECT_TRUE(table.Contains("T.json: /tags/1: expected a name")) << table.ToString();
    EXPECT_TRUE(table.Contains("T.json: /tags/2: a tag name is empty")) << table.ToString();
    EXPECT_EQ(table.Count(), 2u) << table.ToString();
    LayerTagTable::Reset();
}
