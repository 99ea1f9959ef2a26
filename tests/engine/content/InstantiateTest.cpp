/*
 * Builds game objects from JSON and checks what copying them does to references, fields, names and
 * Awake. Except in the world position test, each test writes files under Prefabs/, lets
 * Resources::Load turn one into a dormant template, hands that to Instantiate and inspects the
 * live copy. A file has to be written before the first Load of its path, because later loads
 * return the cached template. Several tests share the ENEMY text, so a change to its ids, counts
 * or names shifts the expectations in each of those. The last test goes the other way too, writing
 * a live copy back to JSON and loading that.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/ContentWriter.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "harness/TestEngine.h"

using namespace eng;
using zdtest::Probe;

namespace {

class InstantiateTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the content folder is there
    // before the engine starts and outlives it.
    zdtest::ContentFolder folder;
    zdtest::TestEngine engine;
};

// Root "Enemy" with a Probe; child "Body" with a Probe that points at the root, its sibling and
// the root's transform; an inactive child "Hidden" with a Probe.
const char* ENEMY = R"({"objects": [
  {"id": 1, "name": "Enemy", "layer": "Ground", "tag": "Player",
   "components": [{"type": "Probe", "id": 10, "fields": {"m_count": 3, "m_peer": 11}}]},
  {"id": 2, "name": "Body", "parent": 1, "transform": {"m_localPosition": [0, 1, 0]},
   "components": [{"type": "Probe", "id": 11, "fields": {"m_count": 4, "m_target": 1, "m_peer": 10,
                   "m_anchor": 1, "m_onFire": [{"target": 10, "method": "Fire"}]}}]},
  {"id": 3, "name": "Hidden", "parent": 1, "active": false, "components": [{"type": "Probe"}]}
]})";

}  // namespace

// Two generations are copied: first from the template, second from first. A reference to something
// within the copied tree must be redirected to its counterpart in the new tree, while one that
// leaves the tree must keep its target. Both generations go through the same loop, so a pointer
// still aimed at the template or at the other copy fails there.
TEST_F(InstantiateTest, InternalReferencesPointIntoTheCopyAndOutsideOnesStay) {
    folder.Write("Prefabs/Enemy.json", ENEMY);
    GameObject* tmpl = Resources::Load<GameObject>("Prefabs/Enemy");
    ASSERT_NE(tmpl, nullptr);
    GameObject* outside = GameObject::Create("Outside");

    // A live object refers to the outside object too: that reference must survive a copy.
    GameObject* first = Instantiate(tmpl);
    ASSERT_NE(first, nullptr);
    first->GetComponent<Probe>()->m_target = outside;
    GameObject* second = Instantiate(first, outside->GetTransform(), false);
    ASSERT_NE(second, nullptr);

    for (GameObject* copy : {first, second}) {
        Probe* rootProbe = copy->GetComponent<Probe>();
        GameObject* body = copy->GetTransform()->Find("Body")->GetGameObject();
        Probe* bodyProbe = body->GetComponent<Probe>();
        EXPECT_EQ(bodyProbe->m_target.Get(), copy);
        EXPECT_EQ(bodyProbe->m_peer.Get(), rootProbe);
        EXPECT_EQ(rootProbe->m_peer.Get(), bodyProbe);
        EXPECT_EQ(bodyProbe->m_anchor.Get(), copy->GetTransform());  // an object id stands for its transform
        ASSERT_EQ(bodyProbe->m_onFire.CallCount(), 1u);
        EXPECT_EQ(bodyProbe->m_onFire.Calls()[0].target.Get(), rootProbe);
        // Both copies exist before either event is invoked. If second's event still called first's
        // probe, second's own count would stay 0.
        bodyProbe->m_onFire.Invoke();
        EXPECT_EQ(rootProbe->fired, 1);
        EXPECT_EQ(copy->Layer(), LayerMask::NameToLayer("Ground"));
        EXPECT_TRUE(copy->CompareTag("Player"));
        EXPECT_EQ(bodyProbe->m_count, 4);
        EXPECT_NEAR(body->GetTransform()->LocalPosition().y, 1.0f, 1e-6f);
    }
    EXPECT_EQ(second->GetComponent<Probe>()->m_target.Get(), outside);
    EXPECT_EQ(second->GetTransform()->Parent(), outside->GetTransform());
    EXPECT_EQ(first->Name(), "Enemy(Clone)");
    // Copied children go by their originals' names; renaming a copy leaves the original's name alone.
    GameObject* body = first->GetTransform()->Find("Body")->GetGameObject();
    GameObject* tmplBody = tmpl->GetTransform()->Find("Body")->GetGameObject();
    EXPECT_EQ(&body->Name(), &tmplBody->Name());  // one string for both
    // The string is shared until a name changes, so SetName has to give this copy one of its own;
    // writing into the shared one would rename the template's Body as well.
    body->SetName("Torso");
    EXPECT_EQ(body->Name(), "Torso");
    EXPECT_EQ(tmplBody->Name(), "Body");
    EXPECT_EQ(second->GetTransform()->Find("Body")->GetGameObject()->Name(), "Body");
    EXPECT_TRUE(first->GetComponent<Probe>()->Name().empty());  // components carry no name of their own
    // Nothing of the template itself changed or woke.
    EXPECT_FALSE(tmpl->GetComponent<Probe>()->awoke);
    EXPECT_EQ(tmpl->GetComponent<Probe>()->fired, 0);
    // ENEMY does not mark the root inactive, yet the loaded template reads inactive while copies
    // of it come out active. Code that inspects a template cannot take ActiveSelf for what the
    // file says.
    EXPECT_FALSE(tmpl->ActiveSelf());
}

// Awake has to wait until the objects are built and their fields filled, not run as each component
// is created. The root comes first in the file and its m_peer is id 11 on Body, which comes later,
// so an early Awake would record an unset peer.
TEST_F(InstantiateTest, AwakeRunsForActiveCopiesOnceTheWholeCopyIsBuilt) {
    folder.Write("Prefabs/Enemy.json", ENEMY);
    GameObject* copy = Instantiate(Resources::Load<GameObject>("Prefabs/Enemy"));
    ASSERT_NE(copy, nullptr);
    Probe* root = copy->GetComponent<Probe>();
    Probe* body = copy->GetTransform()->Find("Body")->GetGameObject()->GetComponent<Probe>();
    Probe* hidden = copy->GetTransform()->Find("Hidden")->GetGameObject()->GetComponent<Probe>();
    ASSERT_TRUE(root->awoke);
    // At its Awake the root already saw its fields and a finished peer (created after it).
    EXPECT_EQ(root->countAtAwake, 3);
    EXPECT_EQ(root->peerAtAwake, body);
    EXPECT_TRUE(body->awoke);
    EXPECT_FALSE(hidden->awoke);
    EXPECT_FALSE(hidden->GetGameObject()->ActiveSelf());
    // Hidden's Awake was only postponed. SetActive runs it on the spot, with no engine step in
    // between.
    hidden->GetGameObject()->SetActive(true);
    EXPECT_TRUE(hidden->awoke);
}

TEST_F(InstantiateTest, TemplatesStayDormantAndOutOfFinds) {
    folder.Write("Prefabs/Enemy.json", ENEMY);
    GameObject* tmpl = Resources::Load<GameObject>("Prefabs/Enemy");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Enemy"), tmpl);  // cached
    EXPECT_TRUE(Resources::IsTemplateObject(tmpl));
    // Asking for a component type at a template's path gives the component on that same cached
    // root, not a second build of the file.
    EXPECT_EQ(Resources::Load<Probe>("Prefabs/Enemy"), tmpl->GetComponent<Probe>());
    std::vector<Probe*> found;
    // The second argument takes in inactive objects too, so the empty result shows that templates
    // are left out as such, not merely because they are inactive.
    GameObject::FindObjectsOfType<Probe>(found, true);
    EXPECT_TRUE(found.empty());
    engine.Step(3);
    EXPECT_FALSE(tmpl->GetComponent<Probe>()->awoke);
    // Copies are in the active scene, not templates.
    GameObject* copy = Instantiate(tmpl);
    EXPECT_FALSE(Resources::IsTemplateObject(copy));
    GameObject::FindObjectsOfType<Probe>(found, true);
    EXPECT_EQ(found.size(), 3u);
}

// An instance's overrides name ids from the template's own file; from outside, a path such as a/11
// puts the instance's id in front. The outer file has the last word: Body's m_count is 4 in Enemy,
// 40 for Alpha in Squad, and 41 once Army overrides a/11 again.
TEST_F(InstantiateTest, NestedTemplatesTakeOverridesAndExposeTheirIds) {
    folder.Write("Prefabs/Enemy.json", ENEMY);
    // The override of target 10 puts fields before target, so the result must not depend on the
    // order of keys. Instance b has no overrides and serves as the control: a change for Alpha
    // that leaked into the shared Enemy template would show up there.
    folder.Write("Prefabs/Squad.json", R"({"objects": [
      {"id": "squad", "name": "Squad", "components": [{"type": "Probe", "id": "leader",
        "fields": {"m_peer": "a/11", "m_target": "b"}}]},
      {"id": "a", "parent": "squad", "template": "Prefabs/Enemy", "name": "Alpha",
       "transform": {"m_localPosition": [5, 0, 0]},
       "overrides": [{"target": 11, "fields": {"m_count": 40, "m_label": "changed"}},
                     {"target": 3, "active": true, "name": "Shown"},
                     {"fields": {"m_kind": "HUGE"}, "target": 10}]},
      {"id": "b", "parent": "squad", "template": "Prefabs/Enemy"}
    ]})");
    // Flag is listed before the instance it hangs under, so its parent cannot be found by reading
    // the entries in order. The path 2/a/2 means instance 2 (the Squad), its instance a, then
    // object 2, which is Body.
    folder.Write("Prefabs/Army.json", R"({"objects": [
      {"id": 1, "name": "Army"},
      {"id": 3, "name": "Flag", "parent": "2/a/2"},
      {"id": 2, "parent": 1, "template": "Prefabs/Squad", "overrides": [{"target": "a/11", "fields": {"m_count": 41}}]}
    ]})");
    GameObject* squad = Instantiate(Resources::Load<GameObject>("Prefabs/Squad"));
    ASSERT_NE(squad, nullptr);
    Transform* alpha = squad->GetTransform()->Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_NEAR(alpha->LocalPosition().x, 5.0f, 1e-6f);
    Probe* alphaBody = alpha->Find("Body")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(alphaBody->m_count, 40);
    EXPECT_EQ(alphaBody->m_label, "changed");
    EXPECT_EQ(alpha->GetGameObject()->GetComponent<Probe>()->m_kind, zdtest::Kind::HUGE);
    ASSERT_NE(alpha->Find("Shown"), nullptr);
    EXPECT_TRUE(alpha->Find("Shown")->GetGameObject()->ActiveSelf());
    // The second instance keeps the template's values.
    Transform* bravo = squad->GetTransform()->GetChild(1);
    EXPECT_EQ(bravo->Find("Body")->GetGameObject()->GetComponent<Probe>()->m_count, 4);
    EXPECT_EQ(bravo->Find("Hidden")->GetGameObject()->ActiveSelf(), false);
    // References into nested templates, by "instance/inner" ids, point into this copy.
    Probe* leader = squad->GetComponent<Probe>();
    EXPECT_EQ(leader->m_peer.Get(), alphaBody);
    EXPECT_EQ(leader->m_target.Get(), bravo->GetGameObject());
    // Internal references of a nested copy stay inside it.
    EXPECT_EQ(alphaBody->m_target.Get(), alpha->GetGameObject());

    // Two levels down, with an override of a nested id.
    GameObject* army = Instantiate(Resources::Load<GameObject>("Prefabs/Army"));
    ASSERT_NE(army, nullptr);
    Transform* body = army->GetTransform()->GetChild(0)->Find("Alpha/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetGameObject()->GetComponent<Probe>()->m_count, 41);
    // A child added under an object of a nested template.
    ASSERT_NE(body->Find("Flag"), nullptr);
}

// The flag picks which pose survives the new parent. With true the world pose stays, so the local
// x becomes (1 - 10) / 2 = -4.5 and the local scale 0.5. With false the local numbers stay and the
// parent's pose applies to them: x is 10 + 2 * 1 = 12, y is 2 * 2 = 4 and z is 2 * 3 = 6.
TEST_F(InstantiateTest, WorldPositionStaysKeepsTheWorldPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* original = GameObject::Create("Original");
    original->GetTransform()->SetPosition({1, 2, 3});
    GameObject* kept = Instantiate(original, parent->GetTransform(), true);
    GameObject* local = Instantiate(original, parent->GetTransform(), false);
    auto near = [](Vector3 a, Vector3 b) { return (a - b).Magnitude() < 1e-4f; };
    EXPECT_TRUE(near(kept->GetTransform()->Position(), {1, 2, 3}));
    EXPECT_TRUE(near(kept->GetTransform()->LossyScale(), {1, 1, 1}));
    EXPECT_TRUE(near(local->GetTransform()->LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(local->GetTransform()->Position(), {12, 4, 6}));
}

// A mistake in a file costs only the part it is in: the rest still loads, and Instantiate must
// cope with what is left. Null is expected only where there is nothing to build a root from: an
// empty list, a configuration asset, objects that are not an array, or text that does not parse.
TEST_F(InstantiateTest, BrokenTemplatesReportAndNeverCrash) {
    struct Case {
        const char* file;
        const char* text;
        const char* problem;  ///< expected in the logged errors
        bool loads;           ///< a template still comes out
    };
    const Case cases[] = {
        {"A", R"({"objects": []})", "has none", false},
        {"B", R"({"objects": [{"id": 1}, {"id": 2}]})", "this file has 2 (the first is kept)", true},
        {"C", R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})", "the parents form a cycle", true},
        {"D", R"({"objects": [{"id": 1, "template": "Prefabs/D"}]})", "templates nest in a cycle: 'Prefabs/D' -> 'Prefabs/D'", true},
        {"E", R"({"objects": [{"id": 1, "components": [{"type": "NoSuchType"}]}]})", "/objects/0/components/0/type: unknown component type 'NoSuchType'", true},
        {"F", R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"m_peer": 99}}]}]})", "/objects/0/components/0/fields/m_peer: no object with id 99 in this file", true},
        {"G", R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"m_peer": 2}}]}, {"id": 2, "parent": 1}]})", "object 2 is not a", true},
        {"H", R"({"objects": [{"id": 1, "tag": "Nope", "layer": "Lava"}]})", "unknown tag 'Nope'", true},
        {"I", R"({"objects": [{"id": 1}, {"id": 1, "parent": 1}]})", "id 1 is used twice", true},
        {"J", R"({"type": "TestConfig"})", "a configuration asset, not a template", false},
        {"K", R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"m_onFire": [{"target": 1, "method": "Nope"}]}}]}]})", "fields/m_onFire/0/method: no method 'Nope'", true},
        {"K2", R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"m_onFire": [{"target": 1, "methd": "Fire"}]}}]}]})", "fields/m_onFire/0/target: the call has no method name", true},
        {"L", R"({"objects": [{"id": 1, "components": [{"type": "Transform"}]}]})", "give its fields in \"transform\"", true},
        {"M", R"({"objects": {"id": 1}})", "/objects: expected an array", false},
        {"N", R"({"objects": [{"id": "a/b"}]})", "ids cannot contain '/'", true},
        {"O", "{\"objects\": [", "not valid JSON", false},
    };
    for (const auto& c : cases) {
        folder.Write(std::string("Prefabs/") + c.file + ".json", c.text);
        // A capture per case keeps a message logged for an earlier file from satisfying this one.
        LogCapture log;
        GameObject* t = Resources::Load<GameObject>(std::string("Prefabs/") + c.file);
        EXPECT_EQ(t != nullptr, c.loads) << c.file;
        EXPECT_TRUE(log.Contains(c.problem)) << c.file << ": expected '" << c.problem << "'";
        if (t) {
            EXPECT_NE(Instantiate(t), nullptr) << c.file;
        }
    }
}

// Calls stored in the file and listeners added in code sit on the same event, and one Invoke runs
// both. Target 3 is the Panel, which is listed after the Button that refers to it, so targets too
// may point forward in the file.
TEST_F(InstantiateTest, ContentEventsCallRegisteredMethodsByName) {
    folder.Write("Prefabs/Button.json", R"({"objects": [
      {"id": 1, "name": "Button", "components": [{"type": "Probe", "id": 2, "fields": {
        "m_onFire": [{"target": 2, "method": "SetCount", "argument": 7},
                     {"target": 3, "method": "SetActive", "argument": false},
                     {"target": 1, "method": "Fire"}],
        "m_onText": [{"target": 2, "method": "Say"}, {"target": 2, "method": "SetCount", "argument": 9}]}}]},
      {"id": 3, "name": "Panel", "parent": 1}
    ]})");
    GameObject* b = Instantiate(Resources::Load<GameObject>("Prefabs/Button"));
    ASSERT_NE(b, nullptr);
    Probe* p = b->GetComponent<Probe>();
    int listened = 0;
    p->m_onFire.AddListener([&] { ++listened; });
    p->m_onFire.Invoke();
    EXPECT_EQ(p->m_count, 7);
    EXPECT_FALSE(b->GetTransform()->Find("Panel")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(p->fired, 1);  // a game object target means its first component with the method
    EXPECT_EQ(listened, 1);
    p->m_onText.Invoke("hello");  // a call without an argument takes the event's own
    EXPECT_EQ(p->said, "hello");
    // SetCount has an argument of its own in the file, so the event's text is not passed to it and
    // the count goes from 7 to 9.
    EXPECT_EQ(p->m_count, 9);

    // A target destroyed since does nothing; a call whose argument does not fit is logged.
    PersistentEvent<> e;
    // The text does not convert to the number SetCount takes, so the call is dropped with a log
    // entry and the count stays at 9.
    e.AddCall(p, "SetCount", std::string("seven"));
    LogCapture log;
    e.Invoke();
    EXPECT_TRUE(log.Contains("the argument does not fit 'SetCount'"));
    EXPECT_EQ(p->m_count, 9);
}

TEST_F(InstantiateTest, WrittenContentLoadsBackToTheSameObjects) {
    folder.Write("Prefabs/Enemy.json", ENEMY);
    GameObject* live = Instantiate(Resources::Load<GameObject>("Prefabs/Enemy"));
    ASSERT_NE(live, nullptr);
    GameObject* outside = GameObject::Create("Outside");
    live->GetComponent<Probe>()->m_target = outside;  // cannot be written: reported, written as null
    // ENEMY gives no mask, so finding this one in the reloaded copy shows that the writer takes
    // live values.
    live->GetComponent<Probe>()->m_mask = LayerMask::GetMask({"Walls"});
    ContentReport report;
    const std::string text = WriteContent(live, 2, &report);
    EXPECT_TRUE(report.Contains("/objects/0/components/0/fields: a reference to 'Outside'")) << report.ToString();

    folder.Write("Prefabs/Saved.json", text);
    GameObject* saved = Resources::Load<GameObject>("Prefabs/Saved");
    ASSERT_NE(saved, nullptr);
    // Both writes pass the same second argument, so the texts can be compared. The first already
    // replaced the outside reference with null, which leaves the second nothing to drop. A
    // template's root is inactive where live was active, and equal text means that this difference
    // does not reach the file.
    EXPECT_EQ(WriteContent(saved, 2), text);  // writing is stable
    GameObject* copy = Instantiate(saved);
    Probe* root = copy->GetComponent<Probe>();
    Probe* body = copy->GetTransform()->Find("Body")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(root->m_peer.Get(), body);
    EXPECT_EQ(body->m_target.Get(), copy);
    EXPECT_EQ(body->m_anchor.Get(), copy->GetTransform());
    EXPECT_EQ(root->m_target.Get(), nullptr);
    EXPECT_EQ(root->m_mask, LayerMask::GetMask({"Walls"}));
    EXPECT_EQ(body->m_count, 4);
    EXPECT_FALSE(copy->GetTransform()->Find("Hidden")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(copy->CompareTag("Player"));
}
