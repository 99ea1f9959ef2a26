/*
 * Collects the registered tests, runs the edit-mode ones a frame at a time and saves their results
 * as JSON. The static registry holds the entries; each manager copies them into nodes of its own,
 * and each node has a callback and a delegate that turns a test's report into two flags. The run
 * polls those flags, and the results file and the summary are then read from the same nodes. The
 * order matters: the manager is built first, then run, then saved and counted.
 */
#include "game/debug/UnitTestRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "game/core/savedata/JsonValue.h"
#include "game/debug/JsonPretty.h"

namespace ZDCore::UnitTest {

namespace {

// Ids only grow from 1 and are not reused after Unregister, so an old id cannot remove a newer
// entry.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<int, ZDUnitTestRegistry::Entry>> entries;
    int next = 1;
};
// Built on first use, because ZD_UNIT_TEST registers from static initialisers in other source
// files, which may run before a global here would be constructed.
Registry& TheRegistry() {
    static Registry r;
    return r;
}

/// Turns Success and Failed into the node's result and finished flags.
class NodeDelegate : public ZDUnitTestCallback::IDelegate {
public:
    explicit NodeDelegate(ZDUnitTestNodeInfo* node) : m_node(node) {}
    void OnSuccess(const std::string&, const std::string&, int) override {
        m_node->SetOutputCallback(true);
        m_node->SetOnFinishedCallback(true);
    }
    void OnFailure(const std::string& name, const std::string& path, int line) override {
        m_node->SetOutputCallback(false);
        m_node->SetOnFinishedCallback(true);
        // An empty path means the test called Failed without its location, so the message ends
        // after "failed".
        eng::Log::Warning("in-game test '" + m_node->GroupName() + "/" + m_node->TestName() + "' failed" +
                          (path.empty() ? std::string() : " in " + name + " at " + path + ":" + std::to_string(line)));
    }

private:
    // Not owned: the manager's group maps keep the node alive.
    ZDUnitTestNodeInfo* m_node;
};

}  // namespace

int ZDUnitTestRegistry::Register(std::string className, std::string methodName, TestMethod method,
                                 std::vector<ZDUnitTestAttribute> attributes) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const int id = r.next++;
    r.entries.push_back({id, Entry{std::move(className), std::move(methodName), std::move(method), std::move(attributes)}});
    return id;
}

// An unknown id matches no entry and changes nothing.
void ZDUnitTestRegistry::Unregister(int id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(), [id](const auto& e) { return e.first == id; }),
                    r.entries.end());
}

// Returns copies made under the lock, so the caller can walk them unlocked while other entries are
// added or removed.
std::vector<ZDUnitTestRegistry::Entry> ZDUnitTestRegistry::Entries() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<Entry> out;
    for (const auto& e : r.entries) out.push_back(e.second);
    return out;
}

