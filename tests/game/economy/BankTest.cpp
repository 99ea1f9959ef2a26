/*
 * Checks how money is kept: the bank's balance with its announcements and analytics, and the named
 * resources that are written to the preference store as decimal text. The fixture installs the
 * core, analytics and game services around a fresh save store, then resets the two money
 * singletons. Tests act through those singletons and read back the balance, the event counts or
 * the raw stored rows. The range and damage cases write a row first and register the resource
 * afterwards, because registration is what reads it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

class BankTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        SimpleBank::ResetForTests();
        ResourcesManager::ResetForTests();
    }
    // Runs before the fixture's members are destroyed, so the services, one of which was given
    // &store, are reset while store still exists.
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }
    // An event that was never sent has no entry, so a missing name counts as 0.
    int Sent(const std::string& name) {
        auto& counts = ZDCore::Umbrella::Analytics()->CountByName();
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
};

TEST_F(BankTest, PurchasesAndEarningsChangeTheBalanceAndReportWhatTheyMust) {
    SimpleBank* bank = SimpleBank::Instance();
    // No step here announces -1, so a listener that was never called would show up.
    int64_t announced = -1;
    eng::Delegate<int64_t> watch = [&](int64_t v) { announced = v; };
    SimpleBank::MoneyValueChanged += watch;
    bank->AddMoney(50);  // no context: no analytics
    // An amount of 0 sends no event even though it carries a context.
    bank->AddMoney(0, "level_end");
    EXPECT_EQ(Sent(SimpleBank::EARNED_EVENT), 0);
    EXPECT_EQ(announced, 50);
    // More than 32 bits can hold: the balance becomes 50 + 5000000000 = 5000000050, and the two
    // purchases below try one more than that and then exactly that.
    bank->AddMoney(5000000000LL, "offline_earnings");
    EXPECT_EQ(Sent(SimpleBank::EARNED_EVENT), 1);
    EXPECT_FALSE(bank->Purchase(5000000051LL));
    EXPECT_EQ(Sent(SimpleBank::PURCHASE_EVENT), 0) << "a failed purchase sends nothing";
    EXPECT_TRUE(bank->Purchase(5000000050LL)) << "a purchase of exactly the balance succeeds";
    EXPECT_EQ(bank->Money(), 0);
    // The fallback of -1 tells a saved 0 apart from a row that was never written.
    EXPECT_EQ(Zandro::GetLong("simple_bank_money", -1), 0);
    // The event is static and the lambda refers to a local, so it must be detached before the test
    // returns.
    SimpleBank::MoneyValueChanged -= watch;
}

TEST_F(BankTest, ResourcesAreSavedStraightIntoThePreferenceStore) {
    ResourcesManager* r = ResourcesManager::Instance();
    r->RegisterResource("PLAYER_CASH");
    EXPECT_THROW(r->RegisterResource("PLAYER_CASH"), std::invalid_argument);
    EXPECT_THROW(r->GetResource("GEMS"), std::out_of_range);
    r->Add("PLAYER_CASH", 7);
    EXPECT_TRUE(r->Purchase("PLAYER_CASH", 7));
    EXPECT_FALSE(r->Purchase("PLAYER_CASH", 1));
    r->OverrideValue("PLAYER_CASH", 3000000000LL);
    EXPECT_EQ(eng::PreferenceStore::GetString("Resource_PLAYER_CASH", ""), "3000000000");
}

// Cash near the end of the range plus a haul stays at the end: a wrapped sum would be saved as a
// huge debt.
TEST_F(BankTest, CashAtTheEndOfTheRangeSaturatesInsteadOfWrapping) {
    const int64_t max = std::numeric_limits<int64_t>::max();
    // Two below the maximum, so adding 40 would pass the end of the range by 38.
    eng::PreferenceStore::SetString("Resource_PLAYER_CASH", std::to_string(max - 2));
    ResourcesManager* r = ResourcesManager::Instance();
    r->RegisterResource("PLAYER_CASH");
    r->Add("PLAYER_CASH", 40);
    EXPECT_EQ(r->GetResource("PLAYER_CASH"), max);
    EXPECT_EQ(eng::PreferenceStore::GetString("Resource_PLAYER_CASH", ""), std::to_string(max));
    // The same at the other end: one above the minimum, less 5, would fall 4 short of the range.
    r->OverrideValue("PLAYER_CASH", std::numeric_limits<int64_t>::min() + 1);
    r->Add("PLAYER_CASH", -5);
    EXPECT_EQ(r->GetResource("PLAYER_CASH"), std::numeric_limits<int64_t>::min());
}

// A cash row the game cannot read is kept aside and logged, as a damaged bucket is, and the cash
// starts from 0; the next save does not overwrite what was there.
TEST_F(BankTest, AnUnreadableCashRowIsKeptAsideAndLogged) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::string kept;  // the aside row, read back as text or number
    };
    // Each row fails in its own way: the wrong stored type, no number at all, a number above the
    // 64-bit maximum, and a number followed by something else.
    const Case cases[] = {
        {"an integer row", [] { eng::PreferenceStore::SetInt("Resource_PLAYER_CASH", 42); }, "42"},
        {"letters", [] { eng::PreferenceStore::SetString("Resource_PLAYER_CASH", "abc"); }, "abc"},
        {"20 digits", [] { eng::PreferenceStore::SetString("Resource_PLAYER_CASH", "12345678901234567890"); },
         "12345678901234567890"},
        {"a trailing space", [] { eng::PreferenceStore::SetString("Resource_PLAYER_CASH", "12 "); }, "12 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second registration of the same name throws, so each case needs a new manager. The
        // store is emptied as well, or the aside row of the case before could be taken for this
        // one's.
        if (ResourcesManager::Exist()) eng::Object::DestroyImmediate(ResourcesManager::Instance()->GetGameObject());
        ResourcesManager::ResetForTests();
        for (const std::string& key : eng::PreferenceStore::Keys()) eng::PreferenceStore::DeleteKey(key);
        c.store();
        eng::LogCapture log;
        ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        EXPECT_EQ(ResourcesManager::Instance()->GetResource("PLAYER_CASH"), 0);
        EXPECT_EQ(log.Count(eng::LogType::Error), 1);
        std::string aside;
        // Only the prefix is compared, because the test does not know what follows it in the key.
        for (const std::string& key : eng::PreferenceStore::Keys())
            if (key.rfind("Resource_PLAYER_CASH.corrupt-", 0) == 0) aside = key;
        ASSERT_FALSE(aside.empty());
        // A text row is returned as it is; an integer row falls back to the number read by GetInt,
        // turned into text. That lets one comparison serve both kinds.
        const std::string kept = eng::PreferenceStore::GetString(aside, std::to_string(eng::PreferenceStore::GetInt(aside, -1)));
        EXPECT_EQ(kept, c.kept);
        // This add saves the cash again, which must leave the aside row as it was.
        ResourcesManager::Instance()->Add("PLAYER_CASH", 3);
        EXPECT_EQ(eng::PreferenceStore::GetString(aside, std::to_string(eng::PreferenceStore::GetInt(aside, -1))), c.kept);
    }
}

}  // namespace
