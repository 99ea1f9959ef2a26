/*
 * Exercises scores, experience, the countdown, skins, reward offers, the wardrobe and the town
 * bonus by calling their managers and widgets directly, stepping frames only where a widget or
 * pop-up needs them to react. The fixture gives each test newly installed services, reset managers
 * and a canvas, and the managers are then reached through Instance(). Results are read from three
 * places: the objects themselves, the stored values under their keys, and the count of analytics
 * records. Where persistence matters, a manager is dropped and made again, so that what it knows
 * afterwards must come from the store. Many tests are tables of cases, and in some of them a case
 * builds on the state left by the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/SimpleBank.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/Experience.h"
#include "game/progression/ProgressRewards.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/TownRun.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"
#include "game/progression/popups/PopUpProgressReward.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "game/progression/widgets/CosmeticButton.h"
#include "game/progression/widgets/ExperienceWidget.h"
#include "game/progression/widgets/ScoreWidget.h"
#include "game/progression/widgets/TimerWidget.h"
#include "harness/GameServices.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

// The members are built before SetUp runs and destroyed after TearDown, in reverse order: the
// made-up skins go first and the engine last.
class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be initialised before the services are installed on top of it, and the
        // services must stand before Core() is asked for below.
        store.Initialise(&project);
        zdtest::InstallGameServices(store, engine.DataDir());
        ScoreManager::ResetForTests();
        // Session bests live in memory and have a reset of their own; without this call a best
        // from an earlier test in the same process could show up here.
        ScoreManager::ResetSessionForTests();
        ExperienceManager::ResetForTests();
        CosmeticManager::ResetForTests();
        ProgressRewardManager::ResetForTests();
        ObjectCustomisationManager::ResetForTests();
        SimpleBank::ResetForTests();
        eng::GameObject* root = eng::GameObject::Create("Canvas");
        root->AddComponent<eng::RectTransform>();
        // The pop-ups need a canvas to appear on, and no scene is loaded here to supply one.
        ZDCore::Umbrella::Core()->SetCanvas(root->AddComponent<eng::Canvas>());
    }
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }
    int Sent(const std::string& name) {
        auto& counts = ZDCore::Umbrella::Analytics()->CountByName();
        // Looked up with find rather than by index, so asking about a record that was not sent
        // gives 0 and adds no entry to the counts.
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    static eng::Text* MakeText(const std::string& name) {
        return eng::GameObject::Create(name)->AddComponent<eng::Text>();
    }
    /// A catalogue of made-up skins: the first is the default.
    std::vector<const CosmeticData*> Skins(std::initializer_list<const char*> ids) {
        std::vector<const CosmeticData*> out;
        for (const char* id : ids) {
            auto data = std::make_unique<CosmeticData>();
            data->clientID = id;
            data->localKey = std::string("Skin ") + id;
            // The raw pointer is taken before the unique_ptr is moved. The move hands over
            // ownership but leaves the object where it is, so the pointer stays good for as long
            // as `owned` holds it.
            out.push_back(data.get());
            owned.push_back(std::move(data));
        }
        return out;
    }

    zdtest::TestEngine engine{0.02f};
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    // Keeps the skins alive for the whole test, since the catalogue is given bare pointers to
    // them.
    std::vector<std::unique_ptr<eng::Object>> owned;
};

// ---------------------------------------------------------------- score

TEST_F(ProgressionTest, ScoresAreKeptPerPlacementWithBestsStoredAndSessionBestsInMemory) {
    ScoreManager* score = ScoreManager::Instance();
    std::vector<int> changes;
    // Kept in a named variable so that the same delegate can be taken off the event again further
    // down.
    eng::Delegate<int> watch = [&](int s) { changes.push_back(s); };
    ScoreManager::ScoreChanged += watch;
    score->AddScore(0);
    score->SetScore(0);  // unchanged: no event
    EXPECT_EQ(changes, std::vector<int>{0}) << "AddScore raises even for 0; an unchanged SetScore does not";
    // Closes the run: the score is compared with the bests and then set back to 0, as the town1
    // steps below show.
    score->UpdateScores();
    // Keys are "bestScore" followed by the placement name. The check is for absence, so a key
    // spelled differently from the real one would also pass; keep the two in step.
    EXPECT_FALSE(eng::PreferenceStore::HasKey("bestScoreDetaulf")) << "score 0 over best 0 stores nothing";

    score->ChangePlacement("town1");
    score->AddScore(50);
    score->UpdateScores();
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(eng::PreferenceStore::GetInt("bestScoretown1", 0), 50);
    // The second run starts from 0, so it ends at 40 and not at 90, which is below the best of 50.
    score->AddScore(40);
    score->UpdateScores();
    EXPECT_EQ(score->BestScore(), 50) << "a lower score leaves the best";
    EXPECT_EQ(score->BestSessionScore(), 50);

    int placementChanges = 0;
    eng::Delegate<> counted = [&] { ++placementChanges; };
    ScoreManager::PlacementChanged += counted;
    score->ChangePlacement("town2");
    score->ChangePlacement("town2");
    EXPECT_EQ(placementChanges, 1) << "the same placement again changes nothing";
    EXPECT_EQ(score->BestScore(), 0);
    // The current placement is town2 by now, so this cannot be answered from the current best.
    EXPECT_EQ(score->GetBestScore("town1"), 50) << "another placement reads from the store";

    // A new application: the best comes back from the store, the session best does not.
    ScoreManager::ResetForTests();
    ScoreManager::ResetSessionForTests();
    // The events are class-wide and outlive this test, while the delegates refer to its local
    // variables, so they have to come off before it returns.
    ScoreManager::ScoreChanged -= watch;
    ScoreManager::PlacementChanged -= counted;
    // ResetForTests leaves the old object alive, so it is destroyed by hand before Instance()
    // makes the new manager.
    eng::Object::DestroyImmediate(score->GetGameObject());
    ScoreManager* again = ScoreManager::Instance();
    again->ChangePlacement("town1");
    EXPECT_EQ(again->BestScore(), 50);
    EXPECT_EQ(again->BestSessionScore(), 0);
}

TEST_F(ProgressionTest, GameOverScoreWidgetMarksBestsAndEndsTheRun) {
    struct Case {
        // `best` is the stored best and `session` the best of this session, both as they stand
        // before the run that scores `score`.
        int score, best, session;
        bool bestTag, sessionTag;
    };
    int n = 0;
    // 30 beats the session's 20 but not the best of 40, so only the session tag shows. 50 beats
    // both, yet only the best tag shows, as the higher honour hides the lower. 10 beats neither.
    for (const Case c : {Case{30, 40, 20, false, true}, Case{50, 40, 20, true, false}, Case{10, 40, 20, false, false}}) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        // A new name for each case keeps the bests of one case out of the next.
        const std::string placement = "p" + std::to_string(n++);
        // Stored before the placement is chosen, so that the manager finds this best when it
        // switches over.
        eng::PreferenceStore::SetInt(std::string("bestScore") + placement, c.best);
        ScoreManager* score = ScoreManager::Instance();
        score->ChangePlacement(placement + "_warmup");
        score->ChangePlacement(placement);
        score->AddScore(c.session);
        // Ends a first run to set the session best. At 20 it stays under the stored 40 and leaves
        // that alone.
        score->UpdateScores();  // the session best
        eng::PreferenceStore::SetInt(std::string("bestScore") + placement, c.best);
        // Choosing the current placement again changes nothing, so the test steps aside to another
        // name and back to make the manager take up the placement afresh.
        score->ChangePlacement(placement + "_x");
        score->ChangePlacement(placement);
        // This run is left open on purpose: closing it is the widget's job.
        score->AddScore(c.score);

        eng::GameObject* go = eng::GameObject::Create("Widget");
        auto* w = go->AddComponent<ScoreWidget>();
        w->m_where = ScoreWidget::TYPE::GAMEOVER;
        w->m_score = MakeText("s");
        w->m_bestScore = MakeText("b");
        w->m_sessionBestScore = MakeText("d");
        w->m_bestTag = eng::GameObject::Create("best");
        w->m_dailyBestTag = eng::GameObject::Create("daily");
        // The widget fills its texts, picks its tags and closes the run within this one frame, so
        // its fields had to be wired before it.
        engine.Step(1);
        EXPECT_EQ(w->m_bestTag->ActiveSelf(), c.bestTag);
        EXPECT_EQ(w->m_dailyBestTag->ActiveSelf(), c.sessionTag);
        EXPECT_EQ(w->m_score->GetText(), std::to_string(c.score));
        // With a score of 50 the text still reads 40, although 50 is the new best.
        EXPECT_EQ(w->m_bestScore->GetText(), std::to_string(c.best)) << "the texts show the values before the update";
        EXPECT_EQ(w->m_sessionBestScore->GetText(), std::to_string(c.session));
        EXPECT_EQ(score->Score(), 0) << "the game-over widget ends the run";
        eng::Object::Destroy(go);
    }
}

// ---------------------------------------------------------------- experience

TEST_F(ProgressionTest, ExperienceLevelsOverTheTableOneLevelPerGift) {
    // Each entry pairs the experience a level asks for with its reward. The index is the level,
    // and level 2 is the top.
    const std::vector<ExpData::LevelData> table = {{100, 1}, {200, 2}, {300, 3}};
    struct Case {
        // When true, the experience total keeps growing; when false, a level-up takes its cost out
        // of it.
        bool accumulative;
        std::vector<int> gifts;
        int level, xp;
        float normalised;
        int levelUps;
    };
    // A gift of 150 passes the 100 of level 0 in both modes. Without accumulation 50 is left, a
    // quarter of level 1's 200. With it the total stays 150, shown as 0.5. The gift of 99 stops
    // one short and changes no level.
    const Case cases[] = {
        {false, {150}, 1, 50, 0.25f, 1},
        {true, {150}, 1, 150, 0.5f, 1},
        {true, {1000}, 1, 1000, 1.0f, 1},   // more than two levels' worth: one level
        {true, {1000, 0}, 2, 1000, 1.0f, 2},  // the next call, even of 0, raises it again
        {true, {1000, 0, 0, 50}, 2, 1050, 1.0f, 2},  // the top level ends nothing
        {true, {99}, 0, 99, 0.99f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gifts.size()) + " gifts, accumulative " + std::to_string(c.accumulative));
        auto* xp = eng::GameObject::Create("xp")->AddComponent<Experience>();
        xp->m_accumulativeXP = c.accumulative;
        xp->SetLevelTable(table);
        int levelUps = 0;
        // The results are added up, so a gift that raises the level counts one and the others
        // nothing.
        for (int g : c.gifts) levelUps += xp->GiveXP(g);
        EXPECT_EQ(xp->Level(), c.level);
        EXPECT_EQ(xp->CurrentXP(), c.xp);
        EXPECT_NEAR(xp->CurrentXPNormalized(), c.normalised, 1e-5f);
        EXPECT_EQ(levelUps, c.levelUps);
        // The reward belongs to the level now held, not the one just finished: at level 1 it is
        // the second entry's.
        EXPECT_EQ(xp->GetReward(), table[static_cast<size_t>(c.level)].reward);
    }
}

TEST_F(ProgressionTest, ExperienceManagerAnnouncesLevelUpsBeforeXPAndKeepsThemBetweenBoots) {
    ExperienceManager* manager = ExperienceManager::Instance();
    ASSERT_TRUE(manager->GetExperience());
    EXPECT_GT(manager->MaxLevel(), 10) << "the shipped level table";
    std::vector<std::string> order;
    // Both delegates write to one list, which is what makes the order between the two events
    // visible.
    eng::Delegate<int, int> up = [&](int level, int) { order.push_back("up" + std::to_string(level)); };
    eng::Delegate<float> changed = [&](float) { order.push_back("xp"); };
    ExperienceManager::LevelUp += up;
    ExperienceManager::XPChanged += changed;
    manager->GiveXP(10);
    // The first gift leaves the total at 10 and raises only "xp". This one brings it to 210 and
    // crosses a level, so "up1" comes first and "xp" after it.
    manager->GiveXP(200);
    // Both delegates refer to the local `order`, while the events are class-wide, so they must not
    // stay attached.
    ExperienceManager::LevelUp -= up;
    ExperienceManager::XPChanged -= changed;
    EXPECT_EQ(order, (std::vector<std::string>{"xp", "up1", "xp"}));
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Zandro::GetInt("current_level", -1), 1);
    EXPECT_EQ(Zandro::GetInt("current_xp", -1), 210);

    ExperienceManager::ResetForTests();
    // With the old object gone, the level and experience checked below can only come from what was
    // stored.
    eng::Object::DestroyImmediate(manager->GetGameObject());
    ExperienceManager* again = ExperienceManager::Instance();
    EXPECT_EQ(again->Level(), 1);
    EXPECT_EQ(again->CurrentXP(), 210);
}

TEST_F(ProgressionTest, ExperienceBarClosesAQuarterOfTheGapAndDropsAtOnce) {
    struct Case {
        float shown, target, next;
    };
    // The step is a quarter of the gap but at least 0.02. From 0.9 to 0.95 a quarter is 0.0125, so
    // 0.02 is used and gives 0.92. From 0.5 to 0.51 even that would overshoot, so it stops at the
    // target. A lower target is taken at once: 0.6 goes straight to 0.1.
    for (const Case c : {Case{0.0f, 1.0f, 0.25f}, Case{0.9f, 0.95f, 0.92f}, Case{0.5f, 0.51f, 0.51f},
                         Case{0.6f, 0.1f, 0.1f}, Case{0.0f, 0.06f, 0.02f}}) {
        SCOPED_TRACE(std::to_string(c.shown) + " -> " + std::to_string(c.target));
        EXPECT_NEAR(ExperienceWidget::NextShown(c.shown, c.target, 4, 0.02f), c.next, 1e-6f);
    }
}

// ---------------------------------------------------------------- timer

TEST_F(ProgressionTest, TimerFormatsAndFiresItsActionsOncePerSecond) {
    struct Case {
        float seconds;
        TimerWidget::Format format;
        const char* shown;
    };
    // Fractions are cut, not rounded: 59.99 still reads 00:59, and 125.7 is two minutes and 5
    // seconds. SECONDS_PLUS_1 cuts first and then adds one, giving 126.
    for (const Case c : {Case{125.7f, TimerWidget::Format::MINUTES_SECONDS, "02:05"},
                         Case{59.99f, TimerWidget::Format::MINUTES_SECONDS, "00:59"},
                         Case{60.0f, TimerWidget::Format::MINUTES_SECONDS, "01:00"},
                         Case{125.7f, TimerWidget::Format::SECONDS, "125"},
                         Case{125.7f, TimerWidget::Format::SECONDS_PLUS_1, "126"}})
        EXPECT_EQ(TimerWidget::FormatTime(c.seconds, c.format), c.shown);

    auto* timer = eng::GameObject::Create("timer")->AddComponent<TimerWidget>();
    timer->m_display = MakeText("display");
    std::vector<int> fired;
    // Added smallest first, so the order 5, 3 expected below depends on the sort in Awake.
    for (int t : {3, 5}) {
        TimerWidget::TimeAction a;
        a.time = t;
        // The listener asks which time it is being fired for, and this is read while the action
        // runs.
        a.action.AddListener([&fired] { fired.push_back(TimerWidget::ActionTime()); });
        timer->m_timeActions.push_back(std::move(a));
    }
    // Called by hand once the actions are in the list, because it can sort only what is already
    // there.
    timer->Awake();  // sorts, largest first
    int finished = 0;
    timer->StartCountDown(10.0f, [&] { ++finished; });
    // 60 ticks of 0.25 are 15 seconds, 5 more than the countdown. The surplus shows that the end
    // is announced once and the time stays at 0. Four ticks fall within each second, yet each
    // action fires a single time.
    for (int i = 0; i < 60; ++i) timer->Tick(0.25f);
    EXPECT_EQ(fired, (std::vector<int>{5, 3}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetTime(), 0.0f);
    EXPECT_EQ(timer->m_display->GetText(), "00:00");
}

// ---------------------------------------------------------------- cosmetics

TEST_F(ProgressionTest, CosmeticCatalogueOwnsTheDefaultCyclesOwnedItemsAndResetsRefusalsOnceAllAreSeen) {
    CosmeticManager* c = CosmeticManager::Instance();
    auto skins = Skins({"d", "a", "b"});
    // The last argument names the group under which this catalogue's values are stored, as the
    // Zandro reads below show.
    c->Configure(skins, skins[0], "test");
    // Configuring alone is enough for the default to be owned, seen, worn and written to the
    // store.
    EXPECT_EQ(c->Unlocks().GetUnlockedItems(), std::vector<std::string>{"d"});
    EXPECT_EQ(c->Unlocks().GetSeenCosmetics(), std::vector<std::string>{"d"});
    EXPECT_EQ(c->GetClientIDOfCurrentCosmetic(), "d");
    EXPECT_EQ(Zandro::GetList<std::string>("unlocked_items", "test"), std::vector<std::string>{"d"});
    EXPECT_EQ(Zandro::GetString("current_cosmetic", "", "test"), "d");

    c->UnlockItemWithClientID("a", false);
    // The unlock did not change what is worn: "d" is still on, so the next owned item after it is
    // "a".
    EXPECT_EQ(c->GetNextCosmeticID(), "a");
    c->EquipCosmetic("a");
    EXPECT_EQ(c->GetNextCosmeticID(), "d") << "past the last owned item the cycle wraps";
    c->EquipCosmetic("b");
    EXPECT_EQ(c->GetClientIDOfCurrentCosmetic(), "a") << "an item not owned cannot be equipped";

    c->SkipItemWithClientID("a");
    EXPECT_FALSE(c->HasSkippedCosmetic("a")) << "an owned item is not skipped";
    // "d" and "a" are owned, which leaves "b" as the only item to offer.
    EXPECT_EQ(c->GetNextUnlock(false)->clientID, "b");
    // This refusal would make all three skins seen. The refused one is then forgotten, leaving "d"
    // and "a" as the two seen, and "b" can be offered again.
    c->SkipItemWithClientID("b");
    EXPECT_EQ(c->Unlocks().GetSeenCosmeticCount(), 2) << "every item seen: the refused one may be offered again";
    EXPECT_EQ(c->Unlocks().NumberOfCosmeticsSkipped(), 0);
    EXPECT_EQ(c->GetNextUnlock(false)->clientID, "b");

    // Has to exist before the call whose message it is meant to catch.
    eng::LogCapture log;
    c->UnlockItemWithClientID("", true);
    EXPECT_TRUE(log.Contains("  is not a valid unlock id"));
    // The rejected id adds nothing: "d" and "a" are still the ones owned.
    EXPECT_EQ(c->NumberOfUnlocks(), 2);
    EXPECT_EQ(c->NumberOfCosmetics(), 2);

    c->UnlockAll();
    EXPECT_TRUE(c->HasUnlockedAllItemsInCosmeticOrder());
    EXPECT_EQ(c->GetClientIDOfCurrentCosmetic(), "a") << "unlock all keeps what is worn";
}

TEST_F(ProgressionTest, CosmeticButtonShowsOnlyWithTwoItemsOwned) {
    CosmeticManager* c = CosmeticManager::Instance();
    auto skins = Skins({"d", "a", "b", "e", "f"});
    c->Configure(skins, skins[0], "button");
    // In the first pass only the default is owned. The second adds two more, so the button is
    // tried with one and with three items.
    for (bool twoOwned : {false, true}) {
        if (twoOwned) {
            c->UnlockItemWithClientID("a", false);
            c->UnlockItemWithClientID("b", false);
        }
        // Made anew in each pass, after the unlocks, because the first frame decides whether it
        // shows.
        auto* button = eng::GameObject::Create("button")->AddComponent<CosmeticButton>();
        button->m_unlockNumDisplay = MakeText("count");
        engine.Step(1);
        EXPECT_EQ(button->GetGameObject()->ActiveSelf(), twoOwned);
        if (twoOwned) {
            EXPECT_EQ(button->m_unlockNumDisplay->GetText(), "3/5");
            // A press puts on the next owned item: from "d" that is "a".
            button->OnPressed();
            EXPECT_EQ(c->GetClientIDOfCurrentCosmetic(), "a");
        }
    }
}

// ---------------------------------------------------------------- progress rewards

TEST_F(ProgressionTest, RewardOfferFillsTheBarAndClaimOrRefusal) {
    ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    EXPECT_FALSE(rewards->HasProgressedEnoughToUnlock("x"));
    // The bar counts as full at exactly 100. 99.9 is not enough, so progress is not rounded before
    // the comparison.
    rewards->SetNewProgressForClientID("x", 99.9f);
    EXPECT_FALSE(rewards->HasProgressedEnoughToUnlock("x"));
    rewards->SetNewProgressForClientID("x", 100.0f);
    EXPECT_TRUE(rewards->HasProgressedEnoughToUnlock("x"));
    // Halves go to the even neighbour, so 12.5 gives 12 while 13.5 gives 14.
    EXPECT_EQ(ProgressRewardItem::RoundPercent(12.5f), 12);
    EXPECT_EQ(ProgressRewardItem::RoundPercent(13.5f), 14);

    // Installed ahead of the first offer, so that the flow has a pop-up to open.
    PopUpProgressReward::Install();
    CosmeticManager* c = CosmeticManager::Instance();
    auto skins = Skins({"d", "a", "b"});
    c->Configure(skins, skins[0], "reward");
    struct Case {
        int level;
        bool claim;
        ProgressRewardManager::Result result;
    };
    // The first town fills a whole bar: claim it. The next fills half of the next item's: it closes
    // by itself. The third completes that bar: refuse it.
    const Case cases[] = {{0, true, ProgressRewardManager::Result::AdRewardShown},
                          {1, false, ProgressRewardManager::Result::RewardInProgress},
                          {2, false, ProgressRewardManager::Result::RewardRejected}};
    // The cases run in sequence on the same managers: the third offer completes the bar that the
    // second left half full.
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        // A list rather than a single value, so a callback that came twice would be noticed.
        std::vector<ProgressRewardManager::Result> results;
        rewards->TryDoUnlockFlow(k.level, [&](ProgressRewardManager::Result r) { results.push_back(r); });
        ASSERT_TRUE(PopUpProgressReward::IsShowing());
        // The buttons are checked and pressed only after this wait, since the offer is not ready
        // for an answer until the bar has filled.
        engine.StepSeconds(2.0f);  // the fill
        auto* popup = eng::GameObject::FindObjectOfType<PopUpProgressReward>();
        ASSERT_TRUE(popup);
        if (k.result == ProgressRewardManager::Result::AdRewardShown) {
            EXPECT_TRUE(popup->m_rewardedVideoButton->ActiveSelf());
            popup->OnClaimPressed();
        } else if (k.result == ProgressRewardManager::Result::RewardRejected) {
            EXPECT_TRUE(popup->m_noThanksButton->ActiveSelf());
            popup->OnNoThanksPressed();
        }
        // Long enough for the pop-up to close after an answer, and also for the half-filled bar to
        // close without one.
        engine.StepSeconds(3.0f);
        EXPECT_EQ(results, std::vector<ProgressRewardManager::Result>{k.result});
        EXPECT_FALSE(PopUpProgressReward::IsShowing());
    }
    EXPECT_TRUE(c->HasUnlockedCosmetic("a"));
    EXPECT_EQ(c->GetClientIDOfCurrentCosmetic(), "a") << "a claimed skin is worn at once";
    EXPECT_FALSE(c->HasUnlockedCosmetic("b"));
    EXPECT_EQ(c->GetNextUnlock(false)->clientID, "b") << "with every item seen, the refused one is offered again";
    EXPECT_EQ(rewards->GetRewardProgressFromClientID("b"), 0.0f) << "a refusal empties the bar";
    EXPECT_EQ(Sent("progress_reward"), 2) << "one record for the claim, one for the refusal";
    EXPECT_EQ(Sent("item_unlocked"), 1);
    EXPECT_EQ(rewards->PrizeBoxKeys(), 0) << "three offers made a full set of keys, and the box paid";
    EXPECT_EQ(SimpleBank::Instance()->Money(), ProgressRewardManager::PRIZE_BOX_COINS);

    c->UnlockAll();
    // With every skin owned there is nothing to offer. The callback arrives inside the call, with
    // no frame stepped, and the second call shows that a null callback is accepted.
    std::vector<ProgressRewardManager::Result> results;
    rewards->TryDoUnlockFlow(3, [&](ProgressRewardManager::Result r) { results.push_back(r); });
    rewards->TryDoUnlockFlow(3, nullptr);
    EXPECT_EQ(results, std::vector<ProgressRewardManager::Result>{ProgressRewardManager::Result::PopupNotShown});
    EXPECT_FALSE(PopUpProgressReward::IsShowing());
}

// ---------------------------------------------------------------- object customisation

TEST_F(ProgressionTest, WardrobeGrantsDefaultsEquipsByCategoryKindAndPricesInCoins) {
    // The shipped catalogue: hats, spikes and extras, priced in the bank's coins.
    ObjectCustomisationManager* w = ObjectCustomisationManager::Instance();
    ASSERT_EQ(w->Categories().size(), 3u);
    const auto* hats = w->GetCategoryData("hats");
    const auto* extras = w->GetCategoryData("extras");
    // The two categories stand for the two equip rules tested below: one item at a time, and
    // several together.
    ASSERT_TRUE(hats && extras && !hats->multiEquip && extras->multiEquip);
    EXPECT_EQ(w->GetEquippedItems(hats), std::vector<std::string>{"no_hat"}) << "the default is owned and worn";
    EXPECT_EQ(Sent("shop_cosmetic"), 0) << "defaults send no record";
    // An id outside the catalogue gets the fallback price instead of failing.
    EXPECT_EQ(w->GetPrice("not_an_item"), ObjectCustomisationManager::BACK_UP_COST);
    EXPECT_EQ(w->GetEquippedItemsAsSingleString(extras), "none");

    SimpleBank::Instance()->AddMoney(20);
    EXPECT_EQ(w->FindMostExpensiveAffordableItem()->clientID, "ice_spikes")
        << "20 coins: of the two items at 20, the first in catalogue order";
    // Nothing is bought before these calls; they check the equip rules alone.
    w->TryEquip(w->FindItem("party_hat"));
    w->TryEquip(w->FindItem("cap"));
    EXPECT_EQ(w->GetEquippedItems(hats), std::vector<std::string>{"cap"}) << "single equip keeps the last";
    w->TryEquip(w->FindItem("shades"));
    w->TryEquip(w->FindItem("bow_tie"));
    // The ids are joined with an underscore in the order they were put on. "bow_tie" has an
    // underscore of its own, so the string is for display or records and cannot be split back into
    // ids.
    EXPECT_EQ(w->GetEquippedItemsAsSingleString(extras), "shades_bow_tie");
    w->TryEquip(w->FindItem("shades"));
    EXPECT_EQ(w->GetEquippedItemsAsSingleString(extras), "bow_tie") << "multi equip toggles";
}

TEST_F(ProgressionTest, WardrobeButtonsBuyOnlyWhatTheCoinsPayAndVideoItemsForAWatch) {
    ObjectCustomisationManager* w = ObjectCustomisationManager::Instance();
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(25);
    struct Case {
        const char* id;
        const char* before;
        // Whether the item is owned after the press, whatever the reason.
        bool owned;
        int64_t moneyAfter;
        const char* after;
    };
    // The cases share one bank and one wardrobe, so their order counts. The flower costs more than
    // 25 and nothing changes. The bow tie takes 10 and leaves 15. The top hat is earned by a video
    // and leaves the coins alone. The last press takes the bow tie off, but it stays owned.
    const Case cases[] = {
        {"flower", ObjectCustomisationUIItem::CANT_AFFORD, false, 25, ObjectCustomisationUIItem::CANT_AFFORD},
        {"bow_tie", ObjectCustomisationUIItem::HIGHLIGHTED_AVAILABLE, true, 15, ObjectCustomisationUIItem::EQUIPPED},
        {"top_hat", ObjectCustomisationUIItem::RV_LOCKED, true, 15, ObjectCustomisationUIItem::EQUIPPED},
        {"bow_tie", ObjectCustomisationUIItem::EQUIPPED, true, 15, ObjectCustomisationUIItem::EQUIP},  // toggled off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new button takes its state from the manager when configured, which is how the fourth
        // case finds the bow tie already worn.
        auto* button = eng::GameObject::Create("item")->AddComponent<ObjectCustomisationUIItem>();
        button->m_price = MakeText("price");
        button->Config(w->FindItem(c.id));
        EXPECT_EQ(button->State(), c.before);
        button->OnButtonPressed();
        EXPECT_EQ(w->HasUnlocked(w->FindItem(c.id)->category.Get(), c.id), c.owned);
        EXPECT_EQ(bank->Money(), c.moneyAfter);
        // No frame is stepped after the press, so the button has to refresh its own state within
        // it.
        EXPECT_EQ(button->State(), c.after);
    }
    // One record for the bow tie and one for the top hat. The refused purchase and the taking off
    // send none.
    EXPECT_EQ(Sent("shop_cosmetic"), 2);
    // Owned items are stored by category, so the top hat, though owned, is not in this list.
    EXPECT_EQ(Zandro::GetList<std::string>(ObjectCustomisationManager::UNLOCKED_KEY, "extras"),
              std::vector<std::string>{"bow_tie"});
}

// ---------------------------------------------------------------- the town run

TEST_F(ProgressionTest, TownTimeBonusShrinksWithTheTimeTaken) {
    struct Case {
        double seconds;
        int bonus;
    };
    // The values fit five points for each whole second left of 600. At 300.4 there are 299.6 left,
    // so 299 times 5 gives 1495. At 599.9 no whole second is left, and past 600 the bonus stays at
    // 0 instead of going negative.
    for (const Case c : {Case{0, 3000}, Case{300.4, 1495}, Case{599.9, 0}, Case{600, 0}, Case{5000, 0}})
        EXPECT_EQ(TownRun::TimeBonus(c.seconds), c.bonus) << c.seconds;
}

}  // namespace
