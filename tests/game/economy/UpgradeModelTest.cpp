/*
 * Checks upgrades from the bottom up: the cost and value curves, the manager that holds levels by
 * name, the offline earnings and their pop-up, the upgrade button, and the upgrades read from
 * content. Tests build UpgradeData, register it with the manager and then buy, decay or leave the
 * game. Levels, decay and the time of leaving go through the save store, so tests write there
 * before registering or checking, and read there to see what was kept. Time away is simulated by
 * moving the saved stamp or the clock offset, never by waiting.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/MetaUpgrades.h"
#include "game/economy/OfflineEarningsPopUp.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeButton.h"
#include "game/economy/UpgradeData.h"
#include "game/economy/UpgradeManager.h"
#include "game/presentation/PopUpBase.h"
#include "game/presentation/TimeUtils.h"
#include "harness/GameServices.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

// ---- curves, caps and decay of one upgrade's data

TEST(UpgradeCurves, CostsFollowTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        UpgradeCost cost;
        int level;
        int64_t expected;
    };
    // Sets only the start and the step, with no curve flag and no manual list. The other costs
    // below start from this and switch on what they need.
    auto linear = [](int64_t initial, float step) {
        UpgradeCost c;
        c.initialValue = initial;
        c.increaseValue = step;
        return c;
    };
    // The step of 7 and the exponential flag are there to be ignored: with a list present, level 0
    // costs 5, from 5.9, and not the 100 that either curve would give.
    UpgradeCost manual = linear(100, 7);
    manual.manualEntry = {5.9f, 10.0f, 20.5f};
    manual.exponential = true;  // the list wins over every curve
    UpgradeCost expo = linear(3, 1.8f);
    expo.exponential = true;
    UpgradeCost quad = linear(5, 2.0f);
    quad.quadratic = true;
    UpgradeCost huge = linear(10, 10.0f);
    huge.exponential = true;
    // The step is rounded before it is multiplied: 10 + 3 x 2 = 16, where 10 + 3 x 2.5 would be
    // 17.5. The exponential case truncates its result instead: 3 x 3.24 = 9.72 gives 9. The two
    // saturating rows go past the 64-bit maximum by a power, 10 x 10^40, and by a plain sum, the
    // maximum - 5 + 10.
    const std::vector<Case> cases = {
        {"a linear step of 2.5 rounds to 2 (halves to even)", linear(10, 2.5f), 3, 16},
        {"a linear step of 3.5 rounds to 4", linear(10, 3.5f), 3, 22},
        {"a manual list truncates its entries", manual, 0, 5},
        {"a manual list of 3 gives its last entry at 2", manual, 2, 20},
        {"... and at every level past it", manual, 9, 20},
        {"exponential: 3 x 1.8^2, truncated", expo, 2, 9},
        {"quadratic: 5 + 2 x 3^2", quad, 3, 23},
        {"a curve grown past 64 bits saturates", huge, 40, std::numeric_limits<int64_t>::max()},
        {"a linear cost that overflows saturates", linear(std::numeric_limits<int64_t>::max() - 5, 10.0f), 1,
         std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cost.GetCost(c.level), c.expected) << c.what;
    // The list is forgiving at one end only: levels past its end use the last entry, while a level
    // below 0 throws.
    EXPECT_THROW(manual.GetCost(-1), std::out_of_range) << "a negative level with a manual list is an index error";
}

TEST(UpgradeCurves, ValuesStopAtTheirMaximumAndLoseTheirDecayPerLevel) {
    UpgradeValue v;
    v.initialValue = 1.0f;
    v.increaseValue = 2.0f;
    // 1 + 2 x 100.
    EXPECT_FLOAT_EQ(v.GetValue(100), 201.0f) << "a maximum of 0 is no maximum";
    // With this maximum the value is 3 at level 1, reaches 5 at level 2 and stays there, which is
    // what the sweep over 20 levels checks.
    v.maxValue = 5.0f;
    for (int level = 0; level < 20; ++level) EXPECT_LE(v.GetValue(level), 5.0f);
    EXPECT_FLOAT_EQ(v.GetValue(1), 3.0f);
    v.maxValue = 0.0f;
    v.decay = 0.5f;
    // Growth of 2 x 4 less a decay of 0.5 x 4, giving 7.
    EXPECT_FLOAT_EQ(v.GetValue(4), 1.0f + 8.0f - 2.0f);
    v.manualEntry = {1.0f, 4.0f};
    // Level 6 is past the list, so index 1 is used for the entry and for the decay too: 4 - 0.5 x
    // 1 = 3.5. Decaying by the level would give 4 - 3 = 1.
    EXPECT_FLOAT_EQ(v.GetValue(6), 4.0f - 0.5f) << "a manual list decays by the index it used";
    UpgradeValue q;
    q.quadratic = true;
    q.initialValue = 1.0f;
    q.increaseValue = 0.5f;
    // 1 + 0.5 x 3^2.
    EXPECT_FLOAT_EQ(q.GetValue(3), 5.5f);
}

// ---- the manager: registration, caps, decay, upgrades, offline earnings, hints

class UpgradeModelTest : public ::testing::Test {
protected:
    // Starts each test with fresh services, managers and clock, plus a canvas to show pop-ups on.
    // The services come first, because the canvas is handed to the core service at the end.
    void SetUp() override {
        store.Initialise(&project);
        zdtest::InstallGameServices(store, engine.DataDir());
        UpgradeManager::ResetForTests();
        SimpleBank::ResetForTests();
        MetaUpgrades::ResetForTests();
        // A static flag: left set by an earlier test, it would make the pop-up look open already.
        OfflineEarningsPopUp::s_isShowing = false;
        TimeUtils::SetClockOffsetSeconds(0);
        eng::GameObject* root = eng::GameObject::Create("Canvas");
        root->AddComponent<eng::RectTransform>();
        ZDCore::Umbrella::Core()->SetCanvas(root->AddComponent<eng::Canvas>());
    }
    void TearDown() override {
        UpgradeManager::ResetForTests();
        // The offset outlives the fixture, so a test that moved the clock must not pass it on to
        // the next one.
        TimeUtils::SetClockOffsetSeconds(0);
        ZDCore::Umbrella::Instance().Reset();
    }
    // Makes an upgrade that costs 10 + 5 a level and is worth valueStep a level, counted from 0. A
    // maxLevel of 0 means no cap; internal chooses between a cap on the value and one on buying.
    // The caller owns the result and the manager gets a raw pointer, so keep it alive for as long
    // as the manager is used.
    std::unique_ptr<UpgradeData> Data(float valueStep, int maxLevel = 0, bool internal = false) {
        auto d = std::make_unique<UpgradeData>();
        UpgradeCost cost;
        cost.initialValue = 10;
        cost.increaseValue = 5;
        d->SetUpgradeCostObject(cost);
        UpgradeValue value;
        value.increaseValue = valueStep;
        d->SetUpgradeValueObject(value);
        d->SetUpgradeLevelCapObject(UpgradeLevelCap{maxLevel > 0, internal, maxLevel});
        return d;
    }
    // Looks the name up without adding it, so an event that was never sent counts as 0.
    int Sent(const std::string& name) {
        auto& counts = ZDCore::Umbrella::Analytics()->CountByName();
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    UpgradeManager* Manager() { return UpgradeManager::Instance(); }
    /// The player left `seconds` ago.
    void AwayFor(int64_t seconds) {
        // Moves the saved stamp and leaves the clock alone. Negative seconds put the stamp in the
        // future, which looks the same as a clock that was set back.
        Zandro::SetLong(UpgradeManager::KEY_TIME_STAMP, TimeUtils::GetEpochTimeSeconds() - seconds);
    }

    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
};

TEST_F(UpgradeModelTest, RegistrationReadsTheSavedLevelAndUnknownNamesFailHard) {
    auto data = Data(1.0f);
    // Saved before registration, which reads it: the stored 4 wins over the default of 0 passed
    // below.
    Zandro::SetInt(UpgradeManager::KEY_LEVEL, 4, "SAVED");
    Manager()->Register("SAVED", data.get(), 0);
    // Both names use the same data, so the differing levels show that a level belongs to the name.
    Manager()->Register("NEW", data.get(), 2);
    EXPECT_EQ(Manager()->GetLevel("SAVED"), 4);
    EXPECT_EQ(Manager()->GetLevel("NEW"), 2) << "the default level when nothing is saved";
    EXPECT_THROW(Manager()->Register("NEW", data.get(), 0), std::invalid_argument);
    EXPECT_EQ(Manager()->Count(), 2) << "a refused registration changes nothing";
    EXPECT_THROW(Manager()->GetLevel("GEMS"), std::out_of_range);
    EXPECT_THROW(Manager()->Upgrade("GEMS", false), std::out_of_range);
}

TEST_F(UpgradeModelTest, UpgradingSavesTheLevelAnnouncesItAndReportsTheUnlock) {
    auto data = Data(1.0f);
    Manager()->Register("SKIP", data.get(), 0);
    std::vector<std::string> heard;
    eng::Delegate<const std::string&> watch = [&](const std::string& n) { heard.push_back(n); };
    UpgradeManager::UpgradeUpgraded += watch;
    Manager()->Upgrade("SKIP", false);
    // The flag differs from the call before, yet both calls raise the level, announce it and
    // report the unlock.
    Manager()->Upgrade("SKIP", true);
    // The event is static and the lambda refers to the local list, so it is detached before the
    // test ends.
    UpgradeManager::UpgradeUpgraded -= watch;
    EXPECT_EQ(Manager()->GetLevel("SKIP"), 2);
    EXPECT_EQ(Zandro::GetInt(UpgradeManager::KEY_LEVEL, 0, "SKIP"), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"SKIP", "SKIP"}));
    EXPECT_EQ(Sent(UpgradeManager::ITEM_UNLOCKED_EVENT), 2);
    EXPECT_EQ(Manager()->GetLastUpgradeType(), "SKIP");
    // Forgets the last upgrade, so its name reads as empty afterwards.
    Manager()->LastUpgradePurchasedForVideo("SKIP");
    EXPECT_EQ(Manager()->GetLastUpgradeType(), "");
    // A level of -1 stands for the current one, here 2.
    EXPECT_EQ(Manager()->GetCost("SKIP", -1), 20) << "10 + 5 a level, at the current level";
    // 10 + 5 x 200 = 1010. The pattern groups the thousands, and the dollar sign is added by the
    // formatting.
    EXPECT_EQ(Manager()->GetCostFormatted("SKIP", 200, "#,##0"), "$1,010");
}

TEST_F(UpgradeModelTest, AnInternalCapStopsTheValueAndAnExternalOneStopsTheButton) {
    // Both are capped at level 3 and differ only in the kind of cap.
    auto internal = Data(2.0f, 3, true);
    auto external = Data(2.0f, 3, false);
    // Registered at 7, well past the cap, to show that an internal cap does not hold the level
    // down.
    Manager()->Register("IN", internal.get(), 7);
    Manager()->Register("EX", external.get(), 2);
    // 2 x 3 = 6, where level 7 would give 14. The formatted value below still shows that 14.
    EXPECT_FLOAT_EQ(Manager()->GetValue("IN", -1), 6.0f) << "the level-3 value at level 7";
    EXPECT_GT(Manager()->GetCost("IN", 7), Manager()->GetCost("IN", 3)) << "while the cost keeps growing";
    EXPECT_EQ(Manager()->GetValueFormatted("IN", -1), "14s") << "the displayed value is uncapped";
    // An internal cap is not reported here, even at level 7; only the external kind counts, and
    // only once the level reaches it.
    EXPECT_FALSE(Manager()->IsAtLevelCap("IN"));
    EXPECT_FALSE(Manager()->IsAtLevelCap("EX"));
    // Takes the level from 2 to 3, which is the cap itself.
    Manager()->Upgrade("EX", false);
    EXPECT_TRUE(Manager()->IsAtLevelCap("EX"));
}

TEST_F(UpgradeModelTest, DecayStepsDownToItsMinimumAndIsSaved) {
    auto data = Data(10.0f);
    // As the results show, 2 is the lowest value, 8 the highest and 3 the size of a step.
    data->SetDecaySettings(UpgradeDecayData{2.0f, 8.0f, true, 3.0f});
    Manager()->Register("DECAY", data.get(), 1);  // value 10, clamped to 8
    EXPECT_FLOAT_EQ(Manager()->GetValue("DECAY", -1), 8.0f);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i) {
        // The stored decay comes off the unclamped 10 and not off the 8 on show, so the first step
        // gives 10 - 3 = 7 and not 5. The third gives 1, which is raised to the minimum of 2.
        Manager()->TryDecay("DECAY");
        values.push_back(Manager()->GetValue("DECAY", -1));
    }
    // stored decay 3, 6, 9 (10 - 9 = 1 is not above 2: no more steps)
    EXPECT_EQ(values, (std::vector<float>{7.0f, 4.0f, 2.0f, 2.0f, 2.0f}));
    // Still three steps of 3 after five calls, so the calls made at the minimum add nothing to the
    // save.
    EXPECT_FLOAT_EQ(Zandro::GetFloat(UpgradeManager::KEY_DECAY, 0.0f, "DECAY"), 9.0f);
    auto plain = Data(1.0f);
    Manager()->Register("PLAIN", plain.get(), 0);
    Manager()->TryDecay("PLAIN");
    // The fallback of -1 comes back, which shows that no decay row was written at all.
    EXPECT_FLOAT_EQ(Zandro::GetFloat(UpgradeManager::KEY_DECAY, -1.0f, "PLAIN"), -1.0f) << "no decay data: no step";
}

TEST_F(UpgradeModelTest, OfflineEarningsPayWholeMinutesOfTheWindowOnly) {
    auto data = Data(0.5f);  // 2.5 a minute at level 5
    Manager()->RegisterOfflineEarnings("INCOME", data.get(), 5);
    std::vector<std::pair<float, float>> shown;
    // Replaces the real pop-up with two hooks: one says that nothing is open, the other records
    // the seconds and the rate the manager would have shown.
    UpgradeManager::s_offlinePresenter.isShowing = [] { return false; };
    UpgradeManager::s_offlinePresenter.show = [&](float s, float perMinute) { shown.emplace_back(s, perMinute); };
    struct Case {
        const char* what;
        int64_t away;
        float credited;  // 0: no pop-up
    };
    // The time away has to be more than 60 s, so exactly 60 shows nothing and 61 is passed on as
    // 61. Longer absences are cut to 7200 s, and a stamp in the future counts as no time away.
    for (const Case& c : {Case{"59 s", 59, 0}, Case{"exactly 60 s", 60, 0}, Case{"61 s", 61, 61},
                          Case{"2 h 5 min: at most 2 h", 7500, 7200}, Case{"the clock set back an hour", -3600, 0}}) {
        shown.clear();
        AwayFor(c.away);
        Manager()->CheckOfflineEarnings();
        if (c.credited == 0) {
            EXPECT_TRUE(shown.empty()) << c.what;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_FLOAT_EQ(shown[0].first, c.credited) << c.what;
            EXPECT_FLOAT_EQ(shown[0].second, 2.5f) << c.what;
        }
    }
    shown.clear();
    // With no stamp the time away is 0, so a first start does not pay for all the time since the
    // epoch.
    Zandro::DeleteKey(UpgradeManager::KEY_TIME_STAMP);
    Manager()->CheckOfflineEarnings();
    EXPECT_TRUE(shown.empty()) << "a missing stamp reads as now";
}

TEST_F(UpgradeModelTest, ThePopUpPaysRoundedEarningsOnceAndNeverOpensTwice) {
    // Connects the real pop-up to the manager, so the check below opens one where the test before
    // only recorded the call.
    OfflineEarningsPopUp::Install();
    auto data = Data(0.5f);
    Manager()->RegisterOfflineEarnings("INCOME", data.get(), 5);  // 2.5 a minute rounds to 2
    struct Case {
        int64_t away;
        int amount;
    };
    // The rate is rounded before it is multiplied. 7500 s is cut to 7200 s, or 120 minutes, and
    // 120 x 2 = 240, where the unrounded 2.5 would pay 300.
    for (const Case c : {Case{61, 2}, Case{7500, 240}}) {
        SCOPED_TRACE(c.away);
        // The bank is shared by both cases, so the payment is measured against the balance at the
        // start of each one.
        const int64_t before = SimpleBank::Instance()->Money();
        AwayFor(c.away);
        EXPECT_TRUE(Manager()->CheckOfflineEarnings());
        EXPECT_FALSE(Manager()->CheckOfflineEarnings()) << "a return while it is open opens no second one";
        EXPECT_EQ(ZDCore::UI::PopUpBase::NumPopupsActive(), 1);
        auto* popup = eng::GameObject::FindObjectOfType<OfflineEarningsPopUp>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Amount(), c.amount);
        EXPECT_EQ(popup->m_amountUI->GetText(), std::to_string(c.amount));
        popup->OnContinueButtonPressed();
        popup->OnContinueButtonPressed();  // a second tap during the outro
        EXPECT_EQ(SimpleBank::Instance()->Money(), before + c.amount) << "paid once";
        // Counts as closed as soon as it is collected, while the outro is still running and the
        // pop-up is still among the active ones.
        EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
        // Enough frames for the outro to finish and the pop-up to leave the active count.
        engine.Step(30);
        EXPECT_EQ(ZDCore::UI::PopUpBase::NumPopupsActive(), 0);
        // Without a new stamp the same absence would be paid again on the next check.
        EXPECT_FALSE(Manager()->CheckOfflineEarnings()) << "collecting restarts the time away";
    }
    EXPECT_EQ(Sent("reward_offline_earnings"), 2);
    EXPECT_EQ(Sent(SimpleBank::EARNED_EVENT), 2);
}

TEST_F(UpgradeModelTest, LeavingStampsTheTimeOnlyWhenConfiguredWithOfflineEarningsOn) {
    auto data = Data(1.0f);
    Manager()->RegisterOfflineEarnings("INCOME", data.get(), 1);
    // A marker far from the present time, so any stamping shows up as a change.
    Zandro::SetLong(UpgradeManager::KEY_TIME_STAMP, 5);
    Manager()->OnApplicationPause(true);
    EXPECT_EQ(Zandro::GetLong(UpgradeManager::KEY_TIME_STAMP, 0), 5) << "not configured yet";
    Manager()->Configure(false);
    // The manager is configured from here on, so this switch is the only thing that holds the
    // stamp back.
    Manager()->EnableOfflineEarnings(false);
    Manager()->OnApplicationPause(true);
    EXPECT_EQ(Zandro::GetLong(UpgradeManager::KEY_TIME_STAMP, 0), 5) << "offline earnings off";
    Manager()->EnableOfflineEarnings(true);
    // Half an hour ahead, so a stamp taken from the unshifted clock would not match.
    TimeUtils::SetClockOffsetSeconds(1800);
    Manager()->OnApplicationQuit();
    EXPECT_EQ(Zandro::GetLong(UpgradeManager::KEY_TIME_STAMP, 0), TimeUtils::GetEpochTimeSeconds())
        << "a quit is a departure, on the clock as moved";
}

// ---- the button's hint and purchases

class UpgradeButtonTest : public UpgradeModelTest {
protected:
    // Builds a button for a registered upgrade, with its hint arrow and cost text as separate
    // objects, and runs one frame. The fields are filled in after the component is added but
    // before that frame, so the button's first step finds them set.
    UpgradeButton* MakeButton(const std::string& type) {
        eng::GameObject* go = eng::GameObject::Create("Button " + type);
        go->AddComponent<eng::RectTransform>();
        eng::GameObject* arrow = eng::GameObject::Create("Arrow");
        // Hidden at the start, so an arrow seen later was switched on by the button.
        arrow->SetActive(false);
        UpgradeButton* b = go->AddComponent<UpgradeButton>();
        b->m_type = type;
        b->m_FTUEUpgradeArrow = arrow;
        eng::GameObject* cost = eng::GameObject::Create("Cost");
        cost->AddComponent<eng::RectTransform>();
        b->m_cost = cost->AddComponent<eng::Text>();
        engine.Step();
        return b;
    }
};

TEST_F(UpgradeButtonTest, TheHintShowsWhileAnUpgradeNeverBoughtIsAffordableThenAfterItsThreshold) {
    auto data = Data(1.0f, 3);
    UpgradeCost cost;
    cost.initialValue = 10;
    cost.attemptsWhilstAvailableBeforeUpgradeHint = 2;
    // Replaces the cost made by Data. No increase is set this time, and the hint threshold is 2.
    data->SetUpgradeCostObject(cost);
    Manager()->Register("HINTED", data.get(), 0);
    UpgradeButton* button = MakeButton("HINTED");
    EXPECT_FALSE(button->HintShown()) << "not affordable";
    // No frame is stepped between this and the checks, so the button has to react to the change in
    // money itself.
    SimpleBank::Instance()->AddMoney(100);
    EXPECT_TRUE(button->HintShown()) << "affordable and never bought: whatever the threshold";
    EXPECT_TRUE(button->m_FTUEUpgradeArrow->ActiveSelf());
    EXPECT_EQ(button->m_cost->GetText(), "$10");

    // One purchase at 10 brings the balance from 100 to 90 and marks the upgrade as bought, which
    // ends the hint that ignores the threshold.
    button->OnPressed();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 90);
    EXPECT_EQ(Manager()->GetLevel("HINTED"), 1);
    EXPECT_TRUE(Zandro::GetBool(UpgradeButton::KEY_PURCHASED, false, "HINTED"));
    EXPECT_FALSE(button->HintShown()) << "bought: the hint waits for its threshold";
    // Each time the button appears while affordable counts towards the threshold.
    for (int shown = 1; shown <= 2; ++shown) {
        // The first button is switched off and a new one for the same upgrade takes its place on
        // each pass. The count is therefore kept for the upgrade and not for one button: 1 is
        // below the threshold, 2 reaches it.
        button->GetGameObject()->SetActive(false);
        UpgradeButton* again = MakeButton("HINTED");
        EXPECT_EQ(again->HintShown(), shown >= 2) << shown;
        eng::Object::DestroyImmediate(again->GetGameObject());
    }
}

TEST_F(UpgradeButtonTest, AtItsCapTheButtonChargesNothingAndTurnsOff) {
    // A cap of 1 that is not internal, so the first purchase already reaches it.
    auto data = Data(1.0f, 1);
    Manager()->Register("CAPPED", data.get(), 0);
    SimpleBank::Instance()->AddMoney(1000);
    UpgradeButton* button = MakeButton("CAPPED");
    button->OnPressed();
    EXPECT_TRUE(Manager()->IsAtLevelCap("CAPPED"));
    const int64_t left = SimpleBank::Instance()->Money();
    // Calls the handler directly, so the refusal has to come from the handler itself and not from
    // a button that is off.
    button->OnPressed();
    EXPECT_EQ(SimpleBank::Instance()->Money(), left) << "nothing charged at the cap";
    EXPECT_EQ(Manager()->GetLevel("CAPPED"), 1);
    // The remaining money would pay for another level, so it is the cap that keeps the hint away.
    EXPECT_FALSE(button->HintShown());
}

// ---- the town's meta-upgrades from content

TEST_F(UpgradeModelTest, TheMetaUpgradesComeFromContentAndChangeTheTown) {
    MetaUpgrades* meta = MetaUpgrades::Instance();
    ASSERT_NE(meta, nullptr);
    for (const char* name : {MetaUpgrades::SKIP_BONUS, MetaUpgrades::HEAD_START, MetaUpgrades::OFFLINE_INCOME})
        EXPECT_TRUE(Manager()->IsRegistered(name)) << name;
    // All three upgrades are registered but still at level 0, which leaves the cash for pieces and
    // the head start scale unchanged below.
    EXPECT_FALSE(Manager()->HasOfflineEarnings()) << "nothing is earned away before the first level";
    EXPECT_EQ(MetaUpgrades::CashForPieces(25), 25);
    EXPECT_FLOAT_EQ(MetaUpgrades::HeadStartScale(), 1.0f);
    Manager()->Upgrade(MetaUpgrades::SKIP_BONUS, false);
    Manager()->Upgrade(MetaUpgrades::HEAD_START, false);
    Manager()->Upgrade(MetaUpgrades::OFFLINE_INCOME, false);
    // Read from the manager and not written as a number, so the content can be tuned without
    // breaking the test.
    const float percent = Manager()->GetValue(MetaUpgrades::SKIP_BONUS, -1);
    EXPECT_GT(percent, 0.0f);
    // The bonus is cut to whole cash before it is added: at 10 percent, 25 pieces would earn 2.5
    // more, paid as 2, for 27 in all.
    EXPECT_EQ(MetaUpgrades::CashForPieces(25), 25 + static_cast<int64_t>(25 * percent / 100.0f));
    EXPECT_GT(MetaUpgrades::HeadStartScale(), 1.0f);
    EXPECT_TRUE(Manager()->HasOfflineEarnings());
    EXPECT_EQ(Zandro::GetLong(UpgradeManager::KEY_TIME_STAMP, 0), TimeUtils::GetEpochTimeSeconds())
        << "the time away counts from the first purchase";
}

}  // namespace
