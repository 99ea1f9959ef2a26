// A process killed with SIGKILL while it saves must leave the store file holding either the previous
// or the new saved state, complete and readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr int KEYS = 20000;
constexpr int ODD_KEYS = 500;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::to_string(...).
std::string Key(const char* prefix, int i) {
    std::string key(prefix);
    key += std::to_string(i);
    return key;
}

std::string ValueOf(int generation, int i) {
    std::string value = Key("gen", generation);
    value += Key("-", i);
    value.append(150, static_cast<char>('a' + generation % 26));
    return value;
}

// The changes that turn generation g-1 into g: every value rewritten, and a set of keys that only
// odd generations have, so each save both adds and deletes.
void StageGeneration(int generation) {
    for (int i = 0; i < KEYS; ++i) PreferenceStore::SetString(Key("k", i), ValueOf(generation, i));
    for (int i = 0; i < ODD_KEYS; ++i) {
        const std::string key = Key("odd", i);
        if (generation % 2)
            PreferenceStore::SetInt(key, generation);
        else
            PreferenceStore::DeleteKey(key);
    }
    PreferenceStore::SetInt("generation", generation);
}

// Checks that the open store holds exactly one generation's state; returns the generation.
int CheckOneGeneration() {
    const int generation = PreferenceStore::GetInt("generation", -1);
    const size_t expected = KEYS + 1 + (generation % 2 ? ODD_KEYS : 0);
    EXPECT_EQ(PreferenceStore::Keys().size(), expected) << "generation " << generation;
    int wrong = 0;
    for (int i = 0; i < KEYS; ++i)
        if (PreferenceStore::GetString(Key("k", i)) != ValueOf(generation, i)) ++wrong;
    for (int i = 0; i < ODD_KEYS && generation % 2; ++i)
        if (PreferenceStore::GetInt(Key("odd", i), -1) != generation) ++wrong;
    EXPECT_EQ(wrong, 0) << "generation " << generation;
    return generation;
}

struct KillOutcome {
    bool killed = false;
    bool journalLeft = false;  // the kill interrupted a transaction in progress
    std::chrono::microseconds saveTime{0};  // with `afterSave`: how long the child's save took
};

// Forks a child that opens the store, stages the next generation and saves; the parent kills it
// `delay` after the save starts, or once the save has returned when `afterSave` is set.
KillOutcome KillDuringSave(const std::string& dir, std::chrono::microseconds delay, bool afterSave) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (!PreferenceStore::Open(dir)) _exit(3);
        StageGeneration(PreferenceStore::GetInt("generation") + 1);
        char mark = 'r';
        if (write(pipeFds[1], &mark, 1) != 1) _exit(4);
        mark = PreferenceStore::Save() ? 's' : 'f';
        if (write(pipeFds[1], &mark, 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(pipeFds[1]);
    char mark = 0;
    bool ready = read(pipeFds[0], &mark, 1) == 1 && mark == 'r';
    const auto started = std::chrono::steady_clock::now();
    std::chrono::microseconds saveTime{0};
    if (ready && afterSave) {
        ready = read(pipeFds[0], &mark, 1) == 1 && mark == 's';
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    }
    if (ready && !afterSave) std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
    EXPECT_TRUE(ready) << "the child did not reach its save";
    KillOutcome outcome;
    outcome.saveTime = saveTime;
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.journalLeft = fs::exists(fs::path(dir) / (std::string(PreferenceStore::FILE_NAME) + "-journal"));
    return outcome;
}

TEST(PreferenceStoreCrashTest, KillDuringSaveLeavesThePreviousOrTheNewState) {
    std::string dir = (fs::path(testing::TempDir()) / "zdprefs-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    PreferenceStore::Close();

    // Generation 1 saved normally, generation 2 by a child that is killed once its save returned:
    // how long that save took, as a child sees it, scales the kill delays.
    ASSERT_TRUE(PreferenceStore::Open(dir));
    PreferenceStore::DeleteAll();
    StageGeneration(1);
    ASSERT_TRUE(PreferenceStore::Save());
    PreferenceStore::Close();  // no open connection may cross a fork
    const KillOutcome calibration = KillDuringSave(dir, std::chrono::microseconds(0), true);
    ASSERT_TRUE(calibration.killed);
    const auto saveTime = calibration.saveTime;

    int generation = 2;
    int keptPrevious = 0, tookNew = 0, interrupted = 0;
    const double fractions[] = {0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.3, -1.0};
    for (double fraction : fractions) {
        const bool afterSave = fraction < 0.0;
        SCOPED_TRACE("kill at " + (afterSave ? std::string("end of save") : std::to_string(fraction)));
        const KillOutcome kill = KillDuringSave(
            dir, std::chrono::microseconds(static_cast<long>(saveTime.count() * fraction)), afterSave);
        EXPECT_TRUE(kill.killed);
        interrupted += kill.journalLeft;

        LogCapture capture;
        ASSERT_TRUE(PreferenceStore::Open(dir));
        EXPECT_EQ(capture.Count(LogType::Error), 0);
        EXPECT_EQ(capture.Count(LogType::Warning), 0);
        const int found = CheckOneGeneration();
        EXPECT_TRUE(found == generation || found == generation + 1) << "found generation " << found;
        if (afterSave) {
            EXPECT_EQ(found, generation + 1);
        }
        (found == generation ? keptPrevious : tookNew)++;
        generation = found;
        PreferenceStore::Close();
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    // Some kills must have landed inside a transaction, or the test proved nothing.
    EXPECT_GE(interrupted, 1);
    EXPECT_GE(keptPrevious, 1);
    EXPECT_GE(tookNew, 1);
    std::printf("save of %d keys: %lld us; kills: %d kept the previous state, %d the new, %d mid-write\n",
                KEYS, static_cast<long long>(saveTime.count()), keptPrevious, tookNew, interrupted);
    fs::remove_all(dir);
}

}  // namespace
