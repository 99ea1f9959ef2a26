#pragma once
// The in-game test runner: test functions registered in the game's code (ZD_UNIT_TEST) are
// gathered by group, ordered by priority, run one after another as a frame task (a test may take
// several frames and reports through its callback), and their results written as JSON to
// "ZDTools/tmp/ZandroUnitTestResults_<mode>.json" in the data folder.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/debug/DebugBehaviour.h"

namespace ZDCore::UnitTest {

enum class UnitTestType : int32_t { EDIT_MODE = 0, PLAY_MODE = 1 };

/// What marks a function as a test.
class ZDUnitTestAttribute {
public:
    ZDUnitTestAttribute(UnitTestType testType, std::string groupName, std::string testName, int priority = -1)
        : m_testType(testType), m_groupName(std::move(groupName)), m_testName(std::move(testName)),
          m_priority(priority) {}
    const std::string& GroupName() const { return m_groupName; }
    const std::string& TestName() const { return m_testName; }
    int Priority() const { return m_priority; }
    UnitTestType TestType() const { return m_testType; }
    bool Output() const { return m_output; }
    void SetOutput(bool o) { m_output = o; }

private:
    UnitTestType m_testType;
    std::string m_groupName;
    std::string m_testName;
    int m_priority;
    bool m_output = false;
};

/// Handed to each test; the test ends by calling Success or Failed (ZD_TEST_SUCCESS / ZD_TEST_FAILED
/// fill in where it was called from).
class ZDUnitTestCallback {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void OnSuccess(const std::string& callerName, const std::string& callerPath, int callerLineNumber) = 0;
        virtual void OnFailure(const std::string& callerName, const std::string& callerPath, int callerLineNumber) = 0;
    };
    void Initialise(IDelegate* del) { m_delegate = del; }
    void Success(const std::string& callerName = "", const std::string& callerPath = "", int callerLineNumber = 0) {
        if (m_delegate) m_delegate->OnSuccess(callerName, callerPath, callerLineNumber);
    }
    void Failed(const std::string& callerName = "", const std::string& callerPath = "", int callerLineNumber = 0) {
        if (m_delegate) m_delegate->OnFailure(callerName, callerPath, callerLineNumber);
    }

private:
    IDelegate* m_delegate = nullptr;
};

#define ZD_TEST_SUCCESS(callback) (callback).Success(__func__, __FILE__, __LINE__)
#define ZD_TEST_FAILED(callback) (callback).Failed(__func__, __FILE__, __LINE__)

using TestMethod = std::function<void(ZDUnitTestCallback&)>;

/// The registration table that stands in for reflection: every ZD_UNIT_TEST adds one entry at
/// start-up.
class ZDUnitTestRegistry {
public:
    struct Entry {
        std::string className;
        std::string methodName;
        TestMethod method;
        std::vector<ZDUnitTestAttribute> attributes;
    };
    /// Returns an id for Unregister.
    static int Register(std::string className, std::string methodName, TestMethod method,
                        std::vector<ZDUnitTestAttribute> attributes);
    static void Unregister(int id);
    static std::vector<Entry> Entries();
};

/// Registers `Class::Method` (static, taking ZDUnitTestCallback&) as a test.
#define ZD_UNIT_TEST(Class, Method, type, group, name, priority)                                            \
    static const int ZD_UNIT_TEST_##Class##_##Method = ::ZDCore::UnitTest::ZDUnitTestRegistry::Register(   \
        #Class, #Method, &Class::Method, {::ZDCore::UnitTest::ZDUnitTestAttribute(type, group, name, priority)})

class ZDUnitTestNodeInfo {
public:
    ZDUnitTestNodeInfo(std::string className, std::string methodName, TestMethod methodInfo,
                       std::shared_ptr<ZDUnitTestCallback> callback)
        : m_className(std::move(className)), m_methodName(std::move(methodName)),
          m_methodInfo(std::move(methodInfo)), m_callback(std::move(callback)) {}
    /// The first attribute's value through `valueSelector`, or the value type's default.
    template <typename TValue>
    static TValue GetMethodAttributeValue(const std::vector<ZDUnitTestAttribute>& attributes,
                                          const std::function<TValue(const ZDUnitTestAttribute&)>& valueSelector) {
        return attributes.empty() ? TValue{} : valueSelector(attributes.front());
    }

