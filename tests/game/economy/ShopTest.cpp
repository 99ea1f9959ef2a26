// The shop rows with the default configuration, and the shopkeeper's reactions.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/ConfigParams.h"
#include "game/towns/TownPlan.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopState.h"
#include "game/economy/ShopLevels.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/economy/Shopkeeper.h"
#include "game/presentation/AnimatorHelper.h"
#include "harness/TestEngine.h"
#include "engine/content/ContentTestTypes.h"

using ZDGameplay::ResourcesManager;

namespace {

// Shared setting for the shop tests: a registered cash resource, counters fed by the purchase and
// maxed-out events, and a builder for single rows. content is declared before engine, so it is
// constructed first and destroyed last.
class ShopTest : public ::testing::Test {
protected:
    // The rows price from the configuration's defaults: the shipped asset tunes costs for the towns.
    zdtest::ContentFolder content;
    void SetUp() override {
        // An asset that names only its type leaves the other fields at the defaults in code, which
        // the expected prices below rely on.
        content.Write("Configs/ConfigParams.json", R"({"type": "ConfigParams"})");
        ResourcesManager::ResetForTests();
        ShopState::ResetForTests();
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        // Cash() reads this resource and an unregistered name throws, so it is registered before a
        // test can ask for it.
        ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        GameplayEvents::UpgradePurchasedEvent += [this](ShopUpgradeType t) { ++purchased[t]; };
        GameplayEvents::UpgradeMaxedOutEvent += [this](ShopUpgradeType t) { ++maxed[t]; };
    }
    void TearDown() override {
        // The handlers capture this fixture while the events are static. Left attached, they would
        // write to the maps of a destroyed fixture during the next test.
        GameplayEvents::UpgradePurchasedEvent.Clear();
        GameplayEvents::UpgradeMaxedOutEvent.Clear();
        ZDCore::Umbrella::Instance().Reset();
    }
    // Builds one shop row with its button, slider and texts as children, wires them to the
    // component by hand and runs a frame. The row belongs to the engine's object world; a test
    // that needs it gone destroys its GameObject.
    ShopUpgradeComponent* MakeRow(ShopUpgradeType type) {
        eng::GameObject* row = eng::GameObject::Create("Row");
        row->AddComponent<eng::RectTransform>();
        auto* button = eng::GameObject::Create("Buy", row->GetTransform())->AddComponent<eng::Button>();
        auto* slider = eng::GameObject::Create("Slider", row->GetTransform())->AddComponent<eng::Slider>();
        auto* flavour = eng::GameObject::Create("Flavour", row->GetTransform())->AddComponent<eng::Text>();
        auto* cost = eng::GameObject::Create("Cost", row->GetTransform())->AddComponent<eng::Text>();
        // Switched off before the component is added, so the row is first enabled by
        // SetActive(true) below, when its type and references are all set.
        row->SetActive(false);
        auto* c = row->AddComponent<ShopUpgradeComponent>();
        c->m_upgradeType = type;
        c->m_buyButton = button;
        c->m_progressSlider = slider;
        c->m_flavourText = flavour;
        c->m_costText = cost;
        row->SetActive(true);
        engine.Step();
        return c;
    }
    // Sets the balance directly, without buying or earning. Where a test looks at the cost colour
    // afterwards, it calls CheckCanAfford or enables the row again.
    static void SetCash(int64_t v) { ResourcesManager::Instance()->OverrideValue("PLAYER_CASH", v); }
    static int64_t Cash() { return ResourcesManager::Instance()->GetResource("PLAYER_CASH"); }
    static eng::Text* CostText(ShopUpgradeComponent* c) { return c->m_costText.Get(); }

    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    std::map<ShopUpgradeType, int> purchased, maxed;
};

TEST_F(ShopTest, EachRowStartsAtItsConfiguredLevelAndBuysToTheEnd) {
    // firstCosts holds the prices of the first two purchases. In every case startLevel plus
    // purchases is 10, the level at which a row is maxed out.
    struct Case {
        ShopUpgradeType type;
        int startLevel;
        int purchases;
        std::vector<int64_t> firstCosts;
    };
    const Case cases[] = {
        {ShopUpgradeType::SPEED, 1, 9, {250, 500}},
        {ShopUpgradeType::MASS, 2, 8, {500, 750}},
        {ShopUpgradeType::SPIKES, 5, 5, {2000, 5000}},
    };
    for (const Case& c : cases) {
        ShopUpgradeComponent* row = MakeRow(c.type);
        const std::string name = ShopUpgradeTypeName(c.type);
        EXPECT_EQ(row->Level(), c.startLevel) << name;
        EXPECT_EQ(CostText(row)->GetText(), std::to_string(c.firstCosts[0])) << name;
        EXPECT_EQ(row->m_flavourText->GetText(), row->FlavourText()) << name;
        // Filled up again for each row, so that cash is never what stops the buying.
        SetCash(1000000);
        int bought = 0;
        std::vector<int64_t> charged;
        // Twenty presses are more than the longest row's 9 purchases, so the later ones also show
        // that a maxed row takes no more money.
        for (int i = 0; i < 20; ++i) {
            const int64_t before = Cash();
            row->m_buyButton->Press();
            // A purchase is recognised by the drop in cash, and the size of the drop is the price
            // charged.
            if (Cash() != before) {
                ++bought;
                charged.push_back(before - Cash());
                EXPECT_EQ(row->Level(), c.startLevel + bought) << name << " levels go up one at a time";
            }
        }
        EXPECT_EQ(bought, c.purchases) << name;
        // The first price was checked through the cost text above; this is the second, as really
        // charged.
        EXPECT_EQ(charged[1], c.firstCosts[1]) << name;
        EXPECT_EQ(charged.back(), 10000) << name;
        EXPECT_EQ(purchased[c.type], c.purchases) << name;
        // Announced once, although the presses go on after the cap is reached.
        EXPECT_EQ(maxed[c.type], 1) << name;
        EXPECT_EQ(CostText(row)->GetText(), "MAX") << name << " a maxed row says so";
        EXPECT_FALSE(row->m_buyButton->Interactable()) << name;
    }
}

// A restarted town: a row made again stands where the town's purchases left it (the same level and
// cost), a row bought to its cap stays shut, and another town's purchases are not this town's.
TEST_F(ShopTest, ARowMadeAgainResumesTheTownsPurchases) {
    SetCash(1000000);
    ShopUpgradeComponent* first = MakeRow(ShopUpgradeType::SPEED);
    // Three purchases take SPEED from its starting level 1 to level 4.
    for (int i = 0; i < 3; ++i) first->m_buyButton->Press();
    const int level = first->Level();
    const std::string cost = CostText(first)->GetText();
    // The row object goes away, so whatever the next one resumes from must be kept outside it.
    eng::Object::DestroyImmediate(first->GetGameObject());
    // Eight purchases would put MASS at 2 + 8 = 10, its cap, so a mix-up between the towns would
    // be plain to see in the level read below.
    ShopLevels::Record(1, ShopUpgradeType::MASS, 8);  // the next town's

    ShopUpgradeComponent* again = MakeRow(ShopUpgradeType::SPEED);
    EXPECT_EQ(again->Level(), level);
    EXPECT_EQ(again->Purchases(), 3);
    EXPECT_EQ(CostText(again)->GetText(), cost);
    ShopUpgradeComponent* mass = MakeRow(ShopUpgradeType::MASS);
    EXPECT_EQ(mass->Level(), 2) << "level 1's purchases are not level 0's";

    // Recorded before the row exists: 5 purchases on a starting level of 5 give level 10, and the
    // row has to come up already shut.
    ShopLevels::Record(0, ShopUpgradeType::SPIKES, 5);
    ShopUpgradeComponent* spikes = MakeRow(ShopUpgradeType::SPIKES);
    EXPECT_EQ(spikes->Level(), 10);
    EXPECT_FALSE(spikes->m_buyButton->Interactable());
    const int64_t before = Cash();
    // Called directly rather than through the button, so it is the row's own check that refuses
    // and not the button being off.
    spikes->OnBuyClicked();
    EXPECT_EQ(Cash(), before) << "a resumed row at its cap charges nothing";
    // Resuming a row is not a purchase, so nothing is announced for the five that were recorded.
    EXPECT_EQ(purchased[ShopUpgradeType::SPIKES], 0);
    // Only SPIKES counts: SPEED stands at 3 of its 9 purchases, and the full MASS row is the next
    // town's.
    EXPECT_EQ(ShopLevels::MaxedCount(), 1);
}

TEST_F(ShopTest, ExactCashBuysToZeroAndTheCostTurnsRed) {
    ShopUpgradeComponent* speed = MakeRow(ShopUpgradeType::SPEED);
    ShopUpgradeComponent* mass = MakeRow(ShopUpgradeType::MASS);
    EXPECT_EQ(CostText(speed)->GetColor(), eng::Color(1, 0, 0, 1)) << "red when it cannot be paid";
    // One below SPEED's first price of 250.
    SetCash(249);
    speed->OnBuyClicked();
    EXPECT_EQ(Cash(), 249) << "one short buys nothing";
    EXPECT_EQ(purchased[ShopUpgradeType::SPEED], 0);

    // Enough for either row alone: twice SPEED's 250 and exactly MASS's 500. Both costs must turn
    // black, so a balance equal to the price counts as affordable.
    SetCash(500);
    speed->CheckCanAfford();
    mass->CheckCanAfford();
    EXPECT_EQ(CostText(speed)->GetColor(), eng::Color(0, 0, 0, 1));
    EXPECT_EQ(CostText(mass)->GetColor(), eng::Color(0, 0, 0, 1));
    speed->OnBuyClicked();  // 250 of 500
    // 250 is left and the next SPEED level costs 500, so the row that bought turns red by itself.
    EXPECT_EQ(CostText(speed)->GetText(), "500");
    EXPECT_EQ(CostText(speed)->GetColor(), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(CostText(mass)->GetColor(), eng::Color(0, 0, 0, 1)) << "other rows keep their colour until enabled";
    // Enabling a row checks its price again: 250 in cash against MASS's 500.
    mass->GetGameObject()->SetActive(false);
    mass->GetGameObject()->SetActive(true);
    EXPECT_EQ(CostText(mass)->GetColor(), eng::Color(1, 0, 0, 1));

    SetCash(500);
    speed->OnBuyClicked();  // exactly what there is
    EXPECT_EQ(Cash(), 0);
    EXPECT_EQ(purchased[ShopUpgradeType::SPEED], 2);
}

TEST_F(ShopTest, ARowAtItsCapSaysMaxAloneOnItsButtonAndNeverCharges) {
    ShopUpgradeComponent* row = MakeRow(ShopUpgradeType::SPIKES);
    // Stands in for the button's own caption. It is added after the row was first enabled, so the
    // row has to find it when it is enabled again.
    eng::GameObject* label = eng::GameObject::Create("Label", row->m_buyButton->GetTransform());
    // Full progress set behind the row's back; the row takes it up when it is switched off and on.
    ShopState::Instance()->SetProgress(ShopUpgradeType::SPIKES, 1.0f);
    row->GetGameObject()->SetActive(false);
    row->GetGameObject()->SetActive(true);
    EXPECT_EQ(CostText(row)->GetText(), "MAX");
    EXPECT_FALSE(label->ActiveSelf()) << "no BUY under MAX";
    EXPECT_FALSE(row->m_buyButton->IsInteractable());
    SetCash(100000);
    row->OnBuyClicked();
    EXPECT_EQ(Cash(), 100000);
    // empty() holds only while no handler has run. Reading with purchased[...] here would itself
    // insert an entry.
    EXPECT_TRUE(purchased.empty());
    EXPECT_TRUE(maxed.empty());
}

// One curve for every town: the first town pays the tables as written, each later one the last
// one's costs times the growth, never less, and saturating instead of wrapping.
TEST(ShopCosts, EachTownsCostsGrowFromTheFirstTownsByOneFactor) {
    ConfigParams config;
    config.speedCosts = {2, 10, 15};
    config.townCostGrowth = 1.2f;
    // Town 0 is the first town and pays the table unchanged.
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 0), (std::vector<int64_t>{2, 10, 15}));
    // 2 x 1.2 = 2.4 becomes 2, while 10 and 15 give 12 and 18.
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 1), (std::vector<int64_t>{2, 12, 18}));
    // The factor is 1.2 x 1.2 = 1.44 on the first town's table: 2.88, 14.4 and 21.6 round to 3, 14
    // and 22. Growing the rounded costs of town 1 instead would leave the first entry at 2, since
    // 2 x 1.2 = 2.4.
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 2), (std::vector<int64_t>{3, 14, 22}));
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, -1), config.speedCosts) << "no town before the first";
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 100000).back(), std::numeric_limits<int64_t>::max());
    // A growth below 1 counts as no growth, so later towns pay the same table instead of half of
    // it.
    config.townCostGrowth = 0.5f;
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 3), config.speedCosts) << "costs never fall";
    // Costs that grow over two towns, then as the generated towns' wall blocks do, and hold where
    // the towns stop growing, for any level.
    config.townCostGrowth = 1.2f;
    config.townCostGrowthTowns = 2;
    const double grown = 1.2 * 1.2;
    // Towns count from 0 here and levels from 1 in TargetBlocks, so town 2 goes with level 3.
    // Dividing by that level's blocks makes the ratio 1 at town 2, and the two parts of the curve
    // meet without a jump.
    const double first = towns::TargetBlocks(3);
    EXPECT_NEAR(config.CostFactor(2), grown, 1e-6);
    for (int town : {3, 7, 50})
        EXPECT_NEAR(config.CostFactor(town), grown * towns::TargetBlocks(town + 1) / first, 1e-6) << town;
    EXPECT_LT(config.CostFactor(7), config.CostFactor(8)) << "bigger towns cost more";
    // 2147483647 is the largest int, so this also covers a town whose level number, one higher, no
    // longer fits in an int.
    EXPECT_EQ(config.CostFactor(2147483647), config.CostFactor(1000)) << "the biggest towns cost the same";
    EXPECT_EQ(config.CostsFor(ShopUpgradeType::SPEED, 2147483647), config.CostsFor(ShopUpgradeType::SPEED, 1000));
}

