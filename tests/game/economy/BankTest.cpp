/*
 * Checks the two stores of currency, the single-balance SimpleBank and the named resources of
 * ResourcesManager, down to what reaches saved data. The fixture installs real core, analytics and
 * game core services over a local save store, so the tests can read back both the events sent and
 * the values written.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "engine/prefs/PreferenceStore.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

class BankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is initialised before the core service receives a pointer to it, and the
        // singletons are reset only once the services are installed.
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        SimpleBank::ResetForTests();
        ResourcesManager::ResetForTests();
    }
    // The core service points into this fixture, so it has to go before the store member is
    // destroyed.
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }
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
    int64_t announced = -1;
    // The delegate is kept in a variable because the same one is needed to unsubscribe. It
    // captures a local by reference, so leaving it subscribed would dangle after the test.
    eng::Delegate<int64_t> watch = [&](int64_t v) { announced = v; };
    SimpleBank::MoneyValueChanged += watch;
    bank->AddMoney(50);  // no context: no analytics
    // A context alone is not enough: earning nothing sends no event either.
    bank->AddMoney(0, "level_end");
    EXPECT_EQ(Sent(SimpleBank::EARNED_EVENT), 0);
    EXPECT_EQ(announced, 50);
    // Beyond the 32-bit range, so a narrowing anywhere would show. The balance becomes
    // 5,000,000,050, and the first purchase below asks for one more than that.
    bank->AddMoney(5000000000LL, "offline_earnings");
    EXPECT_EQ(Sent(SimpleBank::EARNED_EVENT), 1);
    EXPECT_FALSE(bank->Purchase(5000000051LL));
    EXPECT_EQ(Sent(SimpleBank::PURCHASE_EVENT), 0) << "a failed purchase sends nothing";
    EXPECT_TRUE(bank->Purchase(5000000050LL)) << "a purchase of exactly the balance succeeds";
    EXPECT_EQ(bank->Money(), 0);
    // The default of -1 tells a saved 0 from a balance that was not saved.
    EXPECT_EQ(Zandro::GetLong("simple_bank_money", -1), 0);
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
    // Above 2,147,483,647, the largest 32-bit signed value, and stored as decimal text, so it
    // survives in full.
    r->OverrideValue("PLAYER_CASH", 3000000000LL);
    EXPECT_EQ(eng::PreferenceStore::GetString("Resource_PLAYER_CASH", ""), "3000000000");
}

}  // namespace