    int Priority() const { return m_priotity; }
    const std::string& GroupName() const { return m_groupName; }
    const std::string& TestName() const { return m_testName; }
    const std::string& ClassName() const { return m_className; }
    const std::string& MethodName() const { return m_methodName; }
    UnitTestType GetUnitTestType() const { return m_unitTestType; }
    ZDUnitTestCallback& Callback() { return *m_callback; }
    const TestMethod& MethodInfo() const { return m_methodInfo; }
    bool OutputCallback() const { return m_outputCallback; }
    void SetOutputCallback(bool v) { m_outputCallback = v; }
    bool OnFinishedCallback() const { return m_onFinishedCallback; }
    void SetOnFinishedCallback(bool v) { m_onFinishedCallback = v; }

    int m_priotity = -1;
    std::string m_groupName;
    std::string m_testName;
    UnitTestType m_unitTestType = UnitTestType::EDIT_MODE;

private:
    std::string m_className;
    std::string m_methodName;
    bool m_outputCallback = false;
    bool m_onFinishedCallback = false;
    TestMethod m_methodInfo;
    std::shared_ptr<ZDUnitTestCallback> m_callback;
};

class ZDUnitTestNodeManager {
public:
    using NodeList = std::vector<std::shared_ptr<ZDUnitTestNodeInfo>>;
    using GroupMap = std::map<std::string, NodeList>;
    /// A test that has not reported after this many seconds of real time has failed.
    static constexpr double TEST_TIME_LIMIT = 30.0;
    static constexpr const char* RESULTS_DIR = "ZDTools";
    static constexpr const char* RESULTS_SUBDIR = "tmp";

    /// Discovers every registered test at once.
    ZDUnitTestNodeManager();
    /// Runs the edit-mode tests in group and priority order (a frame task: run it on a host).
    eng::FrameTask RunAllMethodsEdit();
    /// Writes the results file for `modeType`; nothing with no or an empty map. Returns the path
    /// written, or empty.
    std::string SaveToJson(const std::optional<GroupMap>& dictionaryNodeInfo, const std::string& modeType) const;
    /// Play-mode runs are not provided.
    void InvokeAllTestMethods() {}
    const std::optional<GroupMap>& NodeInfoGroupEDIT() const { return m_nodeInfoGroupEDIT; }
    const std::optional<GroupMap>& NodeInfoGroupPLAY() const { return m_nodeInfoGroupPLAY; }
    /// "<data folder>/ZDTools/tmp/ZandroUnitTestResults_<mode>.json"
    static std::string ResultsFilePath(const std::string& modeType);
    /// The JSON text SaveToJson writes for a map.
    static std::string ResultsJson(const GroupMap& map);
    /// The error of a test that threw, which ended the run (empty when none did).
    const std::string& RunError() const { return m_runError; }

private:
    std::optional<GroupMap> m_nodeInfoGroupEDIT;
    std::optional<GroupMap> m_nodeInfoGroupPLAY;
    std::vector<std::unique_ptr<ZDUnitTestCallback::IDelegate>> m_delegates;
    std::string m_runError;
};

}  // namespace ZDCore::UnitTest

namespace ZDDebug {

/// Runs the in-game tests from a tester's tap: the run lives on this host, and at its end the
/// results file is written and the summary logged.
class InGameTestRunner : public DebugBehaviour {
public:
    static constexpr const char* MODE = "Edit";
    /// Starts a run (on a host made for it, kept across scene loads); a run under way is left to
    /// finish. `done` gets the results file's path.
    static void RunAll(std::function<void(const std::string& resultsFile)> done = nullptr);
    static bool Running();
    /// "4 of 4 passed" after the last run, empty before.
    static const std::string& Summary() { return s_summary; }
    static int Passed() { return s_passed; }
    static int Total() { return s_total; }

private:
    eng::FrameTask Run(std::function<void(const std::string&)> done);
    std::unique_ptr<ZDCore::UnitTest::ZDUnitTestNodeManager> m_manager;
    static inline eng::Ref<InGameTestRunner> s_host;
    static inline bool s_running = false;
    static inline std::string s_summary;
    static inline int s_passed = 0;
    static inline int s_total = 0;
};

}  // namespace ZDDebug