// Takes a snapshot: a test registered after this point is not seen by this manager.
ZDUnitTestNodeManager::ZDUnitTestNodeManager() {
    NodeList all;
    for (const ZDUnitTestRegistry::Entry& e : ZDUnitTestRegistry::Entries()) {
        if (e.attributes.empty()) continue;
        auto node = std::make_shared<ZDUnitTestNodeInfo>(e.className, e.methodName, e.method,
                                                         std::make_shared<ZDUnitTestCallback>());
        node->m_priotity = ZDUnitTestNodeInfo::GetMethodAttributeValue<int>(
            e.attributes, [](const ZDUnitTestAttribute& a) { return a.Priority(); });
        node->m_groupName = ZDUnitTestNodeInfo::GetMethodAttributeValue<std::string>(
            e.attributes, [](const ZDUnitTestAttribute& a) { return a.GroupName(); });
        node->m_testName = ZDUnitTestNodeInfo::GetMethodAttributeValue<std::string>(
            e.attributes, [](const ZDUnitTestAttribute& a) { return a.TestName(); });
        node->m_unitTestType = ZDUnitTestNodeInfo::GetMethodAttributeValue<UnitTestType>(
            e.attributes, [](const ZDUnitTestAttribute& a) { return a.TestType(); });
        // The callback keeps only a raw pointer to its delegate, so m_delegates must own it for as
        // long as the node can report. Moving the unique_ptr leaves the delegate itself at the
        // same address.
        auto del = std::make_unique<NodeDelegate>(node.get());
        node->Callback().Initialise(del.get());
        m_delegates.push_back(std::move(del));
        all.push_back(std::move(node));
    }
    auto byGroup = [](const auto& a, const auto& b) { return a->GroupName() < b->GroupName(); };
    std::stable_sort(all.begin(), all.end(), byGroup);
    NodeList edit, play;
    for (auto& n : all) (n->GetUnitTestType() == UnitTestType::EDIT_MODE ? edit : play).push_back(n);
    // An empty list leaves the map unset rather than empty; the run and the save both take that as
    // nothing to do.
    auto build = [](const NodeList& list, std::optional<GroupMap>& out) {
        if (list.empty()) return;
        out.emplace();
        for (const auto& n : list) (*out)[n->GroupName()].push_back(n);
        // The lowest priority runs first, and the stable sort keeps registration order among
        // equals: priorities 5, -1, 5 become -1, then the two 5s as they were registered.
        for (auto& [group, nodes] : *out)
            std::stable_sort(nodes.begin(), nodes.end(),
                             [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
    };
    build(edit, m_nodeInfoGroupEDIT);
    build(play, m_nodeInfoGroupPLAY);
}

eng::FrameTask ZDUnitTestNodeManager::RunAllMethodsEdit() {
    if (!m_nodeInfoGroupEDIT) co_return;
    using Clock = std::chrono::steady_clock;
    for (auto& [group, nodes] : *m_nodeInfoGroupEDIT) {
        for (auto& node : nodes) {
            if (node->OnFinishedCallback()) continue;  // finished in an earlier run of this manager
            try {
                // A test may report before this call returns; the wait loop is then skipped and
                // the next test starts in the same frame.
                node->MethodInfo()(node->Callback());
            } catch (const std::exception& e) {
                // The run ends here; the results so far (this test failed) are kept.
                m_runError = "in-game test '" + group + "/" + node->TestName() + "' threw: " + e.what();
                eng::Log::Exception(m_runError);
                node->SetOutputCallback(false);
                node->SetOnFinishedCallback(true);
                // Tests after this one are not started and keep a false result, so they still
                // count in the total and appear in the file as not passed.
                co_return;
            }
            // The limit counts from the return of the test's call, on a steady clock that neither
            // game time nor a change of the system clock affects.
            const auto started = Clock::now();
            while (!node->OnFinishedCallback()) {
                if (std::chrono::duration<double>(Clock::now() - started).count() > TEST_TIME_LIMIT) {
                    eng::Log::Error("in-game test '" + group + "/" + node->TestName() + "' did not report within " +
                                    std::to_string(static_cast<int>(TEST_TIME_LIMIT)) + " s: failed");
                    node->SetOutputCallback(false);
                    node->SetOnFinishedCallback(true);
                    // Leaves only the wait loop: after a timeout the run goes on with the next
                    // test, unlike after an exception.
                    break;
                }
                // Gives the frame back so that work the test has started can go on and report.
                co_await eng::NextFrame();
            }
        }
    }
}

std::string ZDUnitTestNodeManager::ResultsFilePath(const std::string& modeType) {
    std::filesystem::path p(eng::Application::PersistentDataPath());
    p /= RESULTS_DIR;
    p /= RESULTS_SUBDIR;
    p /= "ZandroUnitTestResults_" + modeType + ".json";
    return p.string();
}

// Records follow the map: groups in name order, then priority within each. With no records the
// text is empty, which tells SaveToJson to write no file.
std::string ZDUnitTestNodeManager::ResultsJson(const GroupMap& map) {
    using SaveData::JsonValue;
    JsonValue::List records;
    for (const auto& [group, nodes] : map) {
        for (const auto& n : nodes) {
            JsonValue r = JsonValue::MakeDictionary();
            r.Set("GroupName", JsonValue(n->GroupName()));
            r.Set("TestName", JsonValue(n->TestName()));
            r.Set("Priority", JsonValue(static_cast<int32_t>(n->Priority())));
            r.Set("Result", JsonValue(n->OutputCallback()));
            records.push_back(std::move(r));
        }
    }
    if (records.empty()) return {};
    JsonValue root = JsonValue::MakeDictionary();
    root.Set("UnitTestInfo", JsonValue(std::move(records)));
    return ZDDebug::PrettyJson(root, 4) + "\n";
}

std::string ZDUnitTestNodeManager::SaveToJson(const std::optional<GroupMap>& map, const std::string& modeType) const {
    if (!map || map->empty()) return {};
    const std::string text = ResultsJson(*map);
    if (text.empty()) return {};
    const std::string path = ResultsFilePath(modeType);
    std::error_code ec;
    // The error_code overload does not throw; if the folder cannot be made, the open below fails
    // and is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Replaces the results of an earlier run; binary mode keeps the line ends as plain newlines on
    // every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        eng::Log::Error("the test results could not be written to " + path);
        return {};
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace ZDCore::UnitTest

namespace ZDDebug {

using ZDCore::UnitTest::ZDUnitTestNodeManager;

bool InGameTestRunner::Running() { return s_running; }

// When a run is under way the call is dropped together with its `done`, which is then not called.
// The host is made once and reused while it exists.
void InGameTestRunner::RunAll(std::function<void(const std::string&)> done) {
    if (s_running) return;
    InGameTestRunner* host = s_host.Get();
    if (!host) {
        eng::GameObject* go = eng::GameObject::Create("InGameTestRunner");
        eng::Object::DontDestroyOnLoad(go);
        host = go->AddComponent<InGameTestRunner>();
        s_host = host;
    }
    // Set before the task starts, since Run clears it at its end and must have the last word.
    s_running = true;
    host->StartTask(host->Run(std::move(done)));
}

eng::FrameTask InGameTestRunner::Run(std::function<void(const std::string&)> done) {
    // A new manager for each run, so every test starts unfinished; as a member it keeps the nodes
    // and delegates after the run has ended.
    m_manager = std::make_unique<ZDUnitTestNodeManager>();
    eng::Log::Info("in-game tests: started");
    co_await m_manager->RunAllMethodsEdit();
    const std::string path = m_manager->SaveToJson(m_manager->NodeInfoGroupEDIT(), MODE);
    s_passed = 0;
    s_total = 0;
    // Every edit-mode node counts, run or not: if the first of four tests passes and the second
    // throws, the summary is "1 of 4 passed" and is logged as an error. With no tests it is "0 of
    // 0 passed", logged as information.
    if (const auto& map = m_manager->NodeInfoGroupEDIT()) {
        for (const auto& [group, nodes] : *map) {
            for (const auto& n : nodes) {
                ++s_total;
                if (n->OutputCallback()) ++s_passed;
            }
        }
    }
    s_summary = std::to_string(s_passed) + " of " + std::to_string(s_total) + " passed";
    const std::string where = path.empty() ? std::string(" (no results file)") : ", results in " + path;
    if (s_passed == s_total) eng::Log::Info("in-game tests: " + s_summary + where);
    else eng::Log::Error("in-game tests: " + s_summary + where);
    // Cleared before `done` is called, so that `done` sees no run under way and a RunAll from
    // inside it is not turned away.
    s_running = false;
    if (done) done(path);
}

}  // namespace ZDDebug