TEST_F(ShopTest, TheFlavourTextShowsTheLevelTheNextPurchaseReaches) {
    ShopUpgradeComponent* row = MakeRow(ShopUpgradeType::SPEED);
    // {next} and {max} are filled in by the row; the rest of the text is shown as it stands.
    ShopState::Instance()->SetFlavourText(ShopUpgradeType::SPEED, "Move faster (level {next} of {max})");
    // 0.3 of 10 levels is level 3, so the text offers level 4. After the purchase the row is at 4
    // and offers 5.
    ShopState::Instance()->SetProgress(ShopUpgradeType::SPEED, 0.3f);
    row->GetGameObject()->SetActive(false);
    row->GetGameObject()->SetActive(true);
    EXPECT_EQ(row->m_flavourText->GetText(), "Move faster (level 4 of 10)");
    SetCash(1000000);
    row->OnBuyClicked();
    EXPECT_EQ(row->m_flavourText->GetText(), "Move faster (level 5 of 10)");
}

// Builds a shopkeeper around three short clips, then sends the vomiting events and steps the
// engine, watching both the keeper's state and the animation that follows from it.
TEST_F(ShopTest, TheShopkeeperClapsAtTheVomitAndThenEats) {
    eng::GameObject* go = eng::GameObject::Create("Shopkeeper");
    auto controller = std::make_shared<eng::AnimatorController>();
    for (const char* name : {"Shop_idle", "purchase_shop", "eat_garbage"}) {
        // Comparing with a std::string compares the characters; two plain char pointers would
        // compare addresses. Idle lasts 2 s and the two reactions 0.5 s each.
        controller->AddClip(name).SetLength(name == std::string("Shop_idle") ? 2.0f : 0.5f);
    }
    eng::AnimatorLayer& layer = controller->AddLayer("Base");
    layer.AddState("Shop_idle", "Shop_idle", true);
    layer.AddState("purchase_shop", "purchase_shop");
    layer.AddState("eat_garbage", "eat_garbage");
    auto* animator = go->AddComponent<eng::Animator>();
    animator->SetController(controller);
    auto* helper = go->AddComponent<AnimatorHelper>();
    helper->m_animator = animator;
    helper->SetStates({"Shop_idle", "purchase_shop", "eat_garbage"});
    auto* keeper = go->AddComponent<Shopkeeper>();
    keeper->m_animatorHelper = helper;
    // NUM_OF_STATES doubles as the value for no state yet.
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::NUM_OF_STATES) << "no state before its first frame";
    // During a cross-fade the new state is still the next one and not the current one, so either
    // counts as playing.
    auto playing = [animator](const char* name) {
        return animator->GetCurrentAnimatorStateInfo(0).IsName(name) ||
               animator->GetNextAnimatorStateInfo(0).IsName(name);
    };
    engine.Step(3);
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::IDLE);

    GameplayEvents::SendBeginVomitingEvent();
    engine.Step(3);
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::CLAPPING);
    EXPECT_TRUE(playing("purchase_shop")) << "playing or fading in";
    // Three times the length of the 0.5 s clap, which leaves room for the fades and the return to
    // idle.
    engine.StepSeconds(1.5f);
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::IDLE) << "the clap ends in idle";

    // Vomiting that ends at once goes straight from clapping to eating, then back to idle.
    GameplayEvents::SendBeginVomitingEvent();
    // A single frame is far shorter than the clap, so the finish event arrives while the keeper is
    // still clapping.
    engine.Step();
    GameplayEvents::SendFinishedVomitingEvent();
    engine.Step(3);
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::EATING);
    EXPECT_TRUE(playing("eat_garbage")) << "playing or fading in";
    engine.StepSeconds(1.5f);
    EXPECT_EQ(keeper->State(), Shopkeeper::ShopKeeperStates::IDLE);
}

}  // namespace
