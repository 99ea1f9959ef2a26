/*
 * Checks how a path such as Configs/Game becomes an asset: the file is found under the content
 * root, built as the type asked for and cached, or refused with a logged warning. Content errors
 * are then checked through CheckContent, which gathers them in a report, and through the exit
 * status of the game binary. The layer and tag table has a test of its own. The fixture's
 * ContentFolder is the content root while it lives, and the Ground and Walls expectations rely on
 * the table that comes with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "ContentTestTypes.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/TextAsset.h"
#include "engine/render/Mesh.h"
#include "harness/TestEngine.h"

using namespace eng;
using zdtest::TestConfig;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    zdtest::ContentFolder folder;
};

}  // namespace

TEST_F(ResourcesTest, PathsMapToFilesUnderTheRootAndLoadOnce) {
    folder.Write("Configs/Game.json", R"({"type": "TestConfig", "fields": {"m_gravity": 3.5, "m_kind": "LARGE",
                                          "m_names": ["a", "b"]}})");
    // The length is given because the text holds a zero byte: 7 characters of JSON, the zero and 4
    // of tail make 12. Built from the bare literal, the string would end before the zero with 7.
    folder.Write("GhostData/Track_l3_g0.bytes", std::string("{\"m\":1}\0tail", 12));
    folder.Write("Texts/Note.txt", "hello");
    TestConfig* c = Resources::Load<TestConfig>("Configs/Game");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->m_gravity, 3.5f);
    EXPECT_EQ(c->m_kind, zdtest::Kind::LARGE);
    EXPECT_EQ(c->m_names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->Name(), "Game");
    EXPECT_EQ(Resources::Load<TestConfig>("Configs/Game"), c);
    EXPECT_EQ(Resources::Load<Object>("Configs/Game"), c);

    TextAsset* ghost = Resources::Load<TextAsset>("GhostData/Track_l3_g0");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->Size(), 12u);  // bytes as they are, zero included
    EXPECT_EQ(ghost->Text().substr(0, 7), "{\"m\":1}");
    ASSERT_NE(Resources::Load<TextAsset>("Texts/Note"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Note")->Text(), "hello");
    EXPECT_TRUE(Resources::Exists("Texts/Note"));
    EXPECT_FALSE(Resources::Exists("Texts/None"));
}

TEST_F(ResourcesTest, MissingOrMistypedAssetsGiveNullAndOneWarning) {
    folder.Write("Configs/Game.json", R"({"type": "TestConfig"})");
    folder.Write("Configs/Bad.json", R"({"type": "TestConfig", "fields": {"m_gravity": "high", "m_extra": 1}})");
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestConfig>("Configs/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<TestConfig>("Configs/Missing"), nullptr);
    // Two failed loads of one path give a single warning, so the miss is remembered. The count is
    // taken here, before the mistyped load and the bad paths add to the log.
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("no asset at 'Configs/Missing'"));
    EXPECT_EQ(Resources::Load<zdtest::OtherConfig>("Configs/Game"), nullptr);
    EXPECT_TRUE(log.Contains("'Configs/Game' is a TestConfig, not the type asked for"));
    // On disk, Configs//Game and Configs/./Game would lead to the Game.json written above, so null
    // shows that the form of the path is refused, whether or not a file is there.
    for (const char* bad : {"../secret", "/etc/passwd", "Configs//Game", "Configs/./Game", ""}) {
        EXPECT_EQ(Resources::Load<TestConfig>(bad), nullptr) << bad;
        EXPECT_EQ(Resources::Load<TextAsset>(bad), nullptr) << bad;
    }
    EXPECT_TRUE(log.Contains("is not a resource path"));
    // A bad field keeps its default; the asset still loads, its problems logged with file and pointer.
    TestConfig* bad = Resources::Load<TestConfig>("Configs/Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(bad->m_gravity, 9.8f);
    EXPECT_TRUE(log.Contains("Configs/Bad.json: /fields/m_gravity: expected a number, found a string"));
    EXPECT_TRUE(log.Contains("Configs/Bad.json: /fields/m_extra: unknown field"));
}

// A ref keeps its path and must look the asset up again when the root changes, not hold on to the
// object it found first. The same ref gives 1 from the fixture's folder, 2 while the inner folder
// lives, and 1 again once that folder is destroyed and the root goes back.
TEST_F(ResourcesTest, AssetRefsLoadLazilyAndFollowAChangeOfRoot) {
    folder.Write("Configs/Game.json", R"({"type": "TestConfig", "fields": {"m_gravity": 1}})");
    AssetRef<TestConfig> ref("Configs/Game");
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_FLOAT_EQ(ref->m_gravity, 1.0f);
    {
        zdtest::ContentFolder other;
        other.Write("Configs/Game.json", R"({"type": "TestConfig", "fields": {"m_gravity": 2}})");
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_FLOAT_EQ(ref->m_gravity, 2.0f);
    }
    EXPECT_FLOAT_EQ(ref->m_gravity, 1.0f);
    EXPECT_FALSE(AssetRef<TestConfig>());
}

TEST_F(ResourcesTest, TheLayerTableNamesLayersAndTagsAndRejectsBadTables) {
    EXPECT_EQ(LayerTagTable::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerTagTable::NameToLayer("Walls"), 3);
    EXPECT_EQ(LayerTagTable::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerTagTable::LayerToName(2), "Ground");
    EXPECT_EQ(LayerTagTable::LayerToName(40), "");
    EXPECT_TRUE(LayerTagTable::HasTag("Wall"));
    EXPECT_FALSE(LayerTagTable::HasTag("Skip"));
    // Ground is layer 2 and Walls layer 3, so the mask is 4 + 8 = 12, binary 1100. The unknown
    // name sets no bit, although NameToLayer gives -1 for it.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Walls", "Nope"}).value, 0b1100u);
    EXPECT_TRUE(LayerMask(0b100).Contains(34));  // layers modulo 32

    struct Case {
        const char* text;
        const char* problem;
    };
    // Each expected text starts with a pointer to the exact entry at fault. For the pair A, B it
    // ends in 1, since A is a listed layer and B is not.
    const Case bad[] = {
        {R"({"layers": ["UI"], "tags": ["Untagged"]})", "/layers/0: layer 0 must be \"Default\""},
        {R"({"layers": ["Default", "A", "A"], "tags": ["Untagged"]})", "/layers/2: 'A' is listed twice"},
        {R"({"layers": ["Default"], "tags": ["Player"]})", "/tags/0: the first tag must be \"Untagged\""},
        {R"({"layers": ["Default", 3], "tags": ["Untagged"]})", "/layers/1: expected a name"},
        {R"({"layers": ["Default"], "tags": ["Untagged"], "sorting": []})", "/sorting: unknown field"},
        {R"({"layers": ["Default", "A"], "tags": ["Untagged"], "collisions": {"ignore": [["A", "B"]]}})",
         "/collisions/ignore/0/1: expected the name of a listed layer"},
        {R"({"layers": ["Default", "A"], "tags": ["Untagged"], "collisions": {"ignore": [["A"]]}})",
         "/collisions/ignore/0: expected a pair of layer names"},
        {R"({"layers": ["Default"], "tags": ["Untagged"], "collisions": [["Default", "Default"]]})",
         "/collisions: expected {\"ignore\": [[layer, layer], ...]}"},
    };
    for (const auto& c : bad) {
        ContentReport report;
        EXPECT_FALSE(LayerTagTable::LoadText(c.text, "T.json", report)) << c.text;
        EXPECT_TRUE(report.Contains(std::string("T.json: ") + c.problem)) << report.ToString();
        EXPECT_EQ(LayerTagTable::NameToLayer("Walls"), 3);  // the table in use stays
    }
    // Default plus L1 to L32 makes 33 names, one over the limit. The closing brackets are added in
    // the call.
    std::string many = R"({"tags": ["Untagged"], "layers": ["Default")";
    for (int i = 1; i < 33; ++i) many += ",\"L" + std::to_string(i) + "\"";
    ContentReport report;
    EXPECT_FALSE(LayerTagTable::LoadText(many + "]}", "T.json", report));
    EXPECT_TRUE(report.Contains("at most 32 names"));
}

TEST_F(ResourcesTest, CheckContentReportsEachProblemAndExitsOneWhenAny) {
    folder.Write("Prefabs/Good.json", R"({"objects": [{"id": 1, "components": [{"type": "Probe",
        "fields": {"m_config": "Configs/Game"}}]}]})");
    folder.Write("Configs/Game.json", R"({"type": "TestConfig"})");
    // Only the command is put together here. It runs near the end, when the folder also holds the
    // bad files, so it is expected to exit with 1.
    const std::string good = std::string(ZD_GAME_BINARY) + " --check-content " + folder.Dir() + " 2>/dev/null";
    // The game binary knows no test types: check the folder in this process too.
    ContentReport ok = CheckContent(folder.Dir());
    EXPECT_TRUE(ok.Ok()) << ok.ToString();

    folder.Write("Prefabs/Bad.json", R"({"objects": [{"id": 1, "tag": "Nope", "components": [{"type": "Probe",
        "fields": {"m_config": "Configs/Gone", "m_count": "x"}}]}]})");
    // Pointers count positions from 0, not ids: the object with id 2 is reported at /objects/1.
    folder.Write("Scenes/Start.json", R"({"objects": [{"id": 1}, {"id": 2, "parent": 7}]})");
    folder.Write("Configs/Data.json", R"([1, 2, 3])");  // plain data outside Prefabs/ and Scenes/: fine
    folder.Write("Prefabs/Data.json", R"([1, 2, 3])");
    // The text is 9 characters long and stops before the value, so the error is placed at column
    // 10, just past its end.
    folder.Write("Configs/Broken.json", R"({"type": )");
    folder.Write("Configs/Other.json", R"({"type": "OtherConfig"})");
    folder.Write("Prefabs/Wrong.json", R"({"objects": [{"components": [{"type": "Probe", "fields": {"m_config": "Configs/Other"}}]}]})");
    int files = 0;
    ContentReport report = CheckContent(folder.Dir(), &files);
    // Nine files are written above, and the folder's own layer table makes ten. Files with
    // problems are counted too.
    EXPECT_EQ(files, 10);
    const std::string bad = folder.Dir() + "/Prefabs/Bad.json: /objects/0/";
    EXPECT_TRUE(report.Contains(bad + "components/0/fields/m_config: no configuration asset at 'Configs/Gone'")) << report.ToString();
    EXPECT_TRUE(report.Contains(bad + "components/0/fields/m_count: expected an integer")) << report.ToString();
    EXPECT_TRUE(report.Contains(bad + "tag: unknown tag 'Nope'")) << report.ToString();
    EXPECT_TRUE(report.Contains("Scenes/Start.json: /objects/1/parent: no object with id 7")) << report.ToString();
    EXPECT_TRUE(report.Contains("Prefabs/Data.json: neither a template")) << report.ToString();
    EXPECT_FALSE(report.Contains("Configs/Data.json")) << report.ToString();
    EXPECT_TRUE(report.Contains("Configs/Broken.json: line 1, column 10: not valid JSON")) << report.ToString();
    EXPECT_TRUE(report.Contains("Prefabs/Wrong.json: /objects/0/components/0/fields/m_config: 'Configs/Other' is a "
                                "OtherConfig, not a TestConfig"))
        << report.ToString();
    // The seven problems are the ones looked for above, so the exact count also catches one
    // reported twice or a follow-on error.
    EXPECT_EQ(report.Count(), 7u) << report.ToString();

    // The app's exit status: 1 with problems (here: types it does not know, and the rest).
    int status = std::system(good.c_str());
    // system returns a wait status, not the exit code; WEXITSTATUS means something only after a
    // normal exit, which WIFEXITED confirms.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    {
        zdtest::ContentFolder clean;  // a table only
        clean.Write("Texts/Note.txt", "fine");
        status = std::system((std::string(ZD_GAME_BINARY) + " --check-content " + clean.Dir() + " 2>/dev/null").c_str());
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // A folder that does not exist must fail, or a mistyped path would pass as content without
    // problems.
    std::string missing = std::string(ZD_GAME_BINARY) + " --check-content " + folder.Dir() + "/nothing 2>/dev/null";
    status = std::system(missing.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// An asset made in code is loaded from its path like a file's until it is forgotten; a path that is
// not a resource path, or a type no loader takes, is refused.
TEST_F(ResourcesTest, AnAssetMadeInCodeLoadsFromItsPathUntilForgotten) {
    auto mesh = std::make_unique<Mesh>();
    // Provide takes the mesh over, so the plain pointer is fetched first. It is not used after
    // Forget.
    Mesh* made = mesh.get();
    ASSERT_TRUE(Resources::Provide("Models/Made_1", typeid(Mesh), std::move(mesh)));
    EXPECT_EQ(Resources::Load<Mesh>("Models/Made_1"), made);
    // The whole path becomes the name here, whereas the config loaded from Configs/Game is named
    // just Game.
    EXPECT_EQ(made->Name(), "Models/Made_1");
    Resources::Forget("Models/Made_1", typeid(Mesh));
    LogCapture log;
    EXPECT_EQ(Resources::Load<Mesh>("Models/Made_1"), nullptr) << "no file there";
    EXPECT_FALSE(Resources::Provide("../Made", typeid(Mesh), std::make_unique<Mesh>()));
    EXPECT_FALSE(Resources::Provide("Models/Made_2", typeid(TestConfig), std::make_unique<TestConfig>()));
    EXPECT_FALSE(Resources::Provide("Models/Made_3", typeid(Mesh), nullptr));
    // One warning for the load after Forget and one for each of the three refused Provide calls.
    EXPECT_EQ(log.Count(LogType::Warning), 4);
}
