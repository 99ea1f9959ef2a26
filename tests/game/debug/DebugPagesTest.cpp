/*
 * Drives the debug menu's pages through a menu built by DebugMenuFixture. Some tests call a page's
 * methods directly. Others open the menu with OnTogglePressed, choose a page with SwitchToPage and
 * then Tap a button by its object name. That order matters, because Tap finds only objects that
 * are active in the hierarchy. Quality levels, preferences and project actions are static state
 * that outlives a fixture, so the tests that change quality or register actions put them back at
 * their end.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "game/core/Umbrella.h"
#include "game/debug/DebugPages.h"
#include "game/debug/DebugTooling.h"
#include "game/economy/ResourcesManager.h"
#include "tests/game/debug/DebugTestSupport.h"

namespace {

using namespace ZDDebug::DebugMenu;

TEST(DebugPages, TextureQualityCyclesAndUnknownLevelsStartOver) {
    const int* levels = GraphicsDebugPage::TEXTURE_LIMIT_LEVELS;
    int v = 2;
    // Four steps through a table of four make a full lap, so starting at 2 has to end at 2. A
    // value outside the table, such as 7, goes to 0 instead.
    for (int i = 0; i < 4; ++i) v = GraphicsDebugPage::NextLevel(levels, 4, v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(GraphicsDebugPage::NextLevel(levels, 4, 7), 0);
    EXPECT_EQ(GraphicsDebugPage::NextLevel(GraphicsDebugPage::AA_LEVELS, 4, 8), 0);
}

TEST(DebugPages, GraphicsPageShowsTheFrameFiguresAndChangesQuality) {
    zdtest::DebugMenuFixture f;
    auto* page = dynamic_cast<GraphicsDebugPage*>(f.menu->FindPage("Graphics"));
    ASSERT_NE(page, nullptr);
    const std::string stats = page->StatisticsText();
    for (const char* part : {"Draw calls", "Chunks", "Frame", "Bodies", "Pairs", "Step", "Audio voices"})
        EXPECT_NE(stats.find(part), std::string::npos) << part;
    // The level is read first, so the expected result is one step on from whatever the setting
    // was.
    const int before = eng::QualitySettings::AntiAliasing();
    f.menu->OnTogglePressed();
    // Pages are chosen by position here, so 6 has to stay the index of the page that FindPage
    // returned for "Graphics".
    f.menu->SwitchToPage(6);
    ASSERT_TRUE(f.Tap("DebugButton_AntiAliasing"));
    EXPECT_EQ(eng::QualitySettings::AntiAliasing(), GraphicsDebugPage::NextLevel(GraphicsDebugPage::AA_LEVELS, 4, before));
    eng::QualitySettings::Reset();
}

TEST(DebugPages, AnalyticsEventsAreNumberedInOrderAndExpand) {
    zdtest::DebugMenuFixture f;
    auto* page = dynamic_cast<MeridiaDebugPage*>(f.menu->FindPage("Analytic Events"));
    ASSERT_NE(page, nullptr);
    // Both events arrive before the menu is opened, so the page has to keep them until its rows
    // are shown.
    page->OnEventSent("purchase", "{\"price\": 12}");
    page->OnEventSent("override", "{}");
    f.menu->OnTogglePressed();
    f.menu->SwitchToPage(2);
    f.engine->Step(2);
    const std::vector<std::string> rows = page->TopRows();
    // An assertion rather than an expectation, since the lines below index rows[0] and rows[1].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 4), "0001");
    EXPECT_NE(rows[0].find("~ purchase"), std::string::npos);
    EXPECT_EQ(rows[1].substr(0, 4), "0002");
    // A detail row is named after its parent's full text plus the JSON key. Find skips inactive
    // objects, so a null result is what a collapsed row gives.
    EXPECT_FALSE(zdtest::DebugMenuFixture::Find("Row_" + rows[0] + "_price")) << "hidden until the row is tapped";
    EXPECT_TRUE(page->PressRow(rows[0]));
    EXPECT_NE(zdtest::DebugMenuFixture::Find("Row_" + rows[0] + "_price"), nullptr);
}

TEST(DebugPages, DisableAllStoresOnceAndAsksForARestartPerSystem) {
    zdtest::DebugMenuFixture f;
    auto* page = dynamic_cast<DebuggerSettingsDebugPage*>(f.menu->FindPage("Debugger Settings"));
    ASSERT_NE(page, nullptr);
    // One toggle per logging channel, from the settings asset in the content.
    const size_t systems = page->ToggleInstances().size();
    ASSERT_EQ(systems, static_cast<size_t>(SharedSystems::Systems::MAX_SYSTEMS));
    // The pop-ups are counted before and after, so ones that already exist do not disturb the
    // result.
    std::vector<ZandroDebugPopUp*> before;
    eng::GameObject::FindObjectsOfType(before, true);
    const int stores = page->Stores();
    page->EnableAll(false);
    // Switching everything off is one store however many systems there are, while each system
    // still adds its own pop-up.
    EXPECT_EQ(page->Stores(), stores + 1);
    std::vector<ZandroDebugPopUp*> after;
    eng::GameObject::FindObjectsOfType(after, true);
    EXPECT_EQ(after.size(), before.size() + systems);
    for (const auto& s : page->Settings()) EXPECT_FALSE(s.m_isEnabled);
    EXPECT_THROW(page->SystemSwitched("NO_SUCH_SYSTEM", true, false), std::invalid_argument);
}

TEST(DebugPages, ProjectActionsUseTheGamesManagersAndTheSkinsHook) {
    zdtest::DebugMenuFixture f;
    f.menu->AddPage<ProjectDebugPage>("Town Crunch");
    auto* resources = ZDGameplay::ResourcesManager::Instance();
    resources->RegisterResource("PLAYER_CASH");
    const int64_t start = resources->GetResource("PLAYER_CASH");
    // Two gifts add 20000 together, so GIVE_MONEY is worth 10000 a time. Comparing with the
    // starting balance keeps the test independent of cash already held.
    ProjectDebugPage::GiveCash(ProjectDebugPage::GIVE_MONEY);
    ProjectDebugPage::GiveCash(ProjectDebugPage::GIVE_MONEY);
    EXPECT_EQ(resources->GetResource("PLAYER_CASH"), start + 20000);

    int unlocked = 0;
    // The action captures a local by reference, so it must be unregistered before this test
    // returns or the registry would keep a dangling reference.
    ProjectPageActions::Register(ProjectDebugPage::UNLOCK_ALL_SKINS, [&] { ++unlocked; });
    f.menu->OnTogglePressed();
    // AddPage put the project page last, so its index is the page count minus one.
    f.menu->SwitchToPage(static_cast<int>(f.menu->Pages().size()) - 1);
    ASSERT_TRUE(f.Tap("DebugButton_UnlockAllSkins"));
    EXPECT_EQ(unlocked, 1);
    ProjectPageActions::Register("Give Gems", [&] { unlocked += 10; });
    // The button's object name is the action's title without its spaces: "Give Gems" becomes
    // DebugButton_GiveGems.
    ASSERT_TRUE(f.Tap("DebugButton_GiveGems")) << "an action registered later gets its button";
    // 1 from the skins action plus 10 from this one, so the second tap did not run the first
    // action again.
    EXPECT_EQ(unlocked, 11);
    ProjectPageActions::Unregister("Give Gems");
    ProjectPageActions::Unregister(ProjectDebugPage::UNLOCK_ALL_SKINS);
}

TEST(DebugPages, ClearingSavedDataAsksForASecondTap) {
    zdtest::DebugMenuFixture f;
    auto* page = f.menu->AddPage<ProjectDebugPage>("Town Crunch");
    eng::PreferenceStore::SetInt("some_value", 5);
    page->PressReset();
    EXPECT_TRUE(page->ResetArmed());
    EXPECT_TRUE(eng::PreferenceStore::HasKey("some_value"));
    f.menu->OnTogglePressed();
    f.menu->SwitchToPage(static_cast<int>(f.menu->Pages().size()) - 1);
    // Half a second beyond the limit keeps the check clear of frame rounding at the boundary.
    f.engine->StepSeconds(ProjectDebugPage::CONFIRM_SECONDS + 0.5f);
    EXPECT_FALSE(page->ResetArmed()) << "the confirmation runs out";
    // The earlier press has lapsed, so this one only arms the reset again and the next one clears
    // the data.
    page->PressReset();
    page->PressReset();
    EXPECT_FALSE(eng::PreferenceStore::HasKey("some_value"));
}

TEST(DebugPages, CameraViewToggleIsHiddenUntilDebugInputIsOn) {
    zdtest::DebugMenuFixture f;
    auto* page = f.menu->AddPage<CameraDebugPage>("Camera");
    const auto& toggles = page->ToggleInstances();
    ASSERT_EQ(toggles.size(), 3u);
    // ActiveSelf looks at the toggle's own flag and not at its parents, so the check works
    // although the menu is never opened here.
    EXPECT_FALSE(toggles[2]->GetGameObject()->ActiveSelf());
    toggles[1]->SetToggle(true, true);
    EXPECT_TRUE(toggles[2]->GetGameObject()->ActiveSelf());
    // Switched on first so that the last check means something: turning debug input off must also
    // clear this toggle, not just hide it.
    toggles[2]->SetToggle(true, true);
    toggles[1]->SetToggle(false, true);
    EXPECT_FALSE(toggles[2]->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(toggles[2]->IsOn());
}

TEST(DebugPages, DeviceInfoHasEveryGroup) {
    const std::vector<std::string> lines = DeviceInfoDebugPage::DeviceLines();
    for (const char* key : {"Device Name: ", "OS: ", "Processor Count: ", "System Mem: ", "Supports Haptics: ",
                            "Screen Width: ", "Aspect Ratio: "}) {
        bool found = false;
        // rfind with position 0 matches only at the start of the line. The values depend on the
        // machine, so only the labels are checked.
        for (const std::string& l : lines) found = found || l.rfind(key, 0) == 0;
        EXPECT_TRUE(found) << key;
    }
}

}  // namespace
